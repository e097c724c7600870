#include "game/webgame/gameHelp/PendulumSway.h"

#include "game/webgame/gameHelp/MathUtils.h"

#include <cmath>

namespace game {

namespace {

/// The length of the pendulum against which the speed tilts it.
constexpr double kArm = 35;

} // namespace

double PendulumSway::step(double x) {
    for (int pass = 0; pass < m_coefficients.passes; ++pass) {
        m_velocity = (x - m_anchor) * m_coefficients.k1 + m_velocity * m_coefficients.k2;
        m_anchor += m_velocity;
    }
    return rotationFor(m_velocity);
}

double PendulumSway::rotationFor(double velocity) {
    return 270 + MathUtils::deg(std::atan2(kArm, -velocity));
}

} // namespace game
