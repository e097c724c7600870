/*
 * Keeps a fixed table that ties names to parser feeds, and runs one feed at a time on raw bytes. A
 * caller looks a feed up by name, gets null for an unknown one, and passes the feed on to be run.
 * Log lines and the feed's own messages land in one report, in the order they occur.
 */
#include "fuzz/feeds/Feed.h"

#include "fuzz/feeds/Feeds.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

constexpr std::array kFeeds{
    Feed{"svg", feedSvg},           Feed{"pathdata", feedPathData}, Feed{"symbol", feedSymbol},
    Feed{"settings", feedSettings}, Feed{"store", feedStore},       Feed{"records", feedRecords},
    Feed{"html", feedHtml},         Feed{"css", feedCss},           Feed{"png", feedPng},
    Feed{"jpeg", feedJpeg},         Feed{"wav", feedWav},           Feed{"lang", feedLanguage},
    Feed{"script", feedScript},     Feed{"recipe", feedRecipe},     Feed{"notice", feedNotice},
    Feed{"answers", feedAnswers},
};

} // namespace

bool FeedReport::mentions(std::string_view part) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::span<const Feed> feeds() {
    return kFeeds;
}

const Feed* findFeed(std::string_view name) {
    const auto it = std::find_if(kFeeds.begin(), kFeeds.end(), [&](const Feed& f) { return f.name == name; });
    return it == kFeeds.end() ? nullptr : &*it;
}

FeedReport runFeed(const Feed& feed, Input input) {
    FeedReport report;
    rt::Log::setEchoToStderr(false);
    // The listener holds a reference to the local report, so it must be removed before this
    // function returns.
    const int listener = rt::Log::addListener([&](std::string_view line) { report.add(std::string(line)); });
    feed.run(input, report);
    rt::Log::removeListener(listener);
    rt::Log::setEchoToStderr(true);
    return report;
}

void broken(std::string_view what) {
    // A string_view need not end in a null byte, so the length is passed as the precision.
    std::fprintf(stderr, "broken promise: %.*s\n", int(what.size()), what.data());
    std::abort();
}

} // namespace fuzz
