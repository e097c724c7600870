/*
 * Runs a desktop file dialogue as a child process and turns its exit status and output into one
 * ChooserAnswer. open finds the program through PATH, makes a pipe and spawns the child with its
 * standard output on that pipe. poll then drains the pipe and checks for the child's exit without
 * blocking, and answerFor judges the result. m_pid and m_output are the shared state: a positive
 * m_pid means a child not yet waited for, and m_output is the pipe's read end or -1. close drops
 * both, after which poll has no answer to give until the next open.
 */
#include "services/savedialog/SpawnFileChooser.h"

#include "runtime/core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rt::services {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Save the picture";

// The regular-file test is needed because a directory with search permission also passes access
// with X_OK.
bool isExecutableFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

/// Waits for the child in the background, so that closing never blocks the frame.
void reapLater(pid_t pid) {
    // The thread is detached and captures the pid by value, so it may outlive the chooser object.
    // Without the waitpid the ended child would stay behind as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

SpawnFileChooser::SpawnFileChooser(ChooserProgram program, Environment environment)
    : m_program(program), m_environment(std::move(environment)) {}

SpawnFileChooser::~SpawnFileChooser() {
    close();
}

SpawnFileChooser::Environment SpawnFileChooser::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

std::unique_ptr<SpawnFileChooser> SpawnFileChooser::findOnDesktop(Environment environment) {
    for (ChooserProgram program : {ChooserProgram::Zenity, ChooserProgram::Kdialog}) {
        auto chooser = std::make_unique<SpawnFileChooser>(program, environment);
        // A program that is missing, or has no display to show on, is passed over, so kdialog is
        // returned only when zenity is not available.
        if (chooser->available())
            return chooser;
    }
    return nullptr;
}

std::string SpawnFileChooser::name() const {
    return m_program == ChooserProgram::Zenity ? "zenity" : "kdialog";
}

std::optional<fs::path> SpawnFileChooser::locate() const {
    const auto path = m_environment("PATH");
    if (!path)
        return std::nullopt;
    const std::string program = name();
    std::string_view rest = *path;
    while (true) {
        // For "/usr/bin::/opt/bin" the passes see "/usr/bin", an empty entry that is skipped, and
        // "/opt/bin". The last entry has no colon, so substr takes the whole rest and the loop
        // ends after it.
        const auto colon = rest.find(':');
        const std::string_view directory = rest.substr(0, colon);
        // Empty and relative entries would search the working directory: skipped.
        if (!directory.empty() && directory.front() == '/') {
            const fs::path candidate = fs::path(directory) / program;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

bool SpawnFileChooser::available() const {
    const auto hasValue = [this](const char* name) {
        const auto value = m_environment(name);
        return value && !value->empty();
    };
    return (hasValue("DISPLAY") || hasValue("WAYLAND_DISPLAY")) && locate().has_value();
}

std::vector<std::string> SpawnFileChooser::arguments(const std::string& suggestedName,
                                                     const fs::path& startDirectory) const {
    // The start directory is absolute, so the suggestion never reads as an option.
    const std::string suggestion = (startDirectory / suggestedName).string();
    // The two programs write a filter in opposite order: zenity takes the label before the
    // patterns, kdialog the patterns before the label.
    if (m_program == ChooserProgram::Zenity) {
        return {"--file-selection",           "--save",
                "--confirm-overwrite",        "--title=" + std::string(kTitle),
                "--filename=" + suggestion,   "--file-filter=JPEG pictures | *.jpg *.jpeg",
                "--file-filter=All files | *"};
    }
    return {"--title", kTitle, "--getsavefilename", suggestion, "*.jpg *.jpeg|JPEG pictures"};
}

bool SpawnFileChooser::open(const std::string& suggestedName, const fs::path& startDirectory) {
    if (m_pid > 0) {
        Log::write("[savedialog] " + name() + " is already open");
        return false;
    }
    const auto program = locate();
    if (!program) {
        Log::write("[savedialog] " + name() + " is not in PATH");
        return false;
    }
    // Both ends are close-on-exec, so the child keeps only the copy that dup2 puts on its standard
    // output. Our write end is closed after the spawn, since a read reports end of file only when
    // no write end is left open.
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        Log::write(std::string("[savedialog] cannot make a pipe for the file chooser: ") +
                   std::strerror(errno));
        return false;
    }
    // Only our end is non-blocking; the chooser writes as usual.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Toolkit chatter ("GtkDialog mapped without a transient parent") is not ours to log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Ignored signals and the signal mask are inherited through exec. The child therefore gets the
    // default SIGPIPE action and an empty mask, whatever this process has set.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words = arguments(suggestedName, startDirectory);
    // The program path goes in as argv[0] before any pointer is taken, because inserting moves the
    // strings. words must then stay unchanged until the spawn, as argv points into it.
    words.insert(words.begin(), program->string());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The error number is the return value, not errno. The path holds a slash, so PATH is not
    // searched again. The child gets this process's environ; m_environment serves the lookups
    // here.
    const int error = posix_spawnp(&pid, program->c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        Log::write("[savedialog] cannot start " + program->string() + ": " + std::strerror(error));
        return false;
    }
    m_pid = pid;
    m_output = pipeEnds[0];
    m_answer.clear();
    m_answerTooLong = false;
    return true;
}

void SpawnFileChooser::readOutput() {
    char buffer[4096];
    while (m_output >= 0) {
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got > 0) {
            // An oversized answer is still read to its end, only not stored, so the chooser does
            // not block on a full pipe. Sixteen full buffers (65536 bytes) just fit; one byte more
            // sets the flag.
            if (m_answer.size() + static_cast<std::size_t>(got) > kMaxAnswerBytes)
                m_answerTooLong = true;
            else
                m_answer.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means no writer is left, and an unexpected error ends reading too. EAGAIN
        // just means nothing is there yet, so the pipe stays open for the next poll.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            ::close(m_output);
            m_output = -1;
        }
        return;
    }
}

std::optional<ChooserAnswer> SpawnFileChooser::poll() {
    if (m_pid <= 0)
        return std::nullopt;
    // Draining before the exit check matters: a child blocked on a full pipe would never exit, and
    // waitpid would report 0 forever.
    readOutput();
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return std::nullopt;
    if (done < 0 && errno == EINTR)
        return std::nullopt;
    // Cleared as soon as the child is reaped, because the system may reuse the number and close
    // would then signal an unrelated process.
    m_pid = -1;
    if (done < 0) {
        if (m_output >= 0) {
            ::close(m_output);
            m_output = -1;
        }
        return ChooserAnswer{
            ChooserAnswer::Kind::Failed, {}, std::string("lost the chooser: ") + std::strerror(errno)};
    }
    // Whatever it wrote before it ended is in the pipe now.
    readOutput();
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    return answerFor(status);
}

// The exit status is judged before the output, so status 1 is a cancel even if something was
// written. The size and content of the answer count only after status 0.
ChooserAnswer SpawnFileChooser::answerFor(int status) {
    if (WIFSIGNALED(status))
        return {ChooserAnswer::Kind::Failed,
                {},
                name() + " was ended by signal " + std::to_string(WTERMSIG(status))};
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 1)
        return {ChooserAnswer::Kind::Cancelled, {}, {}};
    if (code != 0)
        return {ChooserAnswer::Kind::Failed, {}, name() + " exited with status " + std::to_string(code)};
    if (m_answerTooLong)
        return {ChooserAnswer::Kind::Failed,
                {},
                name() + " answered with more than " + std::to_string(kMaxAnswerBytes) + " bytes"};
    std::string path = m_answer;
    // Only one newline is removed, the one that ends the output: "/home/a/b.jpg\n" gives
    // "/home/a/b.jpg". A lone "\n" leaves nothing and counts as failed.
    if (!path.empty() && path.back() == '\n')
        path.pop_back();
    if (path.empty())
        return {ChooserAnswer::Kind::Failed, {}, name() + " answered with no file"};
    return {ChooserAnswer::Kind::Chosen, fs::path(path), {}};
}

// Does nothing when no child or pipe is open, so the destructor can call it at any time.
void SpawnFileChooser::close() {
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        reapLater(m_pid);
        m_pid = -1;
    }
}

} // namespace rt::services
