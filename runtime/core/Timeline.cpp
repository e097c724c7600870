/*
 * Finds what an instance looks like on a given frame. A layer picks the span covering the frame,
 * and the span blends the keyframes on either side of it or holds the earlier one. The lookups
 * scan from the front and change nothing.
 */
#include "runtime/core/Timeline.h"

#include <cmath>
#include <numbers>

namespace rt {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Turns the short way: the remainder brings the difference into -pi to pi. From 3.0 to -3.0, -6
// becomes about 0.28, so the angle carries on past pi.
double lerpAngle(double a, double b, double t) {
    double d = std::remainder(b - a, 2 * std::numbers::pi);
    return a + d * t;
}

} // namespace

KeyframeState Span::stateAt(int frame) const {
    if (keys.empty())
        return {};
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame)
        ++i;
    const Keyframe& k = keys[i];
    // Frames before the first keyframe get its state. Below this, k.frame < frame < next.frame, so
    // the division cannot be by zero.
    if (!k.tween || i + 1 >= keys.size() || frame <= k.frame)
        return k.state;
    const Keyframe& next = keys[i + 1];
    const double t = ease(k.ease, double(frame - k.frame) / double(next.frame - k.frame));
    // Blended as parts, since mixing matrix cells directly would shrink the art during a rotation.
    const TransformParts a = decompose(k.state.matrix), b = decompose(next.state.matrix);
    TransformParts m{lerp(a.x, b.x, t),
                     lerp(a.y, b.y, t),
                     lerp(a.scaleX, b.scaleX, t),
                     lerp(a.scaleY, b.scaleY, t),
                     lerpAngle(a.rotation, b.rotation, t),
                     lerpAngle(a.skew, b.skew, t)};
    KeyframeState s;
    s.matrix = compose(m);
    s.alpha = lerp(k.state.alpha, next.state.alpha, t);
    const auto& ca = k.state.color;
    const auto& cb = next.state.color;
    s.color = {lerp(ca.redMultiplier, cb.redMultiplier, t),   lerp(ca.greenMultiplier, cb.greenMultiplier, t),
               lerp(ca.blueMultiplier, cb.blueMultiplier, t), lerp(ca.alphaMultiplier, cb.alphaMultiplier, t),
               lerp(ca.redOffset, cb.redOffset, t),           lerp(ca.greenOffset, cb.greenOffset, t),
               lerp(ca.blueOffset, cb.blueOffset, t),         lerp(ca.alphaOffset, cb.alphaOffset, t)};
    return s;
}

bool Span::placesOn(int frame) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].frame == frame)
            return true;
        // With keys on 1 and 10, frame 5 follows the tween flag of key 1, and frame 12 gives
        // false.
        const bool nextAfter = i + 1 < keys.size() && keys[i + 1].frame > frame;
        if (keys[i].frame < frame && nextAfter)
            return keys[i].tween;
    }
    return false;
}

const Span* Layer::spanAt(int frame, int* index) const {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].first <= frame && frame <= spans[i].last) {
            if (index)
                *index = int(i);
            return &spans[i];
        }
    }
    return nullptr;
}

std::optional<int> Timeline::frameOf(std::string_view label) const {
    for (const auto& l : labels) {
        if (l.name == label)
            return l.frame;
    }
    return std::nullopt;
}

} // namespace rt
