#pragma once

#include "runtime/core/Log.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rt::testing {

/// Collects every debug-log line written while it lives, and keeps stderr quiet meanwhile.
class LogCapture {
public:
    LogCapture() {
        Log::setEchoToStderr(false);
        m_id = Log::addListener([this](std::string_view line) { m_lines.emplace_back(line); });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() {
        Log::removeListener(m_id);
        Log::setEchoToStderr(true);
    }

    const std::vector<std::string>& lines() const { return m_lines; }

    /// True when some line holds `part`.
    bool contains(std::string_view part) const { return has({part}); }

    /// True when some line holds every one of `parts`.
    bool has(std::initializer_list<std::string_view> parts) const {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return std::all_of(parts.begin(), parts.end(),
                               [&](std::string_view part) { return line.find(part) != std::string::npos; });
        });
    }

    void clear() { m_lines.clear(); }

private:
    int m_id = 0;
    std::vector<std::string> m_lines;
};

} // namespace rt::testing
