/*
 * Builds small stages in code and pairs each with points whose colour is known, so a renderer can
 * be checked feature by feature. A builder makes a fresh stage, fills it through the shape helpers
 * and add(), and returns it; goldenScenes() stores the builders as functions beside their probes,
 * so nothing is drawn or allocated for a scene until its build is called. The geometry in a
 * builder and the probe coordinates in the table depend on each other: moving or resizing a shape
 * means working out its probes again.
 */
#include "Scenes.h"

#include "runtime/core/Bitmap.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"

#include <cmath>
#include <numbers>

namespace rt::render::test {

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Palette colours are plain 0xRRGGBB, while probes and setPixel32 take alpha in the top byte.
// Setting that byte turns 0xFF0000 into 0xFFFF0000; without it the colour would count as fully
// transparent.
std::uint32_t opaque(std::uint32_t rgb) {
    return 0xFF000000 | rgb;
}

// T is deduced from the child alone, and the child comes back with its own type, so a caller can
// attach a Shape and go on to use graphics() on it. The order of the calls is the paint order:
// later children cover earlier ones.
template <class T>
std::shared_ptr<T> add(const std::shared_ptr<DisplayObjectContainer>& parent, std::shared_ptr<T> child) {
    parent->addChild(child);
    return child;
}

std::shared_ptr<Shape> rect(double x, double y, double w, double h, std::uint32_t colour, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(colour, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// The centre is in the shape's own coordinates. Callers that move the circle afterwards draw it
// round 0, 0 so that setPosition gives its centre.
std::shared_ptr<Shape> circle(double x, double y, double r, std::uint32_t colour) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(colour);
    s->graphics().drawCircle(x, y, r);
    s->graphics().endFill();
    return s;
}

// Six points are visited, 4π/5 (144 degrees) apart, starting straight up because y grows
// downwards. Five steps make two full turns, so the last point falls on the first and closes the
// path. With centre (350, 400) and radius 280 it starts at (350, 120) and goes on to about (515,
// 627). The two turns give the centre a winding number of 2.
void star(Graphics& g, double cx, double cy, double r) {
    // A pentagram drawn as one self-crossing path.
    for (int i = 0; i <= 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0)
            g.moveTo(x, y);
        else
            g.lineTo(x, y);
    }
}

std::shared_ptr<Stage> rectangleScene() {
    auto stage = std::make_shared<Stage>();
    // Covers x 200 to 600 and y 150 to 450, so the probe at (650, 300) is 50 units past the right
    // edge.
    add(stage, rect(200, 150, 400, 300, kRed));
    return stage;
}

std::shared_ptr<Stage> radialScene() {
    auto stage = std::make_shared<Stage>();
    auto s = add(stage, std::make_shared<Shape>());
    s->setPosition(640, 384);
    // The 600 unit box starts at -300, -300, which centres the gradient on the shape's origin with
    // a radius of 300. The focal ratio 0.6 moves the white point 0.6 * 300 = 180 units to the
    // right, to stage x 640 + 180 = 820, where the probe expects it.
    s->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x1D6FD3}, {1, 1}, {0, 255},
                                    Gradient::box(600, 600, 0, -300, -300), SpreadMethod::Pad, 0.6);
    s->graphics().drawCircle(0, 0, 300);
    s->graphics().endFill();
    return stage;
}

std::shared_ptr<Stage> strokeScene() {
    auto stage = std::make_shared<Stage>();
    auto s = add(stage, std::make_shared<Shape>());
    Graphics& g = s->graphics();
    // A stroke is centred on its path: 12 units wide on the edge at x 150 it covers 144 to 156.
    // That is why the probe at exactly x 150 sees the outline and not the fill.
    g.lineStyle(12, kPlum, 1, LineCap::Round, LineJoin::Round);
    g.beginFill(kMint);
    g.drawRoundRect(150, 150, 500, 350, 80);
    g.endFill();
    // The legs meet at (950, 200) with a half angle whose sine is about 0.447, so the mitre ratio
    // is 1 / 0.447 = 2.24, under the limit of 3, and the tip is kept. It reaches 10 * 2.24 = 22
    // units above the joint, to about y 178, so the probe at y 188 hits it. A bevel would end near
    // y 195.
    g.lineStyle(20, kOrange, 1, LineCap::Butt, LineJoin::Miter, 3);
    g.moveTo(800, 500);
    g.lineTo(950, 200);
    g.lineTo(1100, 500);
    // A square cap adds half the line width, 8 units, so the line ends at x 1158 rather than 1150.
    // The probes at 1155 and 1165 lie on either side of that end.
    g.lineStyle(16, kCoral, 1, LineCap::Square, LineJoin::Bevel);
    g.moveTo(800, 650);
    g.lineTo(1150, 650);
    g.lineStyle(0, kPlum);
    g.moveTo(150, 650);
    g.lineTo(650, 700);
    return stage;
}

