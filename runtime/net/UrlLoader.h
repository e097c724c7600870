#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/net/TransferResult.h"
#include "runtime/net/UrlRequest.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace rt::net {

class Network;
class TransferEngine;

/// Loads one URL at a time and reports the outcome as events, sent from `Network::poll` only:
/// first an HttpStatusEvent, then Event::COMPLETE (the answer is in `data`) or
/// ErrorEvent::IO_ERROR (text for people, `errorId` a LoadFailure). Failures are HTTP statuses of
/// 400 and more, refused connections, unknown hosts, timeouts, answers over the size cap, and URLs
/// that are not http or https.
///
/// Make loaders with std::make_shared; destroying one cancels its transfer.
class UrlLoader : public EventDispatcher {
public:
    /// A loader on `Network::shared()`.
    UrlLoader();
    /// A loader on `network`; it may outlive the network (loads then fail).
    explicit UrlLoader(Network& network);
    ~UrlLoader() override;

    /// Starts loading; never blocks and never sends an event itself. A load still under way is
    /// cancelled first, without events.
    void load(const UrlRequest& request);
    /// Cancels the load under way, if any: no event of it is sent afterwards.
    void close();

    /// True from `load` until its last event (or `close`).
    bool isLoading() const { return m_transfer != 0; }
    /// The answer of the last load that completed, as text; emptied when a load fails.
    const std::string& data() const { return m_data; }
    /// The same answer as bytes.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(m_data.data()), m_data.size()};
    }
    /// HTTP status of the last finished load (0 when there was no answer).
    int status() const { return m_status; }
    /// Why the last finished load failed, or LoadFailure::None.
    LoadFailure failure() const { return m_failure; }
    /// "[UrlLoader http://host/path status=404]", for log lines (no query: it may carry ids).
    std::string describe() const;

protected:
    /// Runs after the status event of a load that succeeded; sends COMPLETE. Subclasses that
    /// turn the answer into something else override it.
    virtual void onAnswer();
    /// Records the failure, forgets the last answer and sends IO_ERROR with `text`.
    void fail(LoadFailure failure, std::string text);
    /// Forgets the last answer; subclasses that keep more of it extend it.
    virtual void clearAnswer() { m_data.clear(); }
    /// Starts a load whose outcome is already known; it is sent by the next `Network::poll`.
    void deliverLater(TransferResult result);

private:
    std::weak_ptr<UrlLoader> selfForDelivery();
    void deliver(TransferResult& result);

    std::weak_ptr<TransferEngine> m_engine;
    TransferId m_transfer = 0;
    std::string m_data;
    int m_status = 0;
    LoadFailure m_failure = LoadFailure::None;
    std::string m_logUrl;
};

} // namespace rt::net
