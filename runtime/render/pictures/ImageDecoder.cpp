/*
 * Chooses a decoder from the leading bytes of the data and hands the whole buffer to it, returning
 * its result unchanged.
 */
#include "runtime/render/pictures/ImageDecoder.h"

#include "runtime/core/Log.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/PngCodec.h"

#include <algorithm>
#include <array>
#include <string>

namespace rt::pictures {

ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so input shorter than the signature, even empty, is never read
    // past its end.
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

std::optional<BitmapData> decodeImage(std::span<const std::uint8_t> bytes) {
    switch (sniffImageFormat(bytes)) {
    case ImageFormat::Png:
        return decodePng(bytes);
    case ImageFormat::Jpeg:
        return decodeJpeg(bytes);
    case ImageFormat::Unknown:
        break;
    }
    // Reached only for an unknown format; decodeJpeg logs its own failures, so logging those here
    // would duplicate the line.
    Log::write("[image] neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
    return std::nullopt;
}

} // namespace rt::pictures
