#pragma once

#include "runtime/core/Graphics.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
///
/// A hostile or broken file costs bounded time and memory: files over `kMaxFileBytes` are not
/// read; elements nested deeper than `kMaxDepth` (counting what `use` brings in), work beyond
/// `kMaxElements` (element visits, `use` copies included, plus one for every 64 bytes of their
/// attributes and every gradient stop read) and path commands beyond `kMaxPathCommands` are not
/// drawn, each with one warning; of the other warnings `kMaxWarnings` are kept, then a count.
class SvgLoader {
public:
    static constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
    static constexpr int kMaxDepth = 256;
    static constexpr std::size_t kMaxElements = 20'000;
    static constexpr std::size_t kMaxPathCommands = 100'000;
    static constexpr std::size_t kMaxWarnings = 100;

    /// `name` is used in messages (normally the file's path).
    static SvgResult loadText(const std::string& text, const std::string& name);
    static SvgResult loadFile(const std::string& path);
};

} // namespace rt::assets
