/*
 * Turns downloaded bytes into a bitmap, with limits applied before any decoding.
 * decodeServicePicture checks the byte count, then the size that announcedPictureSize reads from
 * the header, and only then decodes. The order matters because a small file can announce a huge
 * picture. makeServicePictureLoader hands this function to the loader as its decoder.
 */
#include "game/crosspromo/utils/ServicePictures.h"

#include "runtime/core/BitmapData.h"
#include "runtime/core/Log.h"
#include "runtime/render/pictures/ImageDecoder.h"

namespace game::crosspromo {

namespace {

// Most significant byte first: 0x01 0x2C gives 300. Indexes are not checked here, so callers make
// sure the bytes exist.
int bigEndian(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    int v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

std::optional<PictureSize> pngSize(std::span<const std::uint8_t> b) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return std::nullopt;
    // Each 32-bit value is read as two halves, so the int inside bigEndian never reaches its sign
    // bit. Width takes bytes 16 to 19 and height 20 to 23, hence the minimum of 24.
    const std::uint32_t w = std::uint32_t(bigEndian(b, 16, 2)) << 16 | std::uint32_t(bigEndian(b, 18, 2));
    const std::uint32_t h = std::uint32_t(bigEndian(b, 20, 2)) << 16 | std::uint32_t(bigEndian(b, 22, 2));
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return PictureSize{int(w), int(h)};
}

std::optional<PictureSize> jpegSize(std::span<const std::uint8_t> b) {
    // Walk the segments after SOI until a start-of-frame marker, which holds the size.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        // These markers stand alone without a length field; reading one would take the following
        // bytes for a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const int length = bigEndian(b, at + 2, 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return std::nullopt;
        // C4, C8 and CC lie within the range but do not start a frame.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > b.size())
                return std::nullopt;
            // Height is stored before width, after the one-byte sample precision at offset 4.
            const int h = bigEndian(b, at + 5, 2), w = bigEndian(b, at + 7, 2);
            if (w == 0 || h == 0)
                return std::nullopt;
            return PictureSize{w, h};
        }
        // The length leaves out the two marker bytes: with a length of 16 the next segment starts
        // 18 bytes on.
        at += 2 + std::size_t(length);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> announcedPictureSize(std::span<const std::uint8_t> bytes) {
    switch (rt::pictures::sniffImageFormat(bytes)) {
    case rt::pictures::ImageFormat::Png:
        return pngSize(bytes);
    case rt::pictures::ImageFormat::Jpeg:
        return jpegSize(bytes);
    case rt::pictures::ImageFormat::Unknown:
        break;
    }
    return std::nullopt;
}

std::shared_ptr<rt::BitmapData> decodeServicePicture(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxPictureBytes) {
        rt::Log::write("[CrossBee] a picture of " + std::to_string(bytes.size()) + " bytes is too large");
        return nullptr;
    }
    const auto size = announcedPictureSize(bytes);
    if (!size) {
        rt::Log::write("[CrossBee] not a PNG or JPEG picture (" + std::to_string(bytes.size()) + " bytes)");
        return nullptr;
    }
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide) {
        rt::Log::write("[CrossBee] a picture of " + std::to_string(size->width) + " x " +
                       std::to_string(size->height) + " is too large");
        return nullptr;
    }
    // A good header does not prove the rest, so a damaged body can still fail here and give null.
    auto decoded = rt::pictures::decodeImage(bytes);
    if (!decoded)
        return nullptr;
    return std::make_shared<rt::BitmapData>(std::move(*decoded));
}

std::shared_ptr<rt::net::PictureLoader> makeServicePictureLoader() {
    return std::make_shared<rt::net::PictureLoader>(decodeServicePicture);
}

} // namespace game::crosspromo
