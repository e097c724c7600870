#pragma once

namespace game {

/// The sway of something hanging from the finger: a lagging anchor follows the object's x, and
/// the speed between them tilts the object so that its lower end trails behind.
///
/// Each pass: v ← (x − a) × k1 + v × k2, then a ← a + v. The rotation is then
/// 270 + deg(atan2(35, −v)), which the display keeps in −180..180: 0 when still, 45° clockwise
/// at v = 35, 45° anticlockwise at v = −35.
class PendulumSway {
public:
    /// The coefficients of the shake aid, the towel and the decoration item in hand.
    struct Coefficients {
        double k1 = 0.8; ///< follow
        double k2 = 0.4; ///< damping
        int passes = 1;  ///< per frame
    };
    static constexpr Coefficients SHAKE{0.8, 0.4, 1};
    static constexpr Coefficients TOWEL{0.1, 0.4, 2};
    static constexpr Coefficients DECORATION{0.6, 0.5, 1};

    explicit PendulumSway(Coefficients coefficients = SHAKE) : m_coefficients(coefficients) {}

    /// Puts the anchor on `x`; the velocity stays.
    void setAnchor(double x) { m_anchor = x; }
    /// Runs this frame's passes for an object now at `x` and returns the rotation to give it,
    /// in degrees.
    double step(double x);
    /// The rotation, in degrees, of an object swaying at `velocity`.
    static double rotationFor(double velocity);

    double anchor() const { return m_anchor; }
    double velocity() const { return m_velocity; }

private:
    Coefficients m_coefficients;
    double m_anchor = 0;
    double m_velocity = 0;
};

} // namespace game