std::shared_ptr<Stage> maskScene() {
    auto stage = std::make_shared<Stage>();
    auto stripes = add(stage, std::make_shared<Sprite>());
    // 27 stripes of 40 units fill x 100 to 1180. The probe at x 420 falls in stripe (420 - 100) /
    // 40 = 8, an even one, hence coral.
    for (int i = 0; i < 27; ++i) {
        stripes->graphics().beginFill(i % 2 == 0 ? kCoral : kSun);
        stripes->graphics().drawRect(100 + 40 * i, 100, 40, 568);
        stripes->graphics().endFill();
    }
    // Green would show if a mask were drawn itself.
    auto round = add(stage, circle(0, 0, 220, 0x00FF00));
    // The mask now covers y 164 to 604, so the stripes at y 130 are cut although they are drawn
    // from y 100.
    round->setPosition(400, 384);
    stripes->setMask(round);

    auto panel = add(stage, rect(700, 100, 480, 568, kMint));
    // A container as mask: the panel shows where either child circle is. The centres are about 248
    // units apart and the radii add up to 240, which leaves a narrow gap; the probe at (940, 385)
    // is the midpoint between the centres and lies in it.
    auto twoCircles = add(stage, std::make_shared<Sprite>());
    add(std::static_pointer_cast<DisplayObjectContainer>(twoCircles), circle(850, 300, 120, 0x00FF00));
    add(std::static_pointer_cast<DisplayObjectContainer>(twoCircles), circle(1030, 470, 120, 0x00FF00));
    panel->setMask(twoCircles);
    return stage;
}

// Four rows of five numbers, one row per output channel: the weights of red, green, blue and
// alpha, then an offset. Three equal rows give equal red, green and blue, and the last row keeps
// alpha. Coral (255, 107, 107) becomes 0.299 * 255 + 0.701 * 107 = 151, which is the 0x97 in the
// probe.
ColorMatrixFilter greyscale() {
    ColorMatrixFilter f;
    f.matrix = {0.299, 0.587, 0.114, 0, 0, 0.299, 0.587, 0.114, 0, 0,
                0.299, 0.587, 0.114, 0, 0, 0,     0,     0,     1, 0};
    return f;
}

std::shared_ptr<Stage> colourMatrixScene() {
    auto stage = std::make_shared<Stage>();
    // Two identical groups, of which the left one is filtered. The filter sits on the group, so it
    // has to reach the child circle as well: its centre, (240, 150) in the group, is the probe at
    // (340, 300).
    for (int k = 0; k < 2; ++k) {
        auto group = add(stage, std::make_shared<Sprite>());
        group->setPosition(k == 0 ? 100 : 700, 150);
        group->graphics().lineStyle(8, kPlum);
        group->graphics().beginFill(kCoral);
        group->graphics().drawRoundRect(0, 0, 480, 300, 60);
        group->graphics().endFill();
        add(std::static_pointer_cast<DisplayObjectContainer>(group), circle(240, 150, 100, kSun));
        if (k == 0)
            group->setFilters({greyscale()});
    }
    return stage;
}

std::shared_ptr<Stage> glowScene() {
    auto stage = std::make_shared<Stage>();
    const double xs[4] = {200, 500, 800, 1100};
    for (int k = 0; k < 4; ++k) {
        auto c = add(stage, circle(0, 0, 110, kOrange));
        c->setPosition(xs[k], 384);
        GlowFilter glow;
        glow.color = kBlue;
        glow.blurX = glow.blurY = 40;
        glow.strength = 2;
        glow.quality = 2;
        // The two flags run through all four combinations: k 0 is a plain outer glow, 1 an outer
        // knockout, 2 an inner glow and 3 an inner knockout. The probes rely on this order through
        // the x positions. With a radius of 110, a probe 118 from the centre is 8 units outside
        // the edge and one 104 away is 6 units inside.
        glow.inner = k >= 2;
        glow.knockout = k % 2 == 1;
        c->setFilters({glow});
    }
    return stage;
}

