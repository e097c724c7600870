// The shared controls, the volume slider and the music button of root frames 2 to 14, at every
// stop of the whole game and at every volume: whole, within reach, apart, and over nothing a child
// must touch. What is under a finger is asked of the stage's own hit test, with the real art.

#include "game/webgame/component/Slider.h"
#include "game/webgame/gameHelp/MathUtils.h"
#include "tests/game/app/PlayScripts.h"
#include "tests/game/support/RealGameFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <string_view>

namespace game {
namespace {

/// A place where the game waits for the child, by the picture the whole game's script takes there.
struct Stop {
    std::string_view picture;
    int frame;
};

const Stop kStops[] = {
    {"title.png", 2},
    {"choice-start.png", 3},
    {"choice.png", 3},
    {"junk-start.png", 4},
    {"junk-tip.png", 4},
    {"junk-middle.png", 4},
    {"junk-done.png", 4},
    {"foam-start.png", 5},
    {"foam-middle.png", 5},
    {"foam-done.png", 5},
    {"rinse-start.png", 6},
    {"rinse-middle.png", 6},
    {"rinse-done.png", 6},
    {"dry-start.png", 7},
    {"dry-middle.png", 7},
    {"dry-done.png", 7},
    {"tyre-start.png", 8},
    {"tyre-middle.png", 8},
    {"tyre-done.png", 8},
    {"polish-start.png", 9},
    {"polish-middle.png", 9},
    {"polish-done.png", 9},
    {"springs-start.png", 10},
    {"springs-middle.png", 10},
    {"springs-done.png", 10},
    {"road-countdown.png", 11}, // the first tip
    {"road-tip2.png", 11},
    {"road-crash.png", 11},
    {"road-obstacles.png", 11},
    {"road-end.png", 11},
    {"colour-start.png", 12},
    {"colour-middle.png", 12},
    {"colour-done.png", 12},
    {"decorate-start.png", 13},
    {"decorate-last-page.png", 13},
    {"decorate-stickers.png", 13},
    {"decorate-tools.png", 13},
    {"decorate-reset.png", 13},
    {"decorate-done.png", 13},
    {"finale.png", 14},
};
constexpr double kVolumes[] = {0, 0.25, 0.5, 1};

constexpr double kStageWidth = 1280;
constexpr double kStageHeight = 768;
/// Targets for small fingers: this big, and this far from the stage's edge.
constexpr double kTargetSize = 100;
constexpr double kEdgeMargin = 40;

/// The object's name, or the class of an unnamed clip ("TipBar").
std::string nameOf(const rt::DisplayObject& object) {
    if (!object.name().empty())
        return object.name();
    const auto* clip = dynamic_cast<const rt::MovieClip*>(&object);
    return clip && !clip->className().empty() ? clip->className() : "(unnamed)";
}

/// The dotted path of names from the root down to `object` ("slider", "stepMC.title").
std::string pathOf(const rt::DisplayObject* object, const rt::DisplayObject& root) {
    if (!object)
        return "nothing";
    std::string path;
    for (const rt::DisplayObject* o = object; o && o != &root; o = o->parent())
        path = nameOf(*o) + (path.empty() ? "" : "." + path);
    return object == &root ? "the root" : path;
}

/// Whether `object` shows anything at the stage point `p`: shown, not see-through, not cut away.
bool drawsAt(const rt::DisplayObject& object, rt::Point p) {
    if (!object.visible() || object.alpha() <= 0 || object.isMask() || !object.maskAllows(p))
        return false;
    if (object.hitTestContent(object.globalToLocal(p)))
        return true;
    const auto* container = object.asContainer();
    return container &&
           std::ranges::any_of(container->children(), [p](const auto& child) { return drawsAt(*child, p); });
}

/// What is drawn over `object` at `p`: a later sibling of it or of one of its parents, or null.
const rt::DisplayObject* drawnOver(const rt::DisplayObject& object, rt::Point p) {
    for (const rt::DisplayObject* o = &object; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        auto it = std::ranges::find_if(siblings, [o](const auto& s) { return s.get() == o; });
        for (++it; it != siblings.end(); ++it) {
            if (drawsAt(**it, p))
                return it->get();
        }
    }
    return nullptr;
}

/// The points of `object`'s drawing, every 4 units, and the centre of its bounds.
std::vector<rt::Point> drawnPoints(const rt::DisplayObject& object) {
    const rt::Rectangle box = object.getBounds(nullptr);
    std::vector<rt::Point> points{box.centre()};
    for (double y = box.y; y <= box.y + box.height; y += 4) {
        for (double x = box.x; x <= box.x + box.width; x += 4) {
            if (object.hitTestPoint(x, y, true))
                points.push_back({x, y});
        }
    }
    return points;
}

class SharedControlsTest : public testing::RealGameTest, public ::testing::WithParamInterface<int> {
protected:
    std::map<std::string, int, std::less<>> checked; ///< stop → the frame it was checked on

    void SetUp() override {
        RealGameTest::SetUp();
        MathUtils::setSeed(MathUtils::REPEATABLE_SEED); // the drives of the script meet their road
    }
    void TearDown() override {
        MathUtils::setRandom({});
        RealGameTest::TearDown();
    }

