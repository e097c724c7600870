#include "tools/soundgen/Random.h"

namespace rt::soundgen {

std::uint64_t Random::nextBits() {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

double Random::uniform() {
    // 53 random bits make every double in [0, 1) on the 2^-53 grid equally likely.
    return static_cast<double>(nextBits() >> 11U) * 0x1.0p-53;
}

double Random::between(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

} // namespace rt::soundgen
