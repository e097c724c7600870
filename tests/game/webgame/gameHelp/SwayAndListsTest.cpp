/*
 * Covers the sway of a held clip and the small list helpers. The sway is tested from the bottom
 * up: speed to angle, then one step of the spring for each set of coefficients, then the shared
 * ShakeHelp moving real clips frame by frame. The list tests fix the random source to make the
 * picks predictable. The held clip and the random source are shared state, so both are reset after
 * each test.
 */
#include "game/webgame/gameHelp/ArrayUtils.h"
#include "game/webgame/gameHelp/PendulumSway.h"
#include "game/webgame/gameHelp/ShakeHelp.h"
#include "tests/support/RuntimeFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game {
namespace {

class SwayAndListsTest : public rt::testing::RuntimeTest {
protected:
    void TearDown() override {
        ShakeHelp::getInstance().setShakeData(nullptr);
        MathUtils::setRandom({});
    }
};

TEST_F(SwayAndListsTest, TheSpeedTiltsTheClipAsTheDisplayShowsIt) {
    struct Case {
        double velocity;
        double rotation;
    };
    // The expected angles follow arctan(velocity / 35): 35 gives 45 degrees, and even 1e9 only
    // comes close to 90, so no speed turns the clip over. The angle is read back from a sprite
    // because that is the form in which the display reports it.
    for (const Case c : {Case{0, 0}, Case{35, 45}, Case{-35, -45}, Case{1e9, 90}, Case{-1e9, -90}}) {
        SCOPED_TRACE(c.velocity);
        rt::Sprite clip;
        clip.setRotation(PendulumSway::rotationFor(c.velocity));
        EXPECT_NEAR(clip.rotation(), c.rotation, 1e-3);
    }
}

TEST_F(SwayAndListsTest, EachUserRunsItsOwnCoefficientsAndPasses) {
    struct Case {
        const char* user;
        PendulumSway::Coefficients coefficients;
        double velocity;
        double anchor;
    };
    // From rest at 0, one frame with the object at x = 10.
    for (const Case& c :
         {Case{"shake", PendulumSway::SHAKE, 8, 8}, Case{"towel", PendulumSway::TOWEL, 1.3, 2.3},
          Case{"decoration", PendulumSway::DECORATION, 6, 6}}) {
        SCOPED_TRACE(c.user);
        PendulumSway sway(c.coefficients);
        sway.step(10);
        EXPECT_DOUBLE_EQ(sway.velocity(), c.velocity);
        EXPECT_DOUBLE_EQ(sway.anchor(), c.anchor);
    }
}

TEST_F(SwayAndListsTest, TheHeldClipSwaysOnlyOnAStageAndTheNextOneInheritsTheSpeed) {
    auto& shake = ShakeHelp::getInstance();
    auto offStage = box(0, 0, 10);
    offStage->setRotation(12);
    shake.setShakeData(offStage.get());
    // Moved far enough to cause a clear tilt if the clip were on a stage.
    offStage->setX(300);
    runFrames(2);
    EXPECT_DOUBLE_EQ(offStage->rotation(), 12) << "not on a stage";

    auto first = box(0, 0, 10);
    stage().addChild(first);
    shake.setShakeData(first.get());
    EXPECT_DOUBLE_EQ(offStage->rotation(), 0) << "released back upright";
    runFrames(40); // at rest: the speed left by earlier holds dies down
    EXPECT_NEAR(first->rotation(), 0, 1e-3);
    first->setX(200);
    runFrames(1);
    EXPECT_GT(first->rotation(), 0) << "moving right tilts clockwise";
    // Read before the switch, to predict the first frame of the next clip.
    const double carried = shake.velocity();

    auto second = box(0, 0, 10);
    second->setRotation(5);
    stage().addChild(second);
    shake.setShakeData(second.get());
    EXPECT_DOUBLE_EQ(first->rotation(), 0);
    runFrames(1);
    rt::Sprite expected;
    // The second clip has not moved, so nothing pulls on it and the inherited speed only dies down
    // by the factor 0.4: a carried speed of 160 would become 64.
    expected.setRotation(PendulumSway::rotationFor(carried * 0.4));
    EXPECT_NEAR(second->rotation(), expected.rotation(), 1e-9) << "the speed was not reset";

    const double tilt = second->rotation();
    shake.stop();
    // A large jump after stop, to show that the clip is no longer followed.
    second->setX(-400);
    runFrames(2);
    EXPECT_DOUBLE_EQ(second->rotation(), tilt) << "stop keeps the tilt and releases";
    EXPECT_EQ(shake.clip(), nullptr);
}

TEST_F(SwayAndListsTest, RandomPicksTakeFromTheListAndNeverMoreThanItHolds) {
    using List = std::vector<std::string>;
    const List abc{"a", "b", "c"};
    for (const double r : {0.0, 0.5, 0.999}) {
        SCOPED_TRACE(r);
        MathUtils::setRandom([r] { return r; });
        List list = abc;
        auto picked = ArrayUtils::getRandomList(list, 2);
        ASSERT_TRUE(picked);
        // The order of the picks depends on the random value, so they are sorted before comparing.
        std::sort(picked->begin(), picked->end());
        EXPECT_EQ(*picked, (List{"a", "b"})) << "the last element is never drawn";
        // Picked elements are taken out of the list passed in, which is why each pass starts from
        // a fresh copy.
        EXPECT_EQ(list, List{"c"});
    }

    List list = abc;
    // Asking for exactly as many as there are returns the whole list in its order and removes
    // nothing; asking for one more returns no list, writes to the log and leaves the input alone.
    EXPECT_EQ(ArrayUtils::getRandomList(list, 3), abc);
    EXPECT_EQ(list, abc) << "a full pick copies";
    EXPECT_EQ(ArrayUtils::getRandomList(list, 4), std::nullopt);
    EXPECT_TRUE(log.contains("不能超出范围"));
    EXPECT_EQ(list, abc);
}

TEST_F(SwayAndListsTest, DeleteItemTakesTheFirstMatchOrNothing) {
    std::vector<std::string> list{"r_1", "r_2", "r_1"};
    EXPECT_EQ(ArrayUtils::deleteItem(list, "r_9"), std::nullopt);
    EXPECT_EQ(list.size(), 3u);
    // Only the first match goes, and it comes back in a list of its own; the later "r_1" stays.
    EXPECT_EQ(ArrayUtils::deleteItem(list, "r_1"), std::vector<std::string>{"r_1"});
    EXPECT_EQ(list, (std::vector<std::string>{"r_2", "r_1"}));
    // Counted in the shortened list, where "r_2" is at 0.
    EXPECT_EQ(ArrayUtils::getIndex(list, "r_1"), 1);
    EXPECT_EQ(ArrayUtils::container(list, "r_3"), -1);
}

} // namespace
} // namespace game
