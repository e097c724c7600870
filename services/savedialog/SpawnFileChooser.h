#pragma once

#include "services/savedialog/FileChooser.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rt::services {

/// The chooser programs the desktop may have.
enum class ChooserProgram {
    Zenity,  ///< GTK's; goes through xdg-desktop-portal where the desktop asks it to
    Kdialog, ///< KDE's
};

/// A file chooser run as its own program, started with posix_spawnp and never through a shell:
/// the suggested name and directory are single arguments, so nothing in them is interpreted.
/// Its standard output (the chosen path) comes back through a non-blocking pipe; its exit status
/// tells chosen (0), cancelled (1) or failed (anything else, or a signal).
class SpawnFileChooser final : public FileChooser {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    /// The longest answer read from the chooser; a longer one counts as failed.
    static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

    explicit SpawnFileChooser(ChooserProgram program, Environment environment = processEnvironment());
    ~SpawnFileChooser() override;
    SpawnFileChooser(const SpawnFileChooser&) = delete;
    SpawnFileChooser& operator=(const SpawnFileChooser&) = delete;

    /// The first chooser program this desktop has (zenity, then kdialog), or null.
    static std::unique_ptr<SpawnFileChooser> findOnDesktop(Environment environment = processEnvironment());
    static Environment processEnvironment();

    std::string name() const override;
    /// A display to show it on (DISPLAY or WAYLAND_DISPLAY) and the program in PATH.
    bool available() const override;
    bool open(const std::string& suggestedName, const std::filesystem::path& startDirectory) override;
    std::optional<ChooserAnswer> poll() override;
    void close() override;

    /// The program's arguments (after its name) for a question.
    std::vector<std::string> arguments(const std::string& suggestedName,
                                       const std::filesystem::path& startDirectory) const;
    /// The program's full path found through the environment's PATH, or none.
    std::optional<std::filesystem::path> locate() const;

private:
    void readOutput();
    ChooserAnswer answerFor(int status);

    ChooserProgram m_program;
    Environment m_environment;
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_answer;
    bool m_answerTooLong = false;
};

} // namespace rt::services
