#pragma once

#include "runtime/net/TransferResult.h"
#include "runtime/net/UrlRequest.h"

#include <chrono>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rt::net {

/// The transfers of one `Network`, on one libcurl multi handle. Nothing here blocks except
/// `wait`, and no caller code runs except from `deliver`.
class TransferEngine {
public:
    /// Receives the outcome of a transfer; runs from `deliver` only.
    using Delivery = std::function<void(TransferResult&)>;

    TransferEngine();
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    /// Starts a transfer and returns its id. A request that cannot be started (scheme, URL,
    /// headers) still gets an id; its failure is delivered like any other outcome.
    TransferId start(const UrlRequest& request, Delivery delivery);
    /// Queues an outcome that is already known; it is delivered by the next `deliver`.
    TransferId post(TransferResult result, Delivery delivery);
    /// Drops the transfer, running or finished and waiting: its delivery never runs.
    void cancel(TransferId id);

    /// Moves every transfer on as far as it can go without waiting, and queues the outcomes
    /// of those that finished.
    void collect();
    /// Runs the deliveries of every queued outcome, in the order they were queued. Outcomes
    /// queued while it runs wait for the next call.
    void deliver();
    /// Waits up to `timeout` for network activity, then collects. For tools and tests, never
    /// the frame loop. Returns false when libcurl could not wait.
    bool wait(std::chrono::milliseconds timeout);

    /// Transfers started and not yet finished.
    std::size_t activeCount() const { return m_active.size(); }
    /// Outcomes waiting for `deliver`.
    std::size_t readyCount() const { return m_ready.size(); }

private:
    struct Transfer;
    struct Ready {
        TransferResult result;
        Delivery delivery;
    };

    TransferId fail(TransferId id, LoadFailure failure, std::string text, Delivery delivery);
    void finish(CURLMsg& message);

    CURLM* m_multi = nullptr;
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> m_active;
    std::vector<Ready> m_ready;
    /// The outcomes `deliver` is running through, so `cancel` can reach them too.
    std::vector<Ready>* m_batch = nullptr;
    TransferId m_nextId = 1;
};

} // namespace rt::net
