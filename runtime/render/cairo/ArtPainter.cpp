/*
 * Turns recorded vector elements into Cairo paths, fingerprints their content and paints them.
 * prepareArt records one path per element on a scratch context, and paintArt replays those paths
 * under the matrix it is given, so one PreparedArt serves many positions and scales. Paths and
 * elements are paired by index, so both arguments of paintArt must describe the same content. A
 * paint passes through setPaint, which sets the context's source and returns true, or returns
 * false to have that fill or stroke left out.
 */
#include "runtime/render/cairo/ArtPainter.h"

#include "runtime/render/cairo/Hasher.h"

#include <algorithm>
#include <cmath>

namespace rt::render {

namespace {

/// Paths are recorded under this scale so Cairo's fixed-point keeps 1/4096 of a unit.
constexpr double kPathPrecision = 16;

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void hashMatrix(Hasher& h, const Matrix& m) {
    h.add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty);
}

// The kind goes in first and only that kind's fields follow, so values left in the unused fields
// of a style do not change the fingerprint.
void hashPaint(Hasher& h, const FillStyle& f, BitmapSurfaces& bitmaps) {
    h.add(int(f.kind));
    switch (f.kind) {
    case FillStyle::Kind::Solid:
        h.add(f.color).add(f.alpha);
        break;
    case FillStyle::Kind::Gradient:
        h.add(int(f.gradient.type)).add(int(f.gradient.spread)).add(f.gradient.focalPointRatio);
        hashMatrix(h, f.gradient.matrix);
        h.add(std::uint64_t(f.gradient.stops.size()));
        for (const GradientStop& s : f.gradient.stops)
            h.add(s.ratio).add(s.color).add(s.alpha);
        break;
    case FillStyle::Kind::Bitmap:
        // The serial tells bitmaps apart and the version tells their contents apart, so editing
        // pixels in place still gives a new fingerprint. A null bitmap adds two zeros.
        h.add(bitmaps.serial(f.bitmap)).add(f.bitmap ? f.bitmap->version() : 0);
        hashMatrix(h, f.bitmapMatrix);
        h.add(f.repeat).add(f.smooth);
        break;
    }
}

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Works in 0 to 255 units and returns 0 to 1: a channel of 200 with multiplier 0.5 and offset 20
// becomes 120, then about 0.47. Alpha arrives as 0 to 1 and is scaled by 255 first, so that its
// offset is in the same units.
Rgba transformed(std::uint32_t rgb, double alpha, const ColorTransform& ct, PaintMode mode) {
    if (mode == PaintMode::Mask)
        return {0, 0, 0, 1};
    auto channel = [](double v, double m, double o) {
        return std::clamp(v * m + o, 0.0, 255.0) / 255.0;
    };
    return {channel(double((rgb >> 16) & 0xFF), ct.redMultiplier, ct.redOffset),
            channel(double((rgb >> 8) & 0xFF), ct.greenMultiplier, ct.greenOffset),
            channel(double(rgb & 0xFF), ct.blueMultiplier, ct.blueOffset),
            channel(std::clamp(alpha, 0.0, 1.0) * 255.0, ct.alphaMultiplier, ct.alphaOffset)};
}

cairo_extend_t extendOf(SpreadMethod s) {
    switch (s) {
    case SpreadMethod::Reflect:
        return CAIRO_EXTEND_REFLECT;
    case SpreadMethod::Repeat:
        return CAIRO_EXTEND_REPEAT;
    case SpreadMethod::Pad:
        break;
    }
    return CAIRO_EXTEND_PAD;
}

bool setSolid(cairo_t* cr, const Rgba& c) {
    if (c.a <= 0)
        return false;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    return true;
}

bool setGradient(cairo_t* cr, const Gradient& g, const ColorTransform& ct, PaintMode mode) {
    if (g.stops.empty())
        return false;
    // A mask takes the gradient's whole shape as opaque, even where its stops are transparent. The
    // test for stops comes first, so a gradient without any adds nothing to a mask.
    if (mode == PaintMode::Mask)
        return setSolid(cr, {0, 0, 0, 1});
    // A Cairo pattern matrix maps drawing coordinates to pattern coordinates, the opposite way to
    // the gradient's own matrix, hence the inverse.
    const auto inverse = g.matrix.inverted();
    if (!inverse || !isDrawable(g.matrix)) {
        // A box of no size: the gradient collapses to its last colour.
        const GradientStop& s = g.stops.back();
        return setSolid(cr, transformed(s.color, s.alpha, ct, mode));
    }
    constexpr double r = Gradient::kHalfSize;
    PatternPtr pattern;
    if (g.type == GradientType::Linear) {
        pattern.reset(cairo_pattern_create_linear(-r, 0, r, 0));
    } else {
        // A ratio of 1 puts the focal point at 0.995 r, just inside the outer circle. On the
        // circle itself the gradient would no longer cover the whole plane.
        const double focal = std::clamp(g.focalPointRatio, -0.995, 0.995) * r;
        pattern.reset(cairo_pattern_create_radial(focal, 0, 0, 0, 0, r));
    }
    bool anyVisible = false;
    for (const GradientStop& s : g.stops) {
        const Rgba c = transformed(s.color, s.alpha, ct, mode);
        anyVisible = anyVisible || c.a > 0;
        cairo_pattern_add_color_stop_rgba(pattern.get(), std::clamp(s.ratio, 0.0, 1.0), c.r, c.g, c.b, c.a);
    }
    if (!anyVisible)
        return false;
    const cairo_matrix_t m = toCairo(*inverse);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_extend(pattern.get(), extendOf(g.spread));
    // The context takes its own reference to the pattern, so the local handle may let go on
    // return.
    cairo_set_source(cr, pattern.get());
    return true;
}

bool setBitmap(cairo_t* cr, const FillStyle& f, const ColorTransform& ct, PaintMode mode,
               BitmapSurfaces& bitmaps) {
    if (mode == PaintMode::Mask)
        return setSolid(cr, {0, 0, 0, 1});
    const auto inverse = f.bitmapMatrix.inverted();
    if (!f.bitmap || !inverse || !isDrawable(f.bitmapMatrix))
        return false;
    // The colour transform is already worked into this surface, which the cache owns. The pattern
    // made from it holds its own reference, so the source stays valid if the cache drops the
    // surface later.
    cairo_surface_t* surface = bitmaps.surface(f.bitmap, ct);
    if (!surface)
        return false;
    PatternPtr pattern(cairo_pattern_create_for_surface(surface));
    const cairo_matrix_t m = toCairo(*inverse);
    cairo_pattern_set_matrix(pattern.get(), &m);
    // Without repeat, the edge pixels extend outwards, so a shape larger than its bitmap is still
    // filled to its outline.
    cairo_pattern_set_extend(pattern.get(), f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), f.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern.get());
    return true;
}

