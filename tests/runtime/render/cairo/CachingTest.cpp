/*
 * Checks that a renderer which keeps pictures between frames draws the same as one that keeps
 * nothing. Stages are rendered several times with one caching Renderer, because art is drawn as
 * vectors at first sight and kept from the second, and the results are held against uncached() or
 * an earlier frame. The invalidation test goes further and changes one World step by step, so that
 * a stale picture would show. Comparisons allow for slightly moved edges, not for wrong content.
 */
#include "Scenes.h"
#include "TestPictures.h"
#include "runtime/core/Bitmap.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/cairo/Renderer.h"

#include <functional>
#include <gtest/gtest.h>

namespace rt::render::test {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 384;
/// Kept pictures sit on half pixels and quantised scales, so edges may move by a fraction of a
/// pixel; where two edges cross, that can fall outside the neighbourhood range at a few pixels.
constexpr int kEdgeTolerance = 16;
constexpr long kCrossingAllowance = 8; ///< of 245,760 pixels

// The reference picture: a new renderer with caching off, so nothing from an earlier frame can get
// into it.
std::shared_ptr<BitmapData> uncached(const DisplayObject& root) {
    Renderer fresh(Caching::Off);
    return fresh.renderToBitmap(root, kWidth, kHeight);
}

class CachedScene : public ::testing::TestWithParam<Scene> {};

TEST_P(CachedScene, LooksLikeTheUncachedPicture) {
    const auto stage = GetParam().build();
    const auto reference = uncached(*stage);
    Renderer renderer(Caching::On);
    // Frame 1 draws new art as vectors, frame 2 makes the pictures, frame 3 only blits.
    for (int frame = 1; frame <= 3; ++frame) {
        const auto picture = renderer.renderToBitmap(*stage, kWidth, kHeight);
        ASSERT_TRUE(picture);
        EXPECT_LE(countNeighbourhoodMismatches(*picture, *reference, kEdgeTolerance), kCrossingAllowance)
            << GetParam().name << ", frame " << frame;
        // The second measure catches what the tolerance of the first lets through: a picture that
        // is off by 3 levels all over stays within 16 at each pixel, but its mean is well over
        // 0.5.
        EXPECT_LT(comparePixels(*picture, *reference, 0).meanDelta, 0.5)
            << GetParam().name << ", frame " << frame;
    }
}

// The scene's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, CachedScene, ::testing::ValuesIn(goldenScenes()),
                         [](const auto& info) { return info.param.name; });

/// A stage with something of every cached kind, for changing bit by bit.
struct World {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Shape> plain = std::make_shared<Shape>();
    std::shared_ptr<BitmapData> pixels = checker(4, 8, 0xFFFF0000, 0xFF0000FF);
    std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(pixels, false);
    // One art object for both twins, so that drawing into one of them later has to split it.
    std::shared_ptr<const Graphics> bubble = bubbleArt();
    std::shared_ptr<Shape> twinA = std::make_shared<Shape>(bubble);
    std::shared_ptr<Shape> twinB = std::make_shared<Shape>(bubble);
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Shape>> kids;
    std::shared_ptr<Sprite> nest = std::make_shared<Sprite>();
    std::shared_ptr<Shape> grandchild = std::make_shared<Shape>();
    Graphics* grandchildArt = nullptr; ///< kept, as code that draws later would
    std::shared_ptr<Shape> deep = std::make_shared<Shape>();
    std::shared_ptr<Shape> outsideMask = std::make_shared<Shape>();
    std::shared_ptr<Shape> glowing = std::make_shared<Shape>();

    // Clears first, so a second call replaces the art. Calls that differ in colour alone leave the
    // same commands, which one of the steps relies on.
    static void square(Shape& s, double x, double y, double size, std::uint32_t colour) {
        s.graphics().clear();
        s.graphics().lineStyle(4, kPlum);
        s.graphics().beginFill(colour);
        s.graphics().drawRect(x, y, size, size);
        s.graphics().endFill();
    }

