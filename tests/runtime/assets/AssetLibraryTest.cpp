/*
 * Follows art from symbol text to running clips: a text is parsed into a timeline, the timeline
 * goes into the library under a name, and clips made by that name are put on the stage and run.
 * Some tests load whole folders with loadArt, others parse short inline texts and add them by
 * hand. Mistakes inside one text make the parser return nothing and fill in an error with file and
 * line. Mistakes between symbols come out of AssetLibrary::check, which needs the library filled
 * and the linked classes registered first.
 */
#include "runtime/assets/AssetLibrary.h"

#include "runtime/assets/SymbolFile.h"
#include "runtime/text/TextField.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>

namespace rt::assets {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Empty on purpose: the test needs a distinct type to see that the library makes the linked class
// and not a plain MovieClip.
struct SampleButton : MovieClip {};

class AssetLibraryTest : public rt::testing::RuntimeTest {};

TEST_F(AssetLibraryTest, TheSampleLibraryLoadsChecksAndPlays) {
    const auto loaded = AssetLibrary::loadArt(std::string(SAMPLE_ASSETS) + "/sample", library());
    ASSERT_TRUE(loaded.ok()) << loaded.errors.front();
    // Has to come before check, which reports a symbol linked to a class the library does not
    // know.
    library().registerClass<SampleButton>("SampleButton");
    const auto checked = AssetLibrary::check(library());
    EXPECT_TRUE(checked.ok()) << (checked.errors.empty() ? "" : checked.errors.front());

    auto button = library().make<SampleButton>("SampleButton");
    ASSERT_TRUE(button) << "made as its linked class";
    EXPECT_EQ(button->className(), "SampleButton");
    EXPECT_EQ(library().make<MovieClip>("button")->className(), "SampleButton") << "also made by symbol name";
    stage().addChild(button);
    EXPECT_EQ(button->totalFrames(), 2);
    // Kept across the frame change below. The timeline moves the same child from -40 to 40 instead
    // of making a new one, so a pointer to a named child stays good while the child remains on the
    // timeline.
    DisplayObject* star = button->getChildByName("star");
    ASSERT_NE(star, nullptr);
    EXPECT_DOUBLE_EQ(star->x(), -40);
    EXPECT_DOUBLE_EQ(star->alpha(), 0);
    button->gotoAndStop("down");
    EXPECT_EQ(button->getChildByName("star"), star);
    EXPECT_DOUBLE_EQ(star->x(), 40);
    EXPECT_TRUE(button->hitTestPoint(0, 0, true)) << "the face is drawn at the registration point";
}

TEST_F(AssetLibraryTest, TextSymbolsMakeTextFieldsWithTheirFormat) {
    ASSERT_TRUE(AssetLibrary::loadArt(std::string(SAMPLE_ASSETS) + "/sample", library()).ok());
    auto label = library().make<TextField>("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "0");
    EXPECT_DOUBLE_EQ(label->boxWidth(), 160);
    EXPECT_EQ(label->defaultTextFormat().color, 0xFF6B6Bu);
    EXPECT_EQ(label->defaultTextFormat().align, TextAlign::Center);
    // Bold is optional in a text format; value_or(false) makes an unset value fail here like a
    // false one.
    EXPECT_TRUE(label->defaultTextFormat().bold.value_or(false));
    ASSERT_EQ(label->filters().size(), 1u);
    EXPECT_EQ(std::get<GlowFilter>(label->filters()[0]).color, 0x2E2545u);
    std::string error;
    EXPECT_FALSE(SymbolFile::parse("symbol t\ntext wobbly\n", "t.sym", error));
    EXPECT_THAT(error, HasSubstr("t.sym:2: bad text option \"wobbly\""));
    // A text symbol cannot have layers as well.
    EXPECT_FALSE(SymbolFile::parse("symbol t\ntext\nlayer a\n", "t.sym", error));
}

TEST_F(AssetLibraryTest, TheCheckerFindsEveryKindOfBreakWithFileAndLine) {
    const std::string folder = std::string(SAMPLE_ASSETS) + "/broken";
    // Loading succeeds although the art is broken, because these faults show up when symbols are
    // compared with one another, which is the work of check.
    ASSERT_TRUE(AssetLibrary::loadArt(folder, library()).ok());
    const auto report = AssetLibrary::check(library());
    EXPECT_THAT(
        report.errors,
        UnorderedElementsAre(
            HasSubstr("symbol \"holder\" is linked to the unknown class \"NobodyKnowsMe\""),
            HasSubstr("holder.sym:9: \"holder\" places the unknown symbol \"nowhere\""),
            HasSubstr("holder.sym:9: \"twin\" is used twice on frame 2 of \"holder\" (also at line 6)"),
            HasSubstr("holder.sym:12: \"holder\" shows frame 4 of \"pair\", which has 2 frames")));
}

TEST(SymbolFileTest, MistakesNameTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The line in the message is the line of the mistake, counted from 1. Frames count from 1 as
    // well and both ends of a span belong to it, so spans 1-2 and 2-3 collide on frame 2, and key
    // 3 lies outside span 1-2.
    const Case cases[] = {
        {"frames 2\n", "x.sym:1: the file must start with \"symbol NAME\""},
        {"symbol s\nspan 1 a\n", "x.sym:2: a span needs a layer first"},
        {"symbol s\nframes 2\nlayer l\nspan 1-3 a\n", "x.sym:4: span ends at frame 3 of a 2-frame symbol"},
        {"symbol s\nframes 4\nlayer l\nspan 1-2 a\nspan 2-3 b\n", "x.sym:5: span starts at frame 2 before"},
        {"symbol s\nframes 4\nlayer l\nspan 1-2 a\nkey 3 x=1\n",
         "x.sym:5: \"key FRAME ...\" with FRAME inside"},
        {"symbol s\nframes 4\nlayer l\nspan 1-4 a\nkey 1 wobble=2\n",
         "x.sym:5: unknown key property \"wobble\""},
        {"symbol s\nframes 4\nlayer l\nspan 1-4 a\nkey 1 tween=bouncy\n", "x.sym:5: unknown ease \"bouncy\""},
        {"symbol s\nlayer m masks nobody\n", "x.sym:2: no layer \"nobody\" to mask"},
        {"symbol s\nlayer l\nspan 1 a frame=0\n", "x.sym:3: \"frame=N\" with N from 1 to 10000"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SymbolFile::parse(c.text, "x.sym", error)) << c.text;
        EXPECT_THAT(error, HasSubstr(c.expected)) << c.text;
    }
}

TEST(SymbolFileTest, KeysInheritAndMasksLink) {
    std::string error;
    // The second key gives y alone, so whatever else it holds must have come from the first key.
    const auto s =
        SymbolFile::parse("symbol s\nframes 10\nlayer shape\nspan 1-10 a name=a\nkey 1 x=5 tint=#ff0000,0.5\n"
                          "key 10 y=7\nlayer cover masks shape\nspan 1-10 b\n",
                          "x.sym", error);
    ASSERT_TRUE(s) << error;
    const Span& span = s->timeline->layers[0].spans[0];
    ASSERT_EQ(span.keys.size(), 2u);
    EXPECT_EQ(span.keys[1].state.matrix.tx, 5) << "x carries over to the next key";
    EXPECT_EQ(span.keys[1].state.matrix.ty, 7);
    // The tint carries over too: half of full red is 0.5 × 255 = 127.5.
    EXPECT_DOUBLE_EQ(span.keys[1].state.color.redOffset, 127.5);
    // An index into the layers, not a name: layer 1 is "cover", which is declared after the layer
    // it masks.
    EXPECT_EQ(s->timeline->layers[0].maskedBy, 1);
    EXPECT_TRUE(s->timeline->layers[1].isMask);
}

} // namespace
} // namespace rt::assets

