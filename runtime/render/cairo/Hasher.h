#pragma once

#include <bit>
#include <cstdint>

namespace rt::render {

/// Folds values into a 64-bit fingerprint; the drawing caches key their pictures by it.
class Hasher {
public:
    Hasher& add(std::uint64_t v) {
        m_value = mix(m_value ^ mix(v + 0x9E3779B97F4A7C15ULL));
        return *this;
    }
    Hasher& add(double v) {
        // +0 and -0 draw the same.
        return add(v == 0 ? std::uint64_t(0) : std::bit_cast<std::uint64_t>(v));
    }
    Hasher& add(const void* p) { return add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    Hasher& add(bool v) { return add(std::uint64_t(v ? 1 : 2)); }
    Hasher& add(int v) { return add(std::uint64_t(std::int64_t(v))); }
    Hasher& add(std::uint32_t v) { return add(std::uint64_t(v)); }

    std::uint64_t value() const { return m_value; }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t m_value = 0x6A09E667F3BCC909ULL;
};

} // namespace rt::render
