/*
 * Checks how the keys of installed games are gathered from three files and a store, merged into
 * one list and written back. A test plants lists in these places, calls create(), which does the
 * reading, merging and saving while the object is built, and then reads the places again from
 * disk. The merge goes through private storage, documents, home and the store in that order and
 * puts this game's key last if it was not found. Two conditions change the course: a key already
 * known in private storage stops the saving, and a failed write probe in documents leaves out both
 * documents and home.
 */
#include "game/crosspromo/extension/StorageInstalledGames.h"

#include "runtime/io/Places.h"
#include "runtime/io/RecordReader.h"
#include "runtime/io/RecordWriter.h"
#include "runtime/io/StoreRegistry.h"
#include "tests/runtime/io/LogCapture.h"
#include "tests/runtime/io/TestDirectory.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace game::crosspromo {
namespace {

using rt::io::test::fileText;
using rt::io::test::plantFile;
using ::testing::ElementsAre;

// Long enough to pass the length filter of the merge, which drops "ab" and keeps "K11".
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

class StorageInstalledGamesTest : public ::testing::Test {
protected:
    rt::io::test::TestDirectory dir;
    rt::io::Places places = rt::io::Places::belowDataDirectory(dir.path());
    rt::io::test::LogCapture log;

    std::filesystem::path registryFile(rt::io::Place place) const {
        return places.directory(place) / "crossbeeinstalledList" / "installedGames.str";
    }

    /// Writes `text` as a string file (2-byte big-endian length, then the bytes).
    void plantList(rt::io::Place place, const std::string& text) const {
        rt::io::RecordWriter writer;
        // A failed ASSERT leaves this helper but not the test that called it, so the test would go
        // on without the planted file.
        ASSERT_TRUE(writer.writeString(text));
        const auto& bytes = writer.bytes();
        // For "H01" the file holds the bytes 00 03 48 30 31. The string is built from a range
        // because the leading zero byte would end a C string at once.
        plantFile(registryFile(place), std::string(bytes.begin(), bytes.end()));
    }

    /// The text of the registry file of `place`; none when it is missing or not a string file.
    std::optional<std::string> listIn(rt::io::Place place) const {
        const std::string bytes = fileText(registryFile(place));
        // A planted list is never empty as a file, even for an empty text, because the two length
        // bytes are there.
        if (bytes.empty())
            return std::nullopt;
        const rt::io::Bytes raw(bytes.begin(), bytes.end());
        rt::io::RecordReader reader(raw);
        return reader.readString();
    }

    void plantStoreList(const std::string& text) const {
        // This registry is gone when the helper returns, so create() can find the list only by way
        // of the disk.
        rt::io::StoreRegistry stores(places);
        stores.open("crossbeeinstalledList")->set("list", rt::io::StoreValue::fromText(text));
    }

    /// The store's `list` as a new process would read it from disk.
    std::optional<std::string> storeList() const {
        rt::io::StoreRegistry stores(places);
        auto value = stores.open("crossbeeinstalledList")->get("list");
        if (!value || !value->asText())
            return std::nullopt;
        return *value->asText();
    }