bool setPaint(cairo_t* cr, const FillStyle& f, const ColorTransform& ct, PaintMode mode,
              BitmapSurfaces& bitmaps) {
    switch (f.kind) {
    case FillStyle::Kind::Solid:
        return setSolid(cr, transformed(f.color, f.alpha, ct, mode));
    case FillStyle::Kind::Gradient:
        return setGradient(cr, f.gradient, ct, mode);
    case FillStyle::Kind::Bitmap:
        return setBitmap(cr, f, ct, mode, bitmaps);
    }
    return false;
}

cairo_line_cap_t capOf(LineCap c) {
    switch (c) {
    case LineCap::Butt:
        return CAIRO_LINE_CAP_BUTT;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Round:
        break;
    }
    return CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t joinOf(LineJoin j) {
    switch (j) {
    case LineJoin::Miter:
        return CAIRO_LINE_JOIN_MITER;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::Round:
        break;
    }
    return CAIRO_LINE_JOIN_ROUND;
}

// Replays the commands on the shared scratch context, clearing the previous element's path first.
// A command with a non-finite coordinate is skipped and the pen stays, so the next segment starts
// from the last good point.
PathPtr buildPath(cairo_t* scratch, const GraphicsElement& e) {
    cairo_new_path(scratch);
    Point pen, start;
    bool segments = false;
    for (const PathCommand& c : e.commands) {
        switch (c.op) {
        case PathCommand::Op::MoveTo:
            if (!finite(c.p1))
                continue;
            cairo_move_to(scratch, c.p1.x, c.p1.y);
            pen = start = c.p1;
            segments = false;
            break;
        case PathCommand::Op::LineTo:
            if (!finite(c.p1))
                continue;
            // With no current point Cairo would take the line as a mere move and the segment would
            // be lost, so the path is first started at the pen.
            if (!cairo_has_current_point(scratch))
                cairo_move_to(scratch, pen.x, pen.y);
            cairo_line_to(scratch, c.p1.x, c.p1.y);
            pen = c.p1;
            segments = true;
            break;
        case PathCommand::Op::CurveTo: {
            if (!finite(c.p1) || !finite(c.p2))
                continue;
            if (!cairo_has_current_point(scratch))
                cairo_move_to(scratch, pen.x, pen.y);
            // The quadratic as a cubic: controls two thirds of the way to the quadratic's control.
            const Point c1 = pen + (c.p1 - pen) * (2.0 / 3.0);
            // From (0, 0) with control (3, 3) to (6, 0), the cubic's controls are (2, 2) and (4,
            // 2), which trace the same curve.
            const Point c2 = c.p2 + (c.p1 - c.p2) * (2.0 / 3.0);
            cairo_curve_to(scratch, c1.x, c1.y, c2.x, c2.y, c.p2.x, c.p2.y);
            pen = c.p2;
            segments = true;
            break;
        }
        case PathCommand::Op::CubicTo:
            if (!finite(c.p1) || !finite(c.p2) || !finite(c.p3))
                continue;
            if (!cairo_has_current_point(scratch))
                cairo_move_to(scratch, pen.x, pen.y);
            cairo_curve_to(scratch, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
            pen = c.p3;
            segments = true;
            break;
        case PathCommand::Op::Close:
            // A move followed directly by a close would be stroked as a dot under round caps, so
            // only a subpath with segments is closed. A second Close in a row does nothing for the
            // same reason.
            if (segments)
                cairo_close_path(scratch);
            pen = start;
            segments = false;
            break;
        }
    }
    // The copy comes back in the graphics' own units, with the recording scale undone, and
    // outlives the scratch context. A failure is carried in the path's status, which paintArt
    // checks.
    return PathPtr(cairo_copy_path(scratch));
}

} // namespace

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Cairo puts a context into a lasting error state when given a singular matrix, so callers test
// here first. Scaling by 0.001 both ways gives a determinant of 1e-6 and passes; 1e-7 both ways
// gives 1e-14 and does not.
bool isDrawable(const Matrix& m) {
    const bool finiteParts = std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) &&
                             std::isfinite(m.d) && std::isfinite(m.tx) && std::isfinite(m.ty);
    return finiteParts && std::abs(m.determinant()) > 1e-12;
}

