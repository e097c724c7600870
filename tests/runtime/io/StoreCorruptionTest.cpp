// What a store does with a file that is not a store: read as empty, logged, kept aside.

#include "LogCapture.h"
#include "TestDirectory.h"
#include "runtime/io/Files.h"
#include "runtime/io/StoreRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rt::io {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TestDirectory;

// Plants files under the store's name in a temporary directory and opens them through a new
// registry, with the log captured. Tests that reuse the directory in a loop must empty it and
// clear the log in each round, or old files and lines would count for the next case.
class StoreCorruptionTest : public ::testing::Test {
protected:
    fs::path storeFile() const { return m_directory / "sudsworth.json"; }
    // Files set aside are numbered from 1, and the number goes up while earlier ones are still
    // there.
    fs::path aside(int n) const { return m_directory / ("sudsworth.json.corrupt-" + std::to_string(n)); }

    /// Opens the store in a fresh registry, as the next start of the game would.
    std::shared_ptr<Store> openFresh() {
        // A registry hands out the store it already has open for a name, so only a new one is sure
        // to load the file from disk again.
        m_registry = std::make_unique<StoreRegistry>(m_directory.path());
        return m_registry->open("sudsworth");
    }

    /// A valid file holding a few values, as the store writes it.
    std::string validFile() {
        {
            // The inner block ends the writer and its store before the file is read and removed,
            // so neither is still around when the test plants its own version.
            StoreRegistry writer(m_directory.path());
            auto store = writer.open("sudsworth");
            EXPECT_EQ(store->set("SCROE", StoreValue::fromNumber(1200)), FlushStatus::Flushed);
            EXPECT_EQ(store->set("list", StoreValue::fromList(
                                             {StoreValue::fromText("K1"), StoreValue::fromText("K2")})),
                      FlushStatus::Flushed);
        }
        std::string bytes = test::fileText(storeFile());
        // The caller gets the bytes alone and starts with no store file in the directory.
        fs::remove(storeFile());
        return bytes;
    }

    // Declared first and so destroyed last, after the registry that works in it.
    TestDirectory m_directory;
    LogCapture m_log;
    std::unique_ptr<StoreRegistry> m_registry;
};

TEST_F(StoreCorruptionTest, ABadFileReadsAsEmptyIsLoggedAndKeptAside) {
    // 100000 open brackets would exhaust the stack of a parser that recursed without a limit; the
    // store has to report the file as corrupt instead of crashing.
    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += '[';
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    // The cases go from text that is not JSON, through JSON of the wrong shape or format number,
    // to single values that a store cannot hold. One bad value is enough to make the whole file
    // read as empty. 1e999 is well-formed JSON but exceeds the largest double, about 1.8e308.
    const Case cases[] = {
        {"empty file", "", "not JSON"},
        {"garbage", std::string("\x00\xFF\x13garbage", 10), "not JSON"},
        {"cut inside a value", R"({"format":1,"values":{"SCROE":12)", "not JSON"},
        {"top level is a list", R"([1,2,3])", "not a store object"},
        {"values is not an object", R"({"format":1,"values":[1]})", "not a store object"},
        {"no format", R"({"values":{}})", "not a store object"},
        {"a later format", R"({"format":2,"values":{}})", "format is not 1"},
        {"format as text", R"({"format":"1","values":{}})", "format is not 1"},
        {"null value", R"({"format":1,"values":{"SCROE":null}})", "JSON null under the key \"SCROE\""},
        {"object value", R"({"format":1,"values":{"a":{"b":1}}})", "JSON object under the key \"a\""},
        {"null inside a list", R"({"format":1,"values":{"l":[1,[null]]}})", "JSON null"},
        {"number out of range", R"({"format":1,"values":{"SCROE":1e999}})", ""},
        {"bad UTF-8 in a text", "{\"format\":1,\"values\":{\"k\":\"\xC3(\"}}", "not JSON"},
        {"lists nested too deep", R"({"format":1,"values":{"k":)" + deep, "corrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty directory makes the number of the file set aside 1 again in every
        // case.
        fs::remove_all(m_directory.path());
        fs::create_directories(m_directory.path());
        test::plantFile(storeFile(), c.bytes);
        m_log.clear();

        auto store = openFresh();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->size(), 0u);
        EXPECT_TRUE(m_log.has({"store \"sudsworth\"", "corrupt", c.logged, "kept aside", "corrupt-1"}));
        // The bad file is moved, not copied: its old name is free for the next write, and its
        // bytes are unchanged under the new one.
        EXPECT_FALSE(fs::exists(storeFile()));
        EXPECT_EQ(test::fileText(aside(1)), c.bytes);

        // The store works again, and the bad file stays as it was.
        EXPECT_EQ(store->set("SCROE", StoreValue::fromNumber(5)), FlushStatus::Flushed);
        EXPECT_EQ(test::fileText(aside(1)), c.bytes);
        EXPECT_EQ(openFresh()->get("SCROE"), StoreValue::fromNumber(5));
    }
}

