#pragma once

#include "runtime/core/Geometry.h"
#include "runtime/core/Graphics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::assets {

/// A colour of SVG paint: 0xRRGGBB.
struct SvgColor {
    std::uint32_t rgb = 0;
};

/// Paint as written: none, a colour, or a reference to a gradient ("url(#id)").
struct SvgPaint {
    enum class Kind { None, Color, Reference };
    Kind kind = Kind::None;
    SvgColor color;
    std::string reference;
};

/// Parses "#abc", "#aabbcc", "rgb(1, 2, 3)", "rgb(10%, 20%, 30%)" and the common colour names.
std::optional<SvgColor> parseColor(std::string_view text);
/// Parses "none", a colour or "url(#id)"; none for anything else.
std::optional<SvgPaint> parsePaint(std::string_view text);
/// Parses a transform list ("translate(10 20) rotate(45)"); none when malformed.
std::optional<Matrix> parseTransform(std::string_view text);
/// Path data read into absolute commands (arcs become cubic curves).
struct PathData {
    std::vector<PathCommand> commands; ///< every command before the first error
    std::string error;                 ///< what the first error was; empty when the data is whole

    bool ok() const { return error.empty(); }
};

/// Parses path data. As SVG asks, an error ends the path: the commands before the one that holds
/// it are kept, and `error` says what was wrong and at which character. A coordinate that is not
/// finite (also one that overflows when a relative move is added) is an error.
PathData parsePathData(std::string_view text);
/// Parses a number with an optional "px" or "%" suffix ("%" gives a fraction of `percentOf`).
std::optional<double> parseLength(std::string_view text, double percentOf = 1);
/// A list of numbers separated by spaces and commas ("0,0 10,5").
std::vector<double> parseNumberList(std::string_view text);

} // namespace rt::assets
