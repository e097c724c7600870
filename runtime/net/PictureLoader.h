#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/net/UrlLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace rt::net {

/// Loads a picture from a URL, or from bytes, and decodes it with the decoder it was made with.
/// Events as for UrlLoader; COMPLETE comes only when the decoder made a picture (`bitmap`),
/// otherwise IO_ERROR with LoadFailure::NotAPicture. Decoding runs on the thread that calls
/// `Network::poll`, inside it.
class PictureLoader : public UrlLoader {
public:
    /// Turns the bytes of a picture file into a picture, or null when they are not one.
    using Decoder = std::function<std::shared_ptr<BitmapData>(std::span<const std::uint8_t>)>;

    /// A picture loader on `Network::shared()`.
    explicit PictureLoader(Decoder decoder);
    PictureLoader(Network& network, Decoder decoder);

    /// Decodes `bytes`; the outcome is sent by the next `Network::poll`, without a status event.
    void loadBytes(std::vector<std::uint8_t> bytes);

    /// The picture of the last load that completed; null before and after a failed one.
    const std::shared_ptr<BitmapData>& bitmap() const { return m_bitmap; }

protected:
    void onAnswer() override;
    void clearAnswer() override;

private:
    Decoder m_decoder;
    std::shared_ptr<BitmapData> m_bitmap;
};

} // namespace rt::net
