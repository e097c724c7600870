#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rt {

/// What the game was started with. Both front ends understand the same options.
struct CommandLine {
    bool headless = false;
    std::optional<std::string> scriptPath;
    std::optional<long> frames;
    std::string screenshotDir = ".";
    std::optional<std::string> logPath;
    std::optional<std::string> dataDir;
    std::optional<std::string> dataRoot; ///< the game's art, sounds and settings (--data-root)
    std::optional<std::string> settingsPath;
    std::vector<std::string> simulate;    ///< platform services to simulate, by name
    std::vector<std::string> assignments; ///< single settings, each "key=value" (--set)
    std::optional<int> skipTo;
    std::optional<std::string> contactSheetPath; ///< every screenshot of the run on one page
    bool help = false;

    /// Reads argv; an unknown option or a missing value gives an error text instead.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace rt
