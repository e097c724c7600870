/*
 * Sends each line to stderr, to an optional file and to the registered listeners, in that order,
 * all from one shared state.
 */
#include "runtime/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

namespace rt {
namespace {

struct LogState {
    std::ofstream file;
    bool echo = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
};

LogState& state() {
    // Built on first use, so logging also works while other statics are being set up.
    static LogState s;
    return s;
}

} // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    if (s.echo) {
        std::cerr << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << line << '\n';
        s.file.flush();
    }
    // Copy: a listener may remove itself.
    const auto listeners = s.listeners;
    // A listener removed by an earlier one during this loop still gets this line.
    for (const auto& [id, listener] : listeners) {
        listener(line);
    }
}

bool Log::openFile(const std::string& path) {
    auto& s = state();
    // Opening a stream that is already open fails, so the old file is closed first.
    s.file.close();
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void Log::closeFile() {
    state().file.close();
}

void Log::setEchoToStderr(bool echo) {
    state().echo = echo;
}

int Log::addListener(Listener listener) {
    auto& s = state();
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    state().listeners.erase(id);
}

} // namespace rt
