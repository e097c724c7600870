// imagefilter: applies a picture effect of the game's filter toolkit to a PNG or JPEG file, so a
// person can look at it.
//
//   imagefilter IN.png OPERATION OUT.png [parameters...]
//   imagefilter --all IN.png OUT_DIR          every operation with its defaults, OUT_DIR/NAME.png
//   imagefilter --test-picture OUT.png [WIDTH HEIGHT]
//   imagefilter --list

#include "runtime/io/Files.h"
#include "runtime/render/pictures/ImageDecoder.h"
#include "runtime/render/pictures/PngCodec.h"
#include "tools/imagefilter/ImageOperation.h"
#include "tools/imagefilter/TestPicture.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using imagefilter::ImageOperation;

// Separate exit statuses let a script tell an unknown operation or a wrong argument count (2) from
// an input picture that cannot be read (1).
constexpr int kUsageError = 2;
constexpr int kFailed = 1;

void printUsage() {
    std::fprintf(stderr, "usage: imagefilter IN.png OPERATION OUT.png [parameters...]\n"
                         "       imagefilter --all IN.png OUT_DIR\n"
                         "       imagefilter --test-picture OUT.png [WIDTH HEIGHT]\n"
                         "       imagefilter --list\n");
}

// Builds the bracketed defaults of each operation before printing it, so pinchFilter reads
// [targetX=width/2] [targetY=height/2] [degree=16]. The centre defaults appear as formulas because
// no picture is loaded here to work them out from.
void printList() {
    for (const ImageOperation& op : imagefilter::imageOperations()) {
        std::string parameters;
        for (const auto& p : op.parameters) {
            parameters += " [" + std::string(p.name) + "=";
            switch (p.from) {
            case imagefilter::DefaultFrom::Value: {
                char text[32];
                std::snprintf(text, sizeof text, "%g", p.defaultValue);
                parameters += text;
                break;
            }
            case imagefilter::DefaultFrom::CentreX:
                parameters += "width/2";
                break;
            case imagefilter::DefaultFrom::CentreY:
                parameters += "height/2";
                break;
            }
            parameters += "]";
        }
        std::printf("%-24s%s\n  %s\n", op.name, parameters.c_str(), op.description);
    }
    std::printf("(gradualGlow and removeGradualGlow animate a display object's glow filter over time; they\n"
                " are not picture operations.)\n");
}

// Prints its own message on failure and returns nothing, so a caller only has to choose an exit
// status.
std::optional<rt::BitmapData> readPicture(const std::string& path) {
    const rt::io::FileRead read = rt::io::Files::readBytes(path);
    if (!read.ok()) {
        std::fprintf(stderr, "imagefilter: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    auto picture = rt::pictures::decodeImage(read.bytes);
    if (!picture)
        std::fprintf(stderr, "imagefilter: %s is not a PNG or JPEG picture we can read\n", path.c_str());
    return picture;
}

// The picture is encoded before the file is touched. An empty encoding counts as a failure and
// skips the write, which leaves a file already at that path as it was.
bool writePicture(const rt::BitmapData& picture, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> png =
        rt::pictures::encodePng(picture, rt::pictures::PngCompression::Fast);
    if (png.empty() || !rt::io::Files::writeBytes(path, png)) {
        std::fprintf(stderr, "imagefilter: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Turns the texts into values, runs the operation and writes its result. A bad parameter ends it
// before the effect runs or the output is written; an empty list of texts gives every parameter
// its default.
bool apply(const ImageOperation& op, const rt::BitmapData& picture, const std::vector<std::string>& texts,
           const std::filesystem::path& out) {
    std::string error;
    const auto values = imagefilter::parseParameters(op, texts, picture, error);
    if (!values) {
        std::fprintf(stderr, "imagefilter: %s\n", error.c_str());
        return false;
    }
    // The time covers the effect alone, not the decoding before it or the PNG encoding after it.
    const auto start = std::chrono::steady_clock::now();
    const auto result = op.run(picture, *values);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!writePicture(*result, out))
        return false;
    std::printf("%s: %s in %.1f ms\n", op.name, out.string().c_str(), ms);
    return true;
}

// The whole text must be digits that make a side in range: "640" gives 640, while "640px" stops at
// the p and is refused, as are "0", "8193" and a number too large for int.
std::optional<int> sideOf(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > 8192)
        return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char** argv) {
    // The program's own name is dropped, so args[0] is the first word the user typed.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        printList();
        return 0;
    }
    // A width without a height makes three arguments, matches no form and ends at the usage text
    // below.
    if (!args.empty() && args[0] == "--test-picture" && (args.size() == 2 || args.size() == 4)) {
        int width = 1280;
        int height = 768;
        if (args.size() == 4) {
            const auto w = sideOf(args[2]);
            const auto h = sideOf(args[3]);
            if (!w || !h) {
                std::fprintf(stderr, "imagefilter: sides are whole numbers from 1 to 8192\n");
                return kUsageError;
            }
            width = *w;
            height = *h;
        }
        return writePicture(imagefilter::drawTestPicture(width, height), args[1]) ? 0 : kFailed;
    }
    if (args.size() == 3 && args[0] == "--all") {
        const auto picture = readPicture(args[1]);
        if (!picture)
            return kFailed;
        bool ok = true;
        // apply stands to the left of && so that it runs even after an earlier failure; with ok
        // first, one failed operation would skip all the later ones.
        for (const ImageOperation& op : imagefilter::imageOperations())
            ok = apply(op, *picture, {}, std::filesystem::path(args[2]) / (std::string(op.name) + ".png")) &&
                 ok;
        return ok ? 0 : kFailed;
    }
    // The option forms have been handled by now, so a first argument that still begins with two
    // dashes is an unknown option or one with the wrong number of arguments.
    if (args.size() < 3 || args[0].starts_with("--")) {
        printUsage();
        return kUsageError;
    }
    // The name is looked up before the picture is read, so a misspelt operation is reported
    // without decoding anything.
    const ImageOperation* op = imagefilter::findImageOperation(args[1]);
    if (op == nullptr) {
        std::fprintf(stderr, "imagefilter: no operation \"%s\" (see --list)\n", args[1].c_str());
        return kUsageError;
    }
    const auto picture = readPicture(args[0]);
    if (!picture)
        return kFailed;
    // The first three arguments are input, operation and output; the rest are positional
    // parameters. After "in.png pinchFilter out.png 100 50" there are two texts, and degree falls
    // back to 16.
    const std::vector<std::string> parameters(args.begin() + 3, args.end());
    return apply(*op, *picture, parameters, args[2]) ? 0 : kUsageError;
}
