// Every picture operation of the filter toolkit on a full 1280 × 768 stage picture; each figure is
// the median of 20 single runs.

#include "game/webgame/utils/filters/DisplayObjectFilter.h"
#include "tools/imagefilter/TestPicture.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace game {
namespace {

using rt::BitmapData;
using Filter = DisplayObjectFilter;

// Times picture operations one by one on the same test picture. FILTER_BENCH turns an expression
// into a registered benchmark, whose function passes that expression to run() as a callback; run()
// feeds it the picture from stage() and counts pixels. The picture is constant, so no operation
// works on another's output.
constexpr int kWidth = 1280;
constexpr int kHeight = 768;

const BitmapData& stage() {
    static const BitmapData picture = imagefilter::drawTestPicture(kWidth, kHeight);
    return picture;
}

// The result is dereferenced unchecked, so an operation must return a bitmap. One pass counts as
// 983,040 items, the pixels of the picture.
void run(benchmark::State& state, const std::function<std::shared_ptr<BitmapData>(const BitmapData&)>& op) {
    for (auto _ : state) {
        auto result = op(stage());
        benchmark::DoNotOptimize(result->data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The expression must name its input b, and as the lambda captures nothing it can otherwise use
// only constants and globals. Commas inside the call's parentheses do not split the macro
// argument. The Filter:: prefix is needed, since the macro defines a function of the same name
// here.
#define FILTER_BENCH(name, call)                                                                             \
    void name(benchmark::State& state) {                                                                     \
        run(state, [](const BitmapData& b) { return call; });                                                \
    }                                                                                                        \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)

FILTER_BENCH(mosaicFilter, Filter::mosaicFilter(b));
FILTER_BENCH(mosaicFilter2, Filter::mosaicFilter2(b, 0.1));
FILTER_BENCH(noiseFilter, Filter::noiseFilter(b));
FILTER_BENCH(sketchFilter, Filter::sketchFilter(b));
FILTER_BENCH(waterColorFilter, Filter::waterColorFilter(b));
FILTER_BENCH(diffuseFilter, Filter::diffuseFilter(b));
FILTER_BENCH(spherizeFilter, Filter::spherizeFilter(b, kWidth / 2, kHeight / 2));
FILTER_BENCH(pinchFilter, Filter::pinchFilter(b, kWidth / 2, kHeight / 2));
FILTER_BENCH(lightingFilter, Filter::lightingFilter(b, kWidth / 2, kHeight / 2));
FILTER_BENCH(thresholdFilter, Filter::thresholdFilter(b));
FILTER_BENCH(oilPaintingFilter, Filter::oilPaintingFilter(b, 1, 32));
FILTER_BENCH(oldPictureFilter, Filter::oldPictureFilter(b));

} // namespace
} // namespace game
