#pragma once

namespace game::crosspromo {

/// The version of the cross-promotion native bridge.
class Version {
public:
    static constexpr const char* VERSION = "1.0.119";
};

} // namespace game::crosspromo
