#pragma once

#include <string_view>

namespace rt {

/// Easing curves: progress t in 0..1 to eased progress (which may overshoot for elastic and back).
enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

double ease(Ease curve, double t);
/// The curve named like "quadOut" or "elasticIn"; none for an unknown name.
bool easeFromName(std::string_view name, Ease& out);

} // namespace rt
