/*
 * Sends requests and owns their loaders while they run. get and postForm build a request for send,
 * which caps the answer size, attaches the listeners and stores the loader in m_loaders. Either
 * outcome goes through forget before a callback runs. The destructor cancels what is left, because
 * the listeners capture this.
 */
#include "game/crosspromo/utils/ServiceCalls.h"

#include "game/crosspromo/utils/CrossBeeJson.h"
#include "runtime/net/UrlLoader.h"

#include <algorithm>

namespace game::crosspromo {

ServiceCalls::~ServiceCalls() {
    cancelAll();
}

void ServiceCalls::get(const std::string& url, std::string what, Answer onAnswer) {
    send(rt::net::UrlRequest(url), std::move(what), std::move(onAnswer));
}

void ServiceCalls::postForm(const std::string& url, std::vector<rt::net::FormVariable> variables,
                            std::string what, Answer onAnswer) {
    rt::net::UrlRequest request(url, rt::net::HttpMethod::Post);
    request.variables = std::move(variables);
    send(request, std::move(what), std::move(onAnswer));
}

void ServiceCalls::send(const rt::net::UrlRequest& request, std::string what, Answer onAnswer) {
    auto loader = std::make_shared<rt::net::UrlLoader>();
    // The listeners hold a plain pointer, since a shared one would make the loader own itself
    // through its own listener and never be freed.
    const rt::net::UrlLoader* raw = loader.get();
    rt::net::UrlRequest capped = request;
    capped.maxAnswerBytes = kMaxAnswerBytes;
    // Each listener copies what it needs before `forget` lets the loader (and the listener) go.
    loader->addEventListener(rt::Event::COMPLETE, [this, raw, onAnswer](rt::Event&) {
        const std::string text = raw->data();
        const Answer answer = onAnswer;
        forget(raw);
        // The request is already off the list here, so the callback may start another one or
        // cancel the rest.
        if (answer)
            answer(text);
    });
    loader->addEventListener(rt::ErrorEvent::IO_ERROR, [this, raw, what](rt::Event& e) {
        const std::string line = what + " failed: " + static_cast<rt::ErrorEvent&>(e).text();
        forget(raw);
        if (m_onFailure)
            m_onFailure(line);
    });
    loader->load(capped);
    m_loaders.push_back(std::move(loader));
}

void ServiceCalls::forget(const rt::net::UrlLoader* loader) {
    const auto it =
        std::find_if(m_loaders.begin(), m_loaders.end(), [&](const auto& l) { return l.get() == loader; });
    if (it == m_loaders.end())
        return;
    // Released after the dispatch that is delivering to it.
    auto keep = std::move(*it);
    m_loaders.erase(it);
    keep->close();
}

void ServiceCalls::cancelAll() {
    // The list is emptied before the first close(), so nothing that close() sets off can disturb
    // this loop.
    auto loaders = std::move(m_loaders);
    m_loaders.clear();
    for (auto& l : loaders)
        l->close();
}

} // namespace game::crosspromo
