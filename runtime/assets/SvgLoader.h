#pragma once

#include "runtime/core/Graphics.h"

#include <memory>
#include <optional>
#include <string>

namespace rt::assets {

/// What loading an SVG file gives: its drawing, or the reason it has none.
struct SvgResult {
    std::shared_ptr<Graphics> graphics;
    std::string error; ///< "file:line: what is wrong" when `graphics` is null
    /// Parts the loader does not draw (unknown elements, unsupported paint), one "file:line: ..." each.
    std::vector<std::string> warnings;
};

/// Reads the SVG subset the game's art uses: path, rect (with rounded corners), circle,
/// ellipse, line, polyline, polygon, g and use, linear and radial gradients (with
/// gradientTransform, spreadMethod and both gradient units), fills, strokes, fill-rule,
/// opacity and transforms, from attributes or `style`. The drawing keeps SVG's coordinates.
class SvgLoader {
public:
    /// `name` is used in messages (normally the file's path).
    static SvgResult loadText(const std::string& text, const std::string& name);
    static SvgResult loadFile(const std::string& path);
};

} // namespace rt::assets
