/*
 * Turns SVG drawings into PNG files held in memory, so that a picture request needs only a map
 * lookup. The first call for an art folder loads each drawing, puts it on a stage of its own size,
 * renders and encodes it, and stores the bytes under the file name. Later calls with the same path
 * get the same shelf back. A drawing that fails is left out, and the others are still kept.
 */
#include "tools/crosspromo-service/PictureShelf.h"

#include "runtime/assets/SvgLoader.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/io/Files.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/render/pictures/PngCodec.h"
#include "tools/crosspromo-service/EmbeddedDrawings.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>

namespace tools::crosspromo {

namespace {

/// The drawing of one SVG text at its own size, as PNG bytes; empty when it cannot be drawn.
std::vector<std::uint8_t> drawPicture(const std::string& svg, const std::string& name) {
    const auto loaded = rt::assets::SvgLoader::loadText(svg, name);
    if (!loaded.graphics) {
        std::cerr << "crosspromo-service: cannot draw " << name << ": " << loaded.error << "\n";
        return {};
    }
    const auto bounds = loaded.graphics->bounds();
    if (!bounds)
        return {};
    // The drawings start at (0, 0), so the far edge of the drawing is the picture's size.
    const int width = int(std::ceil(bounds->x + bounds->width));
    // Rounding up keeps a partly covered last row or column: y 0 with height 120.2 gives 121
    // pixels.
    const int height = int(std::ceil(bounds->y + bounds->height));
    if (width <= 0 || height <= 0)
        return {};
    rt::Stage stage;
    stage.setStageSize(width, height);
    stage.addChild(std::make_shared<rt::Shape>(loaded.graphics));
    rt::render::Renderer renderer(rt::render::Caching::Off);
    const auto picture = renderer.renderToBitmap(stage, width, height);
    return picture ? rt::pictures::encodePng(*picture) : std::vector<std::uint8_t>{};
}

} // namespace

const PictureShelf& PictureShelf::drawn(const std::filesystem::path& artDirectory) {
    // Held while drawing too, so a second caller waits for the finished shelf instead of seeing a
    // half-filled one.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<PictureShelf>> shelves;
    std::lock_guard lock(mutex);
    // Each shelf sits behind its own pointer in a static map, so returned references stay valid
    // when other folders are added.
    auto& shelf = shelves[artDirectory];
    if (shelf)
        return *shelf;
    shelf = std::make_unique<PictureShelf>();
    auto keep = [&](const std::string& name, std::vector<std::uint8_t> png) {
        // Skipping empty results makes find() return null for a drawing that failed, rather than a
        // picture of no bytes.
        if (!png.empty())
            shelf->m_pictures[name + ".png"] = std::move(png);
    };
    if (artDirectory.empty()) {
        for (const auto& d : embeddedDrawings())
            keep(std::string(d.name), drawPicture(std::string(d.svg), std::string(d.name) + ".svg"));
        return *shelf;
    }
    for (const std::string& file : rt::io::Files::list(artDirectory).value_or(std::vector<std::string>{})) {
        // The shortest accepted name is one character plus ".svg", five in all; the match is
        // case-sensitive.
        if (file.size() < 5 || file.substr(file.size() - 4) != ".svg")
            continue;
        const auto read = rt::io::Files::readBytes(artDirectory / file);
        if (read.ok())
            keep(file.substr(0, file.size() - 4),
                 drawPicture(std::string(read.bytes.begin(), read.bytes.end()),
                             (artDirectory / file).string()));
    }
    return *shelf;
}

const std::vector<std::uint8_t>* PictureShelf::find(const std::string& name) const {
    const auto it = m_pictures.find(name);
    return it == m_pictures.end() ? nullptr : &it->second;
}

} // namespace tools::crosspromo
