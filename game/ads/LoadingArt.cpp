/*
 * Draws the loading screens' pictures in code, as vector shapes on a canvas of `ART_WIDTH` by
 * `ART_HEIGHT`. Each function builds a new, unparented display object and hands it to the caller,
 * who adds it to a scene; no state is shared between calls. Backdrop, bubbles and car carry their
 * coordinates inside the drawing, while the load bar and text plate are drawn at their own origin
 * and then positioned.
 */
#include "game/ads/LoadingArt.h"

#include "runtime/core/MovieClip.h"
#include "runtime/core/Shape.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace game::loading_art {

namespace {

constexpr double BAR_WIDTH = 600;
constexpr double BAR_HEIGHT = 40;
// Gap on each side between frame and fill: the fill measures 600 - 12 = 588 by 40 - 12 = 28.
constexpr double BAR_INSET = 6;

struct Bubble {
    double x, y, r;
};

// Centre and radius of each bubble. Callers get the first `count` entries, so reordering changes
// which bubbles a smaller count shows.
constexpr std::array<Bubble, 12> BUBBLES{{{110, 120, 46},
                                          {230, 300, 22},
                                          {1120, 140, 58},
                                          {1010, 330, 26},
                                          {180, 560, 34},
                                          {1180, 520, 40},
                                          {420, 90, 18},
                                          {860, 70, 30},
                                          {640, 200, 14},
                                          {80, 380, 16},
                                          {960, 620, 20},
                                          {330, 660, 24}}};

} // namespace

std::shared_ptr<rt::Shape> backdrop(std::uint32_t top, std::uint32_t bottom) {
    auto shape = std::make_shared<rt::Shape>();
    auto& g = shape->graphics();
    // The quarter turn makes the gradient run downwards, from `top` to `bottom`.
    g.beginGradientFill(rt::GradientType::Linear, {top, bottom}, {1, 1}, {0, 255},
                        rt::Gradient::box(ART_WIDTH, ART_HEIGHT, std::numbers::pi / 2));
    g.drawRect(0, 0, ART_WIDTH, ART_HEIGHT);
    g.endFill();
    return shape;
}

std::shared_ptr<rt::Shape> bubbles(int count, std::uint32_t tint) {
    auto shape = std::make_shared<rt::Shape>();
    auto& g = shape->graphics();
    // Keeps the index inside the table: -3 draws nothing, 20 draws all 12.
    const int n = std::clamp(count, 0, int(BUBBLES.size()));
    for (int i = 0; i < n; ++i) {
        const Bubble& b = BUBBLES[std::size_t(i)];
        g.lineStyle(2, 0xFFFFFF, 0.8);
        // The box is as wide as the bubble but starts 1.2 radii before its centre, so the bright
        // spot sits 0.2 radii up and left. For the first bubble (x 110, r 46) it is centred at
        // 100.8.
        g.beginGradientFill(rt::GradientType::Radial, {0xFFFFFF, tint}, {0.9, 0.25}, {0, 255},
                            rt::Gradient::box(b.r * 2, b.r * 2, 0, b.x - b.r * 1.2, b.y - b.r * 1.2));
        g.drawCircle(b.x, b.y, b.r);
        g.endFill();
        // The glint must have no outline; the next pass sets the line style again.
        g.lineStyleNone();
        g.beginFill(0xFFFFFF, 0.7);
        g.drawEllipse(b.x - b.r * 0.55, b.y - b.r * 0.6, b.r * 0.5, b.r * 0.3);
        g.endFill();
    }
    return shape;
}

// `x`, `y` is the top left of the whole car: roof at `y`, body from `y + 60` to `y + 140`, wheels
// down to `y + 170`.
std::shared_ptr<rt::Shape> car(double x, double y, std::uint32_t body) {
    auto shape = std::make_shared<rt::Shape>();
    auto& g = shape->graphics();
    g.lineStyle(4, 0x1E2A3A);
    g.beginFill(body);
    g.drawRoundRect(x, y + 60, 360, 80, 40);
    g.endFill();
    g.beginFill(body);
    // The cabin ends at `y + 62`, 2 below the body's top edge, so no gap opens between them.
    g.moveTo(x + 70, y + 62);
    g.curveTo(x + 110, y, x + 180, y);
    g.curveTo(x + 260, y, x + 290, y + 62);
    g.closePath();
    g.endFill();
    g.beginFill(0xCFEFFF);
    g.drawRoundRect(x + 110, y + 18, 70, 40, 12);
    g.drawRoundRect(x + 190, y + 18, 70, 40, 12);
    g.endFill();
    // Wheels come last so that they cover the body's lower edge, on which they are centred.
    for (double wheelX : {x + 80, x + 280}) {
        g.beginFill(0x2B2B2B);
        g.drawCircle(wheelX, y + 140, 30);
        g.endFill();
        g.beginFill(0xB8C2CC);
        g.drawCircle(wheelX, y + 140, 12);
        g.endFill();
    }
    return shape;
}

std::shared_ptr<rt::MovieClip> loadBar(std::uint32_t fill) {
    auto loadbar = std::make_shared<rt::MovieClip>();
    loadbar->setName("loadbar");
    auto frame = std::make_shared<rt::Shape>();
    frame->graphics().lineStyle(4, 0x1E2A3A);
    frame->graphics().beginFill(0xFFFFFF, 0.85);
    frame->graphics().drawRoundRect(0, 0, BAR_WIDTH, BAR_HEIGHT, BAR_HEIGHT);
    frame->graphics().endFill();
    loadbar->addChild(frame);

    auto bar = std::make_shared<rt::MovieClip>();
    bar->setName("bar");
    const double innerWidth = BAR_WIDTH - 2 * BAR_INSET;
    const double innerHeight = BAR_HEIGHT - 2 * BAR_INSET;
    // The fill colour is reached at 160 of 255, about 63% of the height, and stays solid below.
    bar->graphics().beginGradientFill(rt::GradientType::Linear, {0xFFFFFF, fill}, {1, 1}, {0, 160},
                                      rt::Gradient::box(innerWidth, innerHeight, std::numbers::pi / 2));
    bar->graphics().drawRoundRect(0, 0, innerWidth, innerHeight, innerHeight);
    bar->graphics().endFill();
    bar->setPosition(BAR_INSET, BAR_INSET);
    // Starts empty. The fill is drawn at full width from its left edge, so a scale of 0.5 shows
    // 294 of 588.
    bar->setScaleX(0);
    loadbar->addChild(bar);

    // Centred across the canvas; the 40 high bar leaves 110 free beneath it.
    loadbar->setPosition((ART_WIDTH - BAR_WIDTH) / 2, ART_HEIGHT - 150);
    return loadbar;
}

std::shared_ptr<rt::Sprite> textPlate(const char* name, double x, double y, double width, double height) {
    auto plate = std::make_shared<rt::Sprite>();
    plate->setName(name);
    plate->graphics().beginFill(0xFFFFFF, 0.35);
    plate->graphics().drawRoundRect(0, 0, width, height, height);
    plate->graphics().endFill();
    plate->setPosition(x, y);
    return plate;
}

} // namespace game::loading_art
