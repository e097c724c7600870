/*
 * Puts a picture on disk so that its name appears once the bytes are complete and synced. Both
 * entry points share `writeTemporary`, which writes a hidden file next to the target, and differ
 * in how that file gets its name: `replace` renames over whatever file is there, while `addUnique`
 * tries numbered names through `renameWithoutReplacing` until one is free. Each then clears
 * leftover temporaries and syncs the directory, so that the new name itself survives a crash.
 * Failures come back as text in a WriteOutcome, with errno saved before clean-up calls can change
 * it.
 */
#include "services/savedialog/PictureWriter.h"

#include "runtime/io/StaleFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rt::services {
namespace fs = std::filesystem;

namespace {

// Atomic because saves may run on worker threads; together with the process id it keeps temporary
// names apart.
std::atomic<unsigned long> g_sequence{0};

/// Thread-safe text of an errno value.
std::string reason(int error) {
    return std::generic_category().message(error);
}

WriteOutcome failure(std::string_view what, const fs::path& path, int error) {
    return {std::nullopt, "cannot " + std::string(what) + " " + path.string() + ": " + reason(error)};
}

// Returns 0 or an errno value. One write may take fewer bytes than asked, so the loop goes on from
// `done`, and a call interrupted by a signal is simply repeated.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

// Returns 0 or an errno value. Syncing a file does not by itself make its directory entry durable,
// which is why the directory needs a sync of its own.
int syncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Some file systems cannot sync a directory (EINVAL); their entries are as safe as they get.
    const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return error;
}

/// The start of the names of the temporary files a picture called `name` is written in.
std::string temporaryPrefix(std::string_view name) {
    return "." + std::string(name) + ".part-";
}

/// A new hidden temporary file in `directory` holding `bytes`, synced and closed.
struct Temporary {
    // Empty when the write failed; callers test this and then pass on `error`.
    fs::path path;
    WriteOutcome error;
};

Temporary writeTemporary(const fs::path& directory, std::string_view name,
                         std::span<const std::uint8_t> bytes) {
    Temporary temporary;
    // Lies in the target's own directory because a rename cannot cross file systems. For "a.jpg"
    // in process 4242 the first name is ".a.jpg.part-4242-1".
    temporary.path =
        directory / (temporaryPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(++g_sequence));
    // O_EXCL refuses a name that already exists, so another save's temporary file is not
    // overwritten.
    const int fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        temporary.error = failure("create a file in", directory, errno);
        temporary.path.clear();
        return temporary;
    }
    int error = writeAll(fd, bytes);
    const char* step = "write";
    // Synced before the file gets its real name; otherwise a crash could leave that name on
    // missing or partial data.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
        step = "sync";
    }
    // The descriptor is closed even after an earlier failure, but a close error is kept just when
    // there is none before it, so the first cause is the one reported.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error != 0) {
        temporary.error = failure(step, temporary.path, error);
        ::unlink(temporary.path.c_str());
        temporary.path.clear();
    }
    return temporary;
}

// Taken means the caller may try another name; Failed means the error would not go away with a
// different name, and `error` then holds the errno value.
enum class Claim { Done, Taken, Failed };

/// Gives the temporary file the name `target` unless something already has it.
Claim renameWithoutReplacing(const fs::path& temporary, const fs::path& target, int& error) {
    // The kernel checks and renames in one step, so a file that appears at the last moment is not
    // lost. Testing for the name first would leave a gap.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Claim::Done;
    if (errno == EEXIST)
        return Claim::Taken;
    // These three codes say that the flag or the call is not supported here, so the next method is
    // tried; others are real failures.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        error = errno;
        return Claim::Failed;
    }
    // A file system without RENAME_NOREPLACE: a hard link fails when the name is taken.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        // The link gave the file a second name and the unlink took away the temporary one, so the
        // result is the same as a rename.
        return Claim::Done;
    }
    if (errno == EEXIST)
        return Claim::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        error = errno;
        return Claim::Failed;
    }
    // Nor hard links (FAT): claim the name with an exclusive create, then rename over the claim.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return Claim::Taken;
        error = errno;
        return Claim::Failed;
    }
    ::close(fd);
    // This rename does replace a file, but it is the empty one just created above to hold the
    // name.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(target.c_str());
        return Claim::Failed;
    }
    return Claim::Done;
}

} // namespace

std::string PictureWriter::numberedName(std::string_view name, int n) {
    const auto dot = name.rfind('.');
    const std::string suffix = "-" + std::to_string(n);
    // A dot at the very start marks a hidden file, not an extension, so the number goes at the
    // end.
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name) + suffix;
    // Splits at the last dot: "a.tar.gz" with n = 2 becomes "a.tar-2.gz".
    return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

WriteOutcome PictureWriter::replace(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // A path ending in a slash has no file name and is refused here.
    if (!path.is_absolute() || !path.has_filename())
        return {std::nullopt, "cannot write " + path.string() + ": not the full path of a file"};
    const fs::path directory = path.parent_path();
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return failure("write into", directory, errno);
    if (!S_ISDIR(info.st_mode))
        return {std::nullopt, "cannot write into " + directory.string() + ": not a folder"};
    // A failing stat is fine at this point: it usually means that the file does not exist yet.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {std::nullopt, "cannot write " + path.string() + ": it is a folder"};

    Temporary temporary = writeTemporary(directory, path.filename().string(), bytes);
    if (temporary.path.empty())
        return temporary.error;
    // Replaces the target in one step, so a reader sees either the old picture or the new one. If
    // the path is a symbolic link, the link itself is replaced, not the file it points to.
    if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.path.c_str());
        return failure("name the file", path, error);
    }
    // Saves that a crash cut short left their temporary files here; the sync below covers them.
    io::StaleFiles::remove(directory, temporaryPrefix(path.filename().string()));
    if (const int error = syncDirectory(directory); error != 0)
        return failure("sync", directory, error);
    return {path, {}};
}

WriteOutcome PictureWriter::addUnique(const fs::path& directory, std::string_view name,
                                      std::span<const std::uint8_t> bytes) {
    std::error_code created;
    fs::create_directories(directory, created);
    // Tests the error code and not the return value, which is also false when the folder already
    // exists.
    if (created)
        return {std::nullopt, "cannot make the folder " + directory.string() + ": " + created.message()};

    // The bytes are written once, before the search for a name, so a taken name costs another
    // rename and not another write.
    Temporary temporary = writeTemporary(directory, name, bytes);
    if (temporary.path.empty())
        return temporary.error;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        // The first pass tries the plain name. With "a.jpg" and "a-2.jpg" taken, the third pass
        // gets "a-3.jpg".
        const fs::path target = directory / (n == 1 ? std::string(name) : numberedName(name, n));
        int error = 0;
        switch (renameWithoutReplacing(temporary.path, target, error)) {
        case Claim::Done:
            // Waits until the claim is done, because this save's own temporary file has the same
            // prefix.
            io::StaleFiles::remove(directory, temporaryPrefix(name));
            if (const int syncError = syncDirectory(directory); syncError != 0)
                return failure("sync", directory, syncError);
            return {target, {}};
        case Claim::Taken:
            continue;
        case Claim::Failed:
            ::unlink(temporary.path.c_str());
            return failure("name the file", target, error);
        }
    }
    ::unlink(temporary.path.c_str());
    return {std::nullopt, "no free name for " + std::string(name) + " in " + directory.string()};
}

} // namespace rt::services
