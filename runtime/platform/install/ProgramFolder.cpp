/*
 * Finds the running program's folder through the proc file system, and helper programs at fixed
 * places relative to such a folder.
 */
#include "runtime/platform/install/ProgramFolder.h"

#include <unistd.h>

namespace rt::install {

namespace fs = std::filesystem;

std::optional<fs::path> ProgramFolder::ofThisProcess() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // A failed read leaves an empty path, which must not pass for a folder.
    if (error || !executable.has_parent_path())
        return std::nullopt;
    return executable.parent_path();
}

std::vector<fs::path> ProgramFolder::toolCandidates(const fs::path& programFolder, const std::string& name) {
    return {(programFolder / SUDSWORTH_TOOLS_FROM_BINDIR / name).lexically_normal(),
            (programFolder / "tools" / name / name).lexically_normal()};
}

std::optional<fs::path> ProgramFolder::findTool(const fs::path& programFolder, const std::string& name) {
    for (const fs::path& candidate : toolCandidates(programFolder, name)) {
        std::error_code error;
        // The file type is tested as well because a folder can also have execute permission, which
        // access alone would accept.
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace rt::install
