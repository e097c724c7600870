#pragma once

#include "services/savedialog/FileChooser.h"
#include "services/savedialog/SaveDialog.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rt::services::test {

/// A chooser that answers as the test says (nobody can click a dialogue in a test), after a
/// few polls so that the dialogue has to wait for it as for a real one.
class ScriptedFileChooser final : public FileChooser {
public:
    explicit ScriptedFileChooser(ChooserAnswer answer) : m_answer(std::move(answer)) {}

    bool isAvailable = true;
    bool opens = true;
    int pollsBeforeAnswer = 3;
    std::vector<std::pair<std::string, std::filesystem::path>> questions;
    int closes = 0;

    std::string name() const override { return "scripted"; }
    bool available() const override { return isAvailable; }
    bool open(const std::string& suggestedName, const std::filesystem::path& startDirectory) override {
        questions.emplace_back(suggestedName, startDirectory);
        m_open = opens;
        m_polls = 0;
        return opens;
    }
    std::optional<ChooserAnswer> poll() override {
        if (!m_open || ++m_polls <= pollsBeforeAnswer)
            return std::nullopt;
        m_open = false;
        return m_answer;
    }
    void close() override {
        ++closes;
        m_open = false;
    }

private:
    ChooserAnswer m_answer;
    bool m_open = false;
    int m_polls = 0;
};

/// Every answer event a dialogue sent.
struct Answer {
    std::string type;
    std::filesystem::path path;
    std::string message;
    std::optional<SaveDestination> destination;
};

class AnswerRecorder {
public:
    explicit AnswerRecorder(SaveDialog& dialog) {
        for (const char* type : {Event::COMPLETE, Event::CANCEL, ErrorEvent::IO_ERROR}) {
            dialog.addEventListener(type, [this](Event& event) {
                Answer answer{event.type(), {}, {}, std::nullopt};
                if (auto* saved = dynamic_cast<SaveEvent*>(&event)) {
                    answer.path = saved->path();
                    answer.message = saved->message();
                    answer.destination = saved->destination();
                } else if (auto* error = dynamic_cast<ErrorEvent*>(&event)) {
                    answer.message = error->text();
                }
                answers.push_back(answer);
            });
        }
    }
    std::vector<Answer> answers;
};

/// Polls the dialogue, as the runtime does between frames, until it is no longer busy
/// (bounded: a dialogue that never answers fails the test rather than hanging it).
inline bool pollUntilIdle(SaveDialog& dialog, int maxPolls = 5000) {
    for (int i = 0; i < maxPolls; ++i) {
        dialog.poll();
        if (!dialog.busy())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

inline SaveDialogOptions::Environment environmentOf(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

/// The names in a directory, sorted (none when it does not exist).
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace rt::services::test
