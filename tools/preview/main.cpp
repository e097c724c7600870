// preview: draws an SVG file, or a frame of a symbol of the art library, to a PNG, so art can
// be looked at while it is drawn.
//
//   preview FILE.svg OUT.png [--width W]
//   preview --symbol NAME [--frame N] OUT.png [--width W] [--art DIR | --data-root DIR]
//
// Without --art the art comes from the game's data folder, found as the game finds it.

#include "game/app/GameClasses.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/SvgLoader.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Shape.h"
#include "runtime/platform/install/DataRoot.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/render/pictures/PngCodec.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

// This share of the fitted size is left free on each side, so the object takes up 0.88 of it.
constexpr double kPadding = 0.06;

// Returns the exit status for a bad command line, so main can print the text and leave in one
// statement.
int usage() {
    std::cerr
        << "usage: preview FILE.svg OUT.png [--width W]\n"
           "       preview --symbol NAME [--frame N] OUT.png [--width W] [--art DIR | --data-root DIR]\n";
    return 2;
}

/// Scales and centres `object` inside a stage-sized holder so that its bounds fill it, padded.
std::shared_ptr<rt::Sprite> framed(std::shared_ptr<rt::DisplayObject> object) {
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(object);
    const auto bounds = object->localBounds();
    // Without an area there is nothing to divide by below, so the object stays in the holder at
    // its own scale and position.
    if (!bounds || bounds->isEmpty())
        return holder;
    const double w = rt::Stage::kDesignWidth, h = rt::Stage::kDesignHeight;
    // The smaller ratio makes both sides fit. Were the stage 1000 by 600, an object of 100 by 100
    // would get min(10, 6) times 0.88, which is 5.28.
    const double scale = std::min(w / bounds->width, h / bounds->height) * (1 - 2 * kPadding);
    object->setScale(scale);
    // The middle of the bounds, not the object's origin, is moved to the middle of the stage, so
    // art drawn away from its origin is centred too.
    object->setPosition(w / 2 - (bounds->x + bounds->width / 2) * scale,
                        h / 2 - (bounds->y + bounds->height / 2) * scale);
    return holder;
}

} // namespace

int main(int argc, char** argv) {
    std::string svg, symbol, out, art;
    std::optional<std::string> dataRoot;
    int width = 640, frame = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Reads the argument after the option and advances i past it, so the loop does not see
        // that value again. It fails when the value is missing, does not start with a number, does
        // not fit an int or is not positive.
        auto number = [&](int& target) {
            if (i + 1 >= argc)
                return false;
            const std::string v = argv[++i];
            return std::from_chars(v.data(), v.data() + v.size(), target).ec == std::errc() && target > 0;
        };
        if (arg == "--width") {
            // The limit is tested after the parse, when width already holds the new value.
            if (!number(width) || width > 8192)
                return usage();
        } else if (arg == "--frame") {
            if (!number(frame))
                return usage();
        } else if (arg == "--symbol" && i + 1 < argc) {
            symbol = argv[++i];
        } else if (arg == "--art" && i + 1 < argc) {
            art = argv[++i];
        } else if (arg == "--data-root" && i + 1 < argc) {
            dataRoot = argv[++i];
        } else if (svg.empty() && symbol.empty() && arg.size() > 4 && arg.substr(arg.size() - 4) == ".svg") {
            // A .svg argument is the input only while neither an SVG nor a symbol has been given;
            // otherwise it goes on to the branch for the output path. The length test asks for at
            // least one character before the extension.
            svg = arg;
        } else if (out.empty()) {
            out = arg;
        } else {
            return usage();
        }
    }
    // Comparing the two empty states demands exactly one source: both given or both missing is an
    // error.
    if (out.empty() || svg.empty() == symbol.empty())
        return usage();
    // The data folder is searched only for a symbol without --art; an SVG file needs none of it.
    if (!symbol.empty() && art.empty()) {
        using rt::install::DataRoot;
        std::vector<std::string> problems;
        const auto data = DataRoot::find(DataRoot::Search::forThisProcess(dataRoot, {"art"}), problems);
        // Problems are printed before the result is tested, so they show even when a folder was
        // found.
        for (const auto& line : problems)
            std::cerr << "preview: " << line << "\n";
        if (!data)
            return 1;
        art = data->art().string();
    }

    rt::Runtime runtime;
    rt::text::registerTextFieldPainter();
    std::shared_ptr<rt::DisplayObject> object;
    if (!svg.empty()) {
        auto loaded = rt::assets::SvgLoader::loadFile(svg);
        // Warnings do not stop the drawing; only a load without graphics does.
        for (const auto& warning : loaded.warnings)
            std::cerr << "warning: " << warning << "\n";
        if (!loaded.graphics) {
            std::cerr << loaded.error << "\n";
            return 1;
        }
        object = std::make_shared<rt::Shape>(loaded.graphics);
    } else {
        game::registerGameClasses(runtime.library());
        const auto report = rt::assets::AssetLibrary::loadArt(art, runtime.library());
        // Errors in the art are reported, but the run goes on, since the wanted symbol may still
        // have loaded. Only a symbol that cannot be created ends it.
        for (const auto& error : report.errors)
            std::cerr << error << "\n";
        object = runtime.library().create(symbol);
        if (!object) {
            std::cerr << "no symbol \"" << symbol << "\" in " << art << "\n";
            return 1;
        }
        // The frame applies to movie clips alone; for other symbols --frame has no effect.
        if (auto* clip = object->asMovieClip())
            clip->gotoAndStop(frame);
    }
    runtime.stage().addChild(framed(object));
    rt::render::Renderer renderer;
    // The height follows from the width in the stage's proportions, cut to a whole pixel, so the
    // picture is not stretched.
    const int height = int(width * rt::Stage::kDesignHeight / rt::Stage::kDesignWidth);
    rt::render::RenderOptions options;
    options.background = 0xFFFFF6E5; // cream, so white parts show
    const auto picture = renderer.renderToBitmap(runtime.stage(), width, height, options);
    // A failed rendering becomes an empty vector, so it meets the same test below as a failed
    // encoding.
    const auto png = picture ? rt::pictures::encodePng(*picture) : std::vector<std::uint8_t>{};
    // Binary mode keeps newline bytes in the PNG from being translated on Windows.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (png.empty() || !file) {
        std::cerr << "cannot write " << out << "\n";
        return 1;
    }
    // The output path is all that goes to standard output; messages go to standard error, so a
    // script can read the path directly.
    std::cout << out << "\n";
    return 0;
}
