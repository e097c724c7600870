/*
 * Checks that recipe text turns into the expected Recipe, or into an error that names the file and
 * line. Rejected inputs form a table run by one parameterised test, while accepted recipes are
 * examined field by field after parsing. Text goes through the parse helper under a fixed file
 * name, and a separate test goes through real files to cover what only parseFile does. Note names,
 * which recipes use as frequencies, are also tested directly.
 */
#include "tools/soundgen/RecipeParser.h"

#include "tools/soundgen/NoteName.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace rt::soundgen {
namespace {

using ::testing::HasSubstr;

// The two names passed here come back in results: error texts begin with "test.sound:" and the
// recipe is called "test". Assertions below spell out both, so they must change together.
ParseResult parse(std::string_view text) {
    return RecipeParser::parseText(text, "test.sound", "test");
}

// One input that must be refused, with the place and wording of the complaint.
struct BadRecipe {
    // Also becomes the test's name once punctuation is replaced, so two entries may not differ in
    // punctuation alone.
    const char* what;
    const char* text;
    int line;
    // Only a part of the error text, so the rest of the wording can change without breaking the
    // case.
    const char* message;
};

class RecipeParserRejects : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(RecipeParserRejects, NamingFileAndLine) {
    const auto& bad = GetParam();
    const auto result = parse(bad.text);
    // Stops here if the text was accepted, since there would be no error to examine.
    ASSERT_FALSE(result.recipe.has_value()) << bad.what;
    EXPECT_THAT(result.error, HasSubstr("test.sound:" + std::to_string(bad.line) + ": ")) << result.error;
    EXPECT_THAT(result.error, HasSubstr(bad.message)) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeParserRejects,
    ::testing::Values(
        BadRecipe{"empty file", "", 1, "no 'sound' line"},
        BadRecipe{"only comments", "# nothing\n\n", 1, "no 'sound' line"},
        BadRecipe{"event before header", "# c\nplay at=0 dur=1\n", 2, "first command must be 'sound'"},
        BadRecipe{"header without length", "sound peak=-6\n", 1, "'sound' needs 'length='"},
        BadRecipe{"header twice", "sound length=1 peak=-6\nsound length=1 peak=-6\n", 2,
                  "'sound' given twice"},
        BadRecipe{"peak above -1 dBFS", "sound length=1 peak=-0.5\n", 1, "'peak' must be between -60 and -1"},
        BadRecipe{"peak at exactly -1 dBFS", "sound length=1 peak=-1\n", 1, "below -1 dBFS"},
        BadRecipe{"loop not yes or no", "sound length=1 peak=-6 loop=maybe\n", 1,
                  "'loop' must be one of no, yes"},
        BadRecipe{"nothing to play", "sound length=1 peak=-6\n# silence\n", 1, "nothing to play"},
        BadRecipe{"unknown command", "sound length=1 peak=-6\n\nsing at=0\n", 3, "unknown command 'sing'"},
        BadRecipe{"unknown key", "sound length=1 peak=-6\nplay at=0 dur=0.1 fq=440\n", 2,
                  "unknown key 'fq' for 'play'"},
        BadRecipe{"word without =", "sound length=1 peak=-6\nplay at=0 dur\n", 2,
                  "expected key=value, found 'dur'"},
        BadRecipe{"key twice", "sound length=1 peak=-6\nplay at=0 dur=1 amp=1 amp=2\n", 2,
                  "'amp' given twice"},
        BadRecipe{"not a number", "sound length=1 peak=-6\nplay at=0 dur=1 freq=abc\n", 2,
                  "'freq' needs a number or note name"},
        BadRecipe{"number with junk", "sound length=1 peak=-6\nplay at=0 dur=1s\n", 2,
                  "'dur' needs a number"},
        BadRecipe{"inverted range", "sound length=1 peak=-6\nplay at=0 dur=1 amp=0.5..0.2\n", 2,
                  "'amp' needs a number or a range"},
        BadRecipe{"out of bounds", "sound length=1 peak=-6\nplay at=0 dur=1 freq=30000\n", 2,
                  "'freq' must be between 10 and 20000"},
        BadRecipe{"range partly out of bounds", "sound length=1 peak=-6\nplay at=0 dur=1 pan=-2..0\n", 2,
                  "'pan' must be between -1 and 1"},
        BadRecipe{"starts after the end", "sound length=1 peak=-6\nplay at=1 dur=0.1\n", 2,
                  "'at' must be before the sound's end"},
        BadRecipe{"play without dur", "sound length=1 peak=-6\nplay at=0\n", 2, "'play' needs 'dur='"},
        BadRecipe{"scatter without count", "sound length=1 peak=-6\nscatter dur=0.1\n", 2,
                  "'scatter' needs 'count='"},
        BadRecipe{"fractional count", "sound length=1 peak=-6\nscatter count=2.5 dur=0.1\n", 2,
                  "'count' needs a whole number"},
        BadRecipe{"unknown voice", "sound length=1 peak=-6\nplay voice=lead at=0 dur=1\n", 2,
                  "no voice named 'lead'"},
        BadRecipe{"voice defined twice", "sound length=1 peak=-6\nvoice name=a\nvoice name=a\n", 3,
                  "voice 'a' is defined twice"},
        BadRecipe{"voice name with a dot", "sound length=1 peak=-6\nvoice name=a.b\n", 2,
                  "voice names use letters"},
        BadRecipe{"fm on a saw", "sound length=1 peak=-6\nplay at=0 dur=1 wave=saw fm_index=1\n", 2,
                  "needs wave=sine"},
        BadRecipe{"to and bend", "sound length=1 peak=-6\nplay at=0 dur=1 to=880 bend=12\n", 2,
                  "either 'to' or 'bend'"},
        BadRecipe{"unknown wave", "sound length=1 peak=-6\nplay at=0 dur=1 wave=noise\n", 2,
                  "'wave' must be one of sine, triangle, square, saw, white, pink"},
        BadRecipe{"drone in a one-shot", "sound length=1 peak=-6\ndrone wave=pink\n", 2, "needs loop=yes"},
        BadRecipe{"drone with an envelope", "sound length=1 peak=-6 loop=yes\ndrone attack=0.1\n", 2,
                  "unknown key 'attack' for 'drone'"},
        BadRecipe{"seq without colon", "sound length=1 peak=-6\nseq C5:1\n", 2, "needs ' : '"},
        BadRecipe{"seq without notes", "sound length=1 peak=-6\nseq beat=0 :\n", 2, "no notes after ':'"},
        BadRecipe{"seq with unknown pitch", "sound length=1 peak=-6\nseq : C5:0.5 H5:0.5\n", 2,
                  "unknown pitch 'H5'"},
        BadRecipe{"seq note without beats", "sound length=1 peak=-6\nseq : C5\n", 2, "a note is PITCH:BEATS"},
        BadRecipe{"seq note of zero beats", "sound length=1 peak=-6\nseq : C5:0\n", 2, "more than 0"},
        BadRecipe{"seq loudness too high", "sound length=1 peak=-6\nseq : C5:1@9\n", 2, "from 0 to 4"},
        BadRecipe{"seq bar too short", "sound length=4 peak=-6\nseq bar=4 : C5:1 C5:2 | C5:4 |\n", 2,
                  "bar 1 has 3 beats, expected 4"},
        BadRecipe{"seq last bar unterminated", "sound length=4 peak=-6\nseq bar=2 : C5:2 | C5:1\n", 2,
                  "bar 2 has 1 beats, expected 2"},
        BadRecipe{"seq runs past the end", "sound length=1 peak=-6 tempo=120\nseq : C5:1 C5:1 C5:1\n", 2,
                  "starts at 1 s, after the sound's end"},
        BadRecipe{"filter without type", "sound length=1 peak=-6\nplay at=0 dur=1\nfilter cutoff=100\n", 3,
                  "'filter' needs 'type='"},
        BadRecipe{"echo feedback too high",
                  "sound length=1 peak=-6\nplay at=0 dur=1\necho delay=0.2 feedback=1\n", 3,
                  "'feedback' must be between 0 and 0.9"},
        BadRecipe{"range in an effect", "sound length=1 peak=-6\nplay at=0 dur=1\nreverb size=0.1..0.2\n", 3,
                  "'size' needs a number"}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            // GoogleTest accepts only letters, digits and underscores in these names, so "peak
            // above -1 dBFS" becomes "peak_above__1_dBFS". The cast is needed because isalnum is
            // undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

TEST(RecipeParser, ReadsHeaderVoicesAndEvents) {
    const auto result = parse(R"(# a comment line
sound length=2 peak=-9 loop=yes channels=2 seed=7 tempo=90   # trailing comment
voice name=lead wave=triangle amp=0.5 attack=0.01 filter=lowpass cutoff=2000
voice name=soft voice=lead amp=0.2
play voice=soft at=0.5 dur=0.25 freq=F#4 pan=-0.5
scatter count=3 dur=0.01..0.02 wave=pink amp=0.1..0.3
drone wave=saw freq=A2 tremolo=0.2
echo delay=0.3
)");
    ASSERT_TRUE(result.recipe.has_value()) << result.error;
    const Recipe& r = *result.recipe;
    EXPECT_EQ(r.name, "test");
    EXPECT_EQ(r.line, 2);
    EXPECT_DOUBLE_EQ(r.length, 2);
    EXPECT_DOUBLE_EQ(r.peakDb, -9);
    EXPECT_EQ(r.loop, LoopMode::Seamless);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.seed, 7U);
    EXPECT_DOUBLE_EQ(r.tempo, 90);
    // One play plus three from the scatter; the drone is not counted because it is stored in its
    // own list. The fatal check also protects the indexing that follows.
    ASSERT_EQ(r.events.size(), 4U);

    // The play line starts from "soft", which starts from "lead": keys not overridden carry over.
    const Event& play = r.events[0];
    EXPECT_EQ(play.line, 5);
    EXPECT_EQ(play.voice.source, Source::Triangle);
    // The amplitude shows which voice wins: "lead" says 0.5, "soft" overrides it with 0.2, and the
    // play line says nothing.
    EXPECT_DOUBLE_EQ(play.voice.amp.lo, 0.2);
    EXPECT_DOUBLE_EQ(play.voice.attack.lo, 0.01);
    EXPECT_EQ(play.voice.filter, FilterType::LowPass);
    EXPECT_NEAR(play.voice.freq.lo, 369.994, 1e-3); // "F#4" is a note, not a comment
    EXPECT_DOUBLE_EQ(play.voice.pan.lo, -0.5);
    EXPECT_DOUBLE_EQ(play.at.lo, 0.5);

    // A scatter is `count` events with the same ranges; its start defaults to anywhere in the sound.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(r.events[i].voice.source, Source::PinkNoise);
        EXPECT_DOUBLE_EQ(r.events[i].voice.amp.lo, 0.1);
        EXPECT_DOUBLE_EQ(r.events[i].voice.amp.hi, 0.3);
        EXPECT_DOUBLE_EQ(r.events[i].at.lo, 0);
        // The upper limit stays just under the length of 2 s, because an event has to start before
        // the sound ends.
        EXPECT_LT(r.events[i].at.hi, 2);
        EXPECT_GT(r.events[i].at.hi, 1.99);
    }