    StorageInstalledGames create(const std::string& key = kKey) const {
        rt::io::StoreRegistry stores(places);
        return StorageInstalledGames(key, places, stores);
    }
};

TEST_F(StorageInstalledGamesTest, OnADeviceWithoutOtherGamesEveryPlaceGetsOnlyThisGamesKey) {
    const auto registry = create();
    EXPECT_TRUE(registry.externalWrite());
    EXPECT_THAT(*registry.istalledGames(), ElementsAre(kKey));
    EXPECT_EQ(listIn(rt::io::Place::PrivateStorage), kKey);
    EXPECT_EQ(listIn(rt::io::Place::Documents), kKey);
    EXPECT_EQ(listIn(rt::io::Place::Home), kKey);
    EXPECT_EQ(storeList(), kKey);
    EXPECT_TRUE(std::filesystem::exists(places.directory(rt::io::Place::Documents) / "crossbeeinstalledList" /
                                        "support.tss"))
        << "the probe file";
}

TEST_F(StorageInstalledGamesTest, EachPlaceIsReadInReverseOrderPlaceAfterPlaceWithoutRepeatsOrShortParts) {
    // Each list is read from its end. Private storage gives K33, K22, K11; documents gives K22, a
    // repeat, then D01, and drops the empty part and "ab"; home gives H01; the store gives K44 and
    // then K33, a repeat. This game's key was in none of them and is added last.
    plantList(rt::io::Place::PrivateStorage, "K11,K22,K33");
    plantList(rt::io::Place::Documents, "ab,,D01,K22");
    plantList(rt::io::Place::Home, "H01");
    plantStoreList("K33,K44");

    const auto registry = create();
    EXPECT_THAT(*registry.istalledGames(), ElementsAre("K33", "K22", "K11", "D01", "H01", "K44", kKey));
    const std::string all = std::string("K33,K22,K11,D01,H01,K44,") + kKey;
    EXPECT_EQ(registry.istalledGamesString(), all);
    EXPECT_EQ(listIn(rt::io::Place::PrivateStorage), all) << "the whole list goes back to every place";
    EXPECT_EQ(listIn(rt::io::Place::Documents), all);
    EXPECT_EQ(listIn(rt::io::Place::Home), all);
    EXPECT_EQ(storeList(), all);
}

TEST_F(StorageInstalledGamesTest, AKnownKeyUsesTheOtherPlacesKeysButWritesNothingBack) {
    // This game's key is already in private storage, so the saving is left out. Read from its end,
    // the list also puts the key in front of K11.
    plantList(rt::io::Place::PrivateStorage, std::string("K11,") + kKey);
    plantList(rt::io::Place::Documents, "D01");
    plantStoreList("S01");
    const std::string documentsBefore = fileText(registryFile(rt::io::Place::Documents));

    const auto registry = create();
    EXPECT_THAT(*registry.istalledGames(), ElementsAre(kKey, "K11", "D01", "S01"));
    EXPECT_EQ(listIn(rt::io::Place::PrivateStorage), std::string("K11,") + kKey);
    EXPECT_EQ(fileText(registryFile(rt::io::Place::Documents)), documentsBefore);
    // A place without a file must not get one either.
    EXPECT_FALSE(std::filesystem::exists(registryFile(rt::io::Place::Home)));
    EXPECT_EQ(storeList(), "S01");
}

TEST_F(StorageInstalledGamesTest, AFailedProbeLeavesDocumentsAndHomeAlone) {
    // The documents place is a plain file, so nothing can be created below it.
    plantFile(places.directory(rt::io::Place::Documents), "not a directory");
    // A readable list is planted in home to show that the probe in documents decides for home as
    // well: H01 must be missing from the result.
    plantList(rt::io::Place::Home, "H01");
    plantStoreList("S01");

    const auto registry = create();
    EXPECT_FALSE(registry.externalWrite());
    EXPECT_THAT(*registry.istalledGames(), ElementsAre("S01", kKey)) << "the home file is not read";
    EXPECT_EQ(listIn(rt::io::Place::PrivateStorage), std::string("S01,") + kKey);
    EXPECT_EQ(listIn(rt::io::Place::Home), "H01") << "nor written";
    EXPECT_EQ(storeList(), std::string("S01,") + kKey);
}

TEST_F(StorageInstalledGamesTest, AFileThatIsNotAStringFileCountsAsNothing) {
    // The length bytes promise 64 bytes and only three follow. The size 5 is given because the
    // text starts with a zero byte, and \x40 ends before the K, which is no hex digit.
    plantFile(registryFile(rt::io::Place::PrivateStorage), std::string("\x00\x40K11", 5));
    plantList(rt::io::Place::Documents, "D01");

    const auto registry = create();
    EXPECT_THAT(*registry.istalledGames(), ElementsAre("D01", kKey));
    EXPECT_TRUE(log.has({"not a string file"}));
    // The broken file yields no keys, so this game's key counts as new and the saving runs.
    EXPECT_EQ(listIn(rt::io::Place::PrivateStorage), std::string("D01,") + kKey)
        << "the save replaces the broken file";
}

TEST_F(StorageInstalledGamesTest, TheListIsTheSameObjectEveryTime) {
    const auto registry = create();
    // Compares the pointers, not the contents: a fresh copy with equal keys would fail.
    EXPECT_EQ(registry.istalledGames().get(), registry.istalledGames().get());
}

} // namespace
} // namespace game::crosspromo