std::shared_ptr<Stage> perspectiveScene() {
    auto stage = std::make_shared<Stage>();
    auto flat = add(stage, rect(-150, -150, 300, 300, kCoral));
    flat->setPosition(400, 384);
    auto deep = add(stage, rect(-150, -150, 300, 300, kMint));
    deep->setPosition(900, 384);
    // Depth has to both shrink the square and pull it towards the middle of the stage. Without it
    // the square would cover x 750 to 1050 and y 234 to 534, and the probes at (945, 384) and
    // (825, 499), which expect nothing, would hit it.
    deep->setZ(500);
    return stage;
}

std::shared_ptr<Stage> bitmapScene() {
    auto stage = std::make_shared<Stage>();
    // One pixel per cell, so scaling by 60 turns a pixel into a 60 unit square and shows how the
    // renderer samples between pixels.
    auto picture = checker(4, 1, opaque(kRed), opaque(kBlue));
    // Without smoothing the first edge is sharp at x 160: the probe at 157 must be pure red and
    // the one at 162 pure blue.
    auto crisp = add(stage, std::make_shared<Bitmap>(picture, false));
    crisp->setPosition(100, 100);
    crisp->setScale(60);
    // With smoothing the same edge, here at x 560, is a blend. Halfway between the two pixel
    // centres red and blue count equally, which gives 0x800080.
    auto smooth = add(stage, std::make_shared<Bitmap>(picture, true));
    smooth->setPosition(500, 100);
    smooth->setScale(60);
    auto unscaled = add(stage, std::make_shared<Bitmap>(checker(8, 16, opaque(kSun), opaque(kPlum)), false));
    // The position is off the pixel grid while the scale stays 1. The probe at (905, 105) is about
    // 4.5 units inside the first cell of 16 pixels and expects its exact colour.
    unscaled->setPosition(900.4, 100.6);
    auto turned = add(stage, std::make_shared<Bitmap>(checker(4, 1, opaque(kMint), opaque(kLavender)), true));
    turned->setPosition(300, 450);
    turned->setScale(50);
    turned->setRotation(30);
    return stage;
}

std::shared_ptr<Stage> nestedScene() {
    auto stage = std::make_shared<Stage>();
    auto half = add(stage, std::make_shared<Sprite>());
    // The alpha applies to each child as it is drawn, not to the group as one flat picture. Where
    // the two rectangles overlap the result is 1 - 0.5 * 0.5 = 0.75, or 0xBF; a flattened group
    // would give 0x80 there.
    half->setAlpha(0.5);
    add(std::static_pointer_cast<DisplayObjectContainer>(half), rect(100, 100, 300, 200, kRed));
    add(std::static_pointer_cast<DisplayObjectContainer>(half), rect(250, 200, 300, 200, kRed));
    auto quarter = add(std::static_pointer_cast<DisplayObjectContainer>(half), std::make_shared<Sprite>());
    // Alphas multiply down the tree: 0.5 * 0.5 = 0.25, so the rectangle inside has alpha 0x40.
    quarter->setAlpha(0.5);
    add(std::static_pointer_cast<DisplayObjectContainer>(quarter), rect(100, 500, 400, 200, kRed));

    // Outer: red dropped, blue full; inner (applied first): green full.
    auto outer = add(stage, std::make_shared<Sprite>());
    // Red (255, 0, 0) loses its red and gains full blue, giving (0, 0, 255).
    ColorTransform toBlue;
    toBlue.redMultiplier = 0;
    toBlue.blueOffset = 255;
    outer->setColorTransform(toBlue);
    add(std::static_pointer_cast<DisplayObjectContainer>(outer), rect(700, 100, 450, 250, kRed));
    auto inner = add(std::static_pointer_cast<DisplayObjectContainer>(outer), rect(700, 450, 450, 250, kRed));
    // The child starts as (255, 0, 0), becomes (255, 255, 0) here and then (0, 255, 255) through
    // the parent's transform.
    ColorTransform addGreen;
    addGreen.greenOffset = 255;
    inner->setColorTransform(addGreen);
    return stage;
}