    ASSERT_EQ(r.drones.size(), 1U);
    EXPECT_EQ(r.drones[0].voice.source, Source::Saw);
    // A2 lies two octaves below A4, so 440 / 4 = 110 Hz.
    EXPECT_DOUBLE_EQ(r.drones[0].voice.freq.lo, 110);
    ASSERT_EQ(r.effects.size(), 1U);
    EXPECT_EQ(r.effects[0].kind, MasterEffect::Kind::Echo);
    EXPECT_DOUBLE_EQ(r.effects[0].delay, 0.3);
}

// Giving both keys on one line is an error, as the table above checks, but a bend on the play line
// may override a target inherited from its voice. The inherited target has to be cleared, or the
// event would carry two glide instructions.
TEST(RecipeParser, BendReplacesAPresetGlideTarget) {
    const auto result =
        parse("sound length=1 peak=-6\nvoice name=v to=880\nplay voice=v at=0 dur=1 bend=-12\n");
    ASSERT_TRUE(result.recipe.has_value()) << result.error;
    EXPECT_FALSE(result.recipe->events[0].voice.to.has_value());
    EXPECT_DOUBLE_EQ(result.recipe->events[0].voice.bend.lo, -12);
}

TEST(RecipeParser, SequenceTimesNotesInBeats) {
    // 120 beats a minute: a beat is 0.5 s.
    const auto result = parse("sound length=8 peak=-6 tempo=120\n"
                              "voice name=v amp=0.8 freq=300\n"
                              "seq voice=v beat=2 gate=0.5 repeat=2 bar=4 : C4:1 r:1 E4+x:2@0.5 |\n");
    ASSERT_TRUE(result.recipe.has_value()) << result.error;
    const auto& events = result.recipe->events;
    // Two passes of three events, as a chord yields one event per pitch. The loop below indexes
    // the expected table by this size, so a mismatch must end the test here.
    ASSERT_EQ(events.size(), 6U);
    struct Expected {
        double at;
        double dur;
        double freq;
        double amp;
    };
    const Expected expected[] = {
        {1.0, 0.25, 261.626, 0.8}, {2.0, 0.5, 329.628, 0.4}, {2.0, 0.5, 300, 0.4}, // first pass
        {3.0, 0.25, 261.626, 0.8}, {4.0, 0.5, 329.628, 0.4}, {4.0, 0.5, 300, 0.4}, // repeat
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(events[i].at.lo, expected[i].at);
        EXPECT_DOUBLE_EQ(events[i].dur.lo, expected[i].dur);
        EXPECT_NEAR(events[i].voice.freq.lo, expected[i].freq, 1e-3);
        EXPECT_DOUBLE_EQ(events[i].voice.amp.lo, expected[i].amp);
        // Repeated notes keep the line of the seq command that produced them.
        EXPECT_EQ(events[i].line, 3);
    }
}

TEST(NoteName, MapsScientificPitch) {
    struct Case {
        const char* name;
        std::optional<double> hz;
    };
    // The octave belongs to the letter before the accidental is applied, so Cb5 is the B just
    // below C5, at 493.88 Hz, and not the one an octave higher. Accepted octaves are probed at
    // both ends, -1 and 9, with -2 and 10 refused. Empty braces mean the name must be rejected, as
    // for lower-case letters, a missing octave or trailing characters.
    const Case cases[] = {
        {"A4", 440.0},    {"C4", 261.6256},  {"A#4", 466.1638}, {"Bb4", 466.1638}, {"C-1", 8.1758},
        {"B9", 15804.27}, {"Cb5", 493.8833}, {"H4", {}},        {"a4", {}},        {"A", {}},
        {"Ab", {}},       {"A10", {}},       {"C-2", {}},       {"A4x", {}},       {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hz = noteFrequency(c.name);
        // Fatal, so that the expected value is known to exist before it is dereferenced below.
        ASSERT_EQ(hz.has_value(), c.hz.has_value());
        if (hz) {
            EXPECT_NEAR(*hz, *c.hz, 0.01);
        }
    }
}

TEST(RecipeParser, FileNamesTheSoundAndRefusesHugeOrMissingFiles) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("soundgen-parser-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The temporary stream closes at the end of the statement, and the named one below at the
        // closing brace, so both files are fully written before they are parsed.
        std::ofstream(dir / "chime.sound") << "sound length=1 peak=-6\nplay at=0 dur=x\n";
        std::ofstream huge(dir / "huge.sound");
        // One byte over the limit of 1048576. The content is a single long comment, so the size is
        // what must be reported, not a syntax error.
        huge << std::string((1U << 20U) + 1U, '#');
    }
    const auto broken = RecipeParser::parseFile(dir / "chime.sound");
    // For files, the error carries the full path and not just the file name.
    EXPECT_THAT(broken.error, HasSubstr((dir / "chime.sound").string() + ":2: 'dur' needs a number"));

    EXPECT_THAT(RecipeParser::parseFile(dir / "huge.sound").error, HasSubstr("larger than 1 MiB"));
    EXPECT_THAT(RecipeParser::parseFile(dir / "absent.sound").error, HasSubstr("cannot read the recipe"));

    // Opening the stream again truncates the file, so the valid recipe replaces the broken one.
    std::ofstream(dir / "chime.sound") << "sound length=1 peak=-6\nplay at=0 dur=0.5\n";
    const auto good = RecipeParser::parseFile(dir / "chime.sound");
    ASSERT_TRUE(good.recipe.has_value()) << good.error;
    // The sound takes its name from the file name without the extension.
    EXPECT_EQ(good.recipe->name, "chime");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace rt::soundgen