    World() {
        square(*plain, 40, 40, 120, kCoral);
        stage->addChild(plain);
        picture->setPosition(200, 40);
        picture->setScale(4);
        stage->addChild(picture);
        twinA->setPosition(80, 300);
        twinA->setScale(1.5);
        twinB->setPosition(160, 300);
        twinB->setScale(1.5);
        stage->addChild(twinA);
        stage->addChild(twinB);

        layer->setCacheAsBitmap(true);
        layer->setPosition(400, 100);
        // Steps of 60 with squares of 90 make neighbours overlap: kid 1 at (60, 30) and kid 2 at
        // (120, 60) share an area of 30 × 60. Without that, swapping them later would change
        // nothing.
        for (int i = 0; i < 6; ++i) {
            auto kid = std::make_shared<Shape>();
            square(*kid, 0, 0, 90, i % 2 ? kMint : kSun);
            kid->setPosition(60.0 * i, 30.0 * (i % 3));
            layer->addChild(kid);
            kids.push_back(kid);
        }
        square(*grandchild, 0, 0, 60, kLavender);
        // Taken once, before the first render. Later drawing through it does not pass through the
        // shape, so the renderer has to notice the edit in the art itself.
        grandchildArt = &grandchild->graphics();
        nest->addChild(grandchild);
        nest->setPosition(100, 250);
        layer->addChild(nest);
        square(*deep, -50, -50, 100, kOrange);
        deep->setPosition(400, 300);
        // Depth makes this child's look depend on where the layer stands, so a kept picture of the
        // layer cannot simply be moved along with it.
        deep->setZ(300);
        layer->addChild(deep);
        stage->addChild(layer);
        outsideMask->graphics().beginFill(0xFFFFFF);
        outsideMask->graphics().drawCircle(0, 0, 60);
        outsideMask->setPosition(460, 130);
        stage->addChild(outsideMask);
        // The mask is a child of the stage, not of the layer, yet it cuts a square inside the
        // layer: the kid covers (400, 100) to (490, 190) on the stage, the circle has its centre
        // at (460, 130) and a radius of 60. Moving it must renew the layer's picture although
        // nothing in the layer changed.
        kids[0]->setMask(outsideMask);

        glowing->graphics().beginFill(kCoral);
        glowing->graphics().drawCircle(0, 0, 70);
        glowing->setPosition(1050, 600);
        GlowFilter glow;
        glow.color = kMint;
        glow.blurX = glow.blurY = 24;
        glowing->setFilters({glow});
        stage->addChild(glowing);
    }
};

struct Step {
    const char* what;
    std::function<void(World&)> change;
};

TEST(CacheInvalidation, EveryChangeShowsAsIfNothingWereKept) {
    World w;
    // The steps build on one another in the same World, so moving or removing one changes what the
    // later ones start from.
    const std::vector<Step> steps = {
        {"nothing changed yet",
         [](World&) {
         }},
        {"a shape's art is redrawn in another colour",
         [](World& w) {
             World::square(*w.plain, 40, 40, 120, kMint);
         }},
        {"art edited through a kept reference",
         [](World& w) {
             Graphics& g = w.plain->graphics();
             g.beginFill(kPlum);
             g.drawCircle(100, 100, 30);
         }},
        {"a new shape with the same commands, another colour, in the old one's place",
         [](World& w) {
             w.stage->removeChild(w.plain.get());
             w.plain = std::make_shared<Shape>();
             World::square(*w.plain, 40, 40, 120, kLavender);
             w.stage->addChildAt(w.plain, 0);
         }},
        {"the bitmap's pixels change",
         [](World& w) {
             // Edits the pixels in place: the Bitmap and its BitmapData stay the same objects, and
             // just the content differs.
             w.pixels->fillRect({0, 0, 16, 16}, 0xFF00FF00);
         }},
        {"shared art copied on write for one instance",
         [](World& w) {
             // twinB gets its own copy of the art here, while twinA must go on showing the shared
             // one.
             w.twinB->graphics().beginFill(kCoral);
             w.twinB->graphics().drawCircle(0, 0, 10);
         }},
        {"shared art moved",
         [](World& w) {
             w.twinA->setX(w.twinA->x() + 9.5);
         }},
        {"a child added to the layer",
         [](World& w) {
             auto kid = std::make_shared<Shape>();
             World::square(*kid, 0, 0, 50, kCoral);
             kid->setPosition(200, 200);
             w.layer->addChild(kid);
             w.kids.push_back(kid);
         }},
        {"a child removed from the layer",
         [](World& w) {
             // The kid leaves the layer but stays in `kids`, so the indices used by later steps do
             // not shift.
             w.layer->removeChild(w.kids[3].get());
         }},
        {"a layer child recoloured",
         [](World& w) {
             w.kids[2]->setColorTransform(ColorTransform::tint(kPlum));
         }},
        {"a layer child moved",
         [](World& w) {
             w.kids[4]->setPosition(20, 260);
         }},
        {"overlapping layer children swap places",
         [](World& w) {
             w.layer->swapChildren(w.kids[1].get(), w.kids[2].get());
         }},
        {"a grandchild in the layer moves",
         [](World& w) {
             w.grandchild->setX(40);
         }},
        {"scattered layer children fade at once (outline over fill)",
         [](World& w) {
             for (int i : {0, 2, 5})
                 w.kids[i]->setAlpha(0.5);
         }},
        {"the faded children fade further, one nearly gone",
         [](World& w) {
             w.kids[0]->setAlpha(0.1);
             w.kids[2]->setAlpha(0.3);
             w.kids[5]->setAlpha(0.3);
         }},
        {"a grandchild's drawing edited through a reference kept from before",
         [](World& w) {
             w.grandchildArt->beginFill(kCoral);
             w.grandchildArt->drawCircle(30, 30, 16);
         }},
        {"a layer child hidden",
         [](World& w) {
             w.kids[5]->setVisible(false);
         }},
        {"a mask outside the layer moves",
         [](World& w) {
             w.outsideMask->setX(520);
         }},
        {"the layer moves by a fraction (3D child follows the perspective)",
         [](World& w) {
             w.layer->setPosition(300.4, 140.3);
         }},
        {"the layer fades",
         [](World& w) {
             w.layer->setAlpha(0.6);
         }},
        {"the layer is tinted",
         [](World& w) {
             w.layer->setColorTransform(ColorTransform::tint(kSky));
         }},
        {"the layer is scaled",
         [](World& w) {
             w.layer->setScale(0.8);
         }},
        {"the layer stops caching",
         [](World& w) {
             w.layer->setCacheAsBitmap(false);
         }},
        {"the glow changes colour",
         [](World& w) {
             GlowFilter glow;
             glow.color = kLavender;
             glow.blurX = glow.blurY = 24;
             w.glowing->setFilters({glow});
         }},
        {"the glowing shape moves",
         [](World& w) {
             w.glowing->setPosition(900, 520);
         }},
    };
    // One renderer for the whole run, so what it kept in one step is still there to go stale in
    // the next.
    Renderer renderer(Caching::On);
    std::shared_ptr<BitmapData> previous;
    for (const Step& step : steps) {
        step.change(w);
        const auto reference = uncached(*w.stage);
        // The first step has no earlier reference, which is why it may change nothing. A later
        // step must differ visibly from the one before, or it would pass even with a stale
        // picture.
        if (previous) {
            // A kept picture that missed this change would be caught by the comparison below.
            EXPECT_GT(countNeighbourhoodMismatches(*previous, *reference, kEdgeTolerance), kCrossingAllowance)
                << "the step shows too little to test: " << step.what;
        }
        previous = reference;
        // Two frames, because they can take different paths: the first may draw the changed art
        // afresh, and the second may use a picture kept since. A wrong picture made after the
        // change would show in the second.
        for (int frame = 1; frame <= 2; ++frame) {
            const auto picture = renderer.renderToBitmap(*w.stage, kWidth, kHeight);
            ASSERT_TRUE(picture);
            EXPECT_LE(countNeighbourhoodMismatches(*picture, *reference, kEdgeTolerance), kCrossingAllowance)
                << step.what << ", frame " << frame;
        }
    }
}

