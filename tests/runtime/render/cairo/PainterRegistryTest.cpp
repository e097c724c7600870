/*
 * Checks that a drawing callback registered for a class is run by the renderer for objects of that
 * class, and that it takes its proper place among graphics, children, alpha, tints, masks and
 * cached layers. Registration goes through free functions outside the fixture, so SetUp installs
 * the painters and TearDown replaces them with empty ones. Between those, a test fills the stage,
 * calls draw() and probes pixels in stage coordinates.
 */
#include "runtime/render/cairo/PainterRegistry.h"

#include "Scenes.h"
#include "runtime/core/Shape.h"
#include "runtime/core/Sprite.h"
#include "runtime/render/cairo/Renderer.h"

#include <gtest/gtest.h>

namespace rt::render::test {
namespace {

/// A display object whose content only a painter knows: a filled 100 × 50 box.
class Label : public InteractiveObject {
public:
    std::uint32_t colour() const { return m_colour; }
    void setColour(std::uint32_t c) {
        m_colour = c;
        // Without this, a cached layer above the label would have no sign that its picture is out
        // of date; ChangesShowThroughCachedLayers depends on it.
        invalidate();
    }

protected:
    // The renderer cannot see what a painter draws, so this size has to agree with the 100 x 50
    // box filled by the painter in SetUp.
    std::optional<Rectangle> contentBounds() const override { return Rectangle{0, 0, 100, 50}; }

private:
    std::uint32_t m_colour = 0xFF0000;
};

/// A sprite class with a painter of its own.
class Panel : public Sprite {};

void fill(cairo_t* cr, double x, double y, double w, double h, std::uint32_t rgb) {
    cairo_rectangle(cr, x, y, w, h);
    // Cairo takes channels from 0 to 1, so 0x00FF00 becomes (0, 1, 0). The source is opaque; alpha
    // and tints are applied around the painter, not by it.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_fill(cr);
}

// Holds one stage and one renderer per test. Googletest builds a new fixture object for each test,
// so neither display objects nor kept pictures pass from one to the next.
class PainterRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPainter<Label>([](cairo_t* cr, const Label& l) { fill(cr, 0, 0, 100, 50, l.colour()); });
        registerPainter<Panel>([](cairo_t* cr, const Panel&) { fill(cr, 0, 0, 200, 200, 0x0000FF); });
    }
    void TearDown() override {
        // An empty Painter takes the entry out of use, so later tests in the same process do not
        // meet these painters.
        registerPainter(std::type_index(typeid(Label)), Painter{});
        registerPainter(std::type_index(typeid(Panel)), Painter{});
    }

    /// The picture at the stage's own size, so stage points are pixels.
    std::shared_ptr<BitmapData> draw(Caching caching = Caching::Off) {
        // The renderer is kept between calls so that a second draw can use what the first one
        // cached. Asking for a different caching mode replaces it and starts with nothing kept.
        if (!m_renderer || m_renderer->caching() != caching)
            m_renderer = std::make_unique<Renderer>(caching);
        return m_renderer->renderToBitmap(*stage, 1280, 768);
    }

    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::unique_ptr<Renderer> m_renderer;
};

// The painter fills 0 to 100 by 0 to 50 in its own space. Scaled by 2 at (200, 100), that covers
// 200 to 400 by 100 to 200, and the probes sit five pixels either side of those edges.
TEST_F(PainterRegistryTest, PaintsInTheObjectsCoordinates) {
    auto label = std::make_shared<Label>();
    label->setPosition(200, 100);
    label->setScale(2);
    stage->addChild(label);
    const auto p = draw();
    EXPECT_EQ(p->getPixel32(205, 105), 0xFFFF0000u);
    EXPECT_EQ(p->getPixel32(395, 195), 0xFFFF0000u) << "scaled by two";
    EXPECT_EQ(p->getPixel32(405, 105), 0u);
    EXPECT_EQ(p->getPixel32(195, 105), 0u);
}

