#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::pictures {

namespace park_miller {

inline constexpr std::uint64_t kModulus = 2147483647;
inline constexpr std::uint64_t kMultiplier = 16807;

/// x·k mod (2³¹ − 1) for x, k below 2³¹, by folding the high bits (2³¹ ≡ 1).
constexpr std::uint64_t multiply(std::uint64_t x, std::uint64_t k) {
    std::uint64_t p = x * k;
    p = (p & kModulus) + (p >> 31);
    p = (p & kModulus) + (p >> 31);
    return p >= kModulus ? p - kModulus : p;
}

inline constexpr std::uint64_t kMultiplierToTheFourth =
    multiply(multiply(multiply(kMultiplier, kMultiplier), kMultiplier), kMultiplier);

} // namespace park_miller

/// The "minimal standard" Park–Miller generator (x ← 16807·x mod (2³¹ − 1)) that seeds the noise
/// operations, so a seed always gives the same picture.
class ParkMillerRandom {
public:
    static constexpr auto kModulus = std::int64_t(park_miller::kModulus);

    /// Any seed is valid: values at or below 0 are folded into 1..2³¹ − 2, larger ones cut to 2³¹ − 2.
    explicit ParkMillerRandom(std::int64_t seed) : m_state(std::uint64_t(normalise(seed))) {}

    /// The next value, in 1..2³¹ − 2.
    std::int32_t next() {
        m_state = park_miller::multiply(m_state, park_miller::kMultiplier);
        return std::int32_t(m_state);
    }

    /// The next `count` values of the same sequence, computed as four interleaved chains
    /// (x ← 16807⁴·x) so the multiplications do not wait on each other.
    void fill(std::uint32_t* out, std::size_t count) {
        if (count < 8) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = std::uint32_t(next());
            return;
        }
        std::uint64_t a = park_miller::multiply(m_state, park_miller::kMultiplier);
        std::uint64_t b = park_miller::multiply(a, park_miller::kMultiplier);
        std::uint64_t c = park_miller::multiply(b, park_miller::kMultiplier);
        std::uint64_t d = park_miller::multiply(c, park_miller::kMultiplier);
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4) {
            out[i] = std::uint32_t(a);
            out[i + 1] = std::uint32_t(b);
            out[i + 2] = std::uint32_t(c);
            out[i + 3] = std::uint32_t(d);
            a = park_miller::multiply(a, park_miller::kMultiplierToTheFourth);
            b = park_miller::multiply(b, park_miller::kMultiplierToTheFourth);
            c = park_miller::multiply(c, park_miller::kMultiplierToTheFourth);
            d = park_miller::multiply(d, park_miller::kMultiplierToTheFourth);
        }
        m_state = out[i - 1];
        for (; i < count; ++i)
            out[i] = std::uint32_t(next());
    }

    /// Scales a value of the sequence into 0..range − 1 (range in 1..2³¹) without a division.
    static std::uint32_t scale(std::uint32_t value, std::uint32_t range) {
        return std::uint32_t((std::uint64_t(value) * range) >> 31);
    }

    static std::int64_t normalise(std::int64_t seed) {
        if (seed <= 0)
            seed = -(seed % (kModulus - 1)) + 1;
        if (seed > kModulus - 1)
            seed = kModulus - 1;
        return seed;
    }

private:
    std::uint64_t m_state;
};

} // namespace rt::pictures
