/*
 * Runs the cross-promotion service as a child process that lives as long as the object. `start`
 * spawns it with pipes on its input and output, waits for the line naming its address and passes
 * that address to the object. The write end of the input pipe stays open meanwhile; closing it in
 * the destructor tells the child to stop. Wherever a spawned child is given up, it is also waited
 * for, so that no zombie remains.
 */
#include "services/crosspromo/DevelopmentService.h"

#include "runtime/core/Log.h"
#include "runtime/io/Files.h"
#include "runtime/platform/install/ProgramFolder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace services::crosspromo {

namespace {

constexpr std::string_view kReady = "listening on ";

/// Reads the child's first line from `fd` within `timeout`; none when it does not come.
std::optional<std::string> readFirstLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    // The deadline is fixed once, so bytes that trickle in cannot stretch the total wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Bounds the line: once 512 characters have come without a newline, the answer is none.
    while (line.size() < 512) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char c = 0;
        // poll has reported data or a hang-up, so this read does not block. 0 means that the child
        // closed its output before ending the line.
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
    return std::nullopt;
}

// Blocks until the child has ended, starting again when a signal interrupts the wait.
void reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::optional<std::filesystem::path> DevelopmentService::findProgram() {
    const auto folder = rt::install::ProgramFolder::ofThisProcess();
    return folder ? rt::install::ProgramFolder::findTool(*folder, "crosspromo-service") : std::nullopt;
}

std::unique_ptr<DevelopmentService> DevelopmentService::start(const std::filesystem::path& program,
                                                              const std::filesystem::path& database,
                                                              const std::vector<std::string>& arguments) {
    int input[2], output[2];
    // Close-on-exec keeps the raw pipe ends out of the child, which gets only the copies made by
    // dup2. Holding the write end of its own input, it would never see that input end.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return nullptr;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return nullptr;
    }
    (void)rt::io::Files::createDirectories(database.parent_path());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<std::string> args = {program.string(), "--port",          "0",
                                     "--database",     database.string(), "--exit-with-input"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // argv points into the strings of `args`, so `args` must be complete before this and must
    // outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, hence strerror(error) below and not errno.
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's ends are closed here next. With output[1] still open in this process, a child
    // that died early would not show as end of output, and readFirstLine would wait out its whole
    // timeout.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (error != 0) {
        rt::Log::write("[services] could not start the cross-promotion service " + program.string() + ": " +
                       std::strerror(error));
        ::close(input[1]);
        ::close(output[0]);
        return nullptr;
    }
    const auto line = readFirstLine(output[0], kStartTimeout);
    ::close(output[0]);
    // The address must follow kReady directly, at index 13; the text from there on is what the
    // object receives.
    if (!line || line->rfind(kReady, 0) != 0 || line->find("http://127.0.0.1:") != kReady.size()) {
        rt::Log::write("[services] the cross-promotion service did not say where it listens; it is stopped");
        ::close(input[1]);
        ::kill(pid, SIGTERM);
        reap(pid);
        return nullptr;
    }
    return std::unique_ptr<DevelopmentService>(
        new DevelopmentService(pid, input[1], line->substr(kReady.size())));
}

DevelopmentService::~DevelopmentService() {
    ::close(m_input); // the service stops when its input ends
    // 100 rounds of 20 ms give the child about two seconds to end by itself before it is killed.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        // 0 means still running. The child's pid means that it has been reaped, and -1 that the
        // wait failed; both end the loop.
        if (::waitpid(m_pid, &status, WNOHANG) != 0)
            return;
        ::usleep(20'000);
    }
    ::kill(m_pid, SIGKILL);
    reap(m_pid);
}

} // namespace services::crosspromo
