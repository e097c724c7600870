#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

/// The debug log: plain text lines, to stderr and to an optional file.
/// Tests can listen to every line.
class Log {
public:
    using Listener = std::function<void(std::string_view line)>;

    /// Writes one line (a trailing newline is added).
    static void write(std::string_view line);
    /// Also writes every following line to `path` (truncated first). Returns false when it cannot open it.
    static bool openFile(const std::string& path);
    static void closeFile();
    /// Keeps stderr quiet (tests).
    static void setEchoToStderr(bool echo);
    /// Adds a listener for every line; returns an id for `removeListener`.
    static int addListener(Listener listener);
    static void removeListener(int id);
};

/// Shorthand for `Log::write`.
inline void trace(std::string_view line) {
    Log::write(line);
}

} // namespace rt
