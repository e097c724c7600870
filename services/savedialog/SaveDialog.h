#pragma once

#include "runtime/core/EventDispatcher.h"
#include "runtime/native/FileSaver.h"
#include "services/savedialog/FileChooser.h"
#include "services/savedialog/PictureWriter.h"
#include "services/savedialog/SaveEvent.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::services {

/// What `SaveDialog::saveBytes` did with the request.
enum class SaveStart {
    Started, ///< an answer event follows from a later `poll`
    Busy,    ///< an earlier save is still open; this one was dropped (logged), no event follows
};

/// How a save dialogue is set up.
struct SaveDialogOptions {
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    /// The game's --data-dir: pictures saved without a chooser go below it.
    std::optional<std::filesystem::path> dataDirectory;
    /// The desktop's chooser; none (headless runs, desktops without one): straight to the folder.
    std::shared_ptr<FileChooser> chooser;
    /// Where the pictures folder is looked up (HOME, XDG_PICTURES_DIR, ...).
    Environment environment;
};

/// The file-save dialogue: saves bytes under a name the player picks in the desktop's own
/// chooser, or, without one (or when it fails), in the pictures folder under a free name
/// ("traceImg.jpg", "traceImg-2.jpg", ...). The chooser runs as its own process and the file is
/// written on a worker thread, so a frame never waits; the answer arrives as one event from
/// `poll`, which the runtime calls between frames:
///  - Event::COMPLETE, a `SaveEvent` with the path and a message for the player;
///  - Event::CANCEL when the player closed the chooser (nothing is written);
///  - ErrorEvent::IO_ERROR with a message for the player when nothing could be written.
/// Every write is durable (see `PictureWriter`). Runs on the runtime thread.
class SaveDialog : public FileSaver {
public:
    /// Larger saves are refused with IO_ERROR.
    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;
    /// Suggested names are cut to this many bytes (file systems allow 255).
    static constexpr std::size_t kMaxNameBytes = 200;

    static std::shared_ptr<SaveDialog> create(SaveDialogOptions options);
    ~SaveDialog() override;

    /// Offers to save `bytes` under `suggestedName` (a plain file name; anything that could
    /// lead elsewhere, such as '/', is replaced). One save at a time.
    SaveStart saveBytes(std::vector<std::uint8_t> bytes, std::string_view suggestedName);
    bool offer(std::vector<std::uint8_t> bytes, std::string_view suggestedName) override {
        return saveBytes(std::move(bytes), suggestedName) == SaveStart::Started;
    }

    /// Moves an open save on and sends its answer event when it is there. Never blocks.
    void poll();

    /// True from `saveBytes` until its answer event has been sent.
    bool busy() const { return m_state != State::Idle; }

    /// Where saves without a chooser go.
    const std::filesystem::path& picturesDirectory() const { return m_pictures; }

    /// The name `saveBytes` uses for `suggested`: no '/', NUL or control characters, not "."
    /// or "..", not hidden, at most `kMaxNameBytes` (the extension kept); "picture" when empty.
    static std::string safeFileName(std::string_view suggested);

private:
    enum class State { Idle, Choosing, Writing, Failed };

    explicit SaveDialog(SaveDialogOptions options);
    void startWriting(SaveDestination destination, std::optional<std::filesystem::path> chosen);
    void finish(Event& event);

    std::shared_ptr<FileChooser> m_chooser;
    std::filesystem::path m_pictures;
    State m_state = State::Idle;
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    std::string m_name;
    SaveDestination m_destination = SaveDestination::PicturesFolder;
    std::future<WriteOutcome> m_write;
    std::string m_failure;
};

} // namespace rt::services
