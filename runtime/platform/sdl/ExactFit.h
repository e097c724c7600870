#pragma once

#include "runtime/core/Geometry.h"

namespace rt::sdl {

/// The exact-fit scale between a window and the stage: the stage fills the window, each axis
/// scaled on its own (stretching when the proportions differ), with no borders.
class ExactFit {
public:
    /// A window of `windowWidth` × `windowHeight` (in the units its pointer events use) showing a
    /// stage of `stageWidth` × `stageHeight`. An empty window (minimised) maps as if it were the
    /// stage's own size.
    ExactFit(double windowWidth, double windowHeight, double stageWidth, double stageHeight);

    /// A window point in stage coordinates.
    Point toStage(Point window) const;
    /// A stage point in window coordinates.
    Point toWindow(Point stage) const;
    /// A point given as fractions of the window (0..1 on each axis, as touch reports it) in
    /// stage coordinates.
    Point fractionToStage(double fx, double fy) const;

private:
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_stageWidth = 0;
    double m_stageHeight = 0;
};

} // namespace rt::sdl
