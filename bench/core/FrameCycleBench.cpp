// What one frame of the runtime costs with many clips, deep pointer routing and big go-tos.

#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Shape.h"

#include <benchmark/benchmark.h>

namespace {

using namespace rt;

// Measures three kinds of runtime work with nothing drawn: running a virtual frame, sending a
// press and release through the stage, and switching a clip between frames. Each benchmark builds
// its own Runtime and scene first, so the timing loop holds just the call under test. The square
// made here is the shared art of the pointer and go-to scenes.
std::shared_ptr<const Graphics> square() {
    auto g = std::make_shared<Graphics>();
    g->beginFill(0x3399FF);
    g->drawRect(0, 0, 10, 10);
    g->endFill();
    return g;
}

/// 5,000 playing two-frame clips on the stage, each with an enter-frame listener.
void BM_FrameCycleOf5000Clips(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Runtime runtime;
    auto timeline = std::make_shared<Timeline>();
    timeline->totalFrames = 2;
    runtime.library().addClip("blink", timeline);
    // Every listener holds a reference to this local, so no frame may run after the function
    // returns.
    long ticks = 0;
    std::vector<std::shared_ptr<MovieClip>> clips;
    for (int i = 0; i < 5000; ++i) {
        auto clip = runtime.library().make<MovieClip>("blink");
        // Integer arithmetic lays the clips out 100 to a row: clip 250 lands in column 50 of row
        // 2, at (600, 24).
        clip->setPosition(i % 100 * 12, i / 100 * 12);
        clip->addEventListener(Event::ENTER_FRAME, [&ticks](Event&) { ++ticks; });
        runtime.stage().addChild(clip);
    }
    for (auto _ : state)
        runtime.runVirtualFrame();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FrameCycleOf5000Clips)->Unit(benchmark::kMicrosecond);

/// A press routed through a tree 10 levels deep holding 10,000 objects.
void BM_PointerThroughDeepTree(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Runtime runtime;
    const auto art = square();
    // Ten columns, each a chain of ten nested sprites; every level holds 99 shapes beside the chain.
    for (int column = 0; column < 10; ++column) {
        // A raw pointer is enough here because the tree keeps each level alive after the local
        // shared pointer is gone.
        DisplayObjectContainer* parent = &runtime.stage();
        for (int depth = 0; depth < 10; ++depth) {
            auto level = std::make_shared<Sprite>();
            // Only the outermost sprite is moved to its column; each deeper one shifts by (1, 1)
            // more, so level 9 of column 1 has its origin at (129, 10).
            level->setPosition(depth == 0 ? column * 120 : 1, 1);
            for (int i = 0; i < 99; ++i) {
                auto shape = std::make_shared<Shape>(art);
                shape->setPosition(i % 10 * 11, i / 10 * 11);
                level->addChild(shape);
            }
            parent->addChild(level);
            parent = level.get();
        }
    }
    long downs = 0;
    runtime.stage().addEventListener(MouseEvent::MOUSE_DOWN, [&downs](Event&) { ++downs; });
    // The point (170, 55) falls in column 1. On the deepest level it becomes (41, 45), inside
    // shape 43, which covers 33 to 43 across and 44 to 54 down.
    const Point p{1 * 120 + 50, 55};
    for (auto _ : state) {
        runtime.stage().pointerDown(p);
        runtime.stage().pointerUp(p);
    }
    benchmark::DoNotOptimize(downs);
}
BENCHMARK(BM_PointerThroughDeepTree)->Unit(benchmark::kMicrosecond);

/// A go-to between two frames that share nothing, each placing 500 children.
void BM_GotoRebuilding500Children(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Runtime runtime;
    runtime.library().addShape("dot", square());
    auto timeline = std::make_shared<Timeline>();
    timeline->totalFrames = 2;
    for (int i = 0; i < 500; ++i) {
        Layer layer;
        for (int frame = 1; frame <= 2; ++frame) {
            Span span;
            span.symbol = "dot";
            span.name = "d" + std::to_string(i);
            span.first = span.last = frame;
            Keyframe key;
            key.frame = frame;
            key.state.matrix = Matrix::translation(i % 25 * 40, i / 25 * 30);
            span.keys.push_back(key);
            layer.spans.push_back(span);
        }
        timeline->layers.push_back(layer);
    }
    runtime.library().addClip("board", timeline);
    auto clip = runtime.library().make<MovieClip>("board");
    runtime.stage().addChild(clip);
    int frame = 1;
    for (auto _ : state) {
        // Alternates 2, 1, 2 and so on, so no go-to asks for the frame the previous one reached.
        frame = 3 - frame;
        clip->gotoAndStop(frame);
    }
    benchmark::DoNotOptimize(clip->numChildren());
}
BENCHMARK(BM_GotoRebuilding500Children)->Unit(benchmark::kMicrosecond);

} // namespace
