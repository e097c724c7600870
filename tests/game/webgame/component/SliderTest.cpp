/*
 * Works a slider with a simulated pointer and checks that three things agree: its value, the place
 * of the thumb and the scaled index on the track, and the events sent along the way. One listener
 * on the three event types records them in order, and helpers turn a share of the track's length
 * into stage points. A drag has to begin on the thumb and follows the pointer anywhere on the
 * stage until release. Setting values or bounds from code moves the same parts but sends nothing.
 */
#include "game/webgame/component/Slider.h"

#include "game/webgame/component/InteractionInputType.h"
#include "game/webgame/component/SliderEvent.h"
#include "game/webgame/component/SliderEventClickTarget.h"
#include "runtime/assets/AssetLibrary.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// What a listener heard: the event name and the value it carried.
struct Heard {
    std::string type;
    double value = 0;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Lets a failed comparison print the event name and value instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.type << " " << h.value;
}

/// The game's slider art (track, index and thumb are shapes) made as a `Slider`, at (100, 200)
/// on the stage, with every event it sends written down.
class SliderTest : public rt::testing::RuntimeTest {
protected:
    std::shared_ptr<Slider> slider;
    std::vector<Heard> heard;
    // Whole copies of the events, for the fields that Heard leaves out, such as the click target
    // and key code.
    std::vector<SliderEvent> events;

    void SetUp() override {
        ASSERT_TRUE(rt::assets::AssetLibrary::loadArt(SUDSWORTH_ART_DIR, library()).ok());
        // Takes the timeline loaded from the art and adds it again under a second name bound to
        // the class, so that make returns a Slider.
        library().addClip("Slider", library().clips().at("slider").timeline, "Slider");
        library().registerClass<Slider>("Slider");
        slider = make();
    }

    std::shared_ptr<Slider> make() {
        auto made = library().make<Slider>("Slider");
        made->setPosition(100, 200);
        stage().addChild(made);
        for (const char* type : {SliderEvent::CHANGE, SliderEvent::THUMB_DRAG, SliderEvent::THUMB_RELEASE}) {
            made->addEventListener(type, [this](rt::Event& e) {
                // The cast to a reference throws if an event of another class arrives under one of
                // these names, so a wrong type cannot pass quietly.
                const auto& event = dynamic_cast<const SliderEvent&>(e);
                heard.push_back({event.type(), event.value});
                events.push_back(event);
            });
        }
        return made;
    }

    rt::DisplayObject& track() const { return *slider->getChildByName("track"); }
    rt::DisplayObject& thumb() const { return *slider->getChildByName("thumb"); }
    rt::DisplayObject& index() const { return *slider->getChildByName("index"); }
    double trackWidth() const { return track().width(); }

    /// The stage point at `share` of the track's length.
    rt::Point at(double share) const { return track().localToGlobal({share * trackWidth(), 0}); }
    rt::Point thumbCentre() const { return thumb().localToGlobal({0, 0}); }

    void press(rt::Point p) {
        // Moves there before pressing, so the press starts with the pointer already over its
        // target.
        stage().pointerMove(p);
        stage().pointerDown(p);
    }
    /// Takes the thumb from where it is to `share` of the track and lets go there.
    void dragTo(double share) {
        press(thumbCentre());
        stage().pointerMove(at(share));
        stage().pointerUp(at(share));
    }
    void useVolumeRange() {
        slider->setMaximum(1);
        slider->setMinimum(0);
        // The step has to be set before the value. With the starting step of 1, a value of 0.5
        // would be snapped up to 1.
        slider->setSnapInterval(0.05);
        slider->setValue(0.5);
    }
};

TEST_F(SliderTest, ItStartsAtFiftyOfZeroToAHundredWithTheThumbHalfWay) {
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->snapInterval(), 1);
    EXPECT_DOUBLE_EQ(thumb().x(), trackWidth() / 2);
    EXPECT_DOUBLE_EQ(index().scaleX(), 0.5);
    EXPECT_TRUE(slider->buttonMode()) << "the hand shows over its shapes";
}

TEST_F(SliderTest, DraggingSnapsToTheStepAndStopsAtTheEnds) {
    struct Case {
        double share;
        double value;
    };
    // With a step of 0.05, 0.537 is 10.74 steps and goes to 11, or 0.55, while 0.512 is 10.24
    // steps and goes to 10, or 0.5. Shares of -0.4 and 1.6 lie beyond the track and stop at 0 and
    // 1. Each drag starts where the last one left the thumb.
    const Case cases[] = {{0.537, 0.55}, {0.512, 0.5}, {0.975, 1}, {0.1, 0.1}, {-0.4, 0}, {1.6, 1}, {0.0, 0}};
    useVolumeRange();
    for (const auto& c : cases) {
        SCOPED_TRACE("to " + std::to_string(c.share));
        dragTo(c.share);
        EXPECT_NEAR(slider->value(), c.value, 1e-12);
        EXPECT_NEAR(thumb().x(), trackWidth() * c.value, 1e-9);
        EXPECT_NEAR(index().scaleX(), c.value, 1e-12);
    }
}

