#pragma once

#include "runtime/net/UrlLauncher.h"

#include <string>
#include <vector>

namespace rt::net {

/// Stands in for the system in tests, where nothing may open a browser: keeps every URL it is
/// given and answers as told.
class RecordingUrlLauncher final : public UrlLauncher {
public:
    enum class Outcome { Started, Failed };

    explicit RecordingUrlLauncher(Outcome outcome = Outcome::Started) : m_outcome(outcome) {}

    /// Records `url`; true unless made with Outcome::Failed.
    bool launch(const std::string& url) override {
        m_urls.push_back(url);
        return m_outcome == Outcome::Started;
    }

    /// Every URL launched, in order.
    const std::vector<std::string>& urls() const { return m_urls; }

private:
    Outcome m_outcome;
    std::vector<std::string> m_urls;
};

} // namespace rt::net
