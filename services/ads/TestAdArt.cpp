/*
 * Builds the pictures of the simulated adverts as display objects, with every size derived from
 * the width and height passed in. Nothing is kept between calls: each call makes a new sprite and
 * hands it to the caller. No listeners are attached here; the parts carry names by which they can
 * be found, and the clickable ones are set to button mode.
 */
#include "services/ads/TestAdArt.h"

#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"

#include <algorithm>
#include <numbers>

namespace services::test_ad_art {

namespace {

constexpr std::uint32_t INK = 0x202124;
constexpr std::uint32_t BADGE = 0xF9AB00;
constexpr std::uint32_t ACTION = 0x1A73E8;

// `size` is the badge's height; its width is 2.2 times that. Only the fill is set here, so a line
// style still in force would outline the badge, which is why the banner calls lineStyleNone first.
void badge(rt::Graphics& g, double x, double y, double size) {
    g.beginFill(BADGE);
    g.drawRoundRect(x, y, size * 2.2, size, size * 0.3);
    g.endFill();
}

} // namespace

std::shared_ptr<rt::Sprite> banner(double width, double height) {
    auto art = std::make_shared<rt::Sprite>();
    art->setName("testBanner");
    auto& g = art->graphics();
    // The outline lies inside the banner, so its bounds are exactly the banner's size.
    const double edge = std::max(1.0, height * 0.03);
    g.lineStyle(edge, 0xDADCE0);
    g.beginGradientFill(rt::GradientType::Linear, {0xFFFFFF, 0xE8F0FE}, {1, 1}, {0, 255},
                        rt::Gradient::box(width, height, std::numbers::pi / 2));
    // A stroke straddles its path, so the path is inset by half the edge. At height 50 the edge is
    // 1.5, the path starts at 0.75 and the stroke's outer side falls on 0.
    g.drawRect(edge / 2, edge / 2, width - edge, height - edge);
    g.endFill();
    g.lineStyleNone();
    const double pad = height * 0.15;
    badge(g, pad, pad, height * 0.3);
    g.beginFill(0x34A853);
    g.drawRoundRect(pad, height * 0.5, height * 0.4, height * 0.4 - pad * 0.5, height * 0.1);
    g.endFill();
    g.beginFill(ACTION);
    g.drawRoundRect(width - pad - height * 2, pad, height * 2, height - 2 * pad, height * 0.3);
    g.endFill();
    art->setButtonMode(true);
    return art;
}

std::shared_ptr<rt::Sprite> fullScreen(double width, double height, FullScreen kind) {
    auto art = std::make_shared<rt::Sprite>();
    art->setName(kind == FullScreen::Interstitial ? "testInterstitial" : "testRewarded");
    art->graphics().beginFill(INK);
    art->graphics().drawRect(0, 0, width, height);
    art->graphics().endFill();

    // The shorter side, so badge, corners and close button keep their size when width and height
    // are swapped.
    const double unit = std::min(width, height);
    auto card = std::make_shared<rt::Sprite>();
    card->setName("card");
    auto& g = card->graphics();
    const double cardW = width * 0.7;
    const double cardH = height * 0.7;
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(0, 0, cardW, cardH, unit * 0.05);
    g.endFill();
    badge(g, unit * 0.03, unit * 0.03, unit * 0.05);
    const std::uint32_t tint = kind == FullScreen::Interstitial ? 0x4285F4 : 0xA142F4;
    // The gradient box is the square around the circle drawn next. With cardH 400 it is 200 wide
    // and starts at y 60; the circle has its centre at 160 and radius 100, so its top is also at
    // 60. Change both together.
    g.beginGradientFill(
        rt::GradientType::Radial, {0xFFFFFF, tint}, {1, 1}, {0, 255},
        rt::Gradient::box(cardH * 0.5, cardH * 0.5, 0, cardW / 2 - cardH * 0.25, cardH * 0.15));
    g.drawCircle(cardW / 2, cardH * 0.4, cardH * 0.25);
    g.endFill();
    g.beginFill(ACTION);
    g.drawRoundRect(cardW * 0.3, cardH * 0.75, cardW * 0.4, cardH * 0.13, cardH * 0.13);
    g.endFill();
    card->setPosition((width - cardW) / 2, (height - cardH) / 2);
    card->setButtonMode(true);
    art->addChild(card);

    if (kind == FullScreen::Rewarded) {
        auto progress = std::make_shared<rt::Shape>();
        progress->setName("videoProgress");
        progress->graphics().beginFill(BADGE);
        progress->graphics().drawRect(0, 0, width, unit * 0.015);
        progress->graphics().endFill();
        progress->setY(height - unit * 0.015);
        // The strip is drawn at full width and then scaled to nothing. Its origin is the left
        // edge, so raising the scale towards 1 makes it grow to the right.
        progress->setScaleX(0);
        art->addChild(progress);
    }

    auto close = std::make_shared<rt::Sprite>();
    close->setName("closeButton");
    const double r = unit * 0.035;
    auto& c = close->graphics();
    c.lineStyle(2, 0xFFFFFF);
    c.beginFill(0x5F6368);
    c.drawCircle(0, 0, r);
    c.endFill();
    c.lineStyle(std::max(2.0, r * 0.18), 0xFFFFFF);
    c.moveTo(-r * 0.45, -r * 0.45);
    c.lineTo(r * 0.45, r * 0.45);
    c.moveTo(r * 0.45, -r * 0.45);
    c.lineTo(-r * 0.45, r * 0.45);
    // The button is drawn around its own origin, so this places its centre. With a unit of 600, r
    // is 21 and the centre lies 42 from the top and right edges.
    close->setPosition(width - r * 2, r * 2);
    close->setButtonMode(true);
    art->addChild(close);
    return art;
}

} // namespace services::test_ad_art