TEST_F(SliderTest, DraggingReportsChangesMovesAndTheRelease) {
    useVolumeRange();
    press(thumbCentre());
    EXPECT_TRUE(heard.empty()) << "a press alone sends nothing";

    stage().pointerMove(at(0.537));
    // A change is announced before the drag that caused it. The next move snaps to the same 0.55
    // and so reports the drag alone.
    EXPECT_EQ(heard, (std::vector<Heard>{{"change", 0.55}, {"thumbDrag", 0.55}}));
    heard.clear();
    stage().pointerMove(at(0.54)); // still 0.55
    EXPECT_EQ(heard, (std::vector<Heard>{{"thumbDrag", 0.55}}));
    heard.clear();
    stage().pointerMove({900, 700}); // off the slider altogether
    EXPECT_EQ(heard, (std::vector<Heard>{{"change", 1}, {"thumbDrag", 1}}));
    heard.clear();

    stage().pointerUp({900, 700});
    // On release the order turns round: thumbRelease comes first, then a change that is sent even
    // though the value is already 1.
    EXPECT_EQ(heard, (std::vector<Heard>{{"thumbRelease", 1}, {"change", 1}}));
    heard.clear();
    stage().pointerMove(at(0.2));
    EXPECT_TRUE(heard.empty()) << "released, moves are no longer heard";

    for (const auto& event : events) {
        EXPECT_EQ(event.clickTarget, SliderEventClickTarget::THUMB);
        EXPECT_EQ(event.triggerEvent, InteractionInputType::MOUSE);
        EXPECT_EQ(event.keyCode, 0);
        EXPECT_FALSE(event.bubbles());
    }
}

TEST_F(SliderTest, AReleaseWithoutMovingReportsTheUnchangedValue) {
    useVolumeRange();
    press(thumbCentre());
    stage().pointerUp(thumbCentre());
    EXPECT_EQ(heard, (std::vector<Heard>{{"thumbRelease", 0.5}, {"change", 0.5}}));
}

TEST_F(SliderTest, APressOnTheTrackAwayFromTheThumbDoesNotDrag) {
    useVolumeRange();
    // The thumb stands at 0.5, so a press at 0.05 meets only the track, and the moves after it
    // must be ignored.
    press(at(0.05));
    stage().pointerMove(at(0.9));
    stage().pointerUp(at(0.9));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(slider->value(), 0.5);
}

TEST_F(SliderTest, LiveDraggingOffReportsOnlyOnRelease) {
    useVolumeRange();
    slider->setLiveDragging(false);
    dragTo(0.8);
    // The value already follows the thumb while it is dragged, as the 0.8 in thumbDrag shows; only
    // the change event is held back until the release.
    EXPECT_EQ(heard, (std::vector<Heard>{{"thumbDrag", 0.8}, {"thumbRelease", 0.8}, {"change", 0.8}}));
}

