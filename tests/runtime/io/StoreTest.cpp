/*
 * Exercises a store through its registry: values set in memory, written to a JSON file at once,
 * and read back. Most checks compare the open store with a second one loaded by a fresh registry,
 * which shows what really reached the disk. FlushStatus separates the outcomes: Flushed means
 * saved, Refused means that neither memory nor file changed, and Failed means that memory holds
 * the value but the disk does not. The captured log has to name the reason for a refusal or
 * failure.
 */
#include "runtime/io/Store.h"

#include "LogCapture.h"
#include "TestDirectory.h"
#include "runtime/io/StoreRegistry.h"

#include <gtest/gtest.h>
#include <limits>

namespace rt::io {
namespace {

using test::LogCapture;
using test::TestDirectory;

// Keeps one registry for the whole test and a later one that stands in for the next start. The
// order of the fields matters: the directory must exist before m_registry is built from its path,
// and the log already captures by then.
class StoreTest : public ::testing::Test {
protected:
    /// The store `name` as a new process would see it: loaded from disk by a fresh registry.
    std::shared_ptr<Store> reopen(std::string_view name = "sudsworth") {
        // Each call replaces the previous later registry, but a store obtained from it stays
        // usable through its shared pointer.
        m_later = std::make_unique<StoreRegistry>(m_directory.path());
        return m_later->open(name);
    }

