#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

/// What a parser said about one input: every line it wrote to the debug log and every
/// message it gave back, in order.
class FeedReport {
public:
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return m_lines; }
    /// True when some line holds `part`.
    bool mentions(std::string_view part) const;

private:
    std::vector<std::string> m_lines;
};

/// One parser of outside or on-disk data, fed raw bytes the way the game would meet them.
/// The fuzz targets, the table of hostile inputs in the tests and the benchmarks all run
/// parsers through their feeds.
struct Feed {
    std::string_view name; ///< also the fuzz target's name: fuzz_<name>
    void (*run)(Input input, FeedReport& report);
};

/// Every feed, in the order of fuzz/README.md.
std::span<const Feed> feeds();
/// The feed called `name`, or null.
const Feed* findFeed(std::string_view name);

/// Runs `feed` on `input`, with the debug log caught in the report instead of stderr.
FeedReport runFeed(const Feed& feed, Input input);

/// The input as text (parsers of text take any bytes).
inline std::string_view textOf(Input input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

/// A promise a parser broke on this input (a feed checks it): stops at once, so that a fuzzer
/// keeps the input and a test fails.
[[noreturn]] void broken(std::string_view what);

} // namespace fuzz