TEST_F(StoreCorruptionTest, EveryTruncationReadsAsAllOrNothingAndNothingIsLost) {
    const std::string full = validFile();
    ASSERT_GT(full.size(), 20u);
    // The full length is left out, so each round has lost at least one byte.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE("truncated to " + std::to_string(length) + " bytes");
        fs::remove_all(m_directory.path());
        fs::create_directories(m_directory.path());
        const std::string prefix = full.substr(0, length);
        test::plantFile(storeFile(), prefix);
        m_log.clear();

        auto store = openFresh();
        // Either nothing or both values may be read; a store holding one of the two would fall
        // into the other branch and fail there on its size.
        if (store->size() == 0) {
            EXPECT_TRUE(m_log.has({"corrupt", "kept aside"}));
            EXPECT_EQ(test::fileText(aside(1)), prefix);
        } else {
            // Only the closing newline may go without losing anything.
            EXPECT_EQ(length, full.size() - 1);
            EXPECT_EQ(store->get("SCROE"), StoreValue::fromNumber(1200));
            EXPECT_EQ(store->size(), 2u);
            EXPECT_TRUE(m_log.lines().empty());
        }
    }
}

TEST_F(StoreCorruptionTest, ASecondBadFileDoesNotReplaceTheFirst) {
    test::plantFile(storeFile(), "first bad file");
    // Opening moves the first file to corrupt-1, which frees the name for the second one.
    openFresh();
    test::plantFile(storeFile(), "second bad file");
    m_log.clear();
    openFresh();
    EXPECT_EQ(test::fileText(aside(1)), "first bad file");
    EXPECT_EQ(test::fileText(aside(2)), "second bad file");
    EXPECT_TRUE(m_log.has({"corrupt-2"}));
}

TEST_F(StoreCorruptionTest, AFileThatCannotBeReadIsKeptAsideToo) {
    // A directory where the store's file should be cannot be read as a file.
    fs::create_directories(storeFile() / "inside");
    auto store = openFresh();
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(m_log.has({"store \"sudsworth\"", "cannot be read", "kept aside"}));
    // The directory is set aside with its contents, and the set below can then create a regular
    // file under the old name.
    EXPECT_TRUE(fs::is_directory(aside(1) / "inside"));
    EXPECT_EQ(store->set("SCROE", StoreValue::fromNumber(7)), FlushStatus::Flushed);
    EXPECT_EQ(openFresh()->get("SCROE"), StoreValue::fromNumber(7));
}

TEST_F(StoreCorruptionTest, LeftoverTemporariesOfDeadWritersAreSweptAndOthersKept) {
    // Temporary names carry the writer's process id followed by a further number. The id of an
    // ended process marks a leftover, while this test's own id stands for a writer that is still
    // running.
    const pid_t dead = test::endedProcessId();
    ASSERT_GT(dead, 0);
    const std::string deadName = "sudsworth.json.tmp-" + std::to_string(dead) + "-4";
    const std::string liveName = "sudsworth.json.tmp-" + std::to_string(::getpid()) + "-9";
    // "12x" is not a process id, so this name does not match the pattern and the file must be left
    // alone.
    const std::string lookalike = "notes.tmp-12x-3";
    for (const auto& name : {deadName, liveName, lookalike}) {
        test::plantFile(m_directory / name, "partial");
    }
    // Building the registry is enough to sweep; no store is opened here. The live writer's file
    // must stay because that writer may still need it.
    StoreRegistry registry(m_directory.path());
    EXPECT_FALSE(fs::exists(m_directory / deadName));
    EXPECT_TRUE(fs::exists(m_directory / liveName));
    EXPECT_TRUE(fs::exists(m_directory / lookalike));
}

} // namespace
} // namespace rt::io