std::shared_ptr<Stage> gradientSpreadScene() {
    auto stage = std::make_shared<Stage>();
    const SpreadMethod spreads[3] = {SpreadMethod::Pad, SpreadMethod::Reflect, SpreadMethod::Repeat};
    for (int k = 0; k < 3; ++k) {
        auto s = add(stage, std::make_shared<Shape>());
        // The ramp spans x 100 to 300 while the bar runs on to 1180, so most of the bar shows the
        // spread method. At x 490 the position is (490 - 100) / 200 = 1.95: reflect folds it back
        // to 0.05, nearly red, and repeat wraps it to 0.95, nearly blue.
        s->graphics().beginGradientFill(GradientType::Linear, {kRed, kBlue}, {1, 1}, {0, 255},
                                        Gradient::box(200, 150, 0, 100, 0), spreads[k]);
        s->graphics().drawRect(100, 60 + 170 * k, 1080, 150);
        s->graphics().endFill();
    }
    auto turned = add(stage, std::make_shared<Shape>());
    // The middle stop is half transparent, so alpha is interpolated along with colour, here on a
    // ramp turned by 45 degrees.
    turned->graphics().beginGradientFill(
        GradientType::Linear, {kSun, kLavender, kMint}, {1, 0.5, 1}, {0, 128, 255},
        Gradient::box(300, 150, std::numbers::pi / 4, 100, 570), SpreadMethod::Pad);
    turned->graphics().drawRect(100, 570, 1080, 150);
    turned->graphics().endFill();
    return stage;
}

std::shared_ptr<Stage> fillRuleScene() {
    auto stage = std::make_shared<Stage>();
    auto s = add(stage, std::make_shared<Shape>());
    // The centre of the star has winding number 2. That is even, so this rule leaves it open,
    // while the non-zero rule used for the second star fills it.
    s->graphics().beginFillStyle(FillStyle::solid(kLavender), FillRule::EvenOdd);
    star(s->graphics(), 350, 400, 280);
    s->graphics().endFill();
    s->graphics().beginFillStyle(FillStyle::solid(kLavender), FillRule::NonZero);
    star(s->graphics(), 930, 400, 280);
    s->graphics().endFill();
    return stage;
}

std::shared_ptr<Stage> blurShadowScene() {
    auto stage = std::make_shared<Stage>();
    auto blurred = add(stage, circle(0, 0, 180, kSun));
    blurred->setPosition(330, 384);
    // The circle's edge is at x 330 + 180 = 510, where the blur leaves about half the alpha. The
    // probe expects 0x73, a little under half, since a round shape has less area inside its edge
    // than outside it.
    BlurFilter blur;
    blur.blurX = blur.blurY = 30;
    blur.quality = 2;
    blurred->setFilters({blur});

    auto card = add(stage, std::make_shared<Shape>());
    card->graphics().beginFill(kCoral);
    card->graphics().drawRoundRect(0, 0, 400, 300, 50);
    card->graphics().endFill();
    card->setPosition(720, 220);
    // At 45 degrees a distance of 30 is about 21 units right and 21 down, so the shadow reaches x
    // 1141 while the card ends at 1120. The probe at x 1130 therefore sees shadow alone, with
    // alpha 0.6 * 255 = 153, or 0x99.
    DropShadowFilter shadow;
    shadow.distance = 30;
    shadow.angle = 45;
    shadow.color = kPlum;
    shadow.alpha = 0.6;
    shadow.blurX = shadow.blurY = 16;
    card->setFilters({shadow});
    return stage;
}

std::shared_ptr<Stage> bitmapFillScene() {
    auto stage = std::make_shared<Stage>();
    auto tiles = checker(2, 1, opaque(kCoral), opaque(kCream));
    auto repeated = add(stage, std::make_shared<Shape>());
    // Each picture pixel covers 40 units and the pattern is anchored at the shape's origin, not at
    // the rectangle. At (120, 120) the cell is (3, 3), an even sum, so coral; at x 160 it is (4,
    // 3), odd, so cream; at x 200 it is coral again.
    repeated->graphics().beginBitmapFill(tiles, Matrix::scaling(40, 40), true, false);
    repeated->graphics().drawRect(100, 100, 480, 560);
    repeated->graphics().endFill();
    auto padded = add(stage, std::make_shared<Shape>());
    // The scaling acts first and the translation after it, so the 2 pixel picture covers x 700 to
    // 900 and y 100 to 300. Beyond that the edge pixels extend: (1150, 110) takes the right pixel
    // of the top row, which is cream.
    Matrix place = Matrix::translation(700, 100) * Matrix::scaling(100, 100);
    padded->graphics().beginBitmapFill(tiles, place, false, true);
    padded->graphics().drawRect(700, 100, 480, 560);
    padded->graphics().endFill();
    return stage;
}

