/*
 * Plain value types for 2D layout: points, rectangles, affine matrices and the split of a matrix
 * into position, scale, rotation and skew. Only BoundsBuilder gathers state, one point at a time,
 * and Matrix uses it to box a transformed rectangle. Where there is no answer, as with an empty
 * box or a matrix that cannot be inverted, the result is an empty optional. decompose and compose
 * are a pair and work in radians, while rotationDegrees takes degrees.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace rt {

struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Point, Point) = default;

    double length() const { return std::hypot(x, y); }
    static double distance(Point a, Point b) { return (a - b).length(); }
};

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point centre() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    /// True when the point lies inside, edges included on the top-left and excluded on the bottom-right.
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    // Touching edges do not count: {0, 0, 10, 10} and {10, 0, 5, 5} do not intersect, as 10 < 10
    // is false.
    bool intersects(const Rectangle& o) const {
        return !isEmpty() && !o.isEmpty() && o.x < right() && x < o.right() && o.y < bottom() &&
               y < o.bottom();
    }
    // An empty rectangle still counts by its position: {0, 0, 0, 0} united with {10, 10, 5, 5}
    // gives {0, 0, 15, 15}.
    Rectangle united(const Rectangle& o) const {
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rectangle inflated(double d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
    friend bool operator==(const Rectangle&, const Rectangle&) = default;

    static Rectangle fromPoints(Point a, Point b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
    }
};

/// Grows a bounding box point by point; empty until the first point.
class BoundsBuilder {
public:
    void add(Point p) {
        m_minX = std::min(m_minX, p.x);
        m_minY = std::min(m_minY, p.y);
        m_maxX = std::max(m_maxX, p.x);
        m_maxY = std::max(m_maxY, p.y);
    }
    void add(const Rectangle& r) {
        add(Point{r.x, r.y});
        add(Point{r.right(), r.bottom()});
    }
    bool empty() const { return m_minX > m_maxX; }
    std::optional<Rectangle> result() const {
        if (empty())
            return std::nullopt;
        return Rectangle{m_minX, m_minY, m_maxX - m_minX, m_maxY - m_minY};
    }

private:
    // The infinities make the first point set both minimum and maximum, so one point gives a box
    // of zero size that is not empty.
    double m_minX = std::numeric_limits<double>::infinity();
    double m_minY = std::numeric_limits<double>::infinity();
    double m_maxX = -std::numeric_limits<double>::infinity();
    double m_maxY = -std::numeric_limits<double>::infinity();
};

/// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotationDegrees(double degrees) {
        const double r = degrees * std::numbers::pi / 180.0;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }

    /// This transform applied after `inner`: (this * inner)(p) = this(inner(p)).
    Matrix operator*(const Matrix& inner) const {
        // Order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), the reverse
        // order to (22, 2).
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    std::optional<Matrix> inverted() const {
        const double det = determinant();
        // The limit is absolute, so even an evenly scaled matrix is refused when it is tiny:
        // scaling(1e-7, 1e-7) has determinant 1e-14.
        if (std::abs(det) < 1e-12)
            return std::nullopt;
        return Matrix{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    /// The axis-aligned box around the transformed rectangle.
    Rectangle apply(const Rectangle& r) const {
        // All four corners are needed, since rotation or skew can make any of them the outermost.
        BoundsBuilder bb;
        bb.add(apply(Point{r.x, r.y}));
        bb.add(apply(Point{r.right(), r.y}));
        bb.add(apply(Point{r.x, r.bottom()}));
        bb.add(apply(Point{r.right(), r.bottom()}));
        return *bb.result();
    }
    // Compared exactly: rotationDegrees(360) is not the identity, because its sine is only nearly
    // zero.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

/// A transform as position, scales, rotation and the extra turn of the y axis (skew), in radians.
struct TransformParts {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, skew = 0;
};

inline TransformParts decompose(const Matrix& m) {
    TransformParts p;
    p.x = m.tx;
    p.y = m.ty;
    p.scaleX = std::hypot(m.a, m.b);
    p.rotation = std::atan2(m.b, m.a);
    double yAxis = std::atan2(-m.c, m.d);
    p.scaleY = std::hypot(m.c, m.d);
    // A mirror is carried by scaleY, as scaleX is a length and never negative. For scaling(1, -1)
    // this gives scaleY -1 and no skew, instead of a y axis turned by half a circle.
    if (m.determinant() < 0) {
        p.scaleY = -p.scaleY;
        yAxis = std::atan2(m.c, -m.d);
    }
    // Brings the difference into -π..π: a y axis at -3 and a rotation of 3 give about 0.28, not
    // -6.
    p.skew = std::remainder(yAxis - p.rotation, 2 * std::numbers::pi);
    return p;
}

inline Matrix compose(const TransformParts& p) {
    // The y axis turns by rotation plus skew, so zero skew keeps the axes perpendicular.
    const double yAxis = p.rotation + p.skew;
    return {p.scaleX * std::cos(p.rotation),
            p.scaleX * std::sin(p.rotation),
            -p.scaleY * std::sin(yAxis),
            p.scaleY * std::cos(yAxis),
            p.x,
            p.y};
}

} // namespace rt
