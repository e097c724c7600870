#pragma once

#include "runtime/net/UrlEncoding.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace rt::net {

enum class HttpMethod { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

/// What to load and how. Plain data: fill it in and hand it to `UrlLoader::load`, which copies it.
struct UrlRequest {
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{30'000};
    static constexpr std::size_t kDefaultMaxAnswerBytes = 8u * 1024u * 1024u;

    UrlRequest() = default;
    explicit UrlRequest(std::string url, HttpMethod method = HttpMethod::Get)
        : url(std::move(url)), method(method) {}

    /// Adds a form variable: the POST body, or appended to the query of a GET.
    UrlRequest& addVariable(std::string name, std::string value);
    /// Adds a request header. Names and values with line breaks are refused when loading.
    UrlRequest& addHeader(std::string name, std::string value);

    /// The URL that is fetched: for a GET with variables, `url` with the encoded variables
    /// appended after '?' (or '&' when it already has a query).
    std::string effectiveUrl() const;
    /// The form body of a POST (application/x-www-form-urlencoded), empty for a GET.
    std::string body() const;

    /// Only http and https URLs are loaded.
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::vector<FormVariable> variables;
    std::vector<HttpHeader> headers;
    /// Time allowed to connect, and for the whole transfer including redirects.
    std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = kDefaultTotalTimeout;
    /// A larger answer is abandoned as soon as it goes past this and reported as an error.
    std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes;
};

} // namespace rt::net
