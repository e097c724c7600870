// Bitmap operations and codecs on a full 1280 × 768 stage picture.

#include "runtime/render/pictures/BitmapColorTransform.h"
#include "runtime/render/pictures/ColorMatrix.h"
#include "runtime/render/pictures/ConvolutionFilter.h"
#include "runtime/render/pictures/CopyPixels.h"
#include "runtime/render/pictures/DisplacementMapFilter.h"
#include "runtime/render/pictures/DrawBitmap.h"
#include "runtime/render/pictures/JpegCodec.h"
#include "runtime/render/pictures/Noise.h"
#include "runtime/render/pictures/PerlinNoise.h"
#include "runtime/render/pictures/PngCodec.h"
#include "runtime/render/pictures/Threshold.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace rt::pictures {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

// Something like a game screen: smooth gradients with some detail.
const BitmapData& stage() {
    // The lambda runs once, on the first call, and later calls return the same picture. It is
    // shared and const, so a benchmark that changes pixels in place has to work on a copy. The
    // fixed seed keeps the input the same from run to run.
    static const BitmapData picture = [] {
        BitmapData b(kWidth, kHeight, true);
        perlinNoise(b, {.baseX = 200, .baseY = 120, .numOctaves = 3, .randomSeed = 5, .fractalNoise = true});
        return b;
    }();
    return picture;
}

// Counts one item per pixel, 983,040 for each iteration, so the report shows pixels per second.
// Call it after the timing loop, when the iteration count is final.
void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void colorMatrix(benchmark::State& state) {
    // The red, green and blue rows hold the same weights, so all three come out equal, which makes
    // grey. The weights add up to 1, so white stays white; the last row passes alpha through
    // unchanged.
    const ColorMatrixFilter grey{{0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0,
                                  0.3086, 0.6094, 0.082, 0, 0, 0,      0,      0,     1, 0}};
    BitmapData dest(kWidth, kHeight);
    for (auto _ : state) {
        applyFilter(dest, stage(), stage().rect(), {0, 0}, grey);
        // Handing over the pixel pointer stops the compiler from dropping writes that nothing else
        // reads.
        benchmark::DoNotOptimize(dest.data());
    }
    setCounters(state);
}
BENCHMARK(colorMatrix)->Unit(benchmark::kMillisecond);

void convolution3x3(benchmark::State& state) {
    ConvolutionFilter sharpen;
    sharpen.matrixX = 3;
    sharpen.matrixY = 3;
    // The weights add up to 1 (5 - 4), so flat areas keep their value while edges grow stronger: a
    // 100 among neighbours of 90 becomes 500 - 360 = 140.
    sharpen.matrix = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    sharpen.preserveAlpha = state.range(0) != 0;
    BitmapData dest(kWidth, kHeight);
    for (auto _ : state) {
        applyFilter(dest, stage(), stage().rect(), {0, 0}, sharpen);
        benchmark::DoNotOptimize(dest.data());
    }
    setCounters(state);
}
BENCHMARK(convolution3x3)->ArgName("preserveAlpha")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void thresholdGreater(benchmark::State& state) {
    BitmapData dest(kWidth, kHeight, true, 0xFF000000);
    for (auto _ : state) {
        // The call's result is what is kept alive here. The destination is not reset, so later
        // iterations write over the output of the first.
        benchmark::DoNotOptimize(threshold(dest, stage(), stage().rect(), {0, 0}, ThresholdOperation::Greater,
                                           0xFF808080, 0x00FFFFFF));
    }
    setCounters(state);
}
BENCHMARK(thresholdGreater)->Unit(benchmark::kMillisecond);

void noiseRgb(benchmark::State& state) {
    BitmapData b(kWidth, kHeight);
    for (auto _ : state) {
        // The same seed on each pass makes every iteration do the same work.
        noise(b, {.randomSeed = 888888});
        benchmark::DoNotOptimize(b.data());
    }
    setCounters(state);
}
BENCHMARK(noiseRgb)->Unit(benchmark::kMillisecond);

void perlin(benchmark::State& state) {
    BitmapData b(kWidth, kHeight);
    const int octaves = int(state.range(0));
    const bool redOnly = state.range(1) != 0;
    // Built before the loop from the two arguments: {4, 0} is four octaves in red, green and blue,
    // {1, 1} a single octave in red alone.
    const PerlinNoiseOptions options{.baseX = 64,
                                     .baseY = 64,
                                     .numOctaves = octaves,
                                     .randomSeed = 1,
                                     .fractalNoise = true,
                                     .channels = redOnly ? ChannelSet(Channel::Red) : ChannelSet::rgb()};
    for (auto _ : state) {
        perlinNoise(b, options);
        benchmark::DoNotOptimize(b.data());
    }
    setCounters(state);
}
BENCHMARK(perlin)
    ->ArgNames({"octaves", "redOnly"})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The map of the watercolour filter: cells of 3 pixels, one octave, red only.
