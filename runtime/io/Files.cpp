/*
 * Reads, replaces, lists and deletes whole files through POSIX calls and std::filesystem,
 * reporting failures in return values and the log. A write goes to a temporary file beside the
 * target, which is synced, closed and renamed over it before the directory is synced; that order
 * is what keeps a crash from leaving half a file. The temporary's name carries the writer's
 * process id, so a later cleanup can tell leftovers from writes still under way.
 */
#include "runtime/io/Files.h"

#include "runtime/core/Log.h"
#include "runtime/io/StaleFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rt::io {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// The error number is passed by value, so calls made while building the message cannot change it
// as they could errno.
void logFailure(std::string_view what, const fs::path& path, int error) {
    Log::write("[io] cannot " + std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

/// Closes the descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    /// Closes now and reports the error that close gave (0 when none).
    int close() {
        const int fd = m_fd;
        // Cleared before closing, so the destructor does not close the same number again; by then
        // it could belong to another open file.
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

/// Syncs a directory so that entries just added to it or renamed in it survive a power cut.
/// Some file systems cannot sync directories (EINVAL); their entries are as durable as they get.
int syncDirectory(const fs::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL) {
        return errno;
    }
    return 0;
}

// A bare name such as "save.bin" has an empty parent, which could not be opened as a directory, so
// "." stands for it.
fs::path parentOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Process 4321 writing "data/save.bin" for the first time gets "data/save.bin.tmp-4321-1". The
// name stays in the target's directory because rename does not work across file systems.
fs::path temporaryPathFor(const fs::path& path) {
    static unsigned long sequence = 0;
    std::string name = path.filename().string();
    name += kTemporaryMark;
    name += std::to_string(static_cast<long>(::getpid()));
    name += '-';
    name += std::to_string(++sequence);
    return parentOf(path) / name;
}

/// Writes all of `bytes`, retrying after signals and short writes.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // If the first call takes 6 of 10 bytes, the next one starts at byte 6 and asks for 4.
        // Empty input makes no call and succeeds.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

/// The process id in a temporary name "<file>.tmp-<pid>-<n>", or none.
std::optional<long> temporaryOwner(std::string_view name) {
    // The last mark counts, as the file's own name may contain one too. For "save.bin.tmp-4321-1"
    // the mark is at 8, so the prefix passed on is "save.bin.tmp-". A mark at 0 has no file name
    // before it and is refused.
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) {
        return std::nullopt;
    }
    return StaleFiles::ownerOf(name, name.substr(0, mark + kTemporaryMark.size()));
}

} // namespace

FileRead Files::readBytes(const fs::path& path, std::size_t maxBytes) {
    // The status starts as Failed, so the early returns below need to set it only for a missing
    // file.
    FileRead result;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = ReadStatus::Missing;
        } else {
            logFailure("open", path, errno);
        }
        return result;
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks apply to the very file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        logFailure("inspect", path, errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        Log::write("[io] cannot read " + path.string() + ": not a regular file");
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        Log::write("[io] cannot read " + path.string() + ": " + std::to_string(info.st_size) +
                   " bytes is more than the limit of " + std::to_string(maxBytes));
        return result;
    }
    // The size is a hint: the file may change while it is read, so the limit is checked again.
    result.bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    // The buffer has one byte more than the reported size, so an unchanged file ends without
    // growing it: for 100 bytes, one read can fill 100 of 101 and the next returns 0.
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > maxBytes) {
                Log::write("[io] cannot read " + path.string() + ": it grew past the limit of " +
                           std::to_string(maxBytes) + " bytes");
                result.bytes.clear();
                return result;
            }
            // Capped at one byte over the limit, enough to notice a file that is too long. With a
            // limit of 100 and 51 bytes filled, the buffer becomes 101. The new size is always
            // above filled, so read is not asked for 0 bytes, whose result would look like the end
            // of the file.
            result.bytes.resize(std::min(maxBytes + 1, filled * 2 + 4096));
        }
        const ssize_t got = ::read(fd.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            logFailure("read", path, errno);
            result.bytes.clear();
            return result;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        Log::write("[io] cannot read " + path.string() + ": it grew past the limit of " +
                   std::to_string(maxBytes) + " bytes");
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(filled);
    result.status = ReadStatus::Ok;
    return result;
}