TEST_F(SliderTest, SettingTheValueFromCodeMovesTheThumbAndSendsNothing) {
    useVolumeRange();
    // 0.26 is 5.2 steps of 0.05, which snaps to 5 steps, or 0.25.
    slider->setValue(0.26);
    EXPECT_NEAR(slider->value(), 0.25, 1e-12);
    EXPECT_NEAR(thumb().x(), trackWidth() * 0.25, 1e-9);
    // A value that is not a number is refused and logged, and the slider keeps the 0.25 it had.
    slider->setValue(std::nan(""));
    EXPECT_NEAR(slider->value(), 0.25, 1e-12);
    EXPECT_TRUE(log.contains("is not a number"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, TheBoundsPullTheValueInWithoutAnEvent) {
    slider->setMaximum(30);
    EXPECT_EQ(slider->value(), 30);
    EXPECT_DOUBLE_EQ(thumb().x(), trackWidth());
    // The new minimum is above the maximum of 30 set before, and the value still follows it up to
    // 40.
    slider->setMinimum(40);
    EXPECT_EQ(slider->value(), 40);
    slider->setMinimum(0);
    slider->setMaximum(80);
    EXPECT_EQ(slider->value(), 40) << "widening keeps the value";
    // 40 out of a range from 0 to 80 is half, so the thumb moves although the value did not.
    EXPECT_DOUBLE_EQ(thumb().x(), trackWidth() / 2);
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 80);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, EqualBoundsPutTheThumbAtTheStart) {
    // With both bounds at 0 the range has no length, so the thumb's share cannot be worked out by
    // division and is taken as 0.
    slider->setMaximum(0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(thumb().x(), 0);
    dragTo(0.7);
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, ASliderTakenOffTheStageStaysInert) {
    useVolumeRange();
    stage().removeChild(slider.get());
    // Leaving the stage ends the slider's listening for good; adding it back does not start it
    // again, so a screen needs a new slider.
    stage().addChild(slider);
    dragTo(0.9);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(slider->value(), 0.5);
}

TEST_F(SliderTest, ASliderTakenAwayWhileHeldLetsGo) {
    useVolumeRange();
    press(thumbCentre());
    // Disposing in the middle of a drag also has to drop the move and release handling, or the
    // later pointer calls would still change the value.
    slider->dispose();
    stage().pointerMove(at(0.9));
    stage().pointerUp(at(0.9));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(slider->value(), 0.5);
    slider->dispose(); // again: harmless
}

TEST(SliderSnap, SnapsToTheIntervalsDecimalsWithHalvesUpward) {
    struct Case {
        double interval, value, snapped;
    };
    // Halves go toward the larger number, so 2.5 becomes 3 but -2.5 becomes -2. A step of 0 acts
    // like whole numbers: 37.4 gives 37 and 37.5 gives 38. In steps of 2.5, 7.3 is 2.92 steps and
    // lands on 7.5.
    const Case cases[] = {
        {0.05, 0.537, 0.55}, {0.05, 0.512, 0.5}, {0.25, 0.3, 0.25}, {2.5, 7.3, 7.5}, {10, 44, 40},
        {10, 45, 50},        {1, 2.5, 3},        {1, -2.5, -2},     {0, 37.4, 37},   {0, 37.5, 38},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Slider::snap(c.value, c.interval), c.snapped, 1e-12) << c.value << " by " << c.interval;
}

TEST(SliderEventText, NamesEveryFieldAndCopiesThemAll) {
    SliderEvent event(SliderEvent::CHANGE, 0.55, SliderEventClickTarget::THUMB, InteractionInputType::MOUSE);
    EXPECT_EQ(event.toString(),
              "[SliderEvent type=\"change\" value=0.55 bubbles=false cancelable=false keyCode=0 "
              "triggerEvent=\"mouse\" clickTarget=\"thumb\"]");
    const auto copy = event.clone();
    EXPECT_EQ(copy->toString(), event.toString());
}

/// A slider whose track and thumb are clips, which take the pointer themselves.
class SliderOfClipsTest : public rt::testing::RuntimeTest {};

TEST_F(SliderOfClipsTest, TheThumbClipTakesThePressAndTheTrackClipStaysOutOfTheWay) {
    library().addShape("bar", squareArt(200));
    library().addShape("knob", squareArt(20));
    auto part = [&](const char* name, const char* shape) {
        auto t = std::make_shared<rt::Timeline>();
        rt::Layer layer;
        layer.spans.push_back(span(shape, "", 1, 1));
        t->layers.push_back(layer);
        library().addClip(name, t);
    };
    part("barClip", "bar");
    part("knobClip", "knob");
    auto t = std::make_shared<rt::Timeline>();
    // There is no "index" part here, so the slider has to work with a track and thumb alone.
    for (const auto& [symbol, name] : {std::pair{"barClip", "track"}, std::pair{"knobClip", "thumb"}}) {
        rt::Layer layer;
        layer.spans.push_back(span(symbol, name, 1, 1));
        t->layers.push_back(layer);
    }
    library().addClip("Slider", t, "Slider");
    library().registerClass<Slider>("Slider");
    auto slider = library().make<Slider>("Slider");
    stage().addChild(slider);

    auto* track = slider->getChildByNameAs<rt::MovieClip>("track");
    auto* thumb = slider->getChildByNameAs<rt::MovieClip>("thumb");
    // A track clip that took the pointer could catch presses meant for the thumb.
    EXPECT_FALSE(track->mouseEnabled());
    EXPECT_TRUE(thumb->buttonMode());
    // The starting value of 50 out of 100 puts the thumb halfway along the 200 px track.
    EXPECT_EQ(thumb->x(), 100);

    stage().pointerDown({110, 10});
    stage().pointerMove({50, 10});
    stage().pointerUp({50, 10});
    // The thumb is held 10 px right of its origin, yet its origin ends at the pointer's 50, so the
    // grip offset is not kept. 50 of 200 px is a quarter of the range, or 25.
    EXPECT_EQ(slider->value(), 25);
    EXPECT_EQ(thumb->x(), 50);
}

} // namespace
} // namespace game
