#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

/// Told whenever a drawing changes, so that the display object showing it sees edits made
/// through a kept reference.
class GraphicsOwner {
public:
    virtual void graphicsChanged() = 0;

protected:
    ~GraphicsOwner() = default;
};

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class LineCap { Round, Butt, Square };
enum class LineJoin { Round, Miter, Bevel };
enum class FillRule { EvenOdd, NonZero };

struct GradientStop {
    double ratio = 0; ///< 0..1 along the gradient
    std::uint32_t color = 0;
    double alpha = 1;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

/// A gradient in its own square: linear from (−819.2, 0) to (819.2, 0), radial around (0, 0)
/// with radius 819.2; `matrix` places that square on the shape (as `createGradientBox` does).
struct Gradient {
    static constexpr double kHalfSize = 819.2;

    GradientType type = GradientType::Linear;
    std::vector<GradientStop> stops;
    Matrix matrix;
    SpreadMethod spread = SpreadMethod::Pad;
    double focalPointRatio = 0; ///< radial only: −1..1 along the x axis

    /// The matrix that maps the gradient square onto the box (x, y, width, height) rotated by `radians`.
    static Matrix box(double width, double height, double radians = 0, double x = 0, double y = 0);
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct FillStyle {
    enum class Kind { Solid, Gradient, Bitmap };
    Kind kind = Kind::Solid;
    std::uint32_t color = 0;
    double alpha = 1;
    Gradient gradient;
    std::shared_ptr<BitmapData> bitmap;
    Matrix bitmapMatrix;
    bool repeat = true;
    bool smooth = false;

    static FillStyle solid(std::uint32_t color, double alpha = 1) {
        FillStyle f;
        f.color = color;
        f.alpha = alpha;
        return f;
    }
};

struct StrokeStyle {
    double width = 1;
    FillStyle paint; ///< solid or gradient
    LineCap caps = LineCap::Round;
    LineJoin joints = LineJoin::Round;
    double miterLimit = 3;
};

struct PathCommand {
    enum class Op : std::uint8_t { MoveTo, LineTo, CurveTo, CubicTo, Close };
    Op op = Op::MoveTo;
    Point p1; ///< end point (move, line); control point (curve); first control (cubic)
    Point p2; ///< end point (curve); second control (cubic)
    Point p3; ///< end point (cubic)
};

/// One filled and/or stroked path, drawn fill first.
struct GraphicsElement {
    std::optional<FillStyle> fill;
    std::optional<StrokeStyle> stroke;
    FillRule rule = FillRule::EvenOdd;
    std::vector<PathCommand> commands;
};

/// Vector drawing recorded by code or loaded from art, kept as geometry so it can be both
/// drawn and hit-tested. The API follows the usual display-list graphics calls.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t color, double alpha = 1);
    void beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios255,
                           const Matrix& matrix = {}, SpreadMethod spread = SpreadMethod::Pad,
                           double focalPointRatio = 0);
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false);
    void beginFillStyle(const FillStyle& style, FillRule rule = FillRule::EvenOdd);
    void endFill();
    /// A thickness below 0 switches the outline off.
    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1, LineCap caps = LineCap::Round,
                   LineJoin joints = LineJoin::Round, double miterLimit = 3);
    void lineStyle(const StrokeStyle& style);
    void lineStyleNone();

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double anchorX, double anchorY);
    void closePath();

    void drawRect(double x, double y, double width, double height);
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    /// Adds an element as it is (the art loader's way in).
    void addElement(GraphicsElement element);

    const std::vector<GraphicsElement>& elements() const { return m_elements; }
    bool empty() const { return m_elements.empty(); }

    /// Bounds of what is drawn, outlines included; none when nothing is drawn.
    std::optional<Rectangle> bounds() const;
    /// True when the point (in the graphics' own coordinates) is inside a fill or on an outline.
    bool hitTest(Point p) const;

    /// Increases on every change; drawing caches compare it.
    std::uint64_t version() const { return m_version; }
    /// The object told about changes (a copy of the drawing has none).
    void setOwner(GraphicsOwner* owner) { m_owner.owner = owner; }

private:
    struct Flattened {
        std::vector<std::vector<Point>> fillRings;   ///< closed rings for the fill
        std::vector<std::vector<Point>> strokeLines; ///< open or closed polylines for the outline
        bool closedStroke = false;
    };

    GraphicsElement& current();
    void startElement();
    void append(PathCommand command);
    void changed();
    const std::vector<Flattened>& flattened() const;

    std::vector<GraphicsElement> m_elements;
    std::optional<FillStyle> m_fill;
    FillRule m_fillRule = FillRule::EvenOdd;
    std::optional<StrokeStyle> m_stroke;
    bool m_open = false; ///< the last element still takes commands
    Point m_pen;
    std::uint64_t m_version = 0;
    /// Not copied with the drawing: a copy belongs to nobody until it is given an owner.
    struct OwnerLink {
        GraphicsOwner* owner = nullptr;
        OwnerLink() = default;
        OwnerLink(const OwnerLink&) {}
        OwnerLink& operator=(const OwnerLink&) { return *this; }
    } m_owner;
    mutable std::vector<Flattened> m_flat;
    mutable std::uint64_t m_flatVersion = ~0ULL;
    mutable std::optional<Rectangle> m_bounds;
};

} // namespace rt
