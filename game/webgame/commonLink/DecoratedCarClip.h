#pragma once

#include "runtime/core/MovieClip.h"

#include <array>
#include <map>
#include <string>

namespace game {

/// The car of the colour, decoration and finale screens ("pet"): one frame per car model, the
/// body "car" with a frame per paint colour, and the decoration slots "item1" to "item4" with a
/// frame per item. Each time it newly shows a model's frame it puts that model's paint colour
/// and roof item into `DataVo` (and shows the roof item on the models that come with one).
class DecoratedCarClip : public rt::MovieClip {
public:
    /// The starting frame of slot "item1" (no pattern).
    static constexpr int ITEM1_START = 13;
    struct ModelDefaults {
        int carColorIndex = 1;
        int item2 = 1;
        bool showsItem2 = false; ///< the slot shows the item at once
    };
    /// Models 1 to 10.
    static constexpr std::array<ModelDefaults, 10> MODEL_DEFAULTS = {{
        {1, 1, false},
        {1, 1, false},
        {1, 1, false},
        {1, 1, false},
        {1, 1, false},
        {10, 13, true},
        {7, 16, true},
        {5, 20, true},
        {11, 18, true},
        {3, 14, true},
    }};

    /// Every slot in `slots` (a child "item1" to "item4") shows the frame it names; slots the
    /// car lacks are skipped.
    void showSlots(const std::map<std::string, int>& slots);
    /// The body shows paint `colour` and the slots show `slots`.
    void dress(int colour, const std::map<std::string, int>& slots);

protected:
    void onConstructed() override;

private:
    void applyModelDefaults(int model);
};

} // namespace game
