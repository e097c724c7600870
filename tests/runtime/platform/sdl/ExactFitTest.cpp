/*
 * Checks the mapping between window points and stage points, which scales each axis on its own so
 * that the stage fills the window exactly, and the mapping from touch fractions to the stage.
 */
#include "runtime/platform/sdl/ExactFit.h"

#include <gtest/gtest.h>

namespace rt::sdl {
namespace {

struct FitCase {
    const char* name;
    double windowWidth, windowHeight;
    Point window;
    Point stage;
};

TEST(ExactFitTest, WindowPointsMapToTheStageAxisByAxis) {
    // In the square window x is 250 * 1280 / 1000 = 320 and y is 500 * 768 / 1000 = 384. An empty
    // window has no usable scale, so points pass through unchanged.
    const FitCase cases[] = {
        {"design size", 1280, 768, {640, 384}, {640, 384}},
        {"half size", 640, 384, {320, 192}, {640, 384}},
        {"wider than the stage", 1920, 768, {960, 100}, {640, 100}},
        {"taller than the stage", 1280, 1536, {100, 1536}, {100, 768}},
        {"square window", 1000, 1000, {250, 500}, {320, 384}},
        {"minimised (empty)", 0, 0, {10, 20}, {10, 20}},
    };
    for (const auto& c : cases) {
        const ExactFit fit(c.windowWidth, c.windowHeight, 1280, 768);
        const Point stage = fit.toStage(c.window);
        EXPECT_DOUBLE_EQ(stage.x, c.stage.x) << c.name;
        EXPECT_DOUBLE_EQ(stage.y, c.stage.y) << c.name;
        // Mapping back must give the starting point, for the empty window too.
        const Point back = fit.toWindow(stage);
        EXPECT_DOUBLE_EQ(back.x, c.window.x) << c.name;
        EXPECT_DOUBLE_EQ(back.y, c.window.y) << c.name;
    }
}

TEST(ExactFitTest, TouchFractionsCoverTheWholeStageWhateverTheWindow) {
    // The odd window size must not matter: 0.5 * 1280 = 640 and 0.25 * 768 = 192.
    const ExactFit fit(333, 999, 1280, 768);
    const Point corner = fit.fractionToStage(1, 1);
    EXPECT_DOUBLE_EQ(corner.x, 1280);
    EXPECT_DOUBLE_EQ(corner.y, 768);
    const Point middle = fit.fractionToStage(0.5, 0.25);
    EXPECT_DOUBLE_EQ(middle.x, 640);
    EXPECT_DOUBLE_EQ(middle.y, 192);
}

} // namespace
} // namespace rt::sdl
