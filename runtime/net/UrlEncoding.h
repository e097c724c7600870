#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rt::net {

/// One name and value of a form (a POST body or a GET query).
struct FormVariable {
    std::string name;
    std::string value;
};

/// Encodes one name or value the way application/x-www-form-urlencoded wants it: ASCII letters,
/// digits and "*-._" stay as they are, a space becomes "+", every other byte (UTF-8 included)
/// becomes "%XX" with upper-case hex digits.
std::string encodeFormComponent(std::string_view text);

/// "name=value&name=value" of the variables, in order, each side encoded as above.
std::string encodeForm(std::span<const FormVariable> variables);

/// The URL's scheme in lower case ("https" for "HTTPS://host/"), or empty when the text does not
/// start with a well-formed scheme followed by ':'.
std::string schemeOf(std::string_view url);

/// The URL as it may appear in a log line or an error text: without user name and password,
/// query and fragment (they can carry ids and keys), control characters replaced by '?', and cut
/// to a sane length.
std::string urlForLog(std::string_view url);

} // namespace rt::net
