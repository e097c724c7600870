/*
 * Starts a separate program with a URL as its argument and returns without waiting for it to end.
 * The spawn actions and attributes shape the child and are destroyed as soon as the spawn call is
 * back. A detached thread then collects the exit status, so the caller learns only whether the
 * start worked.
 */
#include "runtime/net/SpawnUrlLauncher.h"

#include "runtime/core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rt::net {

bool SpawnUrlLauncher::launch(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its own session (the game's process group may be signalled as a whole), signals as usual.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The two signal sets take effect only with their flags here; an ignored SIGPIPE or a blocked
    // signal would otherwise be inherited through exec.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string program = m_program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, so it goes straight to strerror.
    const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::write("[net] could not start " + m_program + " to open a URL: " + std::strerror(error));
        return false;
    }
    // An ended child stays a zombie until it is waited for; a wait broken off by a signal (EINTR)
    // is repeated.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace rt::net
