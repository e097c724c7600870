/*
 * Exercises reading, writing, listing and deleting under a test directory, with weight on what the
 * caller is told when something goes wrong. A missing file is an ordinary result and logs nothing,
 * while a failure is logged with its reason. Writes are held to replacing a file whole: either the
 * new content is there with no temporary beside it, or what stood there before remains.
 */
#include "runtime/io/Files.h"

#include "LogCapture.h"
#include "TestDirectory.h"

#include <gtest/gtest.h>

namespace rt::io {
namespace {

namespace fs = std::filesystem;
using test::asBytes;
using test::LogCapture;
using test::TestDirectory;

TEST(FilesTest, WriteCreatesMissingDirectoriesAndReadsBack) {
    TestDirectory root;
    const auto path = root / "crossbeemoreApps/12/7/ico.ibm";
    Bytes picture(70000);
    // Since 31 is odd, the low byte runs through all 256 values before repeating, including zeros
    // and line ends that text handling might alter.
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<std::uint8_t>(i * 31);
    }
    ASSERT_TRUE(Files::writeBytes(path, picture));
    const auto read = Files::readBytes(path);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, picture);

    // Far shorter than the first write, so any remainder of the old 70000 bytes would show.
    ASSERT_TRUE(Files::writeBytes(path, asBytes("short")));
    EXPECT_EQ(test::asText(Files::readBytes(path).bytes), "short");
    EXPECT_EQ(Files::list(path.parent_path()), std::vector<std::string>{"ico.ibm"})
        << "no temporary file is left";
}

TEST(FilesTest, AnEmptyWriteMakesAnEmptyFile) {
    TestDirectory root;
    const auto probe = root / "crossbeemoreApps/support.tss";
    ASSERT_TRUE(Files::writeBytes(probe, {}));
    EXPECT_TRUE(Files::exists(probe));
    // Empty and missing are different answers: this read succeeds and simply has no bytes.
    const auto read = Files::readBytes(probe);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.bytes.empty());
}

TEST(FilesTest, MissingAndUnreadableAreTold) {
    TestDirectory root;
    LogCapture log;
    EXPECT_EQ(Files::readBytes(root / "nothing").status, ReadStatus::Missing);
    // A missing parent directory counts as a missing file too, not as a failure.
    EXPECT_EQ(Files::readBytes(root / "no/such/dir/file").status, ReadStatus::Missing);
    EXPECT_TRUE(log.lines().empty()) << "a missing file is not a fault";

    fs::create_directories(root / "folder");
    EXPECT_EQ(Files::readBytes(root / "folder").status, ReadStatus::Failed);
    EXPECT_TRUE(log.has({"cannot read", "folder", "not a regular file"}));

    test::plantFile(root / "big", std::string(101, 'b'));
    // The limit is inclusive: 101 bytes fail against 100 and pass against 101. A file over the
    // limit is refused, not cut short.
    EXPECT_EQ(Files::readBytes(root / "big", 100).status, ReadStatus::Failed);
    EXPECT_TRUE(log.has({"cannot read", "101 bytes is more than the limit of 100"}));
    EXPECT_EQ(Files::readBytes(root / "big", 101).bytes.size(), 101u);
}

TEST(FilesTest, AFailedWriteLeavesWhatWasThere) {
    TestDirectory root;
    LogCapture log;
    // A directory that is not empty stands where the file should go, so the new content cannot
    // take its place.
    fs::create_directories(root / "target/child");
    EXPECT_FALSE(Files::writeBytes(root / "target", asBytes("x")));
    EXPECT_TRUE(fs::is_directory(root / "target/child"));
    EXPECT_TRUE(log.has({"cannot replace", "target"}));

    test::plantFile(root / "plain", "a file");
    // Here the parent is a regular file, so no directory can be made for the new one, and the file
    // itself must be left untouched.
    EXPECT_FALSE(Files::writeBytes(root / "plain/below", asBytes("x")));
    EXPECT_EQ(test::fileText(root / "plain"), "a file");
    EXPECT_TRUE(log.has({"something else is there"}));
    // A temporary file left in the root by either failed write would appear in this list.
    EXPECT_EQ(Files::list(root.path()), (std::vector<std::string>{"plain", "target"}));
}

TEST(FilesTest, ListRemoveAndCreateDirectories) {
    TestDirectory root;
    LogCapture log;
    // No value at all, as opposed to an empty list, tells the caller that the directory does not
    // exist.
    EXPECT_EQ(Files::list(root / "missing"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());

    ASSERT_TRUE(Files::createDirectories(root / "a/b/c"));
    ASSERT_TRUE(Files::createDirectories(root / "a/b/c")) << "an existing directory is fine";
    test::plantFile(root / "a/z.txt", "z");
    test::plantFile(root / "a/m.txt", "m");
    // The list is one level deep, gives bare names, includes directories and is sorted: z.txt was
    // made before m.txt.
    EXPECT_EQ(Files::list(root / "a"), (std::vector<std::string>{"b", "m.txt", "z.txt"}));

    EXPECT_TRUE(Files::remove(root / "a/m.txt"));
    EXPECT_FALSE(Files::exists(root / "a/m.txt"));
    EXPECT_TRUE(Files::remove(root / "a/m.txt")) << "already gone counts as removed";
    EXPECT_FALSE(Files::remove(root / "a/b")) << "a directory that is not empty stays";
    EXPECT_TRUE(log.has({"cannot delete"}));
    EXPECT_TRUE(Files::exists(root / "a/b/c"));
}

TEST(FilesTest, TemporaryNamesAreRecognisedExactly) {
    EXPECT_TRUE(Files::isTemporaryName("sudsworth.json.tmp-123-4"));
    // The accepted form is a name, then .tmp-, digits, a dash and digits up to the very end. The
    // names below each break one part of it: no suffix, nothing in front, an empty or non-numeric
    // number, trailing text, or a second number left out.
    for (const char* name :
         {"sudsworth.json", ".tmp-1-2", "a.tmp-1-", "a.tmp--2", "a.tmp-x-2", "a.tmp-1-2b", "a.tmp-12"}) {
        EXPECT_FALSE(Files::isTemporaryName(name)) << name;
    }
}

} // namespace
} // namespace rt::io
