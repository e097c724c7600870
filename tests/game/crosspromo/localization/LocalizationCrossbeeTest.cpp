#include "game/crosspromo/localization/LocalizationCrossbee.h"

#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "tests/game/crosspromo/localization/FakeTextField.h"
#include "tests/game/crosspromo/localization/LocTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace game::crosspromo {
namespace {

using test::FakeTextField;

constexpr std::string_view kEnglish =
    "\xEF\xBB\xBFTEN=abcdefghij\r\nWORD=Installieren\r\nTWO=abcde abcde\r\n"
    "RU=\xD0\xB1\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB5 \xD0\xB8\xD0\xB3\xD1\x80\r\n"
    "NL=Meer spellen\r\n";
// TEN has ten letters in each of the five languages, so a difference in the fitted size comes from
// the language and not from the length of the text.
constexpr std::string_view kSwedish = "\xEF\xBB\xBFTEN=klmnopqrst\r\n";
constexpr std::string_view kFrench = "\xEF\xBB\xBFTEN=uvwxyzabcd\r\n";
constexpr std::string_view kPolish = "\xEF\xBB\xBFTEN=efghijklmn\r\n";
constexpr std::string_view kGerman = "\xEF\xBB\xBFTEN=opqrstuvwx\r\n";

LocDataFile fileOf(std::string_view name, std::string_view bytes) {
    // The bytes handed in are literals that last as long as the program, so the data file may be
    // kept.
    return {name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}};
}

/// A localiser with five small languages, three of them with a size change.
class Localiser : public LocalizationCrossbee {
public:
    // With choose set to false the object has its languages but no current one, which the test of
    // the unchosen state needs.
    explicit Localiser(std::shared_ptr<rt::io::StoreRegistry> stores, bool choose = true)
        : LocalizationCrossbee(std::move(stores), 3, MENU_ALIGNMENT_CENTER) {
        // English comes first and is therefore the language in use when neither the stores nor the
        // device name one, as at the start of most tests here.
        addLanguage(fileOf("EN", kEnglish), "en", "EN", "english");
        addLanguage(fileOf("SV", kSwedish), "sv", "SV", "svenska");
        // The name is split in two because a hex escape takes in each hex digit that follows, and
        // the "a" of "ais" is one.
        addLanguage(fileOf("FR", kFrench), "fr", "FR",
                    "fran\xC3\xA7"
                    "ais");
        addLanguage(fileOf("PL", kPolish), "pl", "PL", "polski");
        addLanguage(fileOf("DE", kGerman), "de", "DE", "deutsch");
        if (choose)
            loadCookiesOrUseOSlangOrSetDefault();
    }
    using LocalizationCrossbee::checkForError;
};

class LocalizationCrossbeeTest : public test::LocFixture {
protected:
    // Built anew for each test from the fixture's stores, which exist by then because base class
    // members come first.
    Localiser loc{stores};

    void choose(const std::string& code) {
        storeChoice(code);
        loc.loadCookiesOrUseOSlangOrSetDefault();
        // Leaves only this helper when it fails; the calling test goes on in the old language.
        ASSERT_EQ(loc.langNow()->short_, code);
    }

    static std::shared_ptr<FakeTextField> field(double width, double height, double fontSize,
                                                rt::Matrix matrix = {}) {
        // The top edge is always at 100, so the centring tests can work out the centre line as 100
        // plus half the height.
        return std::make_shared<FakeTextField>(100, width, height, fontSize, matrix);
    }
};

struct SizeChangeCase {
    const char* language;
    double size;
};

void PrintTo(const SizeChangeCase& c, std::ostream* os) {
    *os << c.language;
}

class SizeChange : public LocalizationCrossbeeTest, public ::testing::WithParamInterface<SizeChangeCase> {};

// "abcdefghij" fits a 200 × 40 field at 15 points (75 + 5 wide, 18.75 + 5 high).
TEST_P(SizeChange, TheFittedSizeIsChangedByTheLanguage) {
    choose(GetParam().language);
    auto tf = field(200, 40, 20);
    // The size passed in, 15, is where the fitting starts; the field's own 20 plays no part. The
    // text fits at once, and then Swedish takes off 2 points, giving 13, and French and Polish
    // take off 1, giving 14.
    loc.writeInArea(tf, "abcdefghij", 1, 15);
    EXPECT_EQ(tf->text(), "abcdefghij");
    EXPECT_EQ(tf->fontSize(), GetParam().size);
    // The field was made without bold, so it is the writing that turns it on.
    EXPECT_TRUE(tf->textFormat().bold);
}

