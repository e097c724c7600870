// The game's own art: everything loads, and the checker finds nothing broken.

#include "game/app/GameClasses.h"
#include "runtime/assets/AssetLibrary.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace {

using rt::assets::AssetLibrary;

class ArtLibraryTest : public rt::testing::RuntimeTest {
protected:
    void SetUp() override {
        game::registerGameClasses(library());
        const auto loaded = AssetLibrary::loadArt(ART_DIR, library());
        // ADD_FAILURE does not stop the test, so one run lists all loading errors. Warnings fail
        // the test as well.
        for (const auto& e : loaded.errors)
            ADD_FAILURE() << e;
        for (const auto& w : loaded.warnings)
            ADD_FAILURE() << "warning: " << w;
    }
};

TEST_F(ArtLibraryTest, TheCheckerFindsNothingBroken) {
    const auto report = AssetLibrary::check(library());
    for (const auto& e : report.errors)
        ADD_FAILURE() << e;
}

TEST_F(ArtLibraryTest, TheCarClipShowsOneModelAFrameEachWithItsWheelsOnTheGround) {
    auto pet = library().make<rt::MovieClip>("pet");
    ASSERT_TRUE(pet);
    stage().addChild(pet);
    ASSERT_EQ(pet->totalFrames(), 10);
    // Frames count from 1. The car is looked up again after each gotoAndStop, so the checks apply
    // to the model on that frame.
    for (int model = 1; model <= 10; ++model) {
        pet->gotoAndStop(model);
        auto* car = pet->getChildByNameAs<rt::MovieClip>("car");
        ASSERT_NE(car, nullptr) << "model " << model;
        ASSERT_NE(car->getChildByName("paint"), nullptr) << "model " << model;
        // Both bounds are measured in the pet clip's coordinates, so any scale or offset on the
        // car is included. A wheel's bottom edge may lie from 102 to 114.
        const rt::Rectangle bounds = car->getBounds(pet.get());
        EXPECT_GT(bounds.width, 300) << "big enough for a child to see, model " << model;
        EXPECT_NEAR(car->getChildByName("wheel1")->getBounds(pet.get()).bottom(), 108, 6)
            << "wheels stand on the shadow, model " << model;
    }
}

} // namespace
