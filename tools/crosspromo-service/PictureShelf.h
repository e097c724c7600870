#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tools::crosspromo {

/// The pictures the service hands out, as PNG files by name: one per SVG drawing of its art
/// ("bubble_bakery.svg" becomes "bubble_bakery.png"), drawn at the drawing's own size.
class PictureShelf {
public:
    /// The pictures of the SVG files in `artDirectory`, or of the drawings built into the
    /// program when it is empty; drawn once per process and shared afterwards. Drawing uses
    /// the runtime's renderer, so call it before the server's threads start.
    static const PictureShelf& drawn(const std::filesystem::path& artDirectory);

    /// The PNG bytes of `name`, or null when there is no such picture.
    const std::vector<std::uint8_t>* find(const std::string& name) const;
    std::size_t size() const { return m_pictures.size(); }

private:
    std::map<std::string, std::vector<std::uint8_t>> m_pictures;
};

} // namespace tools::crosspromo
