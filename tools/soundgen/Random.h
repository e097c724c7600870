#pragma once

#include <cstdint>

namespace rt::soundgen {

/// A small deterministic generator (SplitMix64), so a recipe renders the same bytes on every
/// machine and compiler: the standard distributions are not portable.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    /// The next raw 64-bit value.
    std::uint64_t nextBits();
    /// Uniform in [0, 1).
    double uniform();
    /// Uniform in [lo, hi]; `lo` when both are equal.
    double between(double lo, double hi);

private:
    std::uint64_t m_state = 0;
};

} // namespace rt::soundgen
