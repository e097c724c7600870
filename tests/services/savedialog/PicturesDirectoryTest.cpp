/*
 * Checks where saved pictures go. The sources are tried in turn: a given data directory, the
 * XDG_PICTURES_DIR variable, the user-dirs.dirs file in the configuration directory, and at last
 * Pictures below the home directory. The environment is handed in as a map, so the user's real one
 * plays no part.
 */
#include "services/savedialog/PicturesDirectory.h"

#include "SaveDialogTestSupport.h"
#include "tests/runtime/io/TestDirectory.h"

#include <gtest/gtest.h>

namespace rt::services {
namespace {

using io::test::plantFile;
using io::test::TestDirectory;
using test::environmentOf;

TEST(PicturesDirectory, WhereSavedPicturesGo) {
    TestDirectory dir;
    const std::string home = (dir / "home").string();
    // The reader has to skip the comment and the other key, and to accept spaces before the right
    // one.
    plantFile(dir / "config-de" / "user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
              "  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    plantFile(dir / "config-abs" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    // Neither line is usable: one path is relative, and $HOMEX is not $HOME.
    plantFile(dir / "config-bad" / "user-dirs.dirs",
              "XDG_PICTURES_DIR=\"relative/photos\"\nXDG_PICTURES_DIR=\"$HOMEX\"\n");
    plantFile(dir / "home" / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Images\"\n");
    // The relative variable's case points XDG_CONFIG_HOME at a missing directory; otherwise the
    // file below home/.config would answer with Images instead of the final Pictures.
    const struct {
        const char* name;
        std::optional<std::filesystem::path> dataDirectory;
        std::map<std::string, std::string> environment;
        std::filesystem::path expected;
    } cases[] = {
        {"data directory wins",
         dir / "data",
         {{"HOME", home}, {"XDG_PICTURES_DIR", "/srv/photos"}},
         dir / "data" / "pictures"},
        {"variable", std::nullopt, {{"HOME", home}, {"XDG_PICTURES_DIR", "/srv/photos/"}}, "/srv/photos/"},
        {"relative variable ignored",
         std::nullopt,
         {{"HOME", home}, {"XDG_PICTURES_DIR", "photos"}, {"XDG_CONFIG_HOME", (dir / "none").string()}},
         dir / "home" / "Pictures"},
        {"user-dirs below $HOME",
         std::nullopt,
         {{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config-de").string()}},
         dir / "home" / "Bilder"},
        {"user-dirs absolute",
         std::nullopt,
         {{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config-abs").string()}},
         "/srv/photos"},
        {"user-dirs unusable",
         std::nullopt,
         {{"HOME", home}, {"XDG_CONFIG_HOME", (dir / "config-bad").string()}},
         dir / "home" / "Pictures"},
        {"default config home", std::nullopt, {{"HOME", home}}, dir / "home" / "Images"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PicturesDirectory::locate(c.dataDirectory, environmentOf(c.environment)), c.expected)
            << c.name;
}

} // namespace
} // namespace rt::services