std::shared_ptr<Stage> fullScene() {
    auto stage = std::make_shared<Stage>();
    auto sky = add(stage, std::make_shared<Shape>());
    // The quarter turn makes the ramp run from top to bottom over 560 units. At y 5 it has moved
    // less than 1 percent towards white, within the probe's tolerance.
    sky->graphics().beginGradientFill(GradientType::Linear, {kSky, 0xFFFFFF}, {1, 1}, {0, 255},
                                      Gradient::box(560, 560, std::numbers::pi / 2, 0, 0));
    sky->graphics().drawRect(0, 0, 1280, 560);
    sky->graphics().endFill();
    auto grass = add(stage, rect(0, 560, 1280, 208, kGrass));
    (void)grass;

    auto sun = add(stage, circle(0, 0, 70, kSun));
    sun->setPosition(1120, 120);
    GlowFilter sunGlow;
    sunGlow.color = kSun;
    sunGlow.blurX = sunGlow.blurY = 32;
    sunGlow.alpha = 0.8;
    sun->setFilters({sunGlow});

    auto car = add(stage, std::make_shared<Sprite>());
    car->setPosition(640, 560);
    // Added to the car before the body and the wheels so that it lies underneath them. All the
    // car's parts are placed relative to (640, 560).
    auto ground = std::make_shared<Shape>();
    ground->graphics().beginFill(kPlum, 0.2);
    ground->graphics().drawEllipse(-300, 70, 600, 50);
    ground->graphics().endFill();
    car->addChild(ground);
    auto body = std::make_shared<Shape>();
    body->graphics().lineStyle(6, kPlum);
    body->graphics().beginFill(kCoral);
    body->graphics().drawRoundRect(-260, -120, 520, 180, 90);
    body->graphics().endFill();
    body->graphics().beginFill(kSky);
    body->graphics().drawRoundRect(-170, -220, 340, 130, 70);
    body->graphics().endFill();
    for (double ex : {-190.0, 190.0}) {
        body->graphics().lineStyle(4, kPlum);
        body->graphics().beginFill(0xFFFFFF);
        body->graphics().drawCircle(ex, -40, 34);
        body->graphics().endFill();
        // A line style stays in force until it is changed, so it is cleared for the inner circle
        // and set again at the start of the next pass.
        body->graphics().lineStyleNone();
        body->graphics().beginFill(kPlum);
        body->graphics().drawCircle(ex + 6, -36, 14);
        body->graphics().endFill();
    }
    car->addChild(body);
    // One drawing serves both wheels: the loop passes the same Graphics to two shapes that differ
    // in position alone.
    auto wheelArt = std::make_shared<Graphics>();
    wheelArt->lineStyle(6, kPlum);
    wheelArt->beginFill(0x4A4060);
    wheelArt->drawCircle(0, 0, 60);
    wheelArt->endFill();
    wheelArt->lineStyleNone();
    wheelArt->beginFill(0xD8D4E0);
    wheelArt->drawCircle(0, 0, 24);
    wheelArt->endFill();
    for (double wx : {-160.0, 160.0}) {
        auto wheel = std::make_shared<Shape>(wheelArt);
        wheel->setPosition(wx, 60);
        car->addChild(wheel);
    }

    auto foam = add(stage, std::make_shared<Sprite>());
    const auto art = bubbleArt();
    // Rows are x, y and scale. The art has a radius of 24, so a scale of 1.6 gives a bubble of
    // about 38.
    const double spots[][3] = {{480, 470, 1.0}, {540, 440, 1.4}, {610, 455, 0.8}, {700, 430, 1.2},
                               {770, 465, 0.9}, {830, 440, 1.6}, {560, 500, 0.7}, {720, 495, 1.1}};
    for (const auto& p : spots) {
        auto bubble = std::make_shared<Shape>(art);
        bubble->setPosition(p[0], p[1]);
        bubble->setScale(p[2]);
        foam->addChild(bubble);
    }

    auto button = add(stage, std::make_shared<Sprite>());
    button->setPosition(140, 640);
    button->graphics().lineStyle(6, kPlum);
    button->graphics().beginFill(kMint);
    button->graphics().drawCircle(0, 0, 70);
    button->graphics().endFill();
    button->graphics().lineStyleNone();
    button->graphics().beginFill(0xFFFFFF);
    button->graphics().moveTo(-22, -34);
    button->graphics().lineTo(36, 0);
    button->graphics().lineTo(-22, 34);
    button->graphics().closePath();
    button->graphics().endFill();
    DropShadowFilter shadow;
    shadow.color = kPlum;
    shadow.alpha = 0.4;
    shadow.distance = 8;
    // 90 degrees points straight down, so the shadow lies 8 units below the button with no
    // sideways shift.
    shadow.angle = 90;
    shadow.blurX = shadow.blurY = 10;
    button->setFilters({shadow});
    return stage;
}

} // namespace

