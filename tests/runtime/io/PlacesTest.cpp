/*
 * Checks how Places turns an environment or one data directory into concrete folders, and how
 * resolve() keeps a relative path inside its place. The environment cases feed in a faked variable
 * lookup and planted user-dirs.dirs files, so no variable of the test process is read through it.
 * The data directory cases then carry the result further: StoreRegistry and StringFile write below
 * the folders that Places names, and the files found on disk are compared with the expected
 * layout. Refusals are checked twice, by the empty result and by the line caught in LogCapture.
 */
#include "runtime/io/Places.h"

#include "LogCapture.h"
#include "TestDirectory.h"
#include "runtime/io/Files.h"
#include "runtime/io/StoreRegistry.h"
#include "runtime/io/StringFile.h"

#include <gtest/gtest.h>
#include <map>

namespace rt::io {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TestDirectory;

// The map is moved into the returned function, which therefore outlives the caller's argument. A
// name missing from the map gives nullopt, which stays distinct from a variable that is set to an
// empty text.
Places::Environment environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

TEST(PlacesTest, EnvironmentPlacesFollowXdg) {
    TestDirectory home;
    const std::string h = home.path().string();
    // The reader has to skip the comment line and the desktop entry and expand $HOME with the
    // faked value: "$HOME/Dokumente" must come out as Dokumente below the temporary home.
    test::plantFile(home / ".config/user-dirs.dirs",
                    "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    test::plantFile(home / "other-config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        fs::path privateStorage;
        fs::path documents;
    };
    // Each case states the whole result, because one variable must not disturb the other place:
    // XDG_DATA_HOME moves private storage and leaves documents alone, while XDG_CONFIG_HOME only
    // changes which user-dirs.dirs is consulted.
    const Case cases[] = {
        {"defaults below home, documents from user-dirs.dirs",
         {{"HOME", h}},
         home / ".local/share/sudsworth",
         home / "Dokumente"},
        {"data home set",
         {{"HOME", h}, {"XDG_DATA_HOME", "/data/x"}},
         "/data/x/sudsworth",
         home / "Dokumente"},
        {"relative data home is ignored",
         {{"HOME", h}, {"XDG_DATA_HOME", "rel/x"}},
         home / ".local/share/sudsworth",
         home / "Dokumente"},
        {"documents variable wins",
         {{"HOME", h}, {"XDG_DOCUMENTS_DIR", "/docs"}},
         home / ".local/share/sudsworth",
         "/docs"},
        {"another config home",
         {{"HOME", h}, {"XDG_CONFIG_HOME", (home / "other-config").string()}},
         home / ".local/share/sudsworth",
         "/srv/papers"},
        {"no user-dirs.dirs",
         {{"HOME", h}, {"XDG_CONFIG_HOME", (home / "none").string()}},
         home / ".local/share/sudsworth",
         home / "Documents"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        const auto places = Places::fromEnvironment("sudsworth", environmentOf(c.variables));
        EXPECT_EQ(places.directory(Place::Home), home.path()) << c.what;
        EXPECT_EQ(places.directory(Place::PrivateStorage), c.privateStorage) << c.what;
        EXPECT_EQ(places.directory(Place::Documents), c.documents) << c.what;
        EXPECT_EQ(places.storesDirectory(), c.privateStorage / "stores") << c.what;
    }
    // One log spans all the cases, and "rel/x" is the one relative data home among them, so this
    // line must come from that case.
    EXPECT_TRUE(log.has({"ignoring XDG_DATA_HOME", "not an absolute path"}));
}

TEST(PlacesTest, ADataDirectoryHoldsEveryPlaceAndEveryStore) {
    TestDirectory data;
    const auto places = Places::belowDataDirectory(data.path());
    EXPECT_EQ(places.directory(Place::PrivateStorage), data / "private");
    EXPECT_EQ(places.directory(Place::Documents), data / "documents");
    EXPECT_EQ(places.directory(Place::Home), data / "home");
    EXPECT_EQ(places.storesDirectory(), data / "stores");

    StoreRegistry stores(places);
    // The set is what puts sudsworth.json on disk; it must land in the stores folder beside the
    // places, not inside private storage as in the environment layout.
    ASSERT_EQ(stores.open("sudsworth")->set("SCROE", StoreValue::fromNumber(200)), FlushStatus::Flushed);
    for (const auto place : {Place::PrivateStorage, Place::Documents, Place::Home}) {
        const auto file = places.resolve(place, "crossbeeinstalledList/installedGames.str");
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(StringFile::write(*file, "K1,K2"));
    }
    EXPECT_TRUE(fs::exists(data / "stores/sudsworth.json"));
    EXPECT_TRUE(fs::exists(data / "private/crossbeeinstalledList/installedGames.str"));
    EXPECT_TRUE(fs::exists(data / "documents/crossbeeinstalledList/installedGames.str"));
    EXPECT_TRUE(fs::exists(data / "home/crossbeeinstalledList/installedGames.str"));
    // Counts everything below the data directory, so a stray temporary file or extra folder fails
    // the test: 4 places + 3 folders + 3 files + 1 store file = 11.
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(data.path()), {}), 11)
        << "four places, three registry folders and files, one store file";
}

