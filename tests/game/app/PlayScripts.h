#pragma once

#include "runtime/platform/headless/Script.h"

#include <gtest/gtest.h>
#include <string>

namespace game::testing {

/// A play-through script under tests/game/app/scripts, with the scripts it includes.
inline rt::headless::Script playScript(const std::string& fileName) {
    std::string error;
    auto script = rt::headless::Script::load(std::string(SCRIPTS_DIR) + "/" + fileName, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : rt::headless::Script{};
}

} // namespace game::testing
