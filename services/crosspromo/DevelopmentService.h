#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace services::crosspromo {

/// The development cross-promotion service (tools/crosspromo-service) running as a child of
/// the game on a free loopback port. It ends with the game: its input is a pipe from us, and
/// it stops when that closes — also when the game is killed.
class DevelopmentService {
public:
    /// How long the start waits for the service to say where it listens.
    static constexpr std::chrono::milliseconds kStartTimeout{8000};

    /// Starts `program` with the reports database `database` and extra `arguments`; none
    /// (logged) when it cannot be started or does not say where it listens in time.
    static std::unique_ptr<DevelopmentService> start(const std::filesystem::path& program,
                                                     const std::filesystem::path& database,
                                                     const std::vector<std::string>& arguments = {});
    /// Ends the service and waits for it.
    ~DevelopmentService();
    DevelopmentService(const DevelopmentService&) = delete;
    DevelopmentService& operator=(const DevelopmentService&) = delete;

    /// "http://127.0.0.1:PORT/": the service base URL.
    const std::string& baseUrl() const { return m_baseUrl; }
    /// The picture base URL below it.
    std::string pictureBaseUrl() const { return m_baseUrl + "images/uploads/"; }
    pid_t pid() const { return m_pid; }

    /// The service program installed beside the game (libexec/sudsworth/) or built with it.
    static std::optional<std::filesystem::path> findProgram();

private:
    DevelopmentService(pid_t pid, int input, std::string baseUrl)
        : m_pid(pid), m_input(input), m_baseUrl(std::move(baseUrl)) {}

    pid_t m_pid;
    int m_input;
    std::string m_baseUrl;
};

} // namespace services::crosspromo