    Slider& slider() const { return *root->getChildByNameAs<Slider>("slider"); }
    rt::DisplayObject& music() const { return *root->getChildByName("btnMusic"); }
    rt::DisplayObject& knob() const { return *slider().getChildByName("thumb"); }

    /// Where a finger on the drawing `part` does not reach `control`, or where something is drawn
    /// over `part`: the first few such points, with what is there instead.
    std::vector<std::string> notWhole(const rt::DisplayObject& part, const rt::DisplayObject& control) {
        std::vector<std::string> faults;
        for (const rt::Point p : drawnPoints(part)) {
            const rt::DisplayObject* under = stage().objectUnder(p);
            const rt::DisplayObject* over = drawnOver(part, p);
            if (faults.size() < 3 && (over || under != &control))
                faults.push_back(describe(p) + " " +
                                 (over ? "drawn over by " + pathOf(over, *root)
                                       : "a press lands on " + pathOf(under, *root)));
        }
        return faults;
    }
    /// Where a shared control lies over something other than the scene: with both of them hidden,
    /// a press there would reach something that is not the root or a clip spread over the whole
    /// stage (the road, which steers wherever it is pressed).
    std::vector<std::string> overOthers(const rt::DisplayObject& control) {
        const auto points = drawnPoints(control);
        slider().setVisible(false);
        music().setVisible(false);
        std::vector<std::string> faults;
        for (const rt::Point p : points) {
            const rt::DisplayObject* under = stage().objectUnder(p);
            const rt::Rectangle box = under->getBounds(nullptr);
            const bool wholeStage =
                box.x <= 0 && box.y <= 0 && box.right() >= kStageWidth && box.bottom() >= kStageHeight;
            const bool scene = under == root.get() || under == &stage() || wholeStage;
            if (!scene && faults.size() < 3)
                faults.push_back(describe(p) + " over " + pathOf(under, *root));
        }
        slider().setVisible(true);
        music().setVisible(true);
        return faults;
    }
    static std::string describe(rt::Point p) {
        return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
    }
    /// The bounds of `control` as a finger sees them: big enough and clear of the stage's edge.
    static void expectFingerSized(const rt::DisplayObject& control) {
        const rt::Rectangle box = control.getBounds(nullptr);
        EXPECT_GE(box.width, kTargetSize) << control.name();
        EXPECT_GE(box.height, kTargetSize) << control.name();
        EXPECT_GE(box.x, kEdgeMargin) << control.name();
        EXPECT_GE(box.y, kEdgeMargin) << control.name();
        EXPECT_LE(box.x + box.width, kStageWidth - kEdgeMargin) << control.name();
        EXPECT_LE(box.y + box.height, kStageHeight - kEdgeMargin) << control.name();
    }

    void checkStop(const std::string& picture) {
        const auto stop = std::ranges::find(kStops, picture, &Stop::picture);
        if (root->currentFrame() < 2)
            return; // the preloader has no shared controls
        ASSERT_NE(stop, std::end(kStops)) << picture << " is a stop of the game: add it to the table";
        SCOPED_TRACE(picture);
        checked[picture] = root->currentFrame();
        EXPECT_THAT(notWhole(music(), music()), ::testing::IsEmpty()) << "the music button";
        EXPECT_THAT(overOthers(music()), ::testing::IsEmpty()) << "the music button";
        expectFingerSized(music());
        const rt::Rectangle musicBox = music().getBounds(nullptr);
        const double volume = slider().value();
        for (const double value : kVolumes) {
            SCOPED_TRACE("volume " + std::to_string(value));
            slider().setValue(value); // moves the knob; the sound keeps its volume
            EXPECT_THAT(notWhole(knob(), slider()), ::testing::IsEmpty()) << "the knob";
            EXPECT_THAT(overOthers(slider()), ::testing::IsEmpty()) << "the slider";
            expectFingerSized(knob());
            EXPECT_FALSE(knob().getBounds(nullptr).intersects(musicBox));
            // The boxes too, of the buttons and the gold that live near the shared controls.
            for (const char* other : {"logobtn", "btnNext", "btnMoreGame", "mcQuestion", "txtGold"}) {
                if (const auto* o = root->getChildByName(other); o && o->visible()) {
                    EXPECT_FALSE(o->getBounds(nullptr).intersects(musicBox)) << other;
                    EXPECT_FALSE(o->getBounds(nullptr).intersects(slider().getBounds(nullptr))) << other;
                }
            }
        }
        slider().setValue(volume);
    }
};

TEST_P(SharedControlsTest, AreWholeWithinReachAndOverNothingElseAtEveryStopAndVolume) {
    rt::headless::HeadlessDriver driver(runtime);
    driver.setScreenshotDir(std::filesystem::temp_directory_path().string());
    driver.setScreenshotWriter([this](rt::Runtime&, const std::string& path) {
        checkStop(std::filesystem::path(path).filename().string());
        return true; // the picture itself is not needed
    });
    ASSERT_EQ(driver.run(testing::playScript("full-car" + std::to_string(GetParam()) + ".txt")), 0);

    std::map<std::string, int, std::less<>> expected;
    for (const Stop& stop : kStops)
        expected.emplace(stop.picture, stop.frame);
    EXPECT_EQ(checked, expected) << "every stop of the table, each on its screen";
}

INSTANTIATE_TEST_SUITE_P(ThreeCars, SharedControlsTest, ::testing::Values(3, 6, 9));

} // namespace
} // namespace game
