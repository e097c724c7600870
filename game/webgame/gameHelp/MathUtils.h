#pragma once

#include <cstdint>
#include <functional>

namespace game {

/// Small maths helpers of the work steps.
class MathUtils {
public:
    /// Uniform random numbers in [0, 1).
    using UniformRandom = std::function<double()>;

    /// Degrees from radians: qrad × 57.29578.
    static double deg(double qrad) { return qrad * 57.29578; }
    /// start + (end − start) × r, r uniform in [0, 1).
    static double getBetween(double start, double end);
    /// A uniform random number in [0, 1) from the game's random source.
    static double random();
    /// Replaces the game's random source (tests pin it); an empty function restores the default.
    static void setRandom(UniformRandom source);
    /// The seed of repeatable runs: headless runs draw from it, so a script plays out the same
    /// way every time.
    static constexpr std::uint32_t REPEATABLE_SEED = 2024;
    /// Replaces the game's random source with the fixed sequence that `seed` starts.
    static void setSeed(std::uint32_t seed);
};

} // namespace game
