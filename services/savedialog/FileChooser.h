#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rt::services {

/// What the player answered in a file chooser.
struct ChooserAnswer {
    enum class Kind {
        Chosen,    ///< a file to save to: `path`
        Cancelled, ///< the player closed the chooser without choosing
        Failed,    ///< the chooser could not ask (it broke or exited with an error): `reason`
    };
    Kind kind = Kind::Failed;
    std::filesystem::path path;
    std::string reason;
};

/// The desktop's "save as" chooser, run beside the game: `open` starts it and returns at once,
/// `poll` is asked between frames until the answer is there. One question at a time.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    /// A short name for log lines ("zenity").
    virtual std::string name() const = 0;
    /// True when the chooser can be shown on this desktop now.
    virtual bool available() const = 0;
    /// Asks where to save a file, offering `suggestedName` in `startDirectory` (absolute).
    /// False, with a log line, when the chooser cannot be started.
    virtual bool open(const std::string& suggestedName, const std::filesystem::path& startDirectory) = 0;
    /// Never blocks: the answer once the player has given it, none while the chooser is open
    /// (and none when nothing was asked).
    virtual std::optional<ChooserAnswer> poll() = 0;
    /// Closes a chooser that is still open; no answer follows.
    virtual void close() = 0;
};

} // namespace rt::services
