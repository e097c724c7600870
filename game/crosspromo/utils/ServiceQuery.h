#pragma once

#include <string>
#include <string_view>

namespace game::crosspromo {

/// The URL of one GET request of the protocol: `Path::url()`, the route, then "&name=value"
/// for each value added, in order. Values are percent-encoded, so no value can end a field or
/// start another; the protocol's own values (hexadecimal keys, digits, "true", ids joined by
/// ",") reach the service unchanged once decoded.
class ServiceQuery {
public:
    explicit ServiceQuery(std::string_view route);

    ServiceQuery& add(std::string_view name, std::string_view value);
    ServiceQuery& add(std::string_view name, int value) { return add(name, std::to_string(value)); }
    ServiceQuery& add(std::string_view name, bool value) { return add(name, value ? "true" : "false"); }
    ServiceQuery& add(std::string_view name, const char* value) { return add(name, std::string_view(value)); }

    const std::string& url() const { return m_url; }

private:
    std::string m_url;
};

} // namespace game::crosspromo
