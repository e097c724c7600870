// The three texts of every language fitted into the runtime's own one-line text fields, at the
// sizes of the more-games screen; the sheet of all of them is written for a person to look at.

#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/localization/LocTextField.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/Renderer.h"
#include "runtime/render/pictures/PngCodec.h"
#include "runtime/text/TextFieldPainter.h"
#include "tests/game/crosspromo/localization/LocTestSupport.h"

#include <fstream>

namespace game::crosspromo {
namespace {

struct Slot {
    const char* key;
    double width, height, size;
    // Offset within a language's column, 60 more than the final position, since 60 is taken off
    // when the field is placed. The install label lands at 480 - 60 = 420 and ends at 570, inside
    // the 640 of a column.
    double x;
};
// The header title, the "new" badge and the install label of the more-games screen.
constexpr Slot kSlots[] = {{LocCROSSBEE::IDS_TR_MORE_GAMES, 300, 40, 28, 70},
                           {LocCROSSBEE::IDS_TR_NEW, 90, 30, 20, 380},
                           {LocCROSSBEE::IDS_TR_INSTALL, 150, 36, 24, 480}};

class RealFieldsTest : public test::LocFixture {};

TEST_F(RealFieldsTest, EveryLanguagesTextsFitTheirFieldsOnOneLine) {
    rt::text::registerTextFieldPainter();
    // The stores are set before the load below, which looks for the stored choice.
    LocCROSSBEE::setStores(stores);
    LocCROSSBEE& loc = LocCROSSBEE::INS();
    rt::Stage stage;
    // Added to the stage first, so that it lies under the fields.
    auto paper = std::make_shared<rt::Sprite>();
    paper->graphics().beginFill(0xFFF6E5);
    paper->graphics().drawRect(0, 0, 1280, 768);
    paper->graphics().endFill();
    stage.addChild(paper);

    const auto languages = loc.languages();
    // The sheet has two columns of 14 rows, 28 places in all. A language beyond that would run
    // below the picture's bottom edge.
    ASSERT_EQ(languages.size(), 27u);
    for (std::size_t row = 0; row < languages.size(); ++row) {
        // Each language is chosen through the store and then loaded, so the order of these two
        // calls matters.
        storeChoice(languages[row].short_);
        loc.loadCookiesOrUseOSlangOrSetDefault();
        ASSERT_NE(loc.langNow(), nullptr);
        // Rows 0 to 13 go left and the rest right: row 14 starts again at the top with x 640. The
        // lowest row begins at 14 + 13 * 53 = 703, so its 40 high title field ends at 743 of 768.
        const double columnX = row < 14 ? 0 : 640;
        const double y = 14 + double(row % 14) * 53;
        for (const Slot& slot : kSlots) {
            auto field = std::make_shared<rt::TextField>();
            field->setBoxSize(slot.width, slot.height);
            field->setBackground(true);
            field->setBackgroundColor(0xFFFFFF);
            field->setBorder(true);
            field->setBorderColor(0xC9C3D6);
            field->setPosition(columnX + slot.x - 60, y);
            stage.addChild(field);
            auto adapter = LocTextField::of(field);
            adapter->setTextFormat({slot.size, true});
            loc.locText(adapter, slot.key, 1, LocRemember::No, LocalizationCrossbee::CASE_UP, LocCentre::No);
            EXPECT_EQ(field->numLines(), 1) << languages[row].short_ << " " << slot.key;
            // A text field keeps a gutter of 2 on either side, hence the 4; the 0.5 allows for
            // rounding. The 300 wide title may therefore measure up to 296.5.
            EXPECT_LE(field->textWidth(), slot.width - 4 + 0.5)
                << languages[row].short_ << " " << slot.key << ": \"" << field->text() << "\"";
            // The dictionary's error lines carry the same "!!!"; no such marker may show up in a
            // field.
            EXPECT_EQ(field->text().find("!!!"), std::string::npos)
                << languages[row].short_ << " " << slot.key;
        }
    }
    rt::render::Renderer renderer(rt::render::Caching::Off);
    const auto picture = renderer.renderToBitmap(stage, 1280, 768);
    ASSERT_TRUE(picture);
    const auto png = rt::pictures::encodePng(*picture);
    std::ofstream(SCREENS_DIR "/languages.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

} // namespace
} // namespace game::crosspromo
