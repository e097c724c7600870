// Checks the sounds the build synthesised from assets/sounds/ (SUDSWORTH_SOUND_DIR).
#include "tests/tools/soundgen/SeamCheck.h"
#include "tools/soundgen/RecipeParser.h"
#include "tools/soundgen/WavReader.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace rt::soundgen {
namespace {

const std::filesystem::path kSoundDir = SUDSWORTH_SOUND_DIR;
const std::filesystem::path kRecipeDir = SUDSWORTH_RECIPE_DIR;

// Music and textures sound right through their loop; strokes are one rub each, repeated
// while the tool moves; one-shots play once.
enum class Use { Music, Texture, Strokes, OneShot };

struct Expected {
    const char* name;
    Use use;
    double minSeconds;
    double maxSeconds;
};

// Every sound the game asks for by name, and how the game plays it.
constexpr Expected kSounds[] = {
    {"bgAudio", Use::Music, 20, 40},  // background music, repeated 9999 times
    {"shower", Use::Texture, 1, 6},   // repeats while the shower is out
    {"petRun", Use::Texture, 1, 6},   // the engine, 9999 repeats in the road game
    {"broom", Use::Strokes, 0.15, 1}, // replayed while the tool rubs
    {"sponge", Use::Strokes, 0.15, 1},        {"towel", Use::Strokes, 0.15, 1},
    {"pop", Use::OneShot, 0.08, 0.5},         // buttons, items
    {"camera", Use::OneShot, 0.15, 1},        // saving the picture
    {"addGoldSound", Use::OneShot, 0.4, 1.5}, // gold awards
    {"ratchet", Use::OneShot, 0.2, 1},        // a bolt turning on the tyre change
    {"jack", Use::OneShot, 0.2, 1},           // a pump of the jack
    {"wheelRoll", Use::OneShot, 0.5, 2.5},    // the old wheel rolling away
    {"polish", Use::OneShot, 0.15, 1},        // the cloth squeaking on the wipe-over
    {"boing", Use::OneShot, 0.2, 1},          // the car's springs on the ordered swipes
};

// Just under -1 dBFS in 16-bit samples.
const double kMinusOneDb = std::pow(10.0, -1.0 / 20.0);

struct Loaded {
    WavData wav;
    Recipe recipe;
};

Loaded load(const Expected& sound) {
    const auto wav = WavReader::read(kSoundDir / (std::string(sound.name) + ".wav"));
    EXPECT_TRUE(wav.wav.has_value()) << wav.error;
    const auto recipe = RecipeParser::parseFile(kRecipeDir / (std::string(sound.name) + ".sound"));
    EXPECT_TRUE(recipe.recipe.has_value()) << recipe.error;
    return {wav.wav.value_or(WavData{}), recipe.recipe.value_or(Recipe{})};
}

double peakOf(const WavData& wav) {
    double peak = 0;
    for (const auto s : wav.samples) {
        peak = std::max(peak, std::fabs(s / 32768.0));
    }
    return peak;
}

double rmsOf(const WavData& wav) {
    double sum = 0;
    for (const auto s : wav.samples) {
        sum += (s / 32768.0) * (s / 32768.0);
    }
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(wav.samples.size(), 1)));
}

TEST(GeneratedSounds, EveryRecipeIsASoundTheGameUses) {
    std::set<std::string> known;
    for (const auto& sound : kSounds) {
        known.insert(sound.name);
    }
    std::set<std::string> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(kRecipeDir)) {
        if (entry.path().extension() == ".sound") {
            recipes.insert(entry.path().stem().string());
        }
    }
    EXPECT_EQ(recipes, known);
}

TEST(GeneratedSounds, EffectsPeakBelowTheMusic) {
    ASSERT_EQ(kSounds[0].use, Use::Music);
    const double music = peakOf(load(kSounds[0]).wav);
    for (const auto& sound : kSounds) {
        if (sound.use != Use::Music) {
            EXPECT_LT(peakOf(load(sound).wav), music) << sound.name;
        }
    }
}

class GeneratedSound : public ::testing::TestWithParam<Expected> {};

TEST_P(GeneratedSound, HasTheFormatAndLengthOfItsRecipe) {
    const auto& sound = GetParam();
    const auto [wav, recipe] = load(sound);
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, recipe.channels);
    EXPECT_EQ(wav.frames(), static_cast<std::size_t>(std::llround(recipe.length * 44100)));
    const double seconds = static_cast<double>(wav.frames()) / 44100.0;
    EXPECT_GE(seconds, sound.minSeconds);
    EXPECT_LE(seconds, sound.maxSeconds);
    EXPECT_EQ(recipe.loop == LoopMode::Seamless, sound.use != Use::OneShot);
}

TEST_P(GeneratedSound, SoundsAndNeverClips) {
    const auto& sound = GetParam();
    const auto [wav, recipe] = load(sound);
    const double peak = peakOf(wav);
    EXPECT_LT(peak, kMinusOneDb) << "peak " << 20 * std::log10(peak) << " dBFS";
    EXPECT_GT(20 * std::log10(rmsOf(wav)), -45.0) << "too quiet to hear";
    EXPECT_NEAR(20 * std::log10(peak), recipe.peakDb, 0.01);
}

TEST_P(GeneratedSound, LoopsWrapSeamlesslyAndOneShotsEndInSilence) {
    const auto& sound = GetParam();
    const auto [wav, recipe] = load(sound);
    ASSERT_GT(wav.frames(), 4U);
    for (int c = 0; c < wav.channels; ++c) {
        const auto x = wav.channel(c);
        if (sound.use == Use::OneShot) {
            EXPECT_EQ(x.front(), 0.0);
            EXPECT_EQ(x.back(), 0.0);
            continue;
        }
        const auto seam = test::measureSeam(x, wav.sampleRate);
        EXPECT_TRUE(seam.seamless()) << sound.name << " channel " << c << ": " << seam.describe();
        if (sound.use != Use::Strokes) {
            // No gap anywhere: a texture or the music that fell silent would stutter on repeat.
            EXPECT_GT(seam.quietestDb, -45.0) << sound.name << " channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, GeneratedSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rt::soundgen
