#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rt::text {

/// "#RRGGBB", "#RGB", "0xRRGGBB" or one of the basic colour names; none when it is none of these.
std::optional<std::uint32_t> parseColor(std::string_view value);

/// A number of pixels: "12", "12px" or "12pt" (a point is taken as a pixel, as in the art).
std::optional<double> parseLength(std::string_view value);

/// The value without leading and trailing spaces, tabs and line ends.
std::string_view trimmed(std::string_view value);

} // namespace rt::text
