/*
 * Renders short recipes and checks the resulting samples for level, pitch, timing, looping,
 * panning and repeatability. Recipe text passes through the real parser and then the renderer, so
 * a parser failure shows up here too. The helpers turn a channel into doubles, which the peak,
 * spectrum and seam measurements take as input.
 */
#include "tools/soundgen/Renderer.h"

#include "tests/tools/soundgen/SeamCheck.h"
#include "tests/tools/soundgen/Spectrum.h"
#include "tools/soundgen/RecipeParser.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rt::soundgen {
namespace {

using ::testing::HasSubstr;
// Taken from the renderer, so times converted to sample positions follow its rate.
constexpr int kRate = Renderer::kSampleRate;

Recipe recipe(std::string_view text) {
    auto parsed = RecipeParser::parseText(text, "test.sound", "test");
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded here and the caller goes on with an empty recipe.
    EXPECT_TRUE(parsed.recipe.has_value()) << parsed.error;
    return parsed.recipe.value_or(Recipe{});
}

AudioBuffer render(std::string_view text) {
    auto result = Renderer::render(recipe(text));
    EXPECT_TRUE(result.audio.has_value()) << result.error;
    return result.audio.value_or(AudioBuffer{});
}

// Asking for a channel that does not exist throws instead of reading out of bounds.
std::vector<double> channel(const AudioBuffer& audio, std::size_t c = 0) {
    return {audio.channels.at(c).begin(), audio.channels.at(c).end()};
}

// Covers from up to but not including to, cut at the end of the data; an empty span gives 0.
double peakOf(const std::vector<double>& x, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double peak = 0;
    for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
        peak = std::max(peak, std::fabs(x[i]));
    }
    return peak;
}

TEST(Renderer, ScalesTheMixToTheRecipePeakAndLength) {
    const auto audio =
        render("sound length=0.5 peak=-6\nplay at=0 dur=0.2 freq=A4 amp=3\nplay at=0.1 dur=0.2 freq=E5\n");
    ASSERT_EQ(audio.channels.size(), 1U);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.frames(), 22050U);
    // The level depends on peak= alone: despite amp=3, the loudest sample must be 10^(-6/20),
    // about 0.501.
    EXPECT_NEAR(peakOf(channel(audio)), std::pow(10.0, -6.0 / 20.0), 1e-6);
}

TEST(Renderer, RefusesSilenceNamingTheRecipe) {
    const auto result =
        Renderer::render(recipe("# quiet\nsound length=0.5 peak=-6\nplay at=0 dur=0.2 amp=0\n"));
    // No scaling can bring an all-zero mix up to the asked peak, so this is an error, reported at
    // the header's line.
    EXPECT_FALSE(result.audio.has_value());
    EXPECT_THAT(result.error, HasSubstr("test.sound:2: 'test' renders silence"));
}

TEST(Renderer, PlaysTheAskedPitchesAndModulation) {
    struct Case {
        const char* line;
        double strongHz; // clearly present
        double weakHz;   // at least 30 dB below it
    };
    const Case cases[] = {
        {"play at=0 dur=0.5 freq=A4", 440, 466},
        {"play at=0 dur=0.5 freq=A4 wave=saw", 880, 660},               // a saw has every harmonic
        {"play at=0 dur=0.5 freq=A4 wave=square", 1320, 880},           // a square only odd ones
        {"play at=0 dur=0.5 freq=A4 fm_ratio=2 fm_index=1", 1320, 660}, // a sideband at 440 + 880
        {"play at=0 dur=0.5 freq=A4 wave=saw filter=lowpass cutoff=300", 440, 3520},
        {"play at=0 dur=0.5 freq=300 to=600 glide=0.05 sustain=1", 600, 300}, // glides there early
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto x = channel(render(std::string("sound length=0.6 peak=-6\n") + c.line + "\n"));
        const double strong = test::amplitudeAt(x, c.strongHz, kRate);
        const double weak = test::amplitudeAt(x, c.weakHz, kRate);
        // 30 dB is an amplitude ratio of about 32. In the low-pass case the saw's 8th harmonic
        // starts only 18 dB down, so the filter has to supply the other 12.
        EXPECT_GT(test::toDb(strong / weak), 30.0) << "strong " << strong << ", weak " << weak;
    }
}

