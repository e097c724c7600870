/*
 * Lays decoded pictures out on a white page in a grid of equal tiles and saves the page as a PNG.
 * The page size is worked out and checked before any picture is read, and the pictures are then
 * loaded one at a time. An empty list counts as success and writes no file.
 */
#include "runtime/platform/headless/ContactSheet.h"

#include "runtime/core/Log.h"
#include "runtime/render/pictures/DrawBitmap.h"
#include "runtime/render/pictures/ImageDecoder.h"
#include "runtime/render/pictures/PngCodec.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace rt::headless {

namespace {

constexpr int kGap = 8;
// Height over width, 0.6: a tile 320 wide is 192 high.
constexpr double kStageAspect = 768.0 / 1280.0;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& outputPath, int columns,
                       int tileWidth) {
    if (pictures.empty())
        return true;
    columns = std::clamp(columns, 1, 16);
    tileWidth = std::clamp(tileWidth, 32, 1280);
    const int tileHeight = int(tileWidth * kStageAspect);
    const int count = int(pictures.size());
    // Rounds up so that a partly filled last row still gets its space: 10 pictures in 4 columns
    // take (10 + 3) / 4 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // Fewer pictures than columns make a narrower page: 2 tiles of 320 give 8 + 2 * 328 = 664
    // pixels.
    const int shownColumns = std::min(columns, count);
    const int width = kGap + shownColumns * (tileWidth + kGap);
    const int height = kGap + rows * (tileHeight + kGap);
    if (!BitmapData::fits(width, height)) {
        Log::write("[headless] Error: too many screenshots for one contact sheet (" + std::to_string(count) +
                   ")");
        return false;
    }
    BitmapData page(width, height, false, 0xFFFFFFFF);
    for (int i = 0; i < count; ++i) {
        const double x = kGap + (i % columns) * (tileWidth + kGap);
        const double y = kGap + (i / columns) * (tileHeight + kGap);
        const auto bytes = readAll(pictures[std::size_t(i)]);
        const auto picture = pictures::decodeImage(bytes);
        if (!picture) {
            Log::write("[headless] contact sheet: cannot read \"" + pictures[std::size_t(i)] + "\"");
            page.fillRect({x, y, double(tileWidth), double(tileHeight)}, 0xFFC9C3D6);
            continue;
        }
        // The smaller ratio fits the whole picture without distortion. One of 640 by 960 in a 320
        // by 192 tile gets min(0.5, 0.2) = 0.2 and covers 128 by 192 from the tile's top left
        // corner.
        const double scale =
            std::min(double(tileWidth) / picture->width(), double(tileHeight) / picture->height());
        pictures::drawBitmap(page, *picture, Matrix{scale, 0, 0, scale, x, y}, {},
                             pictures::Smoothing::Bilinear);
    }
    const auto png = pictures::encodePng(page);
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Writing zero bytes leaves the stream good, so an empty encoding has to be tested separately.
    if (png.empty() || !out) {
        Log::write("[headless] Error: cannot write the contact sheet \"" + outputPath + "\"");
        return false;
    }
    Log::write("[headless] contact sheet " + outputPath + " of " + std::to_string(count) + " screenshots");
    return true;
}

} // namespace rt::headless
