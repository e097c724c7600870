// Every hostile input found (fuzz/feeds/HostileCases.cpp) with what the game must say about it.
// Each runs through the parser's feed, as the fuzz targets run it, under the sanitizers of the
// test build: a crash, an overflow or a leak fails the case as surely as a missing line. A hang
// would show as the test's timeout.

#include "fuzz/feeds/Feed.h"
#include "fuzz/feeds/HostileCases.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kCases = hostileCasesFolder();

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, IsReportedAndTheGameGoesOn) {
    const HostileCase& c = GetParam();
    const Feed* feed = findFeed(c.feed);
    ASSERT_NE(feed, nullptr) << c.feed;
    const std::string input = inputOf(c);
    ASSERT_FALSE(input.empty()) << "no such case file: " << (kCases / c.feed / c.name);
    const FeedReport report =
        runFeed(*feed, {reinterpret_cast<const std::uint8_t*>(input.data()), input.size()});
    for (const char* part : c.expected) {
        EXPECT_TRUE(report.mentions(part)) << "no line mentions \"" << part << "\"; the lines were:\n"
                                           << [&] {
                                                  std::string all;
                                                  for (const auto& line : report.lines())
                                                      all += "  " + line.substr(0, 300) + "\n";
                                                  return all;
                                              }();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInputTest, ::testing::ValuesIn(hostileCases()), [](const auto& info) {
    std::string name = std::string(info.param.feed) + "_" + info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
});

TEST(HostileInputFiles, EveryReproducerFileHasACase) {
    std::set<std::string> listed;
    for (const auto& c : hostileCases()) {
        if (!c.make)
            listed.insert(std::string(c.feed) + "/" + c.name);
    }
    for (const auto& entry : fs::recursive_directory_iterator(kCases)) {
        if (!entry.is_regular_file())
            continue;
        EXPECT_TRUE(listed.count(fs::relative(entry.path(), kCases).generic_string()))
            << entry.path() << " is kept as a reproducer but no case says what it must give";
    }
}

} // namespace
} // namespace fuzz