// The picture is cells * cell pixels on a side. Integer division turns a pixel into its cell, and
// an even sum of column and row takes a, so the top left cell is a. With checker(8, 16, a, b),
// pixel (17, 3) is in cell (1, 0) and gets b.
std::shared_ptr<BitmapData> checker(int cells, int cell, std::uint32_t a, std::uint32_t b) {
    auto data = std::make_shared<BitmapData>(cells * cell, cells * cell, true, 0);
    for (int y = 0; y < data->height(); ++y)
        for (int x = 0; x < data->width(); ++x)
            data->setPixel32(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    data->touch();
    return data;
}

std::shared_ptr<const Graphics> bubbleArt() {
    auto g = std::make_shared<Graphics>();
    g->lineStyle(2, 0x9AC8E8, 1);
    // The 48 unit box fits the circle of radius 24 round the origin, so scaling a bubble keeps its
    // centre in place. The focal ratio -0.4 moves the bright point about 10 units left, and the
    // middle stop at 170 / 255 lies two thirds of the way out.
    g->beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xDFF3FF, 0xA9D9F5}, {0.95, 0.8, 0.7},
                         {0, 170, 255}, Gradient::box(48, 48, 0, -24, -24), SpreadMethod::Pad, -0.4);
    g->drawCircle(0, 0, 24);
    g->endFill();
    g->lineStyleNone();
    g->beginFill(0xFFFFFF, 0.9);
    g->drawEllipse(-14, -16, 12, 7);
    g->endFill();
    return g;
}