PreparedArt prepareArt(const Graphics& graphics) {
    PreparedArt art;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    ContextPtr scratch(cairo_create(surface.get()));
    // The scale must be set before recording, because points are rounded to Cairo's fixed-point
    // grid as they are added.
    cairo_scale(scratch.get(), kPathPrecision, kPathPrecision);
    art.paths.reserve(graphics.elements().size());
    for (const GraphicsElement& e : graphics.elements())
        art.paths.push_back(buildPath(scratch.get(), e));
    return art;
}

// Counts and presence flags go in ahead of the data they describe, so neighbouring lists cannot
// run together. Bitmap serials come from `bitmaps`, so fingerprints are comparable only when taken
// with the same BitmapSurfaces.
std::uint64_t artHash(const Graphics& graphics, BitmapSurfaces& bitmaps) {
    Hasher h;
    h.add(std::uint64_t(graphics.elements().size()));
    for (const GraphicsElement& e : graphics.elements()) {
        h.add(e.fill.has_value()).add(e.stroke.has_value()).add(int(e.rule));
        if (e.fill)
            hashPaint(h, *e.fill, bitmaps);
        if (e.stroke) {
            h.add(e.stroke->width)
                .add(int(e.stroke->caps))
                .add(int(e.stroke->joints))
                .add(e.stroke->miterLimit);
            hashPaint(h, e.stroke->paint, bitmaps);
        }
        h.add(std::uint64_t(e.commands.size()));
        for (const PathCommand& c : e.commands) {
            h.add(int(c.op));
            switch (c.op) {
            case PathCommand::Op::MoveTo:
            case PathCommand::Op::LineTo:
                h.add(c.p1.x).add(c.p1.y);
                break;
            case PathCommand::Op::CurveTo:
                h.add(c.p1.x).add(c.p1.y).add(c.p2.x).add(c.p2.y);
                break;
            case PathCommand::Op::CubicTo:
                h.add(c.p1.x).add(c.p1.y).add(c.p2.x).add(c.p2.y).add(c.p3.x).add(c.p3.y);
                break;
            case PathCommand::Op::Close:
                break;
            }
        }
    }
    return h.value();
}

// `toTarget` replaces the context's matrix instead of adding to it, so it must lead all the way to
// target pixels. The clip is left alone, but the source and line settings are changed.
void paintArt(cairo_t* cr, const Graphics& graphics, const PreparedArt& art, const Matrix& toTarget,
              const ColorTransform& ct, PaintMode mode, BitmapSurfaces& bitmaps) {
    if (!isDrawable(toTarget))
        return;
    const cairo_matrix_t m = toCairo(toTarget);
    const auto& elements = graphics.elements();
    const std::size_t n = std::min(elements.size(), art.paths.size());
    for (std::size_t i = 0; i < n; ++i) {
        const GraphicsElement& e = elements[i];
        cairo_path_t* path = art.paths[i].get();
        if (!path || path->status != CAIRO_STATUS_SUCCESS || path->num_data == 0)
            continue;
        // Set again for each element, since a hairline leaves the identity behind, and before the
        // append, because points are transformed as they are added.
        cairo_set_matrix(cr, &m);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        if (e.fill && setPaint(cr, *e.fill, ct, mode, bitmaps)) {
            cairo_set_fill_rule(cr, e.rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr);
        }
        if (e.stroke && setPaint(cr, e.stroke->paint, ct, mode, bitmaps)) {
            cairo_set_line_cap(cr, capOf(e.stroke->caps));
            cairo_set_line_join(cr, joinOf(e.stroke->joints));
            cairo_set_miter_limit(cr, std::max(1.0, e.stroke->miterLimit));
            // The path is already held in device space and the source is fixed to the matrix it
            // was set under, so switching to the identity changes only the pen: one pixel wide,
            // unskewed.
            if (e.stroke->width <= kHairlineWidth) {
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, 1);
            } else {
                cairo_set_line_width(cr, e.stroke->width);
            }
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
    cairo_identity_matrix(cr);
}

} // namespace rt::render
