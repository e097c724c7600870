/*
 * Maps points between window and stage with one factor per axis, so a 1600-wide window on an
 * 800-wide stage turns x 400 into 200.
 */
#include "runtime/platform/sdl/ExactFit.h"

namespace rt::sdl {

ExactFit::ExactFit(double windowWidth, double windowHeight, double stageWidth, double stageHeight)
    : m_stageWidth(stageWidth), m_stageHeight(stageHeight) {
    // Otherwise both factors stay 1, which keeps toStage from dividing by zero.
    if (windowWidth > 0 && windowHeight > 0 && stageWidth > 0 && stageHeight > 0) {
        m_scaleX = windowWidth / stageWidth;
        m_scaleY = windowHeight / stageHeight;
    }
}

Point ExactFit::toStage(Point window) const {
    return {window.x / m_scaleX, window.y / m_scaleY};
}

Point ExactFit::toWindow(Point stage) const {
    return {stage.x * m_scaleX, stage.y * m_scaleY};
}

Point ExactFit::fractionToStage(double fx, double fy) const {
    return {fx * m_stageWidth, fy * m_stageHeight};
}

} // namespace rt::sdl
