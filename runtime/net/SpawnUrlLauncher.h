#pragma once

#include "runtime/net/UrlLauncher.h"

#include <string>

namespace rt::net {

/// Opens URLs by starting a program (xdg-open on a desktop) with the URL as its one argument:
/// no shell, so nothing in the URL is ever interpreted. The program runs in its own session with
/// standard input from /dev/null; it is reaped in the background.
class SpawnUrlLauncher final : public UrlLauncher {
public:
    explicit SpawnUrlLauncher(std::string program = "xdg-open") : m_program(std::move(program)) {}

    /// Looks `program` up in PATH (unless it has a '/'); false, with a log line, when it cannot
    /// be started.
    bool launch(const std::string& url) override;

private:
    std::string m_program;
};

} // namespace rt::net
