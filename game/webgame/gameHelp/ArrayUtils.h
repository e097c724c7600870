#pragma once

#include "game/webgame/gameHelp/MathUtils.h"
#include "runtime/core/Log.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace game {

/// Search, removal, random pick and copying between lists.
class ArrayUtils {
public:
    /// The message logged when more elements are asked for than a list holds.
    static constexpr const char* OUT_OF_RANGE = "不能超出范围";

    /// The index of the first element equal to `item`, or −1.
    template <class T, class U>
    static int container(const std::vector<T>& list, const U& item) {
        return getIndex(list, item);
    }
    /// The index of the first element equal to `item`, or −1.
    template <class T, class U>
    static int getIndex(const std::vector<T>& array, const U& item) {
        for (std::size_t i = 0; i < array.size(); ++i)
            if (array[i] == item)
                return int(i);
        return -1;
    }
    /// Removes the first element equal to `item` and returns it as a one-element list; none (and
    /// the list unchanged) when there is no such element.
    template <class T, class U>
    static std::optional<std::vector<T>> deleteItem(std::vector<T>& array, const U& item) {
        const int i = getIndex(array, item);
        if (i < 0)
            return std::nullopt;
        std::vector<T> removed{array[std::size_t(i)]};
        array.erase(array.begin() + i);
        return removed;
    }
    /// Picks `len` elements. Exactly as many as the list holds: a copy of the whole list, which
    /// stays as it is. Fewer: each pick takes element int(r × (length − 1)) out of the list, so the
    /// list loses the picked elements and its last element is never drawn while others remain.
    /// More than it holds: logs OUT_OF_RANGE and returns none.
    template <class T>
    static std::optional<std::vector<T>> getRandomList(std::vector<T>& array, std::size_t len) {
        if (array.size() < len) {
            rt::Log::write(OUT_OF_RANGE);
            return std::nullopt;
        }
        if (array.size() == len)
            return array;
        std::vector<T> picked;
        picked.reserve(len);
        for (std::size_t n = 0; n < len; ++n) {
            const auto i = std::size_t(MathUtils::random() * double(array.size() - 1));
            picked.push_back(array[i]);
            array.erase(array.begin() + std::ptrdiff_t(i));
        }
        return picked;
    }
    /// Appends every element of `vect` to `array`, in order.
    template <class T>
    static void vectToArr(const std::vector<T>& vect, std::vector<T>& array) {
        array.insert(array.end(), vect.begin(), vect.end());
    }
    /// Appends every element of `array` to `vect`, in order.
    template <class T>
    static void arrToVect(const std::vector<T>& array, std::vector<T>& vect) {
        vect.insert(vect.end(), array.begin(), array.end());
    }
};

} // namespace game
