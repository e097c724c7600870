/*
 * Records drawing calls as styled path elements and answers bounds and hit questions from them.
 * The path methods pass through append, which moves the pen and, when a fill or stroke is set,
 * adds the command to the open element; a style change clears m_open so that the next command
 * starts a new element. flattened turns curves into straight points and caches them with the
 * bounds until changed raises m_version. bounds and hitTest read that cache, and hitTest pairs it
 * with m_elements by index.
 */
#include "runtime/core/Graphics.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr double kKappa = 0.5522847498307936; // cubic control distance for a quarter circle

// One step for each 6 units of control polygon, kept within 4..48: legs of 30 and 30 give 10.
// Not-a-number fails both comparisons and gives 4.
int curveSteps(Point a, Point b, Point c) {
    // Clamped before it becomes an int: a curve may be longer than an int counts (or not finite).
    const double steps = std::ceil((Point::distance(a, b) + Point::distance(b, c)) / 6);
    return steps >= 48 ? 48 : steps > 4 ? int(steps) : 4;
}

// The start point is left out, since the caller already has it in `out`; at i = n, t is 1 and the
// curve ends on p1.
void flattenQuad(std::vector<Point>& out, Point p0, Point c, Point p1) {
    const int n = curveSteps(p0, c, p1);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        out.push_back(
            {u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
}

void flattenCubic(std::vector<Point>& out, Point p0, Point c1, Point c2, Point p1) {
    // The two overlapping halves of the control polygon are measured separately and the second
    // count is halved, which keeps the total between 6 and 72.
    const int n = curveSteps(p0, c1, c2) + curveSteps(c1, c2, p1) / 2;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y});
    }
}

double distanceToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    // A segment of zero length is treated as the point a. Clamping t keeps the nearest point on
    // the segment: for p (13, 4) and the segment (0, 0) to (10, 0), t is 1.3, becomes 1, and the
    // distance is 5.
    double t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Point::distance(p, a + ab * t);
}

/// Winding contribution of one ring; `crossings` counts every crossing for the even-odd rule.
void accumulate(const std::vector<Point>& ring, Point p, int& winding, int& crossings) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = ring[i], b = ring[(i + 1) % n];
        // Looks along a ray to the right of p. Using <= for both ends counts a vertex at p's
        // height on one side only, and skips horizontal edges, so the divisor below is not zero.
        // For the square (0, 0)..(10, 10) and p (5, 5) only the right edge counts: winding 1,
        // crossings 1.
        if ((a.y <= p.y) != (b.y <= p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
}

} // namespace

Matrix Gradient::box(double width, double height, double radians, double x, double y) {
    // Scales the gradient square, which reaches kHalfSize each way from the origin, to the box
    // size, turns it, then moves its centre to the middle of the box. At 0 radians, kHalfSize
    // lands on x + width.
    const double sx = width / (2 * kHalfSize), sy = height / (2 * kHalfSize);
    const double c = std::cos(radians), s = std::sin(radians);
    return {sx * c, sx * s, -sy * s, sy * c, x + width / 2, y + height / 2};
}

void Graphics::changed() {
    ++m_version;
    if (m_owner.owner)
        m_owner.owner->graphicsChanged();
}

void Graphics::clear() {
    m_elements.clear();
    m_fill.reset();
    m_stroke.reset();
    m_open = false;
    m_pen = {};
    changed();
}

void Graphics::beginFillStyle(const FillStyle& style, FillRule rule) {
    m_fill = style;
    m_fillRule = rule;
    // An element has one fill and one stroke, so the next command must start a new one. Nothing
    // drawn changes yet, hence no call to changed().
    m_open = false;
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    beginFillStyle(FillStyle::solid(color, alpha));
}

void Graphics::beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios255,
                                 const Matrix& matrix, SpreadMethod spread, double focalPointRatio) {
    FillStyle f;
    f.kind = FillStyle::Kind::Gradient;
    f.gradient.type = type;
    f.gradient.matrix = matrix;
    f.gradient.spread = spread;
    f.gradient.focalPointRatio = focalPointRatio;
    // Lists of unequal length are cut to the shortest. A ratio of 127.5 becomes 0.5, and one above
    // 255 becomes 1.
    const std::size_t n = std::min({colors.size(), alphas.size(), ratios255.size()});
    for (std::size_t i = 0; i < n; ++i) {
        f.gradient.stops.push_back({std::clamp(ratios255[i] / 255.0, 0.0, 1.0), colors[i], alphas[i]});
    }
    beginFillStyle(f);
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix, bool repeat,
                               bool smooth) {
    FillStyle f;
    f.kind = FillStyle::Kind::Bitmap;
    f.bitmap = std::move(bitmap);
    f.bitmapMatrix = matrix;
    f.repeat = repeat;
    f.smooth = smooth;
    beginFillStyle(f);
}

