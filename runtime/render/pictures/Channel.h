#pragma once

#include <cstdint>

namespace rt::pictures {

/// One channel of a 0xAARRGGBB pixel. The values are the bits used in a ChannelSet.
enum class Channel : std::uint8_t { Red = 1, Green = 2, Blue = 4, Alpha = 8 };

/// A set of channels, written `Channel::Red | Channel::Green`.
class ChannelSet {
public:
    constexpr ChannelSet() = default;
    // Implicit so a single channel reads as a set at call sites.
    constexpr ChannelSet(Channel channel) : m_bits(std::uint8_t(channel)) {}

    /// Red, green and blue: the usual choice for noise.
    static constexpr ChannelSet rgb() { return ChannelSet(Channel::Red) | Channel::Green | Channel::Blue; }

    constexpr bool has(Channel channel) const { return (m_bits & std::uint8_t(channel)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }

    friend constexpr ChannelSet operator|(ChannelSet a, ChannelSet b) {
        ChannelSet r;
        r.m_bits = std::uint8_t(a.m_bits | b.m_bits);
        return r;
    }
    friend constexpr bool operator==(ChannelSet, ChannelSet) = default;

private:
    std::uint8_t m_bits = 0;
};

constexpr ChannelSet operator|(Channel a, Channel b) {
    return ChannelSet(a) | ChannelSet(b);
}

/// Where the channel's byte sits in a 0xAARRGGBB pixel.
constexpr int channelShift(Channel channel) {
    switch (channel) {
    case Channel::Red:
        return 16;
    case Channel::Green:
        return 8;
    case Channel::Blue:
        return 0;
    case Channel::Alpha:
        return 24;
    }
    return 0;
}

} // namespace rt::pictures