TEST(PlacesTest, ARelativeDataDirectoryIsFixedAtStartUp) {
    // The relative path is joined to the working directory when Places is built, so a later change
    // of directory cannot move the places.
    const auto places = Places::belowDataDirectory("run/data");
    EXPECT_TRUE(places.directory(Place::Documents).is_absolute());
    EXPECT_EQ(places.directory(Place::Documents), fs::current_path() / "run/data/documents");
}

TEST(PlacesTest, PathsThatLeaveTheirPlaceAreRefused) {
    TestDirectory data;
    const auto places = Places::belowDataDirectory(data.path());
    const auto documents = places.directory(Place::Documents);
    // Going up is judged over the whole path: "a/b/../../../c" goes down two levels and up three,
    // which ends beside documents. Absolute paths are refused too, rather than joined below the
    // place.
    const char* refused[] = {
        "..",          "../private/secret", "crossbeemoreApps/../../home/x", "a/b/../../../c",
        "/etc/passwd", "//etc/passwd",
    };
    LogCapture log;
    for (const char* path : refused) {
        log.clear();
        EXPECT_EQ(places.resolve(Place::Documents, path), std::nullopt) << path;
        EXPECT_TRUE(log.has({"refused the path", "in documents"})) << path;
    }
    log.clear();
    // The explicit length 3 keeps the NUL; built from a plain C string, the text would end after
    // "a". The log shows the NUL as "?".
    EXPECT_EQ(places.resolve(Place::Documents, std::string("a\0b", 3)), std::nullopt);
    EXPECT_TRUE(log.has({"refused the path \"a?b\"", "NUL"}));

    // An empty path means the place itself, and "." parts, doubled slashes and a trailing slash
    // are dropped. Dots within a longer name such as "..a" do not go up, and a backslash is an
    // ordinary character of a name.
    const std::pair<const char*, fs::path> accepted[] = {
        {"", documents},
        {"crossbeemoreApps/support.tss", documents / "crossbeemoreApps/support.tss"},
        {"./a//b/", documents / "a/b"},
        {"..a/b..", documents / "..a/b.."},
        {"campaign 12/game\\7/info.jsn", documents / "campaign 12/game\\7/info.jsn"},
    };
    for (const auto& [path, expected] : accepted) {
        EXPECT_EQ(places.resolve(Place::Documents, path), expected) << path;
    }
}

TEST(PlacesTest, ASymbolicLinkOutOfThePlaceIsRefused) {
    TestDirectory data;
    TestDirectory outside;
    const auto places = Places::belowDataDirectory(data.path());
    const auto privateStorage = places.directory(Place::PrivateStorage);
    fs::create_directories(privateStorage / "inside");
    fs::create_directory_symlink(outside.path(), privateStorage / "vorn");
    // This link stays within the place, so links as such are not refused. The accepted result
    // keeps the name "alias" instead of the link's target.
    fs::create_directory_symlink(privateStorage / "inside", privateStorage / "alias");

    LogCapture log;
    EXPECT_EQ(places.resolve(Place::PrivateStorage, "vorn/privacy.ptx"), std::nullopt);
    EXPECT_TRUE(log.has({"symbolic link"}));
    EXPECT_EQ(places.resolve(Place::PrivateStorage, "alias/privacy.ptx"),
              privateStorage / "alias/privacy.ptx");
}

} // namespace
} // namespace rt::io
