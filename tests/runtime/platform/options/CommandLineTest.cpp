/*
 * Checks that a list of arguments becomes a filled-in CommandLine, or nothing plus an error text.
 * One long valid list covers the options together, and a table of short bad lists covers the
 * refusals.
 */
#include "runtime/platform/options/CommandLine.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(CommandLineTest, EveryOptionIsRead) {
    std::string error;
    // Each value is an argument of its own after its option, and --headless takes none. --simulate
    // is given twice to show that its values add up.
    const auto line = CommandLine::parse({"--headless",
                                          "--script",
                                          "s.txt",
                                          "--frames",
                                          "48",
                                          "--screenshot-dir",
                                          "shots",
                                          "--log",
                                          "run.log",
                                          "--data-dir",
                                          "data",
                                          "--settings",
                                          "dev.json",
                                          "--simulate",
                                          "ads",
                                          "--simulate",
                                          "ratePrompt",
                                          "--set",
                                          "ads.testMode=true",
                                          "--skip-to",
                                          "14",
                                          "--contact-sheet",
                                          "sheet.png",
                                          "--data-root",
                                          "share/sudsworth"},
                                         error);
    // ASSERT stops the test here, since the lines below dereference the result. The parser's own
    // message is printed on failure.
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->headless);
    EXPECT_EQ(*line->scriptPath, "s.txt");
    EXPECT_EQ(*line->frames, 48);
    EXPECT_EQ(line->screenshotDir, "shots");
    EXPECT_EQ(*line->logPath, "run.log");
    EXPECT_EQ(*line->dataDir, "data");
    EXPECT_EQ(*line->settingsPath, "dev.json");
    // Repeated options keep the order in which they were given.
    EXPECT_EQ(line->simulate, (std::vector<std::string>{"ads", "ratePrompt"}));
    // An assignment is kept as its whole name=value text and is not split here.
    EXPECT_EQ(line->assignments, (std::vector<std::string>{"ads.testMode=true"}));
    EXPECT_EQ(*line->skipTo, 14);
    EXPECT_EQ(*line->contactSheetPath, "sheet.png");
    EXPECT_EQ(*line->dataRoot, "share/sudsworth");
}

TEST(CommandLineTest, MistakesAreReported) {
    // The rows cover an option at the end of the list with its value missing, a negative count, a
    // count that is not a number, a --skip-to of 0 and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-3"}, {"--frames", "ten"}, {"--skip-to", "0"},
        {"--wobble"}, {"--log"},          {"--data-root"}};
    for (const auto& args : bad) {
        // Declared inside the loop so that each row has to produce its own message.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(args, error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

} // namespace
} // namespace rt
