/*
 * Moves picture bytes through a small state machine that starts Idle in saveBytes and ends with an
 * event sent from poll. saveBytes enters Choosing when a chooser opens, Writing when the pictures
 * folder is used directly, or Failed when the size is refused. Each poll acts on the current state
 * once: a chosen path or a failed chooser leads to startWriting, while a finished write, a cancel
 * or a refusal leads to finish, which goes back to Idle. The write worker holds its own copies of
 * path and name and a share of the bytes, so it touches no member.
 */
#include "services/savedialog/SaveDialog.h"

#include "runtime/core/Log.h"
#include "services/savedialog/PicturesDirectory.h"

#include <chrono>
#include <cstdlib>

namespace rt::services {
namespace fs = std::filesystem;

namespace {

// Counted with the dot, so ".jpeg" is 5 bytes. A longer tail after the last dot is treated as part
// of the name and may be cut.
constexpr std::size_t kMaxExtensionBytes = 16;

SaveDialogOptions::Environment processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
}

/// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string_view cutUtf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // text[bytes] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut lies inside a character and moves back to that character's start: cutting "aé" (61 C3
    // A9) to 2 bytes meets A9, steps back to C3 and keeps "a".
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

} // namespace

// The constructor is private, so std::make_shared cannot reach it. The object must be owned by a
// shared_ptr because poll calls shared_from_this.
std::shared_ptr<SaveDialog> SaveDialog::create(SaveDialogOptions options) {
    return std::shared_ptr<SaveDialog>(new SaveDialog(std::move(options)));
}

SaveDialog::SaveDialog(SaveDialogOptions options) : m_chooser(std::move(options.chooser)) {
    const auto environment = options.environment ? options.environment : processEnvironment();
    m_pictures = PicturesDirectory::locate(options.dataDirectory, environment);
}

SaveDialog::~SaveDialog() {
    if (m_state == State::Choosing && m_chooser)
        m_chooser->close();
    // A write in flight finishes (the future waits): a picture is never left half-written.
}

std::string SaveDialog::safeFileName(std::string_view suggested) {
    std::string name;
    for (char c : suggested) {
        // Where char is signed, bytes from 0x80 up would compare as negative and count as control
        // characters; the cast keeps UTF-8 text intact.
        const auto byte = static_cast<unsigned char>(c);
        name += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) ? '_' : c;
    }
    // No hidden files, and neither "." nor "..".
    const auto visible = name.find_first_not_of('.');
    // Runs after the replacement above: "../a.jpg" is ".._a.jpg" by now and ends as "_a.jpg",
    // while "..." leaves nothing and becomes "picture".
    name = visible == std::string::npos ? std::string() : name.substr(visible);
    if (name.empty())
        return "picture";
    if (name.size() > kMaxNameBytes) {
        const auto dot = name.rfind('.');
        const std::string extension = dot != std::string::npos && name.size() - dot <= kMaxExtensionBytes
                                          ? name.substr(dot)
                                          : std::string();
        // The extension's bytes are set aside before the cut: 300 letters plus ".jpg" are cut to
        // 196 bytes, and the extension brings the name back to 200.
        name = std::string(cutUtf8(name, kMaxNameBytes - extension.size())) + extension;
    }
    return name;
}

SaveStart SaveDialog::saveBytes(std::vector<std::uint8_t> bytes, std::string_view suggestedName) {
    if (m_state != State::Idle) {
        Log::write("[savedialog] a save is still open; this one is dropped");
        return SaveStart::Busy;
    }
    m_name = safeFileName(suggestedName);
    if (m_name != suggestedName)
        Log::write("[savedialog] the suggested name was not a plain file name; using \"" + m_name + "\"");
    // A refusal still returns Started, because the caller learns of it through the IO_ERROR event
    // that the next poll builds from m_failure.
    if (bytes.empty() || bytes.size() > kMaxBytes) {
        m_failure = bytes.empty() ? "there is nothing to save"
                                  : "it is larger than " + std::to_string(kMaxBytes) + " bytes";
        Log::write("[savedialog] refused to save " + m_name + ": " + m_failure);
        m_state = State::Failed;
        return SaveStart::Started;
    }
    m_bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));

    if (m_chooser && m_chooser->available()) {
        if (m_chooser->open(m_name, m_pictures)) {
            Log::write("[savedialog] asking where to save " + m_name + " (" + m_chooser->name() + ")");
            m_state = State::Choosing;
            return SaveStart::Started;
        }
        Log::write("[savedialog] the file chooser did not start; saving into " + m_pictures.string());
    }
    startWriting(SaveDestination::PicturesFolder, std::nullopt);
    return SaveStart::Started;
}

void SaveDialog::startWriting(SaveDestination destination, std::optional<fs::path> chosen) {
    m_destination = destination;
    m_state = State::Writing;
    auto bytes = m_bytes;
    if (chosen) {
        // The async policy matters: a deferred task would never report ready to the zero-second
        // wait in poll, and the save would stay open. m_write holds no earlier result here, since
        // poll takes it with get() before the state returns to Idle.
        m_write = std::async(std::launch::async,
                             [bytes, path = *chosen] { return PictureWriter::replace(path, *bytes); });
    } else {
        m_write = std::async(std::launch::async, [bytes, directory = m_pictures, name = m_name] {
            return PictureWriter::addUnique(directory, name, *bytes);
        });
    }
}

void SaveDialog::poll() {
    // A listener may drop the last reference to the dialogue while it is told.
    const auto keepAlive = shared_from_this();
    switch (m_state) {
    case State::Idle:
        return;
    case State::Failed: {
        ErrorEvent event(ErrorEvent::IO_ERROR, "The picture could not be saved: " + m_failure + ".");
        finish(event);
        return;
    }
    case State::Choosing: {
        const auto answer = m_chooser->poll();
        if (!answer)
            return;
        switch (answer->kind) {
        case ChooserAnswer::Kind::Chosen:
            startWriting(SaveDestination::ChosenByPlayer, answer->path);
            return;
        case ChooserAnswer::Kind::Cancelled: {
            Log::write("[savedialog] the player cancelled; nothing saved");
            Event event(Event::CANCEL);
            finish(event);
            return;
        }
        case ChooserAnswer::Kind::Failed:
            Log::write("[savedialog] the file chooser failed (" + answer->reason + "); saving into " +
                       m_pictures.string());
            startWriting(SaveDestination::PicturesFolder, std::nullopt);
            return;
        }
        return;
    }
    case State::Writing: {
        if (m_write.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        const WriteOutcome outcome = m_write.get();
        if (!outcome.ok()) {
            Log::write("[savedialog] " + outcome.error);
            ErrorEvent event(ErrorEvent::IO_ERROR, "The picture could not be saved: " + outcome.error + ".");
            finish(event);
            return;
        }
        Log::write("[savedialog] saved " + std::to_string(m_bytes->size()) + " bytes as " +
                   outcome.path->string());
        const std::string message = m_destination == SaveDestination::PicturesFolder
                                        ? "Your picture is in your pictures folder: " + outcome.path->string()
                                        : "Your picture is saved: " + outcome.path->string();
        SaveEvent event(*outcome.path, message, m_destination);
        finish(event);
        return;
    }
    }
}

void SaveDialog::finish(Event& event) {
    // All state is reset before the event goes out, so a listener may call saveBytes at once
    // without getting Busy, and nothing here wipes the new save's bytes or failure text
    // afterwards.
    m_state = State::Idle;
    m_bytes.reset();
    m_failure.clear();
    dispatchEvent(event);
}

} // namespace rt::services
