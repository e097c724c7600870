/*
 * Keeps the table of picture effects and turns command-line texts into the numbers they take. Each
 * entry pairs a parameter list with a function that reads its values by position, so the two must
 * agree in order and count. parseParameters returns exactly one value per listed parameter, and
 * the entries index the vector without checking because of that. A caller finds an entry by name
 * or walks the table, parses the texts against it and the picture, then passes the values to run.
 */
#include "tools/imagefilter/ImageOperation.h"

#include "game/webgame/utils/filters/DisplayObjectFilter.h"
#include "runtime/render/pictures/ColorMatrix.h"
#include "runtime/render/pictures/ConvolutionFilter.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace imagefilter {

namespace {

using game::DisplayObjectFilter;
using Args = std::vector<double>;
using Result = std::shared_ptr<rt::BitmapData>;

// The result is a new picture of the same size and transparency, and the filter covers the whole
// source rectangle from the top left corner, so the source stays unchanged.
Result throughMatrix(const rt::BitmapData& b, const DisplayObjectFilter::ColorMatrix& matrix) {
    auto out = std::make_shared<rt::BitmapData>(b.width(), b.height(), b.transparent(), 0);
    rt::pictures::applyFilter(*out, b, b.rect(), {0, 0}, rt::ColorMatrixFilter{matrix});
    return out;
}

// Works like throughMatrix, but with a convolution. The kernel has to hold nine values to match
// the 3 by 3 size set here; settings not named keep the defaults of ConvolutionFilter.
Result throughKernel(const rt::BitmapData& b, const DisplayObjectFilter::Kernel& kernel) {
    rt::pictures::ConvolutionFilter filter;
    filter.matrixX = 3;
    filter.matrixY = 3;
    filter.matrix.assign(kernel.begin(), kernel.end());
    auto out = std::make_shared<rt::BitmapData>(b.width(), b.height(), b.transparent(), 0);
    rt::pictures::applyFilter(*out, b, b.rect(), {0, 0}, filter);
    return out;
}

// Meant for values of Integer parameters, which were parsed as int or have whole defaults. A
// double holds every 32-bit int exactly, so the cast loses nothing; a fraction would be cut
// towards zero.
int asInt(double v) {
    return int(v);
}

// The place of a parameter in its list is its index in the function's vector: inserting or moving
// one means renumbering the a[...] uses of that entry.
std::vector<ImageOperation> makeOperations() {
    using F = DisplayObjectFilter;
    // With a centre as the source, the value given here is ignored and the real default is worked
    // out from the picture in parseParameters.
    const auto integer = [](const char* name, double value, DefaultFrom from = DefaultFrom::Value) {
        return Parameter{name, ParameterKind::Integer, value, from};
    };
    const auto number = [](const char* name, double value) {
        return Parameter{name, ParameterKind::Number, value};
    };
    return {
        {"mosaicFilter",
         "averaged squares, transparent on a transparent picture",
         {integer("block", 5)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::mosaicFilter(b, asInt(a[0]));
         }},
        {"mosaicFilter2",
         "the picture blown up from a copy shrunk by scale",
         {number("scale", 0.1)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::mosaicFilter2(b, a[0]);
         }},
        {"noiseFilter",
         "grain of ±degree on red, green and blue",
         {integer("degree", 128)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::noiseFilter(b, asInt(a[0]));
         }},
        {"sketchFilter",
         "pencil lines where red changes (give it a grey picture)",
         {integer("threshold", 5)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::sketchFilter(b, asInt(a[0]));
         }},
        {"waterColorFilter",
         "pixels moved by fine Perlin noise",
         {number("scaleX", 5), number("scaleY", 5)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::waterColorFilter(b, a[0], a[1]);
         }},
        {"diffuseFilter",
         "pixels moved by random noise",
         {number("scaleX", 5), number("scaleY", 5)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::diffuseFilter(b, a[0], a[1]);
         }},
        {"spherizeFilter",
         "a bulge around the target",
         {integer("targetX", 0, DefaultFrom::CentreX), integer("targetY", 0, DefaultFrom::CentreY)},
         [](const rt::BitmapData& b, const Args& a) {
             // Without parameters the target is the middle, 640 and 384 on a picture of 1280 by
             // 768.
             return F::spherizeFilter(b, asInt(a[0]), asInt(a[1]));
         }},
        {"pinchFilter",
         "a pinch towards the target",
         {integer("targetX", 0, DefaultFrom::CentreX), integer("targetY", 0, DefaultFrom::CentreY),
          number("degree", 16)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::pinchFilter(b, asInt(a[0]), asInt(a[1]), a[2]);
         }},
        {"lightingFilter",
         "a light spot on the target (radius 0: the longer side)",
         {integer("targetX", 0, DefaultFrom::CentreX), integer("targetY", 0, DefaultFrom::CentreY),
          number("radius", 0), number("power", 128)},
         [](const rt::BitmapData& b, const Args& a) {
             // Radius and power are Number parameters and keep their fractions, while the target
             // is passed as whole pixels.
             return F::lightingFilter(b, asInt(a[0]), asInt(a[1]), a[2], a[3]);
         }},
        {"thresholdFilter",
         "opaque black, transparent white above the grey threshold",
         {integer("threshold", 128)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::thresholdFilter(b, asInt(a[0]));
         }},
        {"oilPaintingFilter",
         "an oil painting",
         {integer("brushSize", 1), integer("coarseness", 32)},
         [](const rt::BitmapData& b, const Args& a) {
             return F::oilPaintingFilter(b, asInt(a[0]), asInt(a[1]));
         }},
        {"oldPictureFilter",
         "an old photo tint, a fifth less opaque",
         {},
         [](const rt::BitmapData& b, const Args&) {
             return F::oldPictureFilter(b);
         }},
        {"gray",
         "GRAY_SCALE_MATRIX, as `gray` shows a display object",
         {},
         [](const rt::BitmapData& b, const Args&) {
             return throughMatrix(b, F::GRAY_SCALE_MATRIX);
         }},
        {"DIGITAL_NEGATIVE_MATRIX",
         "the colour negative",
         {},
         [](const rt::BitmapData& b, const Args&) {
             return throughMatrix(b, F::DIGITAL_NEGATIVE_MATRIX);
         }},
        {"EDGE_DETECT_MATRIX",
         "the edge kernel",
         {},
         [](const rt::BitmapData& b, const Args&) {
             return throughKernel(b, F::EDGE_DETECT_MATRIX);
         }},
        {"SHARPEN_MATRIX",
         "the sharpening kernel",
         {},
         [](const rt::BitmapData& b, const Args&) {
             return throughKernel(b, F::SHARPEN_MATRIX);
         }},
        {"getEmbossMatrix",
         "the emboss kernel",
         {number("value", 2)},
         [](const rt::BitmapData& b, const Args& a) {
             // This kernel is built on each run from the parameter, unlike the two constant
             // kernels above.
             return throughKernel(b, F::getEmbossMatrix(a[0]));
         }},
    };
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it and
// pointers from findImageOperation stay valid.
const std::vector<ImageOperation>& imageOperations() {
    static const std::vector<ImageOperation> operations = makeOperations();
    return operations;
}

// Compares the text of the names exactly, including upper and lower case, and returns null when
// none matches.
const ImageOperation* findImageOperation(std::string_view name) {
    for (const ImageOperation& op : imageOperations()) {
        if (name == op.name)
            return &op;
    }
    return nullptr;
}

// Texts are matched to parameters by position, so only trailing ones can be left out. For
// pinchFilter on a 1280 by 768 picture, the single text "100" gives 100, 384 and 16.
std::optional<std::vector<double>> parseParameters(const ImageOperation& operation,
                                                   std::span<const std::string> texts,
                                                   const rt::BitmapData& picture, std::string& error) {
    // Checked first because the loop below runs over the parameters and would silently ignore
    // surplus texts.
    if (texts.size() > operation.parameters.size()) {
        error = std::string(operation.name) + " takes at most " +
                std::to_string(operation.parameters.size()) + " parameters";
        return std::nullopt;
    }
    std::vector<double> values;
    for (std::size_t i = 0; i < operation.parameters.size(); ++i) {
        const Parameter& p = operation.parameters[i];
        if (i >= texts.size()) {
            switch (p.from) {
            case DefaultFrom::Value:
                values.push_back(p.defaultValue);
                break;
            case DefaultFrom::CentreX:
                // This is integer division, so a picture 7 pixels wide gives 3 and the default
                // stays a whole number.
                values.push_back(picture.width() / 2);
                break;
            case DefaultFrom::CentreY:
                values.push_back(picture.height() / 2);
                break;
            }
            continue;
        }
        const std::string& text = texts[i];
        if (p.kind == ParameterKind::Integer) {
            int v = 0;
            // Parsing must use up the whole text: "5.5" stops at the point and is refused. A
            // number beyond int sets ec, so it never reaches the later cast back to int.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size()) {
                error = std::string(p.name) + " must be a whole number in int range, not \"" + text + "\"";
                return std::nullopt;
            }
            values.push_back(v);
        } else {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // Empty text needs its own test, since strtod then stops at the start, which is also
            // the end. The finite test refuses "inf", "nan" and overflows such as "1e999", all of
            // which strtod accepts as numbers.
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) {
                error = std::string(p.name) + " must be a finite number, not \"" + text + "\"";
                return std::nullopt;
            }
            values.push_back(v);
        }
    }
    return values;
}

} // namespace imagefilter
