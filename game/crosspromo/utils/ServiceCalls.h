#pragma once

#include "runtime/net/UrlEncoding.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt::net {
class UrlLoader;
struct UrlRequest;
} // namespace rt::net

namespace game::crosspromo {

/// The requests of the client under way: each loader is kept until its answer or its failure,
/// answers are capped at kMaxAnswerBytes, and a failure goes to the failure hook with what the
/// request was ("getAuth") and the transport's reason. No request is ever repeated here.
class ServiceCalls {
public:
    using Answer = std::function<void(const std::string& text)>;
    using Failure = std::function<void(const std::string& line)>;

    explicit ServiceCalls(Failure onFailure) : m_onFailure(std::move(onFailure)) {}
    ~ServiceCalls();

    /// GETs `url`; `onAnswer` (if any) gets the answer's text.
    void get(const std::string& url, std::string what, Answer onAnswer = {});
    /// POSTs the form `variables` to `url`.
    void postForm(const std::string& url, std::vector<rt::net::FormVariable> variables, std::string what,
                  Answer onAnswer = {});

    /// Requests still waiting for their answer.
    std::size_t underWay() const { return m_loaders.size(); }
    /// Forgets every request under way: no answer of them arrives any more.
    void cancelAll();

private:
    void send(const rt::net::UrlRequest& request, std::string what, Answer onAnswer);
    void forget(const rt::net::UrlLoader* loader);

    Failure m_onFailure;
    std::vector<std::shared_ptr<rt::net::UrlLoader>> m_loaders;
};

} // namespace game::crosspromo
