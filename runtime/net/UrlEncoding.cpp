/*
 * Encodes form data for requests and takes URLs apart just far enough to check their scheme or log
 * them. `encodeForm` builds on `encodeFormComponent`, and `urlForLog` relies on `schemeOf` to
 * decide whether a text has an authority part. The functions work on bytes and keep no state.
 */
#include "runtime/net/UrlEncoding.h"

#include <cctype>

namespace rt::net {
namespace {

constexpr std::size_t kMaxLoggedUrl = 200;

bool isAsciiAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string encodeFormComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlpha(c) || isAsciiDigit(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // The high four bits give the first digit, the low four the second: '&' is 0x26 and
            // becomes "%26", so "a b&c" turns into "a+b%26c".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string encodeForm(std::span<const FormVariable> variables) {
    std::string out;
    for (const auto& v : variables) {
        // Even an empty pair adds "=", so `out` is empty only before the first pair.
        if (!out.empty())
            out.push_back('&');
        out += encodeFormComponent(v.name);
        out.push_back('=');
        out += encodeFormComponent(v.value);
    }
    return out;
}

std::string schemeOf(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    scheme.reserve(colon);
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Digits and "+-." are accepted only after the first character: "h2:" has a scheme, "2h:"
        // has none.
        const bool ok = isAsciiAlpha(c) || (i > 0 && (isAsciiDigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

std::string urlForLog(std::string_view url) {
    std::string_view rest = url;
    std::string out;
    const auto schemeEnd = rest.find("://");
    if (schemeEnd != std::string_view::npos && !schemeOf(rest).empty() && schemeEnd == rest.find(':')) {
        out.append(rest.substr(0, schemeEnd + 3));
        rest.remove_prefix(schemeEnd + 3);
        const auto authorityEnd = rest.find_first_of("/?#");
        auto authority = rest.substr(0, authorityEnd);
        if (const auto at = authority.rfind('@'); at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        out.append(authority);
        rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    }
    out.append(rest.substr(0, rest.find_first_of("?#")));
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            ch = '?';
    }
    // The limit counts bytes before the dots, so the longest result is 203 bytes.
    if (out.size() > kMaxLoggedUrl) {
        out.resize(kMaxLoggedUrl);
        out += "...";
    }
    return out;
}

} // namespace rt::net
