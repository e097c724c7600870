/*
 * Puts the collected variables into either the query or the form body, depending on the method, so
 * they are never sent in both.
 */
#include "runtime/net/UrlRequest.h"

namespace rt::net {

UrlRequest& UrlRequest::addVariable(std::string name, std::string value) {
    variables.push_back({std::move(name), std::move(value)});
    return *this;
}

UrlRequest& UrlRequest::addHeader(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

std::string UrlRequest::effectiveUrl() const {
    if (method != HttpMethod::Get || variables.empty())
        return url;
    // Variables go before any fragment.
    const auto hash = url.find('#');
    // Without a '#', `hash` is npos and the whole URL is kept. Otherwise the fragment is left out:
    // "a?b#c" with x=1 gives "a?b&x=1".
    std::string base = url.substr(0, hash);
    if (base.find('?') == std::string::npos)
        base.push_back('?');
    else if (base.back() != '?' && base.back() != '&')
        base.push_back('&');
    base += encodeForm(variables);
    return base;
}

std::string UrlRequest::body() const {
    return method == HttpMethod::Post ? encodeForm(variables) : std::string{};
}

} // namespace rt::net
