/*
 * Chooses the folder the game's data is read from, or explains why none will do. A search comes
 * from the running process or is filled in by a caller, and one source decides the places to try:
 * the command line, else the environment, else folders derived from the program's own. The first
 * place that holds all required entries wins. Reasons for rejected places are gathered on the way
 * and reach the caller only when the whole search fails.
 */
#include "runtime/platform/install/DataRoot.h"

#include "runtime/platform/install/ProgramFolder.h"

#include <algorithm>
#include <cstdlib>

namespace rt::install {

namespace fs = std::filesystem;

namespace {

/// Why `folder` cannot be the data folder ("no such folder", "it has no sounds"); empty when it can.
std::string whatItLacks(const fs::path& folder, const std::vector<std::string>& required) {
    // The overloads taking an error code do not throw, so a folder that cannot be examined is
    // reported as lacking instead of ending the search.
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return "no such folder";
    std::string missing;
    for (const std::string& entry : required) {
        if (!fs::exists(folder / entry, error))
            missing += (missing.empty() ? "" : ", ") + entry;
    }
    return missing.empty() ? "" : "it has no " + missing;
}

std::string joined(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries)
        text += (text.empty() ? "" : ", ") + entry;
    return text;
}

} // namespace

DataRoot::Search DataRoot::Search::forThisProcess(const std::optional<std::string>& commandLine,
                                                  std::vector<std::string> required) {
    Search search;
    if (commandLine)
        search.commandLine = fs::path(*commandLine);
    // getenv gives null for an unset variable, and a string must not be made from null, hence the
    // test.
    if (const char* value = std::getenv(kEnvironmentVariable))
        search.environment = value;
    search.programFolder = ProgramFolder::ofThisProcess();
    search.required = std::move(required);
    return search;
}

std::vector<fs::path> DataRoot::candidates(const fs::path& programFolder) {
    std::vector<fs::path> places;
    for (const fs::path& relative : {fs::path(SUDSWORTH_DATA_FROM_BINDIR),
                                     fs::path(SUDSWORTH_DATA_FROM_TOOLDIR), fs::path("share/sudsworth")}) {
        // Normalising works on the text alone: from /opt/bin, ../share/sudsworth becomes
        // /opt/share/sudsworth without touching the disk.
        const fs::path place = (programFolder / relative).lexically_normal();
        // Two relative parts may come to the same place; the first keeps its rank and a failure
        // does not list it twice.
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    }
    return places;
}

std::optional<DataRoot> DataRoot::find(const Search& search, std::vector<std::string>& problems) {
    // Emptied first, so a successful search leaves no lines from an earlier call.
    problems.clear();
    std::vector<std::pair<fs::path, std::string>> places; // each with how it was chosen
    if (search.commandLine) {
        places.emplace_back(*search.commandLine, "named by --data-root");
    } else if (search.environment && !search.environment->empty()) {
        places.emplace_back(*search.environment, std::string("named by ") + kEnvironmentVariable);
    } else if (search.programFolder) {
        for (const fs::path& place : candidates(*search.programFolder))
            places.emplace_back(place, "");
    }

    std::vector<std::string> looked;
    for (const auto& [place, how] : places) {
        std::error_code error;
        const fs::path full = fs::absolute(place, error).lexically_normal();
        const std::string lacks = whatItLacks(full, search.required);
        if (lacks.empty())
            return DataRoot(full);
        looked.push_back("  looked in " + full.string() + (how.empty() ? "" : " (" + how + ")") + ": " +
                         lacks);
    }
    problems.push_back("cannot find the game's data (a folder holding " + joined(search.required) + ")");
    // candidates gives at least one place, so nothing was looked at only when there was no option,
    // no usable variable and no program folder.
    if (looked.empty())
        problems.push_back("  the program's own folder is unknown, so there is nowhere to look");
    problems.insert(problems.end(), looked.begin(), looked.end());
    problems.push_back(std::string("  name the data folder with --data-root DIR or ") + kEnvironmentVariable +
                       "=DIR, or install the game again");
    return std::nullopt;
}

} // namespace rt::install