namespace rt::assets {
namespace {

TEST_F(AssetLibraryTest, AClipStopsByItselfOnItsStopFrames) {
    std::string error;
    const auto s = SymbolFile::parse("symbol pop\nframes 4\nstop 3\n", "pop.sym", error);
    ASSERT_TRUE(s) << error;
    library().addClip("pop", s->timeline);
    auto clip = library().make<MovieClip>("pop");
    stage().addChild(clip);
    // More frames than the clip has, so one that ignored its stop would have run past frame 3.
    runFrames(6);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    // A stop frame halts the clip but does not lock it: playing again from frame 1 gives frame 2
    // one frame later.
    clip->gotoAndPlay(1);
    runFrames(1);
    EXPECT_EQ(clip->currentFrame(), 2) << "played on from a go-to";
    // Frame 0 does not exist, so a stop there is refused when the text is parsed.
    EXPECT_FALSE(SymbolFile::parse("symbol pop\nstop 0\n", "pop.sym", error));
}

TEST_F(AssetLibraryTest, APlacementCanShowAnotherFrameOfTheClipItPlaces) {
    std::string error;
    const auto pop = SymbolFile::parse("symbol pop\nframes 4\n", "pop.sym", error);
    // Both layers place the same symbol, and the names tell the two clips apart. The frame=3 of
    // one must not affect the other.
    const auto holder = SymbolFile::parse(
        "symbol holder\nlayer a\nspan 1 pop name=three frame=3\nlayer b\nspan 1 pop name=one\n", "holder.sym",
        error);
    ASSERT_TRUE(pop && holder) << error;
    library().addClip("pop", pop->timeline);
    library().addClip("holder", holder->timeline);
    auto clip = library().make<MovieClip>("holder");
    stage().addChild(clip);
    // Enough frames to show that the first clip is held: if it played, it would have left frame 3
    // by now.
    runFrames(3);
    auto* three = clip->getChildByNameAs<MovieClip>("three");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->currentFrame(), 3);
    EXPECT_FALSE(three->isPlaying());
    EXPECT_EQ(three->className(), "pop") << "a symbol without a class is its own class";
    EXPECT_TRUE(clip->getChildByNameAs<MovieClip>("one")->isPlaying()) << "without frame= it plays";
}

} // namespace
} // namespace rt::assets
