#pragma once

namespace rt {

/// Volume and pan of a channel, as in the runtime family.
struct SoundTransform {
    /// 0 (silent) to 1 (full); outside values are clamped when they reach the device.
    double volume = 1;
    /// -1 (left only) through 0 (centre) to 1 (right only); clamped likewise.
    double pan = 0;

    friend bool operator==(const SoundTransform&, const SoundTransform&) = default;
};

} // namespace rt