    TestDirectory m_directory;
    LogCapture m_log;
    StoreRegistry m_registry{m_directory.path()};
    std::unique_ptr<StoreRegistry> m_later;
};

TEST_F(StoreTest, SameNameGivesTheSameStoreAndNamesAreSeparate) {
    auto gold = m_registry.open("sudsworth");
    ASSERT_NE(gold, nullptr);
    // Both calls must give the same object, because two stores for one file would each hold their
    // own values and overwrite the other's.
    EXPECT_EQ(m_registry.open("sudsworth"), gold);
    auto language = m_registry.open("localization");
    ASSERT_NE(language, nullptr);
    EXPECT_NE(language, gold);

    EXPECT_EQ(gold->set("SCROE", StoreValue::fromNumber(200)), FlushStatus::Flushed);
    EXPECT_EQ(m_registry.open("sudsworth")->get("SCROE"), StoreValue::fromNumber(200));
    EXPECT_FALSE(language->has("SCROE"));
    EXPECT_EQ(gold->file(), m_directory / "sudsworth.json");
}

TEST_F(StoreTest, EveryKindOfValueSurvivesAReopen) {
    const StoreValue list = StoreValue::fromList(
        {StoreValue::fromNumber(-1.25), StoreValue::fromText("ü,€"),
         StoreValue::fromList({StoreValue::fromBoolean(true), StoreValue::fromList({})})});
    // The values are picked to strain the JSON text: 0.1 and the smallest and largest doubles need
    // enough digits to come back equal, and the quotes, backslash, newline and brace need escaping
    // or must not be taken for structure.
    const std::pair<const char*, StoreValue> values[] = {
        {"SCROE", StoreValue::fromNumber(300)},
        {"fraction", StoreValue::fromNumber(0.1)},
        {"huge", StoreValue::fromNumber(std::numeric_limits<double>::max())},
        {"tiny", StoreValue::fromNumber(std::numeric_limits<double>::denorm_min())},
        {"UDID", StoreValue::fromText("0f3a-\xF0\x9F\x9A\x97")},
        {"empty", StoreValue::fromText("")},
        {"quotes", StoreValue::fromText("\"}\\\n{")},
        {"flag", StoreValue::fromBoolean(false)},
        {"list", list},
        {"ключ", StoreValue::fromText("key that is not ASCII")},
    };
    auto store = m_registry.open("sudsworth");
    for (const auto& [key, value] : values) {
        ASSERT_EQ(store->set(key, value), FlushStatus::Flushed) << key;
    }
    auto again = reopen();
    // Guards the comparison below: were this the same object, the values would come from memory
    // and prove nothing about the file.
    ASSERT_NE(again, store);
    EXPECT_EQ(again->size(), std::size(values));
    for (const auto& [key, value] : values) {
        EXPECT_EQ(again->get(key), value) << key;
    }
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(StoreTest, RemoveAndClearReachTheDisk) {
    auto store = m_registry.open("CrossBee_data");
    ASSERT_EQ(store->set("UDID", StoreValue::fromText("abc")), FlushStatus::Flushed);
    ASSERT_EQ(store->set("other", StoreValue::fromNumber(1)), FlushStatus::Flushed);

    EXPECT_EQ(store->remove("UDID"), FlushStatus::Flushed);
    // Removing a key that is not there counts as success.
    EXPECT_EQ(store->remove("never there"), FlushStatus::Flushed);
    auto afterRemove = reopen("CrossBee_data");
    EXPECT_FALSE(afterRemove->has("UDID"));
    EXPECT_EQ(afterRemove->keys(), std::vector<std::string>{"other"});

    // The clear goes through the first store, which is still open, and the next reopen must find
    // the result on disk.
    EXPECT_EQ(store->clear(), FlushStatus::Flushed);
    EXPECT_EQ(store->size(), 0u);
    EXPECT_EQ(reopen("CrossBee_data")->size(), 0u);
}

TEST_F(StoreTest, RefusedValuesChangeNothingAndAreLogged) {
    auto store = m_registry.open("sudsworth");
    ASSERT_EQ(store->set("SCROE", StoreValue::fromNumber(100)), FlushStatus::Flushed);
    const std::string fileBefore = test::fileText(store->file());

    StoreValue tooDeep = StoreValue::fromNumber(1);
    // The loop wraps the number kMaxDepth + 1 times, which is exactly one level more than a store
    // accepts.
    for (int i = 0; i <= StoreValue::kMaxDepth; ++i) {
        tooDeep = StoreValue::fromList({tooDeep});
    }
    struct Case {
        const char* what;
        std::string key;
        StoreValue value;
        const char* logged;
    };
    // Cases with a bad value aim at the existing key, so that a refusal coming too late would show
    // as a lost 100. The text of kMaxFileBytes would fill the allowed size by itself, and the JSON
    // around it takes the file over the limit.
    const Case cases[] = {
        {"not a number", "SCROE", StoreValue::fromNumber(std::numeric_limits<double>::quiet_NaN()),
         "not finite"},
        {"infinite", "SCROE", StoreValue::fromNumber(std::numeric_limits<double>::infinity()), "not finite"},
        {"bad text", "SCROE", StoreValue::fromText("ab\xC3"), "not valid UTF-8"},
        {"bad text in a list", "SCROE", StoreValue::fromList({StoreValue::fromText("\xFF")}),
         "not valid UTF-8"},
        {"bad key", "SC\x80", StoreValue::fromNumber(1), "key is not valid UTF-8"},
        {"empty key", "", StoreValue::fromNumber(1), "key is empty"},
        {"long key", std::string(Store::kMaxKeyBytes + 1, 'k'), StoreValue::fromNumber(1), "key is longer"},
        {"nested too deep", "SCROE", tooDeep, "nested more than"},
        {"store too large", "SCROE", StoreValue::fromText(std::string(Store::kMaxFileBytes, 'x')),
         "larger than"},
    };
    for (const auto& c : cases) {
        m_log.clear();
        EXPECT_EQ(store->set(c.key, c.value), FlushStatus::Refused) << c.what;
        EXPECT_TRUE(m_log.has({"store \"sudsworth\"", "refused", c.logged})) << c.what;
        EXPECT_EQ(store->get("SCROE"), StoreValue::fromNumber(100)) << c.what;
        EXPECT_EQ(store->size(), 1u) << c.what;
    }
    // The file must be the same byte for byte, since a refusal happens before anything is written.
    EXPECT_EQ(test::fileText(store->file()), fileBefore);
}

TEST_F(StoreTest, AFailedWriteKeepsTheValueAndTheNextWriteSavesIt) {
    // A file where the stores' directory should be makes every write fail.
    const auto blocked = m_directory / "blocked";
    test::plantFile(blocked, "not a directory");
    StoreRegistry registry(blocked);
    auto store = registry.open("sudsworth");

    // Unlike a refused value, one that could not be saved stays in memory, so the game goes on
    // with 500.
    EXPECT_EQ(store->set("SCROE", StoreValue::fromNumber(500)), FlushStatus::Failed);
    EXPECT_TRUE(m_log.has({"store \"sudsworth\"", "kept in memory"}));
    EXPECT_EQ(store->get("SCROE"), StoreValue::fromNumber(500));

    std::filesystem::remove(blocked);
    // The same value again: memory already holds it, but the disk does not.
    EXPECT_EQ(store->set("SCROE", StoreValue::fromNumber(500)), FlushStatus::Flushed);
    StoreRegistry later(blocked);
    EXPECT_EQ(later.open("sudsworth")->get("SCROE"), StoreValue::fromNumber(500));
}

TEST_F(StoreTest, InvalidStoreNamesAreRefused) {
    // A name becomes part of a file name, so separators, a leading dot, whitespace and letters
    // outside ASCII are refused with a null store and a log line.
    for (const std::string_view name : {"", ".hidden", "../escape", "a/b", "with space", "tab\t", "ä"}) {
        m_log.clear();
        EXPECT_EQ(m_registry.open(name), nullptr) << name;
        EXPECT_TRUE(m_log.has({"refused to open the store"})) << name;
    }
    // The limit is 128 bytes: 129 is refused and 128 still opens.
    EXPECT_EQ(m_registry.open(std::string(129, 'n')), nullptr);
    EXPECT_NE(m_registry.open(std::string(128, 'n')), nullptr);
    EXPECT_NE(m_registry.open("crossbeeinstalledList"), nullptr);
    // The valid names opened above have left no file either; a store's file first appears when
    // something is set.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_directory.path()), {}), 0)
        << "opening writes nothing";
}

} // namespace
} // namespace rt::io
