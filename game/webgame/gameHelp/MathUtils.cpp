/*
 * Draws random numbers from one replaceable source shared by all callers; with none set, a
 * generator seeded from the system's random device serves.
 */
#include "game/webgame/gameHelp/MathUtils.h"

#include <random>
#include <utility>

namespace game {

namespace {

MathUtils::UniformRandom& source() {
    static MathUtils::UniformRandom s_source;
    return s_source;
}

double defaultRandom() {
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return uniform(engine);
}

} // namespace

double MathUtils::getBetween(double start, double end) {
    return start + (end - start) * random();
}

double MathUtils::random() {
    const double r = source() ? source()() : defaultRandom();
    // A result of 1, a negative or a NaN from a custom source becomes 0, so an index scaled from
    // it stays in range.
    return (r >= 0 && r < 1) ? r : 0;
}

void MathUtils::setRandom(UniformRandom s) {
    source() = std::move(s);
}

void MathUtils::setSeed(std::uint32_t seed) {
    // The engine lives inside the stored function, so it advances from call to call.
    setRandom([engine = std::mt19937(seed)]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    });
}

} // namespace game
