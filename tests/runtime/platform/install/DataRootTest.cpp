/*
 * Checks how the game's data folder is chosen, using small folder trees planted in a temporary
 * directory. The tests hand DataRoot::find a program folder, a folder named on the command line or
 * in the environment, or a mix of these, then compare the folder it returns and the problem lines
 * it collects. A place counts only if it holds each entry in kNeeds, so plantData has to keep pace
 * with that list. A folder that was named explicitly is final, while the places around the program
 * are tried one after another.
 */
#include "runtime/platform/install/DataRoot.h"

#include "tests/runtime/io/TestDirectory.h"

#include <gtest/gtest.h>

namespace rt::install {
namespace {

using io::test::plantFile;
using io::test::TestDirectory;
namespace fs = std::filesystem;

// The refusal test below spells these entries out as art, sounds and settings/settings.json. A new
// entry needs a file in plantData and a change to those expected messages.
const std::vector<std::string> kNeeds = DataRoot::gameEntries();

/// A complete data folder at `folder`.
void plantData(const fs::path& folder) {
    plantFile(folder / "art/root/root.sym", "symbol root\n");
    plantFile(folder / "sounds/pop.wav", "RIFF");
    plantFile(folder / "settings/settings.json", "{}");
}

// A substring match on any one line keeps the checks independent of the order and number of the
// problem lines.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST(DataRootTest, TheLayoutsAroundTheProgramAreLookedAtInOrder) {
    EXPECT_EQ(
        DataRoot::candidates("/usr/bin"),
        (std::vector<fs::path>{"/usr/share/sudsworth", "/share/sudsworth", "/usr/bin/share/sudsworth"}));
    // A tool installed in libexec/sudsworth/ and one built in tools/NAME/ look two folders up.
    EXPECT_EQ(DataRoot::candidates("/opt/x/libexec/sudsworth")[1], fs::path("/opt/x/share/sudsworth"));
    EXPECT_EQ(DataRoot::candidates("/src/build/tools/preview")[1], fs::path("/src/build/share/sudsworth"));
}

TEST(DataRootTest, FindsTheInstalledTreeBeforeTheBuildTree) {
    TestDirectory dir;
    plantData(dir / "prefix/share/sudsworth");
    // Both trees are complete, so only the search order can decide: prefix/share is the first
    // candidate for prefix/bin, and prefix/bin/share the last.
    plantData(dir / "prefix/bin/share/sudsworth");
    std::vector<std::string> problems;
    const auto found = DataRoot::find({.programFolder = dir / "prefix/bin", .required = kNeeds}, problems);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder(), dir / "prefix/share/sudsworth");
    EXPECT_EQ(found->settingsFile(), dir / "prefix/share/sudsworth/settings/settings.json");
    EXPECT_TRUE(problems.empty());
}

TEST(DataRootTest, AFolderThatLacksAnEntryIsPassedOver) {
    TestDirectory dir;
    plantFile(dir / "build/share/sudsworth/art/a.svg", "<svg/>"); // the installed-looking one is incomplete
    plantData(dir / "build/bin/share/sudsworth");
    std::vector<std::string> problems;
    const auto found = DataRoot::find({.programFolder = dir / "build/bin", .required = kNeeds}, problems);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder(), dir / "build/bin/share/sudsworth");
}

TEST(DataRootTest, NamedFoldersWinAndNeverFallBack) {
    TestDirectory dir;
    // All three trees are complete, so the result shows which source was chosen and not which one
    // happened to be usable.
    plantData(dir / "bin/share/sudsworth");
    plantData(dir / "named");
    plantData(dir / "environment");
    struct Case {
        const char* what;
        std::optional<fs::path> commandLine;
        std::optional<std::string> environment;
        std::optional<fs::path> expected; ///< none: refused, although the program's own folder has data
    };
    // The command line outranks the environment, and an empty environment string counts as not
    // set. The last two rows show that a bad name ends the search: a valid environment folder does
    // not rescue "absent", and bin is refused because its data lies deeper, in share/sudsworth.
    const std::vector<Case> cases = {
        {"command line", dir / "named", (dir / "environment").string(), dir / "named"},
        {"environment", std::nullopt, (dir / "environment").string(), dir / "environment"},
        {"empty environment", std::nullopt, "", dir / "bin/share/sudsworth"},
        {"wrong command line", dir / "absent", (dir / "environment").string(), std::nullopt},
        {"wrong environment", std::nullopt, (dir / "bin").string(), std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const auto found = DataRoot::find({.commandLine = c.commandLine,
                                           .environment = c.environment,
                                           .programFolder = dir / "bin",
                                           .required = kNeeds},
                                          problems);
        EXPECT_EQ(found ? std::optional(found->folder()) : std::nullopt, c.expected) << c.what;
        // Problems are reported only on refusal. In the "empty environment" row the earlier
        // candidates are missing, yet the list stays empty because a later one is found.
        EXPECT_EQ(problems.empty(), c.expected.has_value()) << c.what;
    }
}

TEST(DataRootTest, TheRefusalNamesWhatWasLookedForAndEveryPlace) {
    TestDirectory dir;
    // This candidate exists but holds only art, and the others do not exist, so one search yields
    // both kinds of complaint.
    plantFile(dir / "usr/share/sudsworth/art/a.svg", "<svg/>");
    std::vector<std::string> problems;
    EXPECT_FALSE(DataRoot::find({.programFolder = dir / "usr/bin", .required = kNeeds}, problems));
    EXPECT_TRUE(anyLineHas(
        problems, "cannot find the game's data (a folder holding art, sounds, settings/settings.json)"));
    EXPECT_TRUE(anyLineHas(problems, (dir / "usr/share/sudsworth").string() +
                                         ": it has no sounds, settings/settings.json"));
    EXPECT_TRUE(anyLineHas(problems, (dir / "usr/bin/share/sudsworth").string() + ": no such folder"));
    EXPECT_TRUE(anyLineHas(problems, "--data-root DIR or SUDSWORTH_DATA_ROOT"));

    // Without this, lines from the first refusal could satisfy the next check.
    problems.clear();
    EXPECT_FALSE(DataRoot::find({.required = kNeeds}, problems));
    EXPECT_TRUE(anyLineHas(problems, "the program's own folder is unknown"));
}

TEST(DataRootTest, ARelativeNamedFolderIsTakenFromTheWorkingFolder) {
    TestDirectory dir;
    plantData(dir / "data");
    // The working folder belongs to the whole process, so it has to be put back for the tests that
    // run after this one.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::vector<std::string> problems;
    const auto found = DataRoot::find({.commandLine = fs::path("data"), .required = kNeeds}, problems);
    // Restored before the ASSERT, which would leave the test at once on failure and skip this
    // step.
    fs::current_path(before);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder(), dir / "data");
}

} // namespace
} // namespace rt::install