void perlinSmallCells(benchmark::State& state) {
    BitmapData b(kWidth, kHeight, true, 0x00FFFFFF);
    // Cells of 3 pixels put about 427 by 256 of them on the picture, against 20 by 12 for the
    // 64-pixel cells of the benchmark above, so work done per cell weighs far more here.
    const PerlinNoiseOptions options{.baseX = 3,
                                     .baseY = 3,
                                     .numOctaves = 1,
                                     .randomSeed = 1,
                                     .fractalNoise = true,
                                     .channels = Channel::Red};
    for (auto _ : state) {
        perlinNoise(b, options);
        benchmark::DoNotOptimize(b.data());
    }
    setCounters(state);
}
BENCHMARK(perlinSmallCells)->Unit(benchmark::kMillisecond);

void displacement(benchmark::State& state) {
    auto map = std::make_shared<BitmapData>(kWidth, kHeight);
    // Noise as the map gives neighbouring pixels unrelated offsets, so reads from the source do
    // not follow a smooth pattern.
    noise(*map, {.randomSeed = 888888});
    DisplacementMapFilter f;
    f.mapBitmap = map;
    f.scaleX = 5;
    f.scaleY = 5;
    f.mode = DisplacementMode::Color;
    BitmapData dest(kWidth, kHeight);
    for (auto _ : state) {
        applyFilter(dest, stage(), stage().rect(), {0, 0}, f);
        benchmark::DoNotOptimize(dest.data());
    }
    setCounters(state);
}
BENCHMARK(displacement)->Unit(benchmark::kMillisecond);

void colourTransform(benchmark::State& state) {
    // A copy, because the transform works in place and the stage picture is shared. It is not
    // refreshed in the loop, so each iteration starts from the result of the one before.
    BitmapData b = stage();
    ColorTransform t;
    t.redMultiplier = 0.9;
    t.blueOffset = 12;
    for (auto _ : state) {
        colorTransform(b, b.rect(), t);
        benchmark::DoNotOptimize(b.data());
    }
    setCounters(state);
}
BENCHMARK(colourTransform)->Unit(benchmark::kMillisecond);

void copyBlend(benchmark::State& state) {
    // Starts as one opaque colour; each pass then blends the stage over what the last pass left.
    BitmapData b(kWidth, kHeight, true, 0xFF204060);
    for (auto _ : state) {
        copyPixels(b, stage(), stage().rect(), {0, 0}, AlphaMerge::Blend);
        benchmark::DoNotOptimize(b.data());
    }
    setCounters(state);
}
BENCHMARK(copyBlend)->Unit(benchmark::kMillisecond);

void drawScaled(benchmark::State& state) {
    // A quarter-size picture blown up to the full stage, as mosaics do.
    BitmapData small(kWidth / 4, kHeight / 4);
    // Shrinks the stage to 320 by 192 before the loop, so only the enlargement is timed.
    drawBitmap(small, stage(), Matrix::scaling(0.25, 0.25));
    BitmapData dest(kWidth, kHeight, true, 0);
    const auto smoothing = state.range(0) != 0 ? Smoothing::Bilinear : Smoothing::Nearest;
    for (auto _ : state) {
        // Scaling by 4 brings 320 by 192 back to exactly 1280 by 768, so each small pixel covers a
        // 4 by 4 block and the whole destination is drawn.
        drawBitmap(dest, small, Matrix::scaling(4, 4), {}, smoothing);
        benchmark::DoNotOptimize(dest.data());
    }
    setCounters(state);
}
BENCHMARK(drawScaled)->ArgName("bilinear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void jpegEncode(benchmark::State& state) {
    const int quality = int(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = encodeJpeg(stage(), quality);
        // Kept outside the loop's scope so that the size of the last encoding can be reported. The
        // input does not change, so one size stands for the run.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    // A plain counter, shown as it is and not divided by time, so output size can be read beside
    // speed for each quality.
    state.counters["bytes"] = double(size);
    setCounters(state);
}
BENCHMARK(jpegEncode)->ArgName("quality")->Arg(100)->Arg(80)->Unit(benchmark::kMillisecond);

void pngEncode(benchmark::State& state) {
    // Benchmark arguments are integers, so the registration below casts the enum to int and this
    // turns it back.
    const auto compression = PngCompression(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        const auto bytes = encodePng(stage(), compression);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
    setCounters(state);
}
BENCHMARK(pngEncode)
    ->ArgName("compression")
    ->Arg(int(PngCompression::Fast))
    ->Arg(int(PngCompression::Default))
    ->Unit(benchmark::kMillisecond);

void jpegDecode(benchmark::State& state) {
    // Encoded once before the loop, so the time is that of decoding alone. Quality 100 matches the
    // first of the encoder's runs.
    const auto bytes = encodeJpeg(stage(), 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJpeg(bytes));
    setCounters(state);
}
BENCHMARK(jpegDecode)->Unit(benchmark::kMillisecond);

void pngDecode(benchmark::State& state) {
    // Uses the encoder's default compression; as above, only the decoding is timed.
    const auto bytes = encodePng(stage());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePng(bytes));
    setCounters(state);
}
BENCHMARK(pngDecode)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rt::pictures
