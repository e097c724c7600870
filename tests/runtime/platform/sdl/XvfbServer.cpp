/*
 * Runs Xvfb as a child process for as long as an XvfbServer object lives. start() looks for the
 * program, spawns it with the write end of a pipe and reads the display number from the other end;
 * a complete line is the sign of success. A failure gives null and a reason, with the pipe closed
 * and a started child stopped.
 */
#include "tests/runtime/platform/sdl/XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rt::sdl::testing {

namespace {

/// How long Xvfb may take to say it is ready before the test gives up on it.
constexpr int kStartupLimitMs = 20'000;

// Waits for the process after the signal, so no zombie is left; a wait broken off by another
// signal is repeated.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry in PATH, as in "a::b", means the current directory.
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::unique_ptr<XvfbServer> XvfbServer::start(int width, int height, std::string& why) {
    if (!onPath("Xvfb")) {
        why = "Xvfb is not installed (scripts/install-deps.sh installs it)";
        return nullptr;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        why = "no pipe";
        return nullptr;
    }
    // The write end goes to the server as a plain descriptor (dup2 drops close-on-exec); the
    // read end stays ours.
    const int childFd = ready[1] == 3 ? 4 : 3;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], childFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(childFd),
                                     "-screen",   "0",          screen,
                                     "-nolisten", "tcp",        "-noreset"};
    // The pointers lead into the strings of `args`, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Were our copy of the write end left open, read() would not see the end of the pipe when Xvfb
    // exits early.
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        why = "Xvfb could not be started";
        return nullptr;
    }
    // Xvfb writes its display number and a newline once it takes connections.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline. The time limit applies to
    // each wait.
    while (number.find('\n') == std::string::npos) {
        if (poll(&wait, 1, kStartupLimitMs) <= 0)
            break;
        char buffer[16];
        const ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, std::size_t(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        stop(pid);
        why = "Xvfb did not come up";
        return nullptr;
    }
    number.erase(number.find('\n'));
    return std::unique_ptr<XvfbServer>(new XvfbServer(pid, ":" + number));
}

XvfbServer::~XvfbServer() {
    stop(m_pid);
}

} // namespace rt::sdl::testing
