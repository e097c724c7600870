/*
 * Finds leftover work files by the process id in their names and deletes those whose process no
 * longer exists.
 */
#include "runtime/io/StaleFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <signal.h>
#include <system_error>
#include <unistd.h>

namespace rt::io {
namespace fs = std::filesystem;

std::optional<long> StaleFiles::ownerOf(std::string_view name, std::string_view prefix) {
    if (prefix.empty() || !name.starts_with(prefix))
        return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    // With the prefix "tmp-", the name "tmp-123-4" leaves "123-4": parsing stops at the '-' with
    // pid 123, and "4" is the counter. "123" and "123-" are both rejected. Zero and negative ids
    // must not pass, because kill() takes them as process groups.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-' ||
        pid <= 0)
        return std::nullopt;
    const std::string_view counter(end + 1, static_cast<std::size_t>(rest.data() + rest.size() - (end + 1)));
    if (counter.empty() ||
        !std::all_of(counter.begin(), counter.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return pid;
}

int StaleFiles::remove(const fs::path& directory, std::string_view prefix) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    int removed = 0;
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto owner = ownerOf(name, prefix);
        if (!owner)
            continue;
        // Signal 0 delivers nothing and only tests for the process. EPERM means it exists under
        // another user, so its file stays.
        const bool running = ::kill(static_cast<pid_t>(*owner), 0) == 0 || errno == EPERM;
        if (!running && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace rt::io
