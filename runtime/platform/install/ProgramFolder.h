#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt::install {

/// Where the running program lies, and the helper programs installed or built beside it.
class ProgramFolder {
public:
    /// The folder of the running executable (from /proc/self/exe); none when the system does not say.
    static std::optional<std::filesystem::path> ofThisProcess();

    /// Where a helper program `name` (a development service, say) is looked for, in order, from a
    /// program in `programFolder`: the installed tools folder (`libexec/sudsworth/` beside `bin/`),
    /// then the build tree's `tools/NAME/NAME`.
    static std::vector<std::filesystem::path> toolCandidates(const std::filesystem::path& programFolder,
                                                             const std::string& name);
    /// The first of `toolCandidates` that is an executable file; none when there is none.
    static std::optional<std::filesystem::path> findTool(const std::filesystem::path& programFolder,
                                                         const std::string& name);
};

} // namespace rt::install
