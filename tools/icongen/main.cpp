// icongen: draws an SVG icon at SIZE × SIZE pixels into a PNG file.
//
//   icongen ICON.svg SIZE OUT.png

#include "runtime/platform/sdl/WindowIcon.h"
#include "runtime/render/cairo/PixelOps.h"
#include "runtime/render/pictures/PngCodec.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kMaxSize = 1024;

} // namespace

int main(int argc, char** argv) {
    int size = 0;
    // argv[2] is read only when all three arguments are there. Otherwise the empty text fails to
    // parse, and the check below prints the usage.
    const std::string sizeText = argc == 4 ? argv[2] : "";
    const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // Comparing the end pointer rejects trailing characters: "64px" parses as 64 but stops at the
    // p. Bad arguments exit with 2, later failures with 1.
    if (argc != 4 || ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 1 ||
        size > kMaxSize) {
        std::cerr << "usage: icongen ICON.svg SIZE OUT.png   (SIZE from 1 to " << kMaxSize << ")\n";
        return 2;
    }
    const rt::render::SurfacePtr icon = rt::sdl::WindowIcon::draw(argv[1], size);
    if (!icon)
        return 1;
    const auto png = rt::pictures::encodePng(*rt::render::bitmapFromSurface(icon.get()),
                                             rt::pictures::PngCompression::Smallest);
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Writing to a stream that did not open sets its error state, so a bad output path is reported
    // here as well.
    if (png.empty() || !file) {
        std::cerr << "icongen: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
