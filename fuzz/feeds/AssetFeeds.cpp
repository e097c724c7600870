#include "fuzz/feeds/Feeds.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/SvgLoader.h"
#include "runtime/assets/SvgSyntax.h"
#include "runtime/assets/SymbolFile.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Shape.h"
#include "runtime/render/cairo/Renderer.h"

#include <algorithm>

namespace fuzz {

namespace {

/// Draws the art scaled into a small picture, and tests points on it: what the game does with art.
void drawAndProbe(const std::shared_ptr<const rt::Graphics>& art, FeedReport& report) {
    const auto bounds = art->bounds();
    report.add("drawn: " + std::to_string(art->elements().size()) + " elements");
    if (!bounds)
        return;
    art->hitTest(bounds->centre());
    art->hitTest({bounds->x, bounds->y});
    auto shape = std::make_shared<rt::Shape>(art);
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(shape);
    if (!bounds->isEmpty() && std::isfinite(bounds->width) && std::isfinite(bounds->height)) {
        const double scale = std::min(1280 / bounds->width, 768 / bounds->height);
        shape->setScale(scale);
        shape->setPosition(-bounds->x * scale, -bounds->y * scale);
    }
    rt::render::Renderer renderer(rt::render::Caching::Off);
    renderer.renderToBitmap(*holder, 64, 40);
}

/// A span of `symbol` on frame 1, as line `line` of "holder.sym" would place it.
rt::Span placed(const std::string& symbol, int line) {
    rt::Span span;
    span.symbol = symbol;
    span.keys.push_back(rt::Keyframe{});
    span.sourceFile = "holder.sym";
    span.sourceLine = line;
    return span;
}

} // namespace

void feedSvg(Input input, FeedReport& report) {
    const auto result = rt::assets::SvgLoader::loadText(std::string(textOf(input)), "input.svg");
    if (!result.graphics) {
        report.add(result.error);
        return;
    }
    for (const auto& warning : result.warnings)
        report.add(warning);
    drawAndProbe(result.graphics, report);
}

void feedPathData(Input input, FeedReport& report) {
    const std::string_view text = textOf(input);
    // The other attribute syntax reads the same kind of text.
    rt::assets::parseTransform(text);
    rt::assets::parsePaint(text);
    rt::assets::parseLength(text, 100);
    rt::assets::parseNumberList(text);

    rt::assets::PathData path = rt::assets::parsePathData(text);
    if (!path.ok())
        report.add("path data: " + path.error);
    report.add("path: " + std::to_string(path.commands.size()) + " commands");
    if (path.commands.empty())
        return;
    auto art = std::make_shared<rt::Graphics>();
    rt::GraphicsElement element;
    element.fill = rt::FillStyle::solid(0x3366CC);
    element.commands = std::move(path.commands);
    art->addElement(std::move(element));
    drawAndProbe(art, report);
}

void feedSymbol(Input input, FeedReport& report) {
    std::string error;
    const auto symbol = rt::assets::SymbolFile::parse(std::string(textOf(input)), "input.sym", error);
    if (!symbol) {
        report.add(error);
        return;
    }
    if (symbol->textField) {
        report.add("a text symbol");
        return;
    }
    // A library like the game's: a drawing and a clip to place, and the symbol itself, which
    // may place itself or them.
    rt::Runtime runtime;
    rt::Library& library = runtime.library();
    auto square = std::make_shared<rt::Graphics>();
    square->beginFill(0xFF0000);
    square->drawRect(0, 0, 10, 10);
    square->endFill();
    library.addShape("box", square);
    // "holder" places "loop" too, so that a symbol of that name can place itself through it.
    auto holder = std::make_shared<rt::Timeline>();
    holder->layers.push_back({"only", {placed("box", 4)}});
    if (symbol->name == "loop")
        holder->layers.push_back({"more", {placed("loop", 6)}});
    library.addClip("holder", holder);
    library.addClip(symbol->name, symbol->timeline, symbol->linkedClass);
    for (const auto& problem : rt::assets::AssetLibrary::check(library).errors)
        report.add(problem);

    const auto clip = library.make<rt::MovieClip>(symbol->name);
    if (!clip)
        return;
    runtime.stage().addChild(clip);
    report.add("made: " + std::to_string(clip->numChildren()) + " children on frame 1");
    const int frames = std::min(clip->totalFrames() + 1, 8);
    for (int i = 0; i < frames; ++i)
        runtime.runVirtualFrame();
    clip->gotoAndStop(clip->totalFrames());
}

} // namespace fuzz