TEST(CachedArt, AFadeKeepsTheOnePictureOfTheArt) {
    auto stage = std::make_shared<Stage>();
    auto bubble = std::make_shared<Shape>(bubbleArt());
    bubble->setPosition(300, 200);
    bubble->setScale(2);
    stage->addChild(bubble);
    Renderer renderer(Caching::On);
    renderer.renderToBitmap(*stage, kWidth, kHeight); // first sighting: vectors
    renderer.renderToBitmap(*stage, kWidth, kHeight); // the picture is made
    const std::size_t kept = renderer.cachedBytes();
    // With nothing kept, the equal sizes below would prove nothing.
    ASSERT_GT(kept, 0u);
    // The amount kept must not move while the alpha does, so the fade has to be applied to the one
    // picture as it is drawn. The comparison with an uncached frame shows that the alpha still
    // takes effect.
    for (double alpha : {0.8, 0.6, 0.4, 0.2}) {
        bubble->setAlpha(alpha);
        renderer.renderToBitmap(*stage, kWidth, kHeight); // a second look would make a new picture
        const auto picture = renderer.renderToBitmap(*stage, kWidth, kHeight);
        EXPECT_EQ(renderer.cachedBytes(), kept) << "alpha " << alpha;
        EXPECT_LE(countNeighbourhoodMismatches(*picture, *uncached(*stage), kEdgeTolerance),
                  kCrossingAllowance)
            << "alpha " << alpha;
    }
}

TEST(CacheInvalidation, ClearingTheCachesChangesNothing) {
    const World w;
    Renderer renderer(Caching::On);
    renderer.renderToBitmap(*w.stage, kWidth, kHeight);
    // The second frame, which can use kept pictures; `after` is the first one with empty caches.
    // The two ways of drawing must agree.
    const auto before = renderer.renderToBitmap(*w.stage, kWidth, kHeight);
    renderer.clearCaches();
    const auto after = renderer.renderToBitmap(*w.stage, kWidth, kHeight);
    EXPECT_LE(countNeighbourhoodMismatches(*before, *after, kEdgeTolerance), kCrossingAllowance);
}

} // namespace
} // namespace rt::render::test
