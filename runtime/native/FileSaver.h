#pragma once

#include "runtime/core/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rt {

/// The platform's file-save dialogue: offers bytes to the player under a suggested name.
/// The answer comes later as an event on it (COMPLETE, CANCEL or IO_ERROR).
class FileSaver : public EventDispatcher {
public:
    /// False when the request was dropped (one save at a time).
    virtual bool offer(std::vector<std::uint8_t> bytes, std::string_view suggestedName) = 0;

    /// The platform's dialogue, or null when it has none.
    static std::shared_ptr<FileSaver> current() { return s_current; }
    static void install(std::shared_ptr<FileSaver> saver) { s_current = std::move(saver); }

private:
    static inline std::shared_ptr<FileSaver> s_current;
};

} // namespace rt
