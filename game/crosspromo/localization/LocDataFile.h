#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game::crosspromo {

/// A data file built into the game (a language file): its name and its bytes.
struct LocDataFile {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

} // namespace game::crosspromo
