#pragma once

#include <map>
#include <string>

namespace game {

/// The game's shared state for the whole run; never saved.
class DataVo {
public:
    /// The chosen car, 1 to 10; every screen that shows the car clip "pet" shows this frame.
    static inline int petNo = 2;
    /// The chosen paint colour.
    static inline int carColorIndex = 1;
    /// Decoration slots: "item" + part number → the frame chosen for that part.
    static inline std::map<std::string, int> data;
};

} // namespace game
