/*
 * Checks that the event for a removed package starts without a name and with both flags off, and
 * that a clone carries over everything it was given.
 */
#include "game/crosspromo/extension/events/PackageManagerEvent.h"

#include <gtest/gtest.h>

namespace game::crosspromo {
namespace {

TEST(PackageManagerEventTest, ACopyKeepsTypePackageNameAndBothFlags) {
    const PackageManagerEvent plain(PackageManagerEvent::PACKAGE_REMOVED);
    EXPECT_EQ(plain.type(), "packagemanager:packageremoved");
    EXPECT_EQ(plain.packageName, std::nullopt);
    EXPECT_FALSE(plain.bubbles());
    EXPECT_FALSE(plain.cancelable());

    // The two flags differ on purpose, so a clone that swapped them would fail; the last clone
    // below uses the opposite pair.
    const PackageManagerEvent named("custom", std::string("com.example.app"), true, false);
    const PackageManagerEvent copy = named.clone();
    EXPECT_EQ(copy.type(), "custom");
    EXPECT_EQ(copy.packageName, "com.example.app");
    EXPECT_TRUE(copy.bubbles());
    EXPECT_FALSE(copy.cancelable());
    EXPECT_TRUE(PackageManagerEvent("t", std::nullopt, false, true).clone().cancelable());
    EXPECT_EQ(named.toString(), "[PackageManagerEvent type=custom packageName=com.example.app]");
}

} // namespace
} // namespace game::crosspromo
