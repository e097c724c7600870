/*
 * Builds a request address in one growing string, so fields keep their call order; only values are
 * encoded, names and the route go in unchanged.
 */
#include "game/crosspromo/utils/ServiceQuery.h"

#include "game/crosspromo/utils/Path.h"
#include "runtime/net/UrlEncoding.h"

namespace game::crosspromo {

ServiceQuery::ServiceQuery(std::string_view route) : m_url(Path::url() + std::string(route)) {}

ServiceQuery& ServiceQuery::add(std::string_view name, std::string_view value) {
    m_url += "&";
    m_url += name;
    m_url += "=";
    m_url += rt::net::encodeFormComponent(value);
    return *this;
}

} // namespace game::crosspromo
