// The shape hit test, which needs no renderer, agrees with the pixels the renderer draws.

#include "runtime/core/Shape.h"
#include "runtime/core/Stage.h"
#include "runtime/render/cairo/Renderer.h"

#include <gtest/gtest.h>

namespace rt::render {
namespace {

// Takes a plain function pointer, so the drawing lambdas in the table cannot capture anything.
std::shared_ptr<Shape> drawn(void (*draw)(Graphics&)) {
    auto shape = std::make_shared<Shape>();
    draw(shape->graphics());
    return shape;
}

TEST(HitTestPixelsTest, EveryClearlyInsideOrOutsidePixelAgreesWithTheShapeTest) {
    struct Case {
        const char* name;
        void (*draw)(Graphics&);
    };
    const Case cases[] = {
        {"disc",
         [](Graphics& g) {
             g.beginFill(0xFF0000), g.drawCircle(200, 200, 120), g.endFill();
         }},
        {"rounded box with a stroke",
         [](Graphics& g) {
             g.lineStyle(18, 0x2E2545);
             g.beginFill(0x00FF00);
             g.drawRoundRect(420, 80, 300, 240, 80);
             g.endFill();
         }},
        {"curves",
         [](Graphics& g) {
             g.beginFill(0x0000FF);
             g.moveTo(820, 300);
             g.curveTo(900, 40, 1000, 300);
             g.cubicCurveTo(1100, 420, 900, 560, 820, 300);
             g.endFill();
         }},
        {"even-odd star (open centre)",
         [](Graphics& g) {
             g.beginFill(0xFF00FF);
             const Point p[5] = {{300, 420}, {380, 700}, {160, 520}, {440, 520}, {220, 700}};
             g.moveTo(p[0].x, p[0].y);
             // Running to i = 5 and wrapping with i % 5 draws the closing edge back to the first
             // point. The outline crosses itself, so under the even-odd rule the twice-enclosed
             // middle is outside.
             for (int i = 1; i <= 5; ++i)
                 g.lineTo(p[i % 5].x, p[i % 5].y);
             g.endFill();
         }},
        {"open outline",
         [](Graphics& g) {
             // No fill is begun, so only the 24-unit wide line itself may count as hit.
             g.lineStyle(24, 0), g.moveTo(600, 450), g.lineTo(1100, 700);
         }},
    };
    for (const Case& c : cases) {
        Stage stage;
        auto shape = drawn(c.draw);
        stage.addChild(shape);
        Renderer renderer(Caching::Off);
        // At 1280 x 768 one stage unit is one pixel, so pixel positions can be passed to the hit
        // test without scaling.
        const auto picture = renderer.renderToBitmap(stage, 1280, 768);
        ASSERT_TRUE(picture);
        int inside = 0, outside = 0;
        // Every sixth pixel in each direction gives 213 x 128 = 27264 samples per case, which
        // keeps the hit tests affordable.
        for (int y = 2; y < 768; y += 6) {
            for (int x = 2; x < 1280; x += 6) {
                const std::uint32_t alpha = picture->getPixel32(x, y) >> 24;
                // A pixel's coverage describes its whole area, so its middle is the fairest point
                // to test.
                const Point centre{x + 0.5, y + 0.5};
                // Partly covered edge pixels match neither branch and are skipped, since inside or
                // outside is a matter of rounding there.
                if (alpha == 255) {
                    // The last argument asks for the real shape. A bounding-box answer would fail
                    // in the empty corners around the disc.
                    EXPECT_TRUE(shape->hitTestPoint(centre.x, centre.y, true))
                        << c.name << " at " << x << "," << y;
                    ++inside;
                } else if (alpha == 0) {
                    EXPECT_FALSE(shape->hitTestPoint(centre.x, centre.y, true))
                        << c.name << " at " << x << "," << y;
                    ++outside;
                }
            }
        }
        // These counts keep the loop from passing emptily: a blank picture would agree with a hit
        // test that always says no.
        EXPECT_GT(inside, 50) << c.name;
        EXPECT_GT(outside, 1000) << c.name;
    }
}

} // namespace
} // namespace rt::render
