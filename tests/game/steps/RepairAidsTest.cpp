// The swipe aid and the wipe aid on small art of their own, driven by pointer input on the stage.

#include "game/webgame/commonLink/component/OverBox.h"
#include "game/webgame/gameHelp/MoveOverHelp.h"
#include "game/webgame/utils/MoveHelp.h"
#include "tests/game/support/GameFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace game {
namespace {

// The directions are bit flags, so a diagonal is two of them joined, such as UP | LEFT.
constexpr int UP = MoveHelp::DIR_UP, DOWN = MoveHelp::DIR_DOWN, LEFT = MoveHelp::DIR_LEFT,
              RIGHT = MoveHelp::DIR_RIGHT;

// The angles run from 0 at the left over 90 at the top to 180 at the right, with negative values
// below. Each sector is 45 degrees wide, so left reaches from -22 up to but not including 23. The
// right sector crosses the seam, which is why 180 and -180 must give the same answer.
TEST(MoveHelpTest, EachAngleFallsInOneOfEightSectorsThatIncludeTheirLowerBound) {
    struct Case {
        double degrees;
        int directions;
    };
    const Case cases[] = {
        {-22, LEFT},  {0, LEFT},      {22.99, LEFT},      {23, UP | LEFT},       {67.99, UP | LEFT},
        {68, UP},     {112.99, UP},   {113, UP | RIGHT},  {157.99, UP | RIGHT},  {158, RIGHT},
        {180, RIGHT}, {-180, RIGHT},  {-157.01, RIGHT},   {-157, DOWN | RIGHT},  {-112.01, DOWN | RIGHT},
        {-112, DOWN}, {-67.01, DOWN}, {-67, DOWN | LEFT}, {-22.01, DOWN | LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveHelp::classify(c.degrees), c.directions) << c.degrees;
}

// Holds one aid and one empty clip on the stage, and counts the CHANGE events the aid sends. A
// test calls setData to start the watching and moveAt to make the swipes.
class SwipeTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> clip = std::make_shared<rt::MovieClip>();
    std::shared_ptr<MoveHelp> help = std::make_shared<MoveHelp>();
    int changes = 0;

    void SetUp() override {
        GameTest::SetUp();
        stage().addChild(clip);
        help->addEventListener(rt::Event::CHANGE, [this](rt::Event&) { ++changes; });
    }
    /// A move of `length` pixels at `degrees` (0 to the left, 90 up), from where the pointer is.
    void moveAt(double degrees, double length) {
        const double a = degrees * std::numbers::pi / 180;
        const rt::Point p = stage().pointer();
        // Both parts are subtracted because the angle starts at the left and y grows downwards on
        // the stage. From (640, 100), 40 pixels at -90 degrees end at (640, 140), and at 90
        // degrees at (640, 60).
        stage().pointerMove({p.x - length * std::cos(a), p.y - length * std::sin(a)});
    }
};

TEST_F(SwipeTest, AMoveCountsWhenItCoversMoreThanSixteenPixelsInAnAcceptedDirection) {
    struct Case {
        int accepted;
        double degrees;
        double length;
        bool counts;
    };
    // The length must exceed 16, so 16 fails and 16.01 counts. For the direction one shared flag
    // is enough: -156.5 lies in the down-right sector and passes for DOWN, while -157.5 is plain
    // right and fails. A long move doesn't make up for a wrong direction, as the 300 pixel rows
    // show.
    const Case cases[] = {
        {DOWN, -90, 16, false},      {DOWN, -90, 16.01, true}, {DOWN, -156.5, 30, true},
        {DOWN, -157.5, 30, false},   {DOWN, -22.5, 30, true},  {DOWN, -21.5, 30, false},
        {UP, 140, 30, true},         {UP, 158.5, 30, false},   {UP, 23.5, 30, true},
        {UP, 22.5, 30, false},       {UP, 0, 300, false},      {UP, 180, 300, false},
        {LEFT | RIGHT, 0, 30, true}, {DOWN, 90, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, " << c.length << " pixels");
        // The pointer returns to the middle before the aid listens, so the jump back is not taken
        // for a swipe.
        stage().pointerMove({640, 384});
        changes = 0;
        help->setData(*clip, c.accepted, SwipePress::Without);
        moveAt(c.degrees, c.length);
        EXPECT_EQ(changes, c.counts ? 1 : 0);
        help->dispose();
    }
}

TEST_F(SwipeTest, SlowMovesNeverFireAndEachQuickMoveFiresOnItsOwn) {
    // Set playing first, so that the stop made by setData can be seen.
    clip->play();
    stage().pointerMove({640, 100});
    help->setData(*clip, DOWN, SwipePress::Without);
    EXPECT_FALSE(clip->isPlaying()) << "the clip waits while the aid does";
    // Distance is measured from one pointer move to the next and not added up. Twenty moves of 15
    // therefore stay below the limit although they cover 300 pixels together.
    for (int i = 0; i < 20; ++i)
        moveAt(-90, 15);
    EXPECT_EQ(changes, 0) << "300 pixels down, 15 at a time";
    moveAt(-90, 40);
    moveAt(-90, 40);
    EXPECT_EQ(changes, 2);
    help->dispose();
    moveAt(-90, 40);
    EXPECT_EQ(changes, 2) << "disposed, it hears nothing";
}

TEST_F(SwipeTest, WithPressOnlyMovesBetweenAPressAndItsReleaseCount) {
    stage().pointerMove({640, 100});
    help->setData(*clip, DOWN, SwipePress::With);
    moveAt(-90, 40);
    EXPECT_EQ(changes, 0) << "no press yet";
    stage().pointerDown(stage().pointer());
    moveAt(-90, 40);
    EXPECT_EQ(changes, 1);
    stage().pointerUp(stage().pointer());
    moveAt(-90, 40);
    EXPECT_EQ(changes, 1) << "released";
    // The pointer goes back up while no button is held. The last move heard ended at y 180, so
    // measured from there the coming move to y 117 would go up 63 pixels and fail. It counts
    // because it is measured from the press at y 100.
    stage().pointerMove({640, 100});
    stage().pointerDown(stage().pointer());
    moveAt(-90, 17);
    EXPECT_EQ(changes, 2) << "tracking starts again from the new press";
}

/// A container "car" at (100, 50), scale 2, with a target layer "top", a zone container "box"
/// holding `zones` zones 20 wide in a row (centred on (10 + 30 k, 10)) and a tool "hands".
class WipeTest : public testing::GameTest {
protected:
    std::shared_ptr<rt::MovieClip> car;
    std::shared_ptr<MoveOverHelp> help;
    int changes = 0;
    int done = 0;

    void SetUp() override {
        GameTest::SetUp();
        // The class has to be known before build makes a "Zone", whose art names OverBox as its
        // class.
        library().registerClass<OverBox>("OverBox");
        auto zone = std::make_shared<rt::Graphics>();
        zone->beginFill(0x00FF00);
        // Drawn around its own origin, so a zone's position is its centre.
        zone->drawRect(-10, -10, 20, 20);
        zone->endFill();
        library().addShape("zoneArt", zone);
        library().addClip("Zone", timeline(1, {layer({span("zoneArt", "", 1, 1)})}), "OverBox");
        library().addClip("Top", timeline(1, {layer({span("square", "", 1, 1)})}));
        library().addClip("Hands", timeline(1, {layer({span("square", "", 1, 1)})}));
        library().addClip("Box", timeline(1, {}));
    }
    void build(int zones) {
        // A test may build several cars in turn; the old one leaves the stage first so that it
        // can't lie under the pointer as well.
        if (car)
            stage().removeChild(car.get());
        car = std::make_shared<rt::MovieClip>();
        car->setPosition(100, 50);
        car->setScale(2);
        // The order gives the stacking: the tool is added last and so is the topmost child until
        // setData adds the mask.
        for (const char* part : {"Top", "Box", "Hands"}) {
            auto child = library().make<rt::MovieClip>(part);
            child->setName(part == std::string("Top") ? "top" : part == std::string("Box") ? "box" : "hands");
            car->addChild(child);
        }
        auto* box = car->getChildByNameAs<rt::MovieClip>("box");
        for (int k = 0; k < zones; ++k) {
            auto z = library().make<rt::MovieClip>("Zone");
            z->setName("z" + std::to_string(k));
            z->setPosition(10 + 30 * k, 10);
            box->addChild(z);
        }
        stage().addChild(car);
        // A new aid for each car, which is why its CHANGE listener is added again below.
        help = std::make_shared<MoveOverHelp>();
        changes = done = 0;
        help->addEventListener(rt::Event::CHANGE, [this](rt::Event&) { ++changes; });
    }
    /// The pointer over zone k of the car, `dx` car units right of its centre.
    void overZone(int k, double dx = 0) { stage().pointerMove(car->localToGlobal({10 + 30.0 * k + dx, 10})); }
    rt::DisplayObject& top() { return *car->getChildByName("top"); }
};

TEST_F(WipeTest, TheWipeIsDoneOnceAtMostFivePercentOfTheZonesAreLeft) {
    struct Case {
        int zones;
        int wipedWhenDone;
    };
    // Five percent of 10 zones is half a zone, so none may be left; of 20 it is one, so 19 wipes
    // do; of 40 it is two, so 38 do.
    for (const Case c : {Case{10, 10}, Case{20, 19}, Case{40, 38}}) {
        SCOPED_TRACE(c.zones);
        build(c.zones);
        help->setData(*car, "top", "box", "hands", [this] { ++done; });
        EXPECT_EQ(help->total(), c.zones);
        for (int k = 0; k < c.wipedWhenDone; ++k) {
            // Checked before each wipe, so a callback that came one zone early would fail here.
            EXPECT_EQ(done, 0) << k << " wiped";
            overZone(k);
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(changes, c.wipedWhenDone);
        EXPECT_EQ(help->getBoxLen(), c.zones - c.wipedWhenDone);
        EXPECT_FALSE(top().mask()) << "the whole layer shows";
        EXPECT_EQ(car->getChildIndex(car->getChildByName("hands")), car->numChildren() - 1)
            << "the mask sprite is gone from the container";
        // With 20 and 40 zones this last one was never wiped, so a count that stays put shows that
        // the aid has stopped listening.
        overZone(c.zones - 1);
        EXPECT_EQ(changes, c.wipedWhenDone) << "done, it watches no more";
    }
}

TEST_F(WipeTest, EachWipedZoneOpensACircleOnItsOwnCentreWithTheRadiusOfTheMoment) {
    // Five percent of four zones is less than one, so the aid keeps working until all four are
    // wiped.
    build(4);
    help->setData(*car, "top", "box", "hands", nullptr);
    ASSERT_TRUE(top().mask());
    const auto& mask = top().mask();
    EXPECT_EQ(car->getChildIndex(mask.get()), car->numChildren() - 1) << "the mask goes on top";
    EXPECT_FALSE(mask->localBounds()) << "nothing shows at first";
    EXPECT_FALSE(stage().pointerVisible()) << "the tool stands in for the pointer";

    stage().pointerMove({1000, 700}); // off the car
    EXPECT_EQ(changes, 0);
    // The pointer is at x 47 of the car, inside zone 1, which reaches from 30 to 50. The circle is
    // still expected at x 40, the zone's centre.
    overZone(1, 7); // inside zone 1, off its centre
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(car->getChildByNameAs<rt::MovieClip>("box")->getChildByName("z1")->visible());
    auto first = mask->localBounds();
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->centre().x, 40);
    EXPECT_DOUBLE_EQ(first->centre().y, 10);
    // The mask is a child of the car, so its bounds are in car units and the scale of 2 doesn't
    // enter.
    EXPECT_DOUBLE_EQ(first->width, 2 * MoveOverHelp::DEFAULT_RADIUS);

    help->setRadius(20);
    overZone(3);
    const auto both = mask->localBounds();
    ASSERT_TRUE(both);
    // Zone 3 has its centre at 10 + 3 * 30 = 100, so a radius of 20 puts the right edge at 120.
    EXPECT_DOUBLE_EQ(both->right(), 100 + 20) << "the second circle has the new radius";
    overZone(1);
    EXPECT_EQ(changes, 2) << "a zone is wiped once";

    // Stopped beforehand, so that playing afterwards can only come from the end of the wipe. Zones
    // 0 and 2 are the two still left.
    car->stop();
    overZone(0);
    overZone(2);
    EXPECT_TRUE(car->isPlaying()) << "without a callback the container plays on";
    EXPECT_TRUE(stage().pointerVisible());
}

} // namespace
} // namespace game
