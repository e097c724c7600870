/*
 * Loads one URL at a time through a shared transfer engine and turns the outcome into events.
 * `load` and `deliverLater` both close the previous load, then keep the new transfer's id in
 * `m_transfer`, where 0 means idle. The engine later calls `deliver`, which compares ids before it
 * sends anything. Engine and loader hold each other only weakly, so either may be destroyed first.
 */
#include "runtime/net/UrlLoader.h"

#include "runtime/core/Log.h"
#include "runtime/net/HttpStatusEvent.h"
#include "runtime/net/Network.h"
#include "runtime/net/TransferEngine.h"

#include <cassert>

namespace rt::net {

UrlLoader::UrlLoader() : UrlLoader(Network::shared()) {}

UrlLoader::UrlLoader(Network& network) : m_engine(network.m_engine) {}

UrlLoader::~UrlLoader() {
    close();
}

// A weak pointer keeps a pending callback from prolonging the loader's life. Without shared
// ownership there is nothing to lock later, so the load is given up here.
std::weak_ptr<UrlLoader> UrlLoader::selfForDelivery() {
    auto self = weak_from_this().lock();
    assert(self && "make loaders with std::make_shared");
    if (!self) {
        Log::write("[net] a loader not made with std::make_shared cannot receive its events; load ignored");
        return {};
    }
    return std::static_pointer_cast<UrlLoader>(self);
}

void UrlLoader::load(const UrlRequest& request) {
    close();
    m_logUrl = urlForLog(request.effectiveUrl());
    auto self = selfForDelivery();
    if (self.expired())
        return;
    auto engine = m_engine.lock();
    if (!engine) {
        Log::write("[net] load of " + m_logUrl + " ignored: its network is gone");
        return;
    }
    m_transfer = engine->start(request, [self](TransferResult& result) {
        // The locked pointer also keeps the loader alive while its listeners run, even if one of
        // them drops the last other reference.
        if (auto loader = self.lock())
            loader->deliver(result);
    });
}

void UrlLoader::deliverLater(TransferResult result) {
    close();
    m_logUrl = "(bytes)";
    auto self = selfForDelivery();
    if (self.expired())
        return;
    auto engine = m_engine.lock();
    if (!engine) {
        Log::write("[net] load ignored: its network is gone");
        return;
    }
    m_transfer = engine->post(std::move(result), [self](TransferResult& r) {
        if (auto loader = self.lock())
            loader->deliver(r);
    });
}

void UrlLoader::close() {
    if (m_transfer == 0)
        return;
    const TransferId id = m_transfer;
    m_transfer = 0;
    if (auto engine = m_engine.lock())
        engine->cancel(id);
}

std::string UrlLoader::describe() const {
    return "[UrlLoader " + m_logUrl + " status=" + std::to_string(m_status) + "]";
}

void UrlLoader::deliver(TransferResult& result) {
    if (result.id != m_transfer)
        return; // closed, or replaced by a newer load
    m_status = result.status;
    if (result.fromNetwork) {
        HttpStatusEvent statusEvent(result.status);
        dispatchEvent(statusEvent);
        // Listeners run inside dispatchEvent and may call `close` or `load`, so the id is compared
        // again before going on.
        if (m_transfer != result.id)
            return; // a status listener closed or reloaded
    }
    // Cleared before the final event, so a listener can start a new load from it; clearing
    // afterwards would wipe the new id.
    m_transfer = 0;
    if (result.failure != LoadFailure::None) {
        fail(result.failure, std::move(result.errorText));
        return;
    }
    m_failure = LoadFailure::None;
    m_data = std::move(result.body);
    onAnswer();
}

void UrlLoader::onAnswer() {
    Event complete(Event::COMPLETE);
    dispatchEvent(complete);
}

void UrlLoader::fail(LoadFailure failure, std::string text) {
    m_failure = failure;
    // State is settled before the event goes out: listeners already see the new `failure()` and no
    // old answer.
    clearAnswer();
    ErrorEvent error(ErrorEvent::IO_ERROR, std::move(text), static_cast<int>(failure));
    dispatchEvent(error);
}

} // namespace rt::net