INSTANTIATE_TEST_SUITE_P(Languages, SizeChange,
                         ::testing::Values(SizeChangeCase{"EN", 15}, SizeChangeCase{"SV", 13},
                                           SizeChangeCase{"FR", 14}, SizeChangeCase{"PL", 14},
                                           SizeChangeCase{"DE", 15}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_F(LocalizationCrossbeeTest, LocTextFirstTriesOnePointAboveTheFieldsOwnSize) {
    auto roomy = field(400, 100, 20);
    loc.locText(roomy, "TEN");
    EXPECT_EQ(roomy->text(), "abcdefghij");
    // The start is 20 + 1, and at 21 points the text needs 105 + 5 of the 400, so nothing is taken
    // off.
    EXPECT_EQ(roomy->fontSize(), 21);

    // 15.7 points count as 15: tried at 16, which needs 85 of the 90.
    auto tight = field(90, 100, 15.7);
    loc.locText(tight, "TEN");
    // Without cutting off the fraction the first try would be 16.7, which also fits with 83.5 + 5,
    // so the exact 16 shows that the size was cut first.
    EXPECT_EQ(tight->fontSize(), 16);
}

struct WidthFactorCase {
    double a;
    double d;
    double factor;
    double size;
};

void PrintTo(const WidthFactorCase& c, std::ostream* os) {
    *os << "a " << c.a << " d " << c.d;
}

class WidthFactor : public LocalizationCrossbeeTest, public ::testing::WithParamInterface<WidthFactorCase> {};

// Ten characters in a 105 wide field: 20 points (100 + 5) at factor 1, 18 (99 + 5) at 1.1.
TEST_P(WidthFactor, FieldsSqueezedTo75Or80PercentMeasureWider) {
    auto tf = field(105, 100, 12, rt::Matrix::scaling(GetParam().a, GetParam().d));
    // The tries go down from 25. At factor 1, 21 points need 105 + 5 and fail, while 20 need
    // exactly 105 and pass, so a text as wide as the field counts as fitting. At factor 1.1, 19
    // points need 104.5 + 5 and fail, and 18 pass.
    loc.writeInArea(tf, "abcdefghij", 1, 25, LocCentre::No);
    EXPECT_DOUBLE_EQ(loc.widthFactor(), GetParam().factor);
    EXPECT_EQ(tf->fontSize(), GetParam().size);
}

// The ratio of a to d decides, not the scale itself: 1.5 to 2 is 0.75 and gets the factor, 2 to 2
// is 1 and does not. The cases 0.7 and 0.76 show that values close to 0.75 are left at factor 1.
INSTANTIATE_TEST_SUITE_P(Scales, WidthFactor,
                         ::testing::Values(WidthFactorCase{0.75, 1, 1.1, 18},
                                           WidthFactorCase{0.8, 1, 1.1, 18}, WidthFactorCase{1.5, 2, 1.1, 18},
                                           WidthFactorCase{0.7, 1, 1, 20}, WidthFactorCase{0.76, 1, 1, 20},
                                           WidthFactorCase{1, 1, 1, 20}, WidthFactorCase{2, 2, 1, 20}));

TEST_F(LocalizationCrossbeeTest, ABrokenWordKeepsShrinkingTheFontWhereASpaceBreakWouldNot) {
    // Three lines are allowed. "abcde abcde" breaks at its space at 18 points (45 + 5 wide);
    // "Installieren" has no space, so every break inside it counts 1000 lines and the font
    // goes down to 7 points, where the word fits on one line (42 + 5).
    auto spaced = field(50, 1000, 30);
    // At 19 points one half needs 47.5 + 5 and is still too wide; at 18 it needs exactly the 50
    // there are.
    loc.writeInArea(spaced, "abcde abcde", 3, 20);
    EXPECT_EQ(spaced->text(), "abcde\nabcde");
    EXPECT_EQ(spaced->fontSize(), 18);

    auto word = field(50, 1000, 30);
    loc.writeInArea(word, "Installieren", 3, 20);
    EXPECT_EQ(word->text(), "Installieren");
    // At 8 points the word needs 48 + 5 and is still too wide, so 7 is the first size that avoids
    // a break.
    EXPECT_EQ(word->fontSize(), 7);
}

TEST_F(LocalizationCrossbeeTest, ATextThatNeverFitsStopsAfter100StepsWithTheLastStepsBreaks) {
    // Even at the smallest size "abcdefgh" is 4 wide in a field 3 wide.
    auto tf = field(3, 1000, 30);
    loc.writeInArea(tf, "abcdefgh", 1, 15);
    // The first try is at 15, one below 16, and the hundredth at -84. The fake field measures
    // sizes below 1 as 1, so the text stays 4 wide however far the size drops, and only the limit
    // on the steps ends the search.
    EXPECT_EQ(tf->fontSize(), 16 - 100);
    EXPECT_EQ(tf->text(), "abcdef\nh")
        << "the last step broke the word (its 7th letter gave way to the break)";
}

TEST_F(LocalizationCrossbeeTest, RecentringPutsTheTextOnTheFieldsCentreLine) {
    // Field from y 100, 40 high: centre line 120. One line at 15 points is 18.75 high.
    auto tf = field(200, 40, 20);
    loc.writeInArea(tf, "abcdefghij", 1, 15);
    EXPECT_DOUBLE_EQ(tf->y(), -2 + 120 - 18.75 / 2);

    auto still = field(200, 40, 20);
    loc.writeInArea(still, "abcdefghij", 1, 15, LocCentre::No);
    EXPECT_EQ(still->y(), 100);
}

TEST_F(LocalizationCrossbeeTest, ALanguageChangeRefitsFromTheRecordsNotFromTheLoweredFont) {
    auto tf = field(400, 100, 20);
    loc.locText(tf, "TEN");
    ASSERT_EQ(tf->fontSize(), 21);
    // Kept to compare with after two changes of language; writing has already moved the field away
    // from its first y of 100.
    const double firstY = tf->y();

    // The change of language fits the recorded field again by its key, so the test does not write
    // the text a second time.
    choose("SV");
    EXPECT_EQ(tf->text(), "klmnopqrst");
    EXPECT_EQ(tf->fontSize(), 19) << "tried at 21 again, then 2 points smaller";

    choose("EN");
    EXPECT_EQ(tf->text(), "abcdefghij");
    EXPECT_EQ(tf->fontSize(), 21) << "not 20 (one above the lowered 19)";
    // The first centre line is 150 and puts the field at 134.875. Worked out from that moved
    // position, the line would be 184.875, and the field would sink further with each change.
    EXPECT_DOUBLE_EQ(tf->y(), firstY) << "centred on the first centre line, not on the moved field";
}

TEST_F(LocalizationCrossbeeTest, AreaRefitsFitThePresentTextFromTheRecordedSize) {
    choose("SV");
    auto tf = field(200, 40, 20);
    loc.writeInArea(tf, "abcdefghij", 1, 15);
    ASSERT_EQ(tf->fontSize(), 13);

    // Unlike a change of language on keyed fields, this takes whatever text the field holds now
    // and starts from the recorded 15. Starting from the 13 in the field would end at 11.
    loc.redrawAreas();
    EXPECT_EQ(tf->fontSize(), 13) << "tried at 15 again, not below the lowered 13";

    // 30 characters need 13 points in 200 (195 + 5); Swedish takes 2 more.
    tf->setText("abcdefghijabcdefghijabcdefghij");
    // The text set by hand is fitted as it stands: 14 points would need 210 + 5, so the search
    // stops at 13 before the language takes its 2.
    loc.redrawAreas();
    EXPECT_EQ(tf->fontSize(), 11);
}

TEST_F(LocalizationCrossbeeTest, AFieldTakenOffTheAreaListIsNotRefitted) {
    auto tf = field(200, 40, 20);
    loc.writeInArea(tf, "abcdefghij", 1, 15);
    loc.removeTextFieldFromRedrawList(tf);
    tf->setText("changed by its owner");
    // A size far too big for the field is set, so that a refit would show: it would bring the size
    // back to 15 or less.
    tf->setTextFormat({50, false});
    loc.redrawAreas();
    EXPECT_EQ(tf->text(), "changed by its owner");
    EXPECT_EQ(tf->fontSize(), 50);
}

TEST_F(LocalizationCrossbeeTest, FieldsThatNoLongerExistAreDroppedAtTheNextRefit) {
    auto gone = field(400, 100, 20);
    auto goneArea = field(400, 100, 20);
    auto kept = field(400, 100, 20);
    loc.locText(gone, "TEN");
    loc.writeInArea(goneArea, "abc", 1, 15);
    loc.locText(kept, "TEN");
    // This ends the field only if the localiser holds no owning reference to it. One field is in
    // the list of keyed texts and the other in the area list, so both lists meet a dead entry.
    gone.reset();
    goneArea.reset();
    choose("DE");
    // The live field was recorded after the dead one, so the refit has to get past the dead entry
    // to reach it.
    EXPECT_EQ(kept->text(), "opqrstuvwx");
}

TEST_F(LocalizationCrossbeeTest, EveryLanguageChangeIsAnnounced) {
    int changes = 0;
    // Set after the localiser was built, so its first choice of a language is not counted.
    loc.changeLangEvent = [&] {
        ++changes;
    };
    choose("FR");
    choose("FR");
    // Choosing the language already in use is announced as well.
    EXPECT_EQ(changes, 2);
}

TEST_F(LocalizationCrossbeeTest, NothingIsWrittenBeforeALanguageIsChosen) {
    // The fixture's own localiser has already stored its choice in these stores, and this one
    // still has no language: a stored code takes effect only when the loading method is called.
    Localiser unchosen(stores, false);
    auto tf = field(400, 100, 20);
    tf->setText("as drawn");
    unchosen.locText(tf, "TEN");
    EXPECT_EQ(tf->text(), "as drawn");
    EXPECT_EQ(unchosen.langNow(), nullptr);
}

struct CaseModeCase {
    const char* key;
    const char* mode;
    const char* text;
};

void PrintTo(const CaseModeCase& c, std::ostream* os) {
    *os << c.key << " " << c.mode;
}

class CaseModes : public LocalizationCrossbeeTest, public ::testing::WithParamInterface<CaseModeCase> {};

TEST_P(CaseModes, LocTextWritesTheTextInTheCaseMode) {
    auto tf = field(1000, 100, 10);
    // The field is wide enough for each text on one line, so no line break gets mixed into the
    // comparison.
    loc.locText(tf, GetParam().key, 3, LocRemember::Yes, GetParam().mode);
    EXPECT_EQ(tf->text(), GetParam().text);
}

// An unknown mode such as "caseSideways" leaves the text as it is. "caseUpFirst" raises the first
// letter of the text and "caseUpFirstAll" that of each word, in Cyrillic as well. The marked text
// of a missing key goes through the mode like a found one.
INSTANTIATE_TEST_SUITE_P(
    Modes, CaseModes,
    ::testing::Values(
        CaseModeCase{"RU", "caseUp",
                     "\xD0\x91\xD0\x9E\xD0\x9B\xD0\xAC\xD0\xA8\xD0\x95 \xD0\x98\xD0\x93\xD0\xA0"},
        CaseModeCase{"NL", "caseLow", "meer spellen"}, CaseModeCase{"NL", "caseNo", "Meer spellen"},
        CaseModeCase{"TWO", "caseUpFirst", "Abcde abcde"},
        CaseModeCase{"RU", "caseUpFirstAll",
                     "\xD0\x91\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x88\xD0\xB5 \xD0\x98\xD0\xB3\xD1\x80"},
        CaseModeCase{"NL", "caseSideways", "Meer spellen"},
        CaseModeCase{"ids_missing", "caseUp", "!!!IDS_MISSING!!!"},
        CaseModeCase{"ids_missing", "caseNo", "!!!ids_missing!!!"}),
    [](const auto& info) { return "Mode" + std::to_string(info.index); });

TEST_F(LocalizationCrossbeeTest, TheConsistencyCheckReportsRepeatsAbsentAndUselessTexts) {
    log.clear();
    // The list is compared with the English texts, the language in use. WORD is given twice, EXTRA
    // has no text, and NL has a text but is not in the list, which makes one report each.
    loc.checkForError({"TEN", "WORD", "WORD", "TWO", "RU", "EXTRA"});
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] same constant value: WORD WORD"}));
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] text absent for constant: EXTRA"}));
    EXPECT_TRUE(log.has({"[!!!LOCALISATION ERROR!!!] useless text: NL"}));
    // The exact count shows that TEN, TWO and RU, given once and present, cause no report.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(LocalizationCrossbeeTest, AHoverButtonShowsFrameTwoUnderThePointerAndIsMadeOnce) {
    rt::Runtime runtime;
    auto timeline = std::make_shared<rt::Timeline>();
    // The clip needs a second frame for the hover state to be shown.
    timeline->totalFrames = 2;
    auto clip = std::make_shared<rt::MovieClip>();
    clip->setTimeline(timeline, runtime.sharedLibrary());

    loc.mcToBtn(clip);
    EXPECT_TRUE(clip->buttonMode());
    EXPECT_TRUE(clip->useHandCursor());
    EXPECT_FALSE(clip->mouseChildren());

    rt::MouseEvent over(rt::MouseEvent::MOUSE_OVER, true, {0, 0}, false);
    // The events go straight to the clip, so no stage or real pointer is needed.
    clip->dispatchEvent(over);
    EXPECT_EQ(clip->currentFrame(), 2);
    rt::MouseEvent out(rt::MouseEvent::MOUSE_OUT, true, {0, 0}, false);
    clip->dispatchEvent(out);
    EXPECT_EQ(clip->currentFrame(), 1);

    // Turning this back on serves as a marker: a second full setup would switch it off again.
    clip->setMouseChildren(true);
    loc.mcToBtn(clip);
    EXPECT_TRUE(clip->mouseChildren()) << "a marked clip is left alone";
}

} // namespace
} // namespace game::crosspromo
