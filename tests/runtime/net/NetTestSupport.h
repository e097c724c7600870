#pragma once

#include "runtime/core/Log.h"
#include "runtime/net/HttpStatusEvent.h"
#include "runtime/net/Network.h"
#include "runtime/net/UrlLoader.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace rt::net::test {

/// Polls `network` until `done` holds, waiting for network activity between polls. Gives up
/// after a generous number of rounds (several seconds) and returns whether `done` held.
template <class Done>
bool pollUntil(Network& network, Done done, int rounds = 4000) {
    for (int i = 0; i < rounds; ++i) {
        network.poll();
        if (done())
            return true;
        network.wait(std::chrono::milliseconds(5));
    }
    return done();
}

/// Polls `network` a few more times (for checks that nothing more arrives).
inline void pollSome(Network& network, int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        network.poll();
        network.wait(std::chrono::milliseconds(2));
    }
}

/// What a loader sent, in order: "status 200", "complete", "ioError" (with the failure kept).
struct EventLog {
    std::vector<std::string> events;
    std::string errorText;
    LoadFailure failure = LoadFailure::None;

    bool finished() const {
        return !events.empty() && (events.back() == "complete" || events.back() == "ioError");
    }
};

/// Listens to the loader's events; the log outlives the loader.
inline std::shared_ptr<EventLog> record(UrlLoader& loader) {
    auto log = std::make_shared<EventLog>();
    loader.addEventListener(HttpStatusEvent::HTTP_STATUS, [log](Event& e) {
        log->events.push_back("status " + std::to_string(static_cast<HttpStatusEvent&>(e).status()));
    });
    loader.addEventListener(Event::COMPLETE, [log](Event&) { log->events.push_back("complete"); });
    loader.addEventListener(ErrorEvent::IO_ERROR, [log](Event& e) {
        auto& error = static_cast<ErrorEvent&>(e);
        log->events.push_back("ioError");
        log->errorText = error.text();
        log->failure = static_cast<LoadFailure>(error.errorId());
    });
    return log;
}

/// Keeps every log line written while it lives.
class LogLines {
public:
    LogLines() : m_id(Log::addListener([this](std::string_view line) { m_lines.emplace_back(line); })) {}
    ~LogLines() { Log::removeListener(m_id); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(std::string_view part) const {
        for (const auto& line : m_lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    int m_id;
};

} // namespace rt::net::test