// The table is built on the first call and lives until the program ends, so the reference and
// pointers into it stay valid.
const std::vector<Scene>& goldenScenes() {
    // A probe holds x, y, the expected colour, the tolerance and a label. Its colour has straight
    // alpha, and 0 means that nothing was painted there. Flat areas mostly ask for an exact match;
    // gradients, glows and blurred edges get a wider tolerance.
    static const std::vector<Scene> scenes = {
        {"rectangle",
         rectangleScene,
         {{400, 300, opaque(kRed), 0, "centre of the rectangle"},
          {100, 100, 0, 0, "outside, top left"},
          {650, 300, 0, 0, "just right of the rectangle"}}},
        {"radial_gradient",
         radialScene,
         {{820, 384, 0xFFFFFFFF, 12, "focal point is white"},
          {640, 384 + 296, 0xFF1D6FD3, 6, "rim is blue"},
          {640, 384 + 330, 0, 0, "outside the circle"}}},
        {"rounded_stroke",
         strokeScene,
         {{400, 325, opaque(kMint), 0, "inside the fill"},
          {150, 325, opaque(kPlum), 0, "on the outline"},
          {950, 188, opaque(kOrange), 0, "mitred tip above the joint"},
          {1155, 650, opaque(kCoral), 0, "square cap reaches past the end"},
          {1165, 650, 0, 0, "beyond the square cap"},
          {795, 500, 0, 0, "butt cap stops at the end"}}},
        {"masked_clip",
         maskScene,
         {{420, 384, opaque(kCoral), 0, "stripe inside the round mask"},
          {400, 130, 0, 0, "stripes outside the mask are cut"},
          {850, 300, opaque(kMint), 0, "panel inside the first circle"},
          {1030, 470, opaque(kMint), 0, "panel inside the second circle"},
          {940, 385, 0, 0, "panel between the circles is cut"}}},
        {"colour_matrix_grey",
         colourMatrixScene,
         {{150, 200, 0xFF979797, 2, "coral turned grey"},
          {340, 300, 0xFFCFCFCF, 2, "sun turned grey"},
          {750, 200, opaque(kCoral), 0, "unfiltered copy stays coral"}}},
        {"glow",
         glowScene,
         {{200, 384, opaque(kOrange), 0, "outer glow: object kept"},
          {200, 384 - 118, 0xA80000FF, 16, "outer glow just outside"},
          {200, 384 - 200, 0, 0, "outer glow fades out"},
          {500, 384, 0, 0, "outer knockout: object removed"},
          {500, 384 - 118, 0xA80000FF, 16, "outer knockout keeps the glow"},
          {800, 384, opaque(kOrange), 6, "inner glow: centre untouched"},
          {800 + 104, 384, 0xFF1010F0, 24, "inner glow near the edge"},
          {800 + 40, 384, opaque(kOrange), 2, "inner glow fades inside"},
          {1100, 384, 0, 2, "inner knockout: centre empty"},
          {1100 + 150, 384, 0, 0, "inner knockout: nothing outside"}}},
        {"perspective_3d",
         perspectiveScene,
         {{400, 384, opaque(kCoral), 0, "flat square"},
          {825, 384, opaque(kMint), 0, "deep square, moved toward the centre"},
          {945, 384, 0, 0, "deep square is smaller"},
          {825, 384 + 115, 0, 0, "deep square is shorter"}}},
        {"bitmap_nearest",
         bitmapScene,
         {{130, 130, opaque(kRed), 0, "first cell"},
          {162, 130, opaque(kBlue), 0, "second cell, crisp edge"},
          {157, 130, opaque(kRed), 0, "first cell up to its edge"},
          {560, 130, 0xFF800080, 12, "smoothed edge blends"},
          {905, 105, opaque(kSun), 0, "unscaled picture on whole pixels"}}},
        {"nested_alpha_colour",
         nestedScene,
         {{150, 150, 0x80FF0000, 3, "alpha 0.5"},
          {300, 250, 0xBFFF0000, 3, "overlap: each drawn with 0.5"},
          {200, 600, 0x40FF0000, 3, "alpha 0.5 inside 0.5"},
          {900, 200, 0xFF0000FF, 0, "outer colour transform: red to blue"},
          {900, 600, 0xFF00FFFF, 0, "inner then outer: red, plus green, to cyan"}}},
        {"gradient_spreads",
         gradientSpreadScene,
         {{1000, 130, 0xFF0000FF, 6, "pad keeps the end colour"},
          {490, 300, 0xFFF2000D, 12, "reflect runs back"},
          {490, 470, 0xFF0D00F2, 12, "repeat starts again"}}},
        {"fill_rules",
         fillRuleScene,
         {{350, 400, 0, 0, "even-odd leaves the centre open"},
          {930, 400, opaque(kLavender), 0, "non-zero fills it"}}},
        {"blur_dropshadow",
         blurShadowScene,
         {{330, 384, opaque(kSun), 0, "blurred circle keeps its centre"},
          {330 + 180, 384, 0x73FFD23F, 12, "edge is half covered"},
          {920, 370, opaque(kCoral), 0, "card"},
          {1130, 400, 0x992E2545, 4, "shadow to the right: 0.6 of plum"},
          {715, 215, 0, 0, "no shadow above left"}}},
        {"bitmap_fill",
         bitmapFillScene,
         {{120, 120, opaque(kCoral), 0, "first tile"},
          {160, 120, opaque(kCream), 0, "second tile"},
          {200, 120, opaque(kCoral), 0, "pattern repeats"},
          {1150, 110, opaque(kCream), 0, "no repeat: the edge pixel extends"}}},
        {"stage_scene",
         fullScene,
         {{640, 5, opaque(kSky), 3, "sky at the top"},
          {100, 740, opaque(kGrass), 0, "grass"},
          {500, 540, opaque(kCoral), 0, "car body"},
          {1120, 120, opaque(kSun), 0, "sun"}}},
    };
    return scenes;
}

} // namespace rt::render::test
