#pragma once

#include "runtime/core/Event.h"

#include <filesystem>
#include <string>

namespace rt::services {

/// Where a saved file went.
enum class SaveDestination {
    ChosenByPlayer, ///< the place the player picked in the desktop's chooser
    PicturesFolder, ///< the user's pictures folder, under a free name (no chooser on this desktop)
};

/// Event::COMPLETE of the save dialogue: the file is on disk.
class SaveEvent : public Event {
public:
    SaveEvent(std::filesystem::path path, std::string message, SaveDestination destination)
        : Event(COMPLETE), m_path(std::move(path)), m_message(std::move(message)),
          m_destination(destination) {}

    /// The full path of the written file.
    const std::filesystem::path& path() const { return m_path; }
    /// A sentence for the player that says where the picture is.
    const std::string& message() const { return m_message; }
    SaveDestination destination() const { return m_destination; }

private:
    std::filesystem::path m_path;
    std::string m_message;
    SaveDestination m_destination;
};

} // namespace rt::services
