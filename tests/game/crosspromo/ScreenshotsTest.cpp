// Pictures of the cross-promotion screens with the real art and the service's pictures, for a
// person to look at (written to the build's screens/ folder): the more-games screen at its top,
// scrolled and in every language, the strip banner and the carousel advanced by its clock and
// by an arrow.

#include "game/crosspromo/CrossBeeBanner.h"
#include "game/crosspromo/construct/Frame1.h"
#include "runtime/platform/headless/ContactSheet.h"
#include "runtime/render/cairo/Screenshot.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFieldPainter.h"
#include "tests/game/crosspromo/support/ClientFixture.h"

#include <gmock/gmock.h>

namespace game::crosspromo {
namespace {

class ScreenshotsTest : public test::ClientTest {
protected:
    // Serves both as the coloured background and as the parent that the banner is shown on.
    std::shared_ptr<rt::Sprite> backdrop = std::make_shared<rt::Sprite>();

    // The base set-up runs first because the stage used below comes from it. The painter is
    // registered before anything is drawn, as these pictures need their texts.
    void SetUp() override {
        ClientTest::SetUp();
        rt::text::registerTextFieldPainter();
        // The overlay's place on a plain game-coloured stage.
        backdrop->graphics().beginFill(0x8BD46E);
        backdrop->graphics().drawRect(0, 0, 1280, 768);
        backdrop->graphics().endFill();
        stage().addChild(backdrop);
    }
    // A failed write is recorded but does not stop the test, and the path is returned either way
    // so that callers can collect it for the contact sheet.
    std::string shoot(const std::string& name) {
        const std::string path = std::string(SCREENS_DIR) + "/" + name;
        EXPECT_TRUE(rt::render::screenshotWriter()(runtime, path)) << path;
        return path;
    }
    // Version 1 gives the strip of tiles and version 2 the carousel. Pictures are awaited first so
    // that the screenshots show art instead of spinners.
    void startWithPictures(int bannerVersion = 1) {
        startClient(bannerVersion);
        ASSERT_TRUE(framesUntil([] { return CrossBee::moreGames()->waitingForPictures() == 0; }));
        settleAll();
    }
    // Three frames run before the wait because the loop over the tiles returns true at once when
    // there are none yet. The two frames at the end let the arrived pictures be drawn.
    void showBanner() {
        CrossBee::show("horizontal", 230, 459, 800, 270, *backdrop, 64, 12, 724, 248, 235);
        runFrames(3);
        framesUntil([] {
            for (const auto& tile : CrossBee::banner().icons())
                if (!tile->hasPicture())
                    return false;
            return true;
        });
        settleAll();
        runFrames(2);
    }
};

TEST_F(ScreenshotsTest, TheMoreGamesScreenAtItsTopAndScrolled) {
    startWithPictures();
    CrossBee::showMoreGamesApp(stage());
    runFrames(2);
    for (const auto& row : CrossBee::moreGames()->view().rows()) {
        // A row object without a game has a null gl and is passed over.
        if (row.gl) {
            EXPECT_TRUE(row.gl->icon_bmp) << row.gl->title;
        }
    }
    shoot("crosspromo-more-games-top.png");
    // A finger drags the list up by two rows and lets it coast.
    const rt::Point from{640, 600};
    stage().pointerMove(from);
    stage().pointerDown(from);
    // Ten steps of 20 carry the finger from 600 to 400, with a frame after each so that the list
    // sees a steady drag rather than one jump. The release is at the last point, so it adds no
    // movement.
    for (int i = 1; i <= 10; ++i) {
        stage().pointerMove({640, 600 - 20.0 * i});
        runFrames(1);
    }
    stage().pointerUp({640, 400});
    runFrames(40);
    // The container rests at 384 when the list is at its top and a row is 128 high, so it must
    // have gone up by more than one row.
    EXPECT_LT(CrossBee::moreGames()->view().container()->y(), 384 - 128);
    shoot("crosspromo-more-games-scrolled.png");
}

TEST_F(ScreenshotsTest, TheMoreGamesScreenInEveryLanguageWithItsTextsFitted) {
    startWithPictures();
    std::vector<std::string> pictures;
    auto& loc = LocCROSSBEE::INS();
    for (const auto& language : loc.languages()) {
        // The choice is written to the store before the screen is opened, because opening is when
        // it is read.
        rt::io::Storage::instance()
            .stores()
            .open("localization")
            ->set("loc", rt::io::StoreValue::fromText(language.short_));
        CrossBee::showMoreGamesApp(stage()); // opening chooses the language again
        runFrames(1);
        auto* skin = CrossBee::moreGames()->view().skin();
        const auto* head = skin->getChildByNameAs<rt::DisplayObjectContainer>("mcHead");
        // The heading, the install button and the badge are checked, the latter two on the first
        // row only.
        std::vector<const rt::TextField*> fields{head->getChildByNameAs<rt::TextField>("txt")};
        const auto& row = CrossBee::moreGames()->view().rows()[0];
        fields.push_back(row.clip->getChildByNameAs<rt::DisplayObjectContainer>("btnInstall")
                             ->getChildByNameAs<rt::TextField>("txt"));
        fields.push_back(row.clip->getChildByNameAs<rt::DisplayObjectContainer>("featured")
                             ->getChildByNameAs<rt::TextField>("txt"));
        for (const auto* field : fields) {
            EXPECT_EQ(field->numLines(), 1) << language.iconLabel << ": " << field->text();
            // The text must fit the box less 4 units, with half a unit of tolerance: a box 100
            // wide allows up to 96.5.
            EXPECT_LE(field->textWidth(), field->boxWidth() - 4 + 0.5)
                << language.iconLabel << ": " << field->text();
            EXPECT_EQ(field->text().find("!!!"), std::string::npos) << language.iconLabel;
        }
        pictures.push_back(shoot("crosspromo-lang-" + language.iconLabel + ".png"));
        // Closed again so that the next pass really opens the screen and takes up its language.
        CrossBee::moreGames()->hide();
    }
    EXPECT_TRUE(rt::headless::writeContactSheet(
        pictures, std::string(SCREENS_DIR) + "/crosspromo-languages.png", 4, 400));
}

TEST_F(ScreenshotsTest, TheStripBanner) {
    startWithPictures();
    showBanner();
    ASSERT_EQ(CrossBee::banner().icons().size(), 3u);
    shoot("crosspromo-banner-strip.png");
}

TEST_F(ScreenshotsTest, TheCarouselAdvancedByItsClockAndByAnArrow) {
    startWithPictures(2);
    showBanner();
    shoot("crosspromo-banner-carousel.png");
    // Nothing touches the banner during these frames, so the step to index 1 can only come from
    // the clock.
    runFrames(121);
    EXPECT_EQ(CrossBee::banner().carouselIndex(), 1);
    runFrames(12); // the shine has swept
    shoot("crosspromo-banner-carousel-clock.png");
    // The arrow is looked up and its centre measured on the stage, so the tap still hits it if the
    // layout moves.
    const auto arrow = centreOf(*CrossBee::banner().carousel()->getChildByName("btnRight"));
    tap(arrow);
    EXPECT_EQ(CrossBee::banner().carouselIndex(), 2);
    // Fewer than the 12 frames allowed above, so this picture catches the shine still under way.
    runFrames(4); // in the middle of the shine
    shoot("crosspromo-banner-carousel-arrow.png");
}

} // namespace
} // namespace game::crosspromo
