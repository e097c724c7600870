// Files far larger than any real one are refused before they are read: each case is a sparse
// file one byte over its reader's limit (a hundred megabytes for the small readers), so reading
// it whole would cost seconds and memory.

#include "runtime/assets/SvgLoader.h"
#include "runtime/assets/SymbolFile.h"
#include "runtime/audio/WavHeader.h"
#include "runtime/platform/headless/Script.h"
#include "runtime/settings/Settings.h"
#include "services/savedialog/PicturesDirectory.h"
#include "tests/support/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

/// A folder of its own for one case, removed afterwards.
class CaseFolder {
public:
    CaseFolder() {
        m_path = fs::temp_directory_path() / ("sudsworth-oversized-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::random_device()()));
        fs::create_directories(m_path);
    }
    ~CaseFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// A file of `size` bytes that starts with `start`; the rest is a hole that takes no disk.
void sparseFile(const fs::path& path, std::uintmax_t size, std::string_view start = {}) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(start.data(), std::streamsize(start.size()));
    fs::resize_file(path, size);
}

struct OversizedCase {
    const char* name;
    std::uintmax_t size;
    /// Reads the file as the game would and says what came of it.
    std::function<std::string(const fs::path& file)> read;
    const char* expected;
    friend void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.name; }
};

/// The error a loader of the `load(path, error)` kind gives for the file.
template <auto load>
std::string errorOf(const fs::path& file) {
    std::string error;
    load(file.string(), error);
    return error;
}

constexpr std::uintmax_t kHundredMegabytes = 100u * 1024u * 1024u;

const std::vector<OversizedCase>& oversizedCases() {
    static const std::vector<OversizedCase> cases{
        {"Svg", kHundredMegabytes, [](const fs::path& f) { return rt::assets::SvgLoader::loadFile(f).error; },
         "bytes is more than the 4194304 an SVG file may have; not read"},
        {"SvgJustOver", rt::assets::SvgLoader::kMaxFileBytes + 1,
         [](const fs::path& f) { return rt::assets::SvgLoader::loadFile(f).error; }, "an SVG file may have"},
        {"Symbol", kHundredMegabytes, errorOf<&rt::assets::SymbolFile::load>,
         "bytes is more than the 1048576 a symbol file may have; not read"},
        {"Script", kHundredMegabytes, errorOf<&rt::headless::Script::load>,
         "bytes is more than the 4194304 a script may have; not read"},
        {"SettingsOverride", kHundredMegabytes,
         [](const fs::path& f) {
             rt::testing::LogCapture log;
             rt::Settings().mergeFile(f);
             return log.lines().empty() ? std::string() : log.lines().back();
         },
         "is larger than 1048576 bytes; not read"},
        {"Sound", kHundredMegabytes, [](const fs::path& f) { return rt::WavHeader::read(f).error; },
         "larger than 64 MiB"},
    };
    return cases;
}

class OversizedFileTest : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(OversizedFileTest, IsRefusedBeforeItIsRead) {
    CaseFolder folder;
    const fs::path file = folder.path() / "big";
    sparseFile(file, GetParam().size);
    EXPECT_NE(GetParam().read(file).find(GetParam().expected), std::string::npos) << GetParam().expected;
}

INSTANTIATE_TEST_SUITE_P(Cases, OversizedFileTest, ::testing::ValuesIn(oversizedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OversizedUserDirs, OnlyTheLinesOfTheFirst64KiBAreRead) {
    CaseFolder folder;
    const fs::path home = folder.path() / "home";
    const auto environment = [&](const std::string& name) -> std::optional<std::string> {
        if (name == "HOME")
            return home.string();
        if (name == "XDG_CONFIG_HOME")
            return (folder.path() / "config").string();
        return std::nullopt;
    };
    // A hundred megabytes of one line after the setting: the line is never read whole.
    const fs::path dirs = folder.path() / "config" / "user-dirs.dirs";
    sparseFile(dirs, kHundredMegabytes, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG");
    EXPECT_EQ(rt::services::PicturesDirectory::locate(std::nullopt, environment), home / "Bilder");

    sparseFile(dirs, kHundredMegabytes, std::string(70 * 1024, '#') + "\nXDG_PICTURES_DIR=\"$HOME/Late\"\n");
    EXPECT_EQ(rt::services::PicturesDirectory::locate(std::nullopt, environment), home / "Pictures")
        << "a setting after the first 64 KiB is not read";
}

} // namespace
} // namespace fuzz
