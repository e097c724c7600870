#include "runtime/io/StringFile.h"

#include "LogCapture.h"
#include "TestDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rt::io {
namespace {

using test::LogCapture;
using test::TestDirectory;

TEST(StringFileTest, WritesOneRecordAndReadsItBack) {
    TestDirectory root;
    const auto path = root / "vorn/privacy.ptx";
    const std::string html = "<p>Ünïcödé \xF0\x9F\x9A\x97</p>";
    ASSERT_TRUE(StringFile::write(path, html));
    const std::string bytes = test::fileText(path);
    ASSERT_EQ(bytes.size(), html.size() + 2);
    EXPECT_EQ(bytes.substr(2), html);

    const auto read = StringFile::read(path);
    EXPECT_EQ(read.status, StringFileStatus::Ok);
    EXPECT_EQ(read.text, html);
}

TEST(StringFileTest, MissingUnreadableAndEmptyAreDifferent) {
    TestDirectory root;
    LogCapture log;
    EXPECT_EQ(StringFile::read(root / "installedGames.str").status, StringFileStatus::Missing);
    EXPECT_TRUE(log.lines().empty());

    test::plantFile(root / "empty-record.str", std::string("\0\0", 2));
    const auto empty = StringFile::read(root / "empty-record.str");
    EXPECT_EQ(empty.status, StringFileStatus::Ok);
    EXPECT_EQ(empty.text, "");

    const std::pair<const char*, std::string> broken[] = {
        {"zero-byte file", ""},
        {"one byte", std::string("\x00", 1)},
        {"cut short", std::string("\x00\x09K1,K2", 7)},
        {"bad text", std::string("\x00\x01\xFF", 3)},
    };
    for (const auto& [what, bytes] : broken) {
        log.clear();
        test::plantFile(root / "broken.str", bytes);
        EXPECT_EQ(StringFile::read(root / "broken.str").status, StringFileStatus::Unreadable) << what;
        EXPECT_TRUE(log.has({"cannot read the string file", "broken.str"})) << what;
    }
}

TEST(StringFileTest, BytesAfterTheRecordAreIgnoredWithALogLine) {
    TestDirectory root;
    LogCapture log;
    test::plantFile(root / "list.jsn", std::string("\x00\x02"
                                                   "abJUNK",
                                                   8));
    const auto read = StringFile::read(root / "list.jsn");
    EXPECT_EQ(read.status, StringFileStatus::Ok);
    EXPECT_EQ(read.text, "ab");
    EXPECT_TRUE(log.has({"ignoring 4 bytes after its record"}));
}

TEST(StringFileTest, ATextTooLongForARecordLeavesTheOldFile) {
    TestDirectory root;
    LogCapture log;
    const auto path = root / "vorn/privacy.ptx";
    ASSERT_TRUE(StringFile::write(path, std::string(65535, 'h')));
    EXPECT_FALSE(StringFile::write(path, std::string(65536, 'n')));
    EXPECT_TRUE(log.has({"not writing the string file", "65536 bytes is more than a record holds"}));
    const auto read = StringFile::read(path);
    EXPECT_EQ(read.status, StringFileStatus::Ok);
    EXPECT_EQ(read.text, std::string(65535, 'h'));
}

TEST(StringFileTest, AWriteSweepsTheTemporariesKilledWritersLeftBesideItsFile) {
    TestDirectory root;
    const auto path = root / "crossbeeinstalledList/installedGames.str";
    const pid_t dead = test::endedProcessId();
    ASSERT_GT(dead, 0);
    const std::string leftover = "installedGames.str.tmp-" + std::to_string(dead) + "-3";
    const std::string inFlight = "installedGames.str.tmp-" + std::to_string(::getpid()) + "-999";
    const std::string otherFile = "support.tss.tmp-" + std::to_string(dead) + "-1";
    const std::string lookalike = "installedGames.str.tmp-copy";
    for (const auto& name : {leftover, inFlight, otherFile, lookalike})
        test::plantFile(root / "crossbeeinstalledList" / name, "partial");

    ASSERT_TRUE(StringFile::write(path, "abc,def"));
    EXPECT_FALSE(std::filesystem::exists(root / "crossbeeinstalledList" / leftover));
    for (const auto& kept : {inFlight, otherFile, lookalike})
        EXPECT_TRUE(std::filesystem::exists(root / "crossbeeinstalledList" / kept))
            << kept << " is not ours to delete";
    EXPECT_EQ(StringFile::read(path).text, "abc,def");
}

} // namespace
} // namespace rt::io
