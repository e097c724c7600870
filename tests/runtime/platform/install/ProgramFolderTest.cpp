/*
 * Checks that a process can find its own folder, and that helper tools are looked up from a
 * program folder, first in the installed layout and then in the build tree.
 */
#include "runtime/platform/install/ProgramFolder.h"

#include "tests/runtime/io/TestDirectory.h"

#include <gtest/gtest.h>

namespace rt::install {
namespace {

using io::test::plantFile;
using io::test::TestDirectory;
namespace fs = std::filesystem;

TEST(ProgramFolderTest, IsTheFolderOfThisTestProgram) {
    const auto folder = ProgramFolder::ofThisProcess();
    ASSERT_TRUE(folder);
    // The test binary must keep the name rt_install_tests, or this check fails.
    EXPECT_TRUE(fs::exists(*folder / "rt_install_tests"));
}

TEST(ProgramFolderTest, ToolsAreFoundInstalledOrInTheBuildTreeAndMustBeExecutable) {
    TestDirectory dir;
    EXPECT_EQ(ProgramFolder::toolCandidates("/usr/bin", "service"),
              (std::vector<fs::path>{"/usr/libexec/sudsworth/service", "/usr/bin/tools/service/service"}));

    EXPECT_FALSE(ProgramFolder::findTool(dir / "build", "service"));
    plantFile(dir / "build/tools/service/service", "#!/bin/sh\n");
    EXPECT_FALSE(ProgramFolder::findTool(dir / "build", "service")) << "not executable";
    // The same file is found once its owner may execute it, so the permission alone made the
    // difference.
    fs::permissions(dir / "build/tools/service/service", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(ProgramFolder::findTool(dir / "build", "service"), dir / "build/tools/service/service");

    // Planted last because dir/libexec is also the first candidate for dir/build, ahead of the
    // build-tree tool checked above.
    plantFile(dir / "libexec/sudsworth/service", "#!/bin/sh\n");
    fs::permissions(dir / "libexec/sudsworth/service", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(ProgramFolder::findTool(dir / "bin", "service"), dir / "libexec/sudsworth/service");
}

} // namespace
} // namespace rt::install