TEST_F(PainterRegistryTest, PaintsAfterOwnGraphicsAndBeforeChildren) {
    auto panel = std::make_shared<Panel>();
    panel->graphics().beginFill(0x00FF00);
    panel->graphics().drawRect(0, 0, 300, 300);
    auto child = std::make_shared<Shape>();
    child->graphics().beginFill(0xFF0000);
    child->graphics().drawRect(100, 100, 50, 50);
    panel->addChild(child);
    panel->setPosition(100, 100);
    stage->addChild(panel);
    const auto p = draw();
    // With the panel at (100, 100), this is local (250, 250): past the painter's 200 but within
    // the graphics' 300. The next two probes are local (50, 50) and (120, 120), the latter inside
    // the child.
    EXPECT_EQ(p->getPixel32(350, 350), 0xFF00FF00u) << "own graphics where the painter does not reach";
    EXPECT_EQ(p->getPixel32(150, 150), 0xFF0000FFu) << "painter over own graphics";
    EXPECT_EQ(p->getPixel32(220, 220), 0xFFFF0000u) << "children over the painter";
}

TEST_F(PainterRegistryTest, AlphaAndColourTransformApplyAroundThePainter) {
    auto faded = std::make_shared<Label>();
    faded->setAlpha(0.5);
    stage->addChild(faded);
    auto tinted = std::make_shared<Label>();
    tinted->setPosition(300, 0);
    tinted->setColorTransform(ColorTransform::tint(0x00FF00));
    stage->addChild(tinted);
    // Here the alpha sits on the parent and the tint on the child, so both must reach the painted
    // box through the nesting.
    auto both = std::make_shared<Sprite>();
    both->setAlpha(0.5);
    auto inner = std::make_shared<Label>();
    inner->setColorTransform(ColorTransform::tint(0x0000FF));
    both->addChild(inner);
    both->setPosition(600, 0);
    stage->addChild(both);
    const auto p = draw();
    // Half of 255 is 127.5, so 127 and 128 are both acceptable roundings.
    EXPECT_NEAR(double(p->getPixel32(50, 25) >> 24), 128, 1);
    EXPECT_EQ(p->getPixel32(50, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(p->getPixel32(350, 25), 0xFF00FF00u);
    EXPECT_NEAR(double(p->getPixel32(650, 25) >> 24), 128, 1);
    EXPECT_EQ(p->getPixel32(650, 25) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(p->getPixel32(350, 60), 0u) << "only the painted box is changed";
}

TEST_F(PainterRegistryTest, ChangesShowThroughCachedLayers) {
    auto layer = std::make_shared<Sprite>();
    layer->setCacheAsBitmap(true);
    auto label = std::make_shared<Label>();
    layer->addChild(label);
    stage->addChild(layer);
    // This frame's picture is ignored; it gives the renderer the chance to keep the layer, so that
    // the next frame is the one that may reuse it.
    draw(Caching::On);
    EXPECT_EQ(draw(Caching::On)->getPixel32(50, 25), 0xFFFF0000u);
    label->setColour(0x00FF00);
    EXPECT_EQ(draw(Caching::On)->getPixel32(50, 25), 0xFF00FF00u);
}

TEST_F(PainterRegistryTest, RemovedPaintersAndHiddenObjectsPaintNothing) {
    auto label = std::make_shared<Label>();
    stage->addChild(label);
    auto hidden = std::make_shared<Label>();
    hidden->setPosition(300, 0);
    hidden->setVisible(false);
    stage->addChild(hidden);
    auto p = draw();
    EXPECT_EQ(p->getPixel32(50, 25), 0xFFFF0000u);
    EXPECT_EQ(p->getPixel32(350, 25), 0u);
    // Removal must take effect on the next frame even though the label itself has not changed.
    registerPainter(std::type_index(typeid(Label)), Painter{});
    p = draw();
    EXPECT_EQ(p->getPixel32(50, 25), 0u);
}

TEST_F(PainterRegistryTest, PaintedObjectsCanMask) {
    auto area = std::make_shared<Shape>();
    area->graphics().beginFill(kMint);
    area->graphics().drawRect(0, 0, 400, 400);
    stage->addChild(area);
    auto label = std::make_shared<Label>();
    label->setColour(0x000000); // colours of a mask do not matter
    label->setPosition(100, 100);
    stage->addChild(label);
    // The mask covers 100 to 200 by 100 to 150. Mint inside it shows that the black label only
    // lends its coverage and is not painted itself, while the other two probes lie in the area but
    // outside the mask.
    area->setMask(label);
    const auto p = draw();
    EXPECT_EQ(p->getPixel32(150, 125), 0xFF000000u | kMint);
    EXPECT_EQ(p->getPixel32(50, 50), 0u);
    EXPECT_EQ(p->getPixel32(250, 125), 0u);
}

} // namespace
} // namespace rt::render::test
