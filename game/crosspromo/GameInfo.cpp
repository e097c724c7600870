/*
 * Compares two picture dates position by position from the left; the first differing digit
 * decides.
 */
#include "game/crosspromo/GameInfo.h"

namespace game::crosspromo {

bool isNewerPictureDate(std::string_view newer, std::string_view older) {
    auto digit = [](std::string_view text, std::size_t i) {
        // Separators and missing digits count as 0, so "2024-10" is not newer than "2024-1".
        return i < text.size() && text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0;
    };
    for (std::size_t i = 0; i < newer.size(); ++i) {
        const int n = digit(newer, i), o = digit(older, i);
        if (n != o)
            return n > o;
    }
    return false;
}

} // namespace game::crosspromo
