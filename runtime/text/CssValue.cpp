/*
 * Turns colour and length text into numbers without throwing or logging: text that doesn't parse
 * in full gives an empty optional. Both parsers trim first and then work on views into the
 * caller's text, so nothing is copied. Colours are tried as '#' hex, then "0x" hex, then a name
 * from the table, and come out as red, green and blue bytes from high to low.
 */
#include "runtime/text/CssValue.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace rt::text {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

constexpr std::array<NamedColor, 18> kNamedColors{{
    {"black", 0x000000},
    {"white", 0xFFFFFF},
    {"red", 0xFF0000},
    {"green", 0x008000},
    {"lime", 0x00FF00},
    {"blue", 0x0000FF},
    {"yellow", 0xFFFF00},
    {"cyan", 0x00FFFF},
    {"aqua", 0x00FFFF},
    {"magenta", 0xFF00FF},
    {"fuchsia", 0xFF00FF},
    {"gray", 0x808080},
    {"grey", 0x808080},
    {"silver", 0xC0C0C0},
    {"maroon", 0x800000},
    {"navy", 0x000080},
    {"orange", 0xFFA500},
    {"purple", 0x800080},
}};

// The limit of eight digits keeps the value within 32 bits. The end check refuses a valid start
// with a bad tail, such as "12G".
std::optional<std::uint32_t> parseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative char, which bytes above 127
        // can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

// The result points into the caller's buffer and must not outlive it.
std::string_view trimmed(std::string_view value) {
    constexpr std::string_view kSpace = " \t\r\n\f";
    const auto first = value.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = value.find_last_not_of(kSpace);
    return value.substr(first, last - first + 1);
}

std::optional<std::uint32_t> parseColor(std::string_view value) {
    value = trimmed(value);
    if (value.starts_with('#')) {
        const std::string_view digits = value.substr(1);
        if (digits.size() == 3) {
            const auto short_ = parseHex(digits);
            if (!short_)
                return std::nullopt;
            // Each digit is doubled by multiplying by 0x11: "#0F8" splits into 0, F and 8 and
            // gives 0x00FF88.
            const std::uint32_t r = (*short_ >> 8) & 0xF, g = (*short_ >> 4) & 0xF, b = *short_ & 0xF;
            return (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
        }
        if (digits.size() != 6)
            return std::nullopt;
        return parseHex(digits);
    }
    if (value.size() == 8 && (value.starts_with("0x") || value.starts_with("0X")))
        return parseHex(value.substr(2));
    for (const auto& named : kNamedColors) {
        if (equalsIgnoringCase(value, named.name))
            return named.rgb;
    }
    return std::nullopt;
}

std::optional<double> parseLength(std::string_view value) {
    value = trimmed(value);
    if (value.ends_with("px") || value.ends_with("pt") || value.ends_with("PX") || value.ends_with("PT"))
        value = trimmed(value.substr(0, value.size() - 2));
    // std::from_chars takes a leading minus but not a plus.
    if (value.starts_with('+'))
        value.remove_prefix(1);
    if (value.empty())
        return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // std::from_chars also reads "inf" and "nan", so finiteness is checked separately. Other
    // units, such as "2em", fail the end check.
    if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace rt::text
