/*
 * Checks how pictures reach the disk: under a free name when the wanted one is taken, or in place
 * of an existing file. Unfinished writes show up as hidden ".part-" files carrying a process id
 * and a number. Each test that writes uses a directory of its own and then compares the names and
 * contents found there.
 */
#include "services/savedialog/PictureWriter.h"

#include "SaveDialogTestSupport.h"
#include "tests/runtime/io/TestDirectory.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace rt::services {
namespace {

using io::test::fileText;
using io::test::plantFile;
using io::test::TestDirectory;
using test::bytesOf;
using test::namesIn;

// The number goes before the last extension only, so "archive.tar.gz" becomes "archive.tar-2.gz".
// A leading dot starts no extension, so ".profile" gets its number at the end.
TEST(PictureWriter, NumberedNames) {
    const struct {
        std::string_view name;
        int n;
        std::string numbered;
    } cases[] = {
        {"traceImg.jpg", 2, "traceImg-2.jpg"},
        {"traceImg.jpg", 10, "traceImg-10.jpg"},
        {"notes", 2, "notes-2"},
        {".profile", 3, ".profile-3"},
        {"archive.tar.gz", 2, "archive.tar-2.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureWriter::numberedName(c.name, c.n), c.numbered) << c.name;
}

TEST(PictureWriter, ManyWritersAtOnceNeverShareAName) {
    TestDirectory dir;
    constexpr int kWriters = 8;
    std::vector<std::thread> writers;
    // Sized before the threads start, so each one writes only its own element and nothing is
    // reallocated.
    std::vector<WriteOutcome> outcomes(kWriters);
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            const auto bytes = bytesOf("picture " + std::to_string(i));
            outcomes[i] = PictureWriter::addUnique(dir.path(), "traceImg.jpg", bytes);
        });
    }
    // All writers must have ended before their outcomes are read.
    for (auto& writer : writers)
        writer.join();
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_TRUE(outcomes[i].ok()) << outcomes[i].error;
        // Matching contents show that no writer replaced the picture of another.
        EXPECT_EQ(fileText(*outcomes[i].path), "picture " + std::to_string(i));
    }
    EXPECT_EQ(namesIn(dir.path()).size(), std::size_t(kWriters));
}

TEST(PictureWriter, ReplaceLeavesNoTemporaryAndNeedsAnExistingFolder) {
    TestDirectory dir;
    plantFile(dir / "mine.jpg", "old");
    const auto replaced = PictureWriter::replace(dir / "mine.jpg", bytesOf("new"));
    ASSERT_TRUE(replaced.ok()) << replaced.error;
    EXPECT_EQ(fileText(dir / "mine.jpg"), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"mine.jpg"});

    const auto missing = PictureWriter::replace(dir / "gone" / "mine.jpg", bytesOf("new"));
    EXPECT_FALSE(missing.ok());
    // The folder is not created on the way, and the message names it.
    EXPECT_NE(missing.error.find((dir / "gone").string()), std::string::npos) << missing.error;
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
}

TEST(PictureWriter, ASaveSweepsWhatKilledSavesOfThatNameLeft) {
    TestDirectory dir;
    const pid_t dead = io::test::endedProcessId();
    ASSERT_GT(dead, 0);
    const std::string leftover = ".traceImg.jpg.part-" + std::to_string(dead) + "-1";
    // This process is alive, so the file counts as a write still under way and must survive the
    // sweep.
    const std::string inFlight = ".traceImg.jpg.part-" + std::to_string(::getpid()) + "-77";
    const std::string otherName = ".holiday.jpg.part-" + std::to_string(dead) + "-1";
    for (const auto& name : {leftover, inFlight, otherName, std::string("traceImg.jpg")})
        plantFile(dir / name, "theirs");

    const auto saved = PictureWriter::addUnique(dir.path(), "traceImg.jpg", bytesOf("new"));
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(*saved.path, dir / "traceImg-2.jpg");
    // Only the dead process's leftover for this very name is gone. The list is in byte order,
    // where "-" comes before ".".
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{otherName, inFlight, "traceImg-2.jpg", "traceImg.jpg"}));
    EXPECT_EQ(fileText(dir / "traceImg.jpg"), "theirs");
}

} // namespace
} // namespace rt::services