void Graphics::endFill() {
    if (m_fill && m_open && !m_elements.empty()) {
        // A fill is closed back to where it started.
        auto& cmds = m_elements.back().commands;
        if (!cmds.empty() && cmds.back().op != PathCommand::Op::Close)
            cmds.push_back({PathCommand::Op::Close, {}, {}, {}});
    }
    // The line style stays set, so later shapes can still be stroked without a fill.
    m_fill.reset();
    m_open = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, LineCap caps, LineJoin joints,
                         double miterLimit) {
    // A negative or NaN thickness turns the stroke off, unlike 0.
    if (thickness < 0 || std::isnan(thickness)) {
        lineStyleNone();
        return;
    }
    StrokeStyle s;
    s.width = std::max(thickness, 0.0); // 0 is a hairline
    s.paint = FillStyle::solid(color, alpha);
    s.caps = caps;
    s.joints = joints;
    s.miterLimit = miterLimit;
    lineStyle(s);
}

void Graphics::lineStyle(const StrokeStyle& style) {
    m_stroke = style;
    m_open = false;
}

void Graphics::lineStyleNone() {
    m_stroke.reset();
    m_open = false;
}

void Graphics::startElement() {
    GraphicsElement e;
    e.fill = m_fill;
    e.stroke = m_stroke;
    e.rule = m_fillRule;
    // Continue from the pen so a style change mid-path keeps drawing from the same point.
    e.commands.push_back({PathCommand::Op::MoveTo, m_pen, {}, {}});
    m_elements.push_back(std::move(e));
    m_open = true;
}

GraphicsElement& Graphics::current() {
    // Opened on demand, so a style that is set but never drawn with leaves no element behind. The
    // reference is good until m_elements grows.
    if (!m_open)
        startElement();
    return m_elements.back();
}

void Graphics::append(PathCommand command) {
    if (!m_fill && !m_stroke) {
        // Nothing would be drawn; only the pen moves.
        m_open = false;
    } else {
        current().commands.push_back(command);
    }
    // The pen follows undrawn commands too, so a later element starts from the point they reached.
    // Where the end point sits depends on the command: p1, p2 or p3.
    switch (command.op) {
    case PathCommand::Op::MoveTo:
    case PathCommand::Op::LineTo:
        m_pen = command.p1;
        break;
    case PathCommand::Op::CurveTo:
        m_pen = command.p2;
        break;
    case PathCommand::Op::CubicTo:
        m_pen = command.p3;
        break;
    case PathCommand::Op::Close:
        break;
    }
    changed();
}

void Graphics::moveTo(double x, double y) {
    append({PathCommand::Op::MoveTo, {x, y}, {}, {}});
}
void Graphics::lineTo(double x, double y) {
    append({PathCommand::Op::LineTo, {x, y}, {}, {}});
}
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    append({PathCommand::Op::CurveTo, {cx, cy}, {ax, ay}, {}});
}
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    append({PathCommand::Op::CubicTo, {c1x, c1y}, {c2x, c2y}, {ax, ay}});
}
void Graphics::closePath() {
    if (m_open)
        append({PathCommand::Op::Close, {}, {}, {}});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    lineTo(x, y);
    closePath();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // ew and eh are whole corner diameters; a negative eh copies ew. Radii stop at half the side:
    // 100 by 20 with 30 by 30 corners gives rx 15 and ry 10.
    if (eh < 0)
        eh = ew;
    const double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2),
                 ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    const double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(x + rx, y);
    lineTo(x + w - rx, y);
    cubicCurveTo(x + w - rx + kx, y, x + w, y + ry - ky, x + w, y + ry);
    lineTo(x + w, y + h - ry);
    cubicCurveTo(x + w, y + h - ry + ky, x + w - rx + kx, y + h, x + w - rx, y + h);
    lineTo(x + rx, y + h);
    cubicCurveTo(x + rx - kx, y + h, x, y + h - ry + ky, x, y + h - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    closePath();
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    const double kx = rx * kKappa, ky = ry * kKappa;
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    closePath();
}