TextRead Files::readText(const fs::path& path, std::size_t maxBytes, std::string_view what) {
    TextRead result;
    std::error_code error;
    // Checked first so that the error can give the size. If the size cannot be had, readBytes
    // decides; a file that grows past the limit after this check is reported as one that cannot be
    // read.
    if (const auto size = fs::file_size(path, error); !error && size > maxBytes) {
        result.error = path.string() + ": " + std::to_string(size) + " bytes is more than the " +
                       std::to_string(maxBytes) + " " + std::string(what) + " may have; not read";
        return result;
    }
    const FileRead read = readBytes(path, maxBytes);
    if (!read.ok()) {
        result.error = path.string() + ": cannot be read";
        return result;
    }
    result.text.emplace(read.bytes.begin(), read.bytes.end());
    return result;
}

bool Files::writeBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // A path such as "data/" names no file to replace.
    if (!path.has_filename()) {
        Log::write("[io] cannot write " + path.string() + ": no file name");
        return false;
    }
    const fs::path directory = parentOf(path);
    if (!createDirectories(directory)) {
        return false;
    }
    const fs::path temporary = temporaryPathFor(path);
    // O_EXCL makes the open fail if the name is already taken, instead of writing into another
    // file.
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        logFailure("create", temporary, errno);
        return false;
    }
    // Removes the temporary and leaves the target as it was; used for the steps up to and
    // including the rename.
    const auto fail = [&](std::string_view step, int error) {
        logFailure(step, path, error);
        ::unlink(temporary.c_str());
        return false;
    };
    if (const int error = writeAll(fd.get(), bytes); error != 0) {
        return fail("write", error);
    }
    // Must come before the rename: otherwise a power cut could leave the new name pointing at data
    // that never reached the disk.
    if (::fsync(fd.get()) != 0) {
        return fail("sync", errno);
    }
    // Closed by hand because some file systems report a failed write only here, while the old file
    // can still be kept.
    if (const int error = fd.close(); error != 0) {
        return fail("close", error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail("replace", errno);
    }
    // The file is whole now: what killed writers left beside it goes, in the same directory sync.
    StaleFiles::remove(directory, path.filename().string() + std::string(kTemporaryMark));
    if (const int error = syncDirectory(directory); error != 0) {
        // The new file is in place; only its survival of a power cut is in doubt.
        logFailure("sync the directory of", path, error);
        return false;
    }
    return true;
}

bool Files::exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool Files::remove(const fs::path& path) {
    std::error_code error;
    // Deleting something that is not there sets no error, so it counts as success.
    fs::remove(path, error);
    if (error) {
        logFailure("delete", path, error.value());
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> Files::list(const fs::path& directory) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) {
            logFailure("list", directory, error.value());
        }
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A failed increment turns the iterator into the end one, so the loop stops and the check
    // after it discards the partial list.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) {
        logFailure("list", directory, error.value());
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting gives callers the same order each time. An empty
    // directory gives an empty list, not none.
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::createDirectories(const fs::path& directory) {
    fs::path prefix;
    // For "saves/slot1" this makes "saves" and syncs ".", then makes "saves/slot1" and syncs
    // "saves".
    for (const auto& part : directory.lexically_normal()) {
        prefix /= part;
        if (part.empty() || part == "/" || part == "." || part == "..") {
            continue;
        }
        // Tries to create at once instead of looking first, so another process making the same
        // directory in between does no harm.
        if (::mkdir(prefix.c_str(), 0755) == 0) {
            if (const int error = syncDirectory(parentOf(prefix)); error != 0) {
                logFailure("sync the parent of", prefix, error);
                return false;
            }
            continue;
        }
        if (errno != EEXIST) {
            logFailure("create the directory", prefix, errno);
            return false;
        }
        struct stat info {};
        // stat follows symbolic links, so a link to a directory is accepted, while a plain file in
        // the way is an error.
        if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            Log::write("[io] cannot create the directory " + prefix.string() + ": something else is there");
            return false;
        }
    }
    return true;
}

int Files::removeStaleTemporaries(const fs::path& directory) {
    const auto names = list(directory);
    if (!names) {
        return 0;
    }
    int removed = 0;
    for (const auto& name : *names) {
        const auto owner = temporaryOwner(name);
        if (!owner) {
            continue;
        }
        // Signal 0 sends nothing and only tests whether the process exists. EPERM means it does
        // but may not be signalled, so its file is kept too.
        const bool ownerRunning = ::kill(static_cast<pid_t>(*owner), 0) == 0 || errno == EPERM;
        if (!ownerRunning && ::unlink((directory / name).c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool Files::isTemporaryName(std::string_view name) {
    return temporaryOwner(name).has_value();
}

} // namespace rt::io
