#pragma once

#include "tools/crosspromo-service/AnswerMode.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools::crosspromo {

/// How the development service runs and answers.
struct ServiceOptions {
    /// Only loopback: the service is for one machine.
    std::string host = "127.0.0.1";
    /// 0: a free port, chosen when it starts.
    int port = 0;
    /// A folder of SVG drawings of the games and the banner backdrops; empty: those built in.
    std::filesystem::path artDirectory;
    /// The SQLite database of the reports; ":memory:" keeps them only while it runs.
    std::string database = ":memory:";
    AnswerModes modes;
    /// How long a slow answer waits.
    std::chrono::milliseconds slowDelay{3000};
    /// `banner_version` and `banner_align` of the auth answer (0 leaves the client's own).
    int bannerVersion = 0;
    int bannerAlign = 0;
    /// How many games of the catalogue the network has (at most a dozen).
    std::size_t games = 12;
    /// Leave the games the client reports installed out of its lists (as a real service would);
    /// off, they are listed anyway, so the client's own filter shows.
    bool leaveOutInstalled = true;
    /// Stop when standard input ends (the game starts it so, and it ends with the game).
    bool exitWithInput = false;

    /// Reads the command line (without the program name); an error text instead on bad input.
    static std::optional<ServiceOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace tools::crosspromo
