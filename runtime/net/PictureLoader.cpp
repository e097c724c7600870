/*
 * Adds a decoding step to a URL load: when the answer arrives, its bytes go through the decoder,
 * and the load succeeds only if a picture comes out. Bytes given directly are wrapped as a
 * finished transfer and take the same path.
 */
#include "runtime/net/PictureLoader.h"

#include "runtime/core/Log.h"

#include <exception>

namespace rt::net {

PictureLoader::PictureLoader(Decoder decoder) : m_decoder(std::move(decoder)) {}

PictureLoader::PictureLoader(Network& network, Decoder decoder)
    : UrlLoader(network), m_decoder(std::move(decoder)) {}

void PictureLoader::loadBytes(std::vector<std::uint8_t> bytes) {
    TransferResult result;
    result.body.assign(bytes.begin(), bytes.end());
    result.fromNetwork = false;
    // Nothing is decoded here; the result is queued, and `onAnswer` does the work later.
    deliverLater(std::move(result));
}

void PictureLoader::clearAnswer() {
    UrlLoader::clearAnswer();
    m_bitmap = nullptr;
}

void PictureLoader::onAnswer() {
    m_bitmap = nullptr;
    std::shared_ptr<BitmapData> picture;
    std::string why;
    if (!m_decoder) {
        why = "no decoder";
    } else {
        // The decoder comes from the caller and may throw; each exception becomes a reason text
        // and leaves `picture` null, so it ends in the same failure as a null return.
        try {
            picture = m_decoder(bytes());
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
            why = "decoder failed";
        }
    }
    if (!picture) {
        std::string text = "not a picture: " + describe() + ", " + std::to_string(bytes().size()) + " bytes";
        if (!why.empty())
            text += " (" + why + ")";
        Log::write("[net] " + text);
        fail(LoadFailure::NotAPicture, std::move(text));
        return;
    }
    // Set before the base class carries on with the success, so the picture is already in place
    // for listeners.
    m_bitmap = std::move(picture);
    UrlLoader::onAnswer();
}

} // namespace rt::net
