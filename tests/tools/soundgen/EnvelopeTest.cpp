#include "tools/soundgen/Envelope.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rt::soundgen {
namespace {

TEST(Envelope, PassesThroughItsStagesAndEndsInSilence) {
    const Envelope env(0.01, 0.1, 0.5, 0.2, 0.3);
    EXPECT_DOUBLE_EQ(env.length(), 0.5);
    EXPECT_EQ(env.level(-0.1), 0.0);
    EXPECT_EQ(env.level(0.0), 0.0);
    EXPECT_NEAR(env.level(0.01), 1.0, 1e-9);  // top of the attack
    EXPECT_NEAR(env.level(0.11), 0.5, 1e-9);  // decayed to the sustain
    EXPECT_NEAR(env.level(0.25), 0.5, 1e-9);  // held
    EXPECT_NEAR(env.level(0.4), 0.125, 1e-9); // halfway through the release: a quarter of the level
    EXPECT_EQ(env.level(0.5), 0.0);
    EXPECT_EQ(env.level(1.0), 0.0);
}

TEST(Envelope, HasNoJumpsEvenWhenReleasedDuringTheAttack) {
    struct Case {
        double attack, decay, sustain, release, gate;
    };
    const Case cases[] = {
        {0.01, 0.1, 0.5, 0.2, 0.3}, {0.05, 0.1, 0.8, 0.05, 0.02}, {0.001, 0.001, 0, 0.002, 0.0005}};
    for (const auto& c : cases) {
        const Envelope env(c.attack, c.decay, c.sustain, c.release, c.gate);
        const double dt = 1.0 / 44100.0;
        // The largest change a smooth curve can make in one sample at these rates.
        const double limit = 3.0 * dt / std::min({c.attack, c.decay, c.release});
        double previous = 0;
        for (double t = 0; t <= env.length() + dt; t += dt) {
            const double level = env.level(t);
            ASSERT_LE(std::fabs(level - previous), limit) << "at " << t << " s, gate " << c.gate;
            ASSERT_GE(level, 0.0);
            ASSERT_LE(level, 1.0);
            previous = level;
        }
        EXPECT_EQ(previous, 0.0);
    }
}

} // namespace
} // namespace rt::soundgen
