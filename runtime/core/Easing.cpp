/*
 * Maps linear progress to eased progress and looks curves up by name. ease() clamps its input,
 * then picks a curve; the in-out variants are joined from the matching in and out curves at half
 * size. The curves start at 0 and end at 1, so a tween lands on its end values even when the curve
 * overshoots on the way.
 */
#include "runtime/core/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace rt {

namespace {

constexpr double kPi = std::numbers::pi;
// Sets the overshoot: backIn dips to about −0.1 near u = 0.42 before it rises.
constexpr double kBack = 1.70158;
constexpr double kElasticPeriod = 0.3;               // of the whole duration
constexpr double kElasticShift = kElasticPeriod / 4; // amplitude 1: s = p / 4

// Four parabolas of the same steepness, 7.5625 being 2.75 squared. They meet at height 1, at t =
// 1/2.75, 2/2.75 and 2.5/2.75, and the dips between get shallower: 0.75, 0.9375, 0.984375.
double bounceOut(double t) {
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double elasticOut(double t) {
    // The decaying wave has not quite died out at t = 1, where the formula gives about 1.0005, so
    // the ends are returned exactly.
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((t - kElasticShift) * (2 * kPi) / kElasticPeriod) + 1;
}

double elasticIn(double t) {
    if (t <= 0 || t >= 1)
        return t <= 0 ? 0 : 1;
    // Mirror image of elasticOut: the swing grows towards the end. Here the formula would miss at
    // the start, by about −0.0005.
    const double u = t - 1;
    return -(std::pow(2, 10 * u) * std::sin((u - kElasticShift) * (2 * kPi) / kElasticPeriod));
}

template <class In, class Out>
double inOut(double t, In in, Out out) {
    // For the quad curves, 0.25 gives in(0.5) / 2 = 0.125 and 0.75 gives 0.5 + out(0.5) / 2 =
    // 0.875. The halves meet at 0.5 because out(0) is 0.
    return t < 0.5 ? in(2 * t) / 2 : 0.5 + out(2 * t - 1) / 2;
}

} // namespace

double ease(Ease curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto quadIn = [](double u) {
        return u * u;
    };
    auto quadOut = [](double u) {
        return -u * (u - 2);
    };
    auto cubicIn = [](double u) {
        return u * u * u;
    };
    auto cubicOut = [](double u) {
        return (u - 1) * (u - 1) * (u - 1) + 1;
    };
    auto sineIn = [](double u) {
        return 1 - std::cos(u * kPi / 2);
    };
    auto sineOut = [](double u) {
        return std::sin(u * kPi / 2);
    };
    auto backIn = [](double u) {
        return u * u * ((kBack + 1) * u - kBack);
    };
    auto backOut = [](double u) {
        return (u - 1) * (u - 1) * ((kBack + 1) * (u - 1) + kBack) + 1;
    };
    auto bounceIn = [](double u) {
        // bounceOut run backwards and upside down, so the small bounces come first.
        return 1 - bounceOut(1 - u);
    };
    switch (curve) {
    case Ease::Linear:
        return t;
    case Ease::QuadIn:
        return quadIn(t);
    case Ease::QuadOut:
        return quadOut(t);
    case Ease::QuadInOut:
        return inOut(t, quadIn, quadOut);
    case Ease::CubicIn:
        return cubicIn(t);
    case Ease::CubicOut:
        return cubicOut(t);
    case Ease::CubicInOut:
        return inOut(t, cubicIn, cubicOut);
    case Ease::SineIn:
        return sineIn(t);
    case Ease::SineOut:
        return sineOut(t);
    case Ease::SineInOut:
        return inOut(t, sineIn, sineOut);
    case Ease::BackIn:
        return backIn(t);
    case Ease::BackOut:
        return backOut(t);
    case Ease::BackInOut:
        return inOut(t, backIn, backOut);
    case Ease::ElasticIn:
        return elasticIn(t);
    case Ease::ElasticOut:
        return elasticOut(t);
    case Ease::ElasticInOut:
        return inOut(t, elasticIn, elasticOut);
    case Ease::BounceIn:
        return bounceIn(t);
    case Ease::BounceOut:
        return bounceOut(t);
    case Ease::BounceInOut:
        return inOut(t, bounceIn, bounceOut);
    }
    // Reached only by a value with no case above; it then acts as linear.
    return t;
}

bool easeFromName(std::string_view name, Ease& out) {
    // The size must match the entries: a larger one would add pairs with an empty name that match
    // an empty `name`.
    static constexpr std::array<std::pair<std::string_view, Ease>, 19> kNames{{
        {"linear", Ease::Linear},           {"quadIn", Ease::QuadIn},
        {"quadOut", Ease::QuadOut},         {"quadInOut", Ease::QuadInOut},
        {"cubicIn", Ease::CubicIn},         {"cubicOut", Ease::CubicOut},
        {"cubicInOut", Ease::CubicInOut},   {"sineIn", Ease::SineIn},
        {"sineOut", Ease::SineOut},         {"sineInOut", Ease::SineInOut},
        {"backIn", Ease::BackIn},           {"backOut", Ease::BackOut},
        {"backInOut", Ease::BackInOut},     {"elasticIn", Ease::ElasticIn},
        {"elasticOut", Ease::ElasticOut},   {"elasticInOut", Ease::ElasticInOut},
        {"bounceIn", Ease::BounceIn},       {"bounceOut", Ease::BounceOut},
        {"bounceInOut", Ease::BounceInOut},
    }};
    // Names match exactly, case included; `out` is left untouched when none does.
    for (const auto& [n, e] : kNames) {
        if (n == name) {
            out = e;
            return true;
        }
    }
    return false;
}

} // namespace rt
