#pragma once

#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Shape.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rt::testing {

/// A fresh runtime for every test, with helpers to make art and run frames.
class RuntimeTest : public ::testing::Test {
protected:
    Runtime runtime;
    LogCapture log;

    Stage& stage() { return runtime.stage(); }
    Library& library() { return runtime.library(); }

    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.runVirtualFrame();
    }

    /// A square `size` wide with its top left at (x, y), as a sprite on `parent`.
    static std::shared_ptr<Sprite> box(double x, double y, double size = 100) {
        auto s = std::make_shared<Sprite>();
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(0, 0, size, size);
        s->graphics().endFill();
        s->setPosition(x, y);
        return s;
    }

    static std::shared_ptr<const Graphics> squareArt(double size = 10) {
        auto g = std::make_shared<Graphics>();
        g->beginFill(0x00FF00);
        g->drawRect(0, 0, size, size);
        g->endFill();
        return g;
    }

    /// A span of `symbol` named `name` from `first` to `last`, at x on its first keyframe.
    static Span span(std::string symbol, std::string name, int first, int last, double x = 0) {
        Span s;
        s.symbol = std::move(symbol);
        s.name = std::move(name);
        s.first = first;
        s.last = last;
        Keyframe k;
        k.frame = first;
        k.state.matrix = Matrix::translation(x, 0);
        s.keys.push_back(k);
        return s;
    }
};

} // namespace rt::testing
