#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace game::testing {

/// The text of a play-through script under tests/game/app/scripts.
inline std::string playScript(const std::string& fileName) {
    std::ifstream file(std::string(SCRIPTS_DIR) + "/" + fileName);
    EXPECT_TRUE(file) << fileName;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace game::testing