TEST(Renderer, NotesFallSilentAfterTheirRelease) {
    // A resonant filter rings, but the envelope closes after it.
    const auto x =
        channel(render("sound length=1 peak=-6\n"
                       "play at=0.1 dur=0.1 release=0.05 wave=saw filter=lowpass cutoff=800 q=20\n"));
    // The note starts at 0.1 s, is released at 0.2 and ends at 0.25. The last check begins 1 ms
    // after that.
    EXPECT_EQ(peakOf(x, 0, static_cast<std::size_t>(0.1 * kRate)), 0.0);
    EXPECT_GT(peakOf(x, static_cast<std::size_t>(0.1 * kRate), static_cast<std::size_t>(0.25 * kRate)), 0.1);
    EXPECT_LT(peakOf(x, static_cast<std::size_t>(0.251 * kRate)), 1e-9);
}

TEST(Renderer, LoopsWrapWhatRingsPastTheEndOneShotsCutIt) {
    // The note lasts until 0.9 + 0.2 + 0.05 = 1.15 s. In a loop of 1 s the last 0.15 s must
    // reappear at the start, where the one-shot stays silent.
    const char* body = "play at=0.9 dur=0.2 release=0.05 freq=A4\n";
    const auto once = channel(render(std::string("sound length=1 peak=-6\n") + body));
    const auto loop = channel(render(std::string("sound length=1 peak=-6 loop=yes\n") + body));
    const auto firstTenth = static_cast<std::size_t>(0.1 * kRate);
    EXPECT_EQ(peakOf(once, 0, firstTenth), 0.0);
    EXPECT_GT(peakOf(loop, 0, firstTenth), 0.3);
    EXPECT_EQ(once.back(), 0.0); // the one-shot's closing fade
    EXPECT_TRUE(test::measureSeam(loop, kRate).seamless()) << test::measureSeam(loop, kRate).describe();
}

TEST(Renderer, DronesAndEffectsLoopSeamlessly) {
    // Frequencies that do not fit the loop, modulation, filters and a reverb tail: all must be
    // brought round to meet the start.
    const auto audio =
        render("sound length=0.7 peak=-6 loop=yes channels=2 seed=3\n"
               "drone wave=saw freq=97.3 vibrato=0.5 vibrato_rate=3.3 filter=lowpass cutoff=900 q=3\n"
               "drone wave=sine freq=301.7 fm_ratio=1.41 fm_index=2 tremolo=0.8 tremolo_rate=5.1 pan=0.5\n"
               "drone wave=pink filter=bandpass cutoff=3000 amp=0.3 pan=-0.5\n"
               "play at=0.6 dur=0.2 wave=triangle freq=C6\n"
               "echo delay=0.23 feedback=0.5\n"
               "reverb size=0.9 mix=0.4\n");
    ASSERT_EQ(audio.channels.size(), 2U);
    for (std::size_t c = 0; c < 2; ++c) {
        const auto seam = test::measureSeam(channel(audio, c), kRate);
        EXPECT_TRUE(seam.seamless()) << "channel " << c << ": " << seam.describe();
        // Not merely quiet at the wrap: the loop sounds right through it.
        EXPECT_GT(seam.endRmsDb, -30.0);
    }
}

TEST(Renderer, PansInStereo) {
    const auto audio = render("sound length=0.3 peak=-6 channels=2\nplay at=0 dur=0.1 pan=-1\n");
    ASSERT_EQ(audio.channels.size(), 2U);
    EXPECT_GT(peakOf(channel(audio, 0)), 0.4);
    // Full left must leave practically nothing in the second channel.
    EXPECT_LT(peakOf(channel(audio, 1)), 1e-6);
}

TEST(Renderer, RandomValuesFollowTheSeed) {
    const char* body = "scatter count=20 dur=0.01..0.05 freq=500..3000 amp=0.1..1\n";
    const auto a = channel(render(std::string("sound length=1 peak=-6 seed=5\n") + body));
    const auto b = channel(render(std::string("sound length=1 peak=-6 seed=5\n") + body));
    const auto c = channel(render(std::string("sound length=1 peak=-6 seed=6\n") + body));
    // Samples must match exactly, not approximately. The recipes differ only in their seed, so the
    // inequality below can come from nothing else.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

} // namespace
} // namespace rt::soundgen
