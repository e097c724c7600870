#pragma once

#include "runtime/core/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt::test {

/// Collects the log lines written while it lives, and keeps stderr quiet.
class LogCapture {
public:
    LogCapture() {
        Log::setEchoToStderr(false);
        m_id = Log::addListener([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    ~LogCapture() {
        Log::removeListener(m_id);
        Log::setEchoToStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    /// True when some line holds `part`.
    bool contains(std::string_view part) const {
        for (const auto& line : m_lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    int m_id = 0;
    std::vector<std::string> m_lines;
};

} // namespace rt::test