void Graphics::drawCircle(double x, double y, double r) {
    // The circle is given by its centre, the ellipse by its top-left corner.
    drawEllipse(x - r, y - r, 2 * r, 2 * r);
}

void Graphics::addElement(GraphicsElement element) {
    m_elements.push_back(std::move(element));
    // Later drawing must start its own element instead of extending the one handed in.
    m_open = false;
    changed();
}

const std::vector<Graphics::Flattened>& Graphics::flattened() const {
    if (m_flatVersion == m_version)
        return m_flat;
    m_flat.clear();
    BoundsBuilder bounds;
    for (const auto& e : m_elements) {
        Flattened f;
        std::vector<Point> ring;
        bool closed = false;
        Point pen, start;
        auto flush = [&] {
            // A lone point is dropped, such as the pen position from startElement when a moveTo
            // follows. Fill rings stay open because accumulate joins the last point to the first;
            // a closed stroke needs that joining segment added.
            if (ring.size() > 1) {
                if (e.fill)
                    f.fillRings.push_back(ring);
                if (e.stroke) {
                    auto line = ring;
                    if (closed)
                        line.push_back(line.front());
                    f.strokeLines.push_back(std::move(line));
                }
            }
            ring.clear();
            closed = false;
        };
        for (const auto& c : e.commands) {
            switch (c.op) {
            case PathCommand::Op::MoveTo:
                flush();
                pen = start = c.p1;
                ring.push_back(pen);
                break;
            case PathCommand::Op::LineTo:
                // After a Close the ring is empty, and drawing goes on from the start of the
                // closed subpath.
                if (ring.empty())
                    ring.push_back(pen);
                pen = c.p1;
                ring.push_back(pen);
                break;
            case PathCommand::Op::CurveTo:
                if (ring.empty())
                    ring.push_back(pen);
                flattenQuad(ring, pen, c.p1, c.p2);
                pen = c.p2;
                break;
            case PathCommand::Op::CubicTo:
                if (ring.empty())
                    ring.push_back(pen);
                flattenCubic(ring, pen, c.p1, c.p2, c.p3);
                pen = c.p3;
                break;
            case PathCommand::Op::Close:
                closed = true;
                flush();
                pen = start;
                break;
            }
        }
        flush();
        const double halfWidth = e.stroke ? e.stroke->width / 2 : 0;
        for (const auto& r : f.fillRings) {
            for (const auto& p : r)
                bounds.add(p);
        }
        for (const auto& l : f.strokeLines) {
            for (const auto& p : l) {
                bounds.add(Rectangle{p.x - halfWidth, p.y - halfWidth, 2 * halfWidth, 2 * halfWidth});
            }
        }
        // Added even when it holds no points, to keep m_flat in step with m_elements.
        m_flat.push_back(std::move(f));
    }
    m_bounds = bounds.result();
    m_flatVersion = m_version;
    return m_flat;
}

std::optional<Rectangle> Graphics::bounds() const {
    // Called for its side effect of refreshing m_bounds.
    flattened();
    return m_bounds;
}

bool Graphics::hitTest(Point p) const {
    if (m_elements.empty())
        return false;
    const auto& flat = flattened();
    // The margin of 0.5 matches the least reach of a stroke below, so a hairline on the edge of
    // the bounds can still be hit.
    if (!m_bounds || !m_bounds->inflated(0.5).contains(p))
        return false;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const auto& e = m_elements[i];
        const auto& f = flat[i];
        if (e.fill) {
            int winding = 0, crossings = 0;
            for (const auto& ring : f.fillRings)
                accumulate(ring, p, winding, crossings);
            // A point inside two nested rings of the same direction has winding 2 and crossings 2:
            // filled by winding, a hole under even-odd.
            if (e.rule == FillRule::EvenOdd ? (crossings % 2 == 1) : (winding != 0))
                return true;
        }
        if (e.stroke) {
            const double half = std::max(e.stroke->width / 2, 0.5);
            for (const auto& line : f.strokeLines) {
                for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                    if (distanceToSegment(p, line[k], line[k + 1]) <= half)
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace rt
