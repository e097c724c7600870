#include "runtime/render/pictures/PerlinNoise.h"

#include "runtime/render/pictures/ParkMillerRandom.h"
#include "runtime/render/pictures/PixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rt::pictures {

namespace {

constexpr int kLatticeSize = 256;
constexpr int kLatticeMask = 255;
constexpr int kTableSize = kLatticeSize + kLatticeSize + 2;
// Keeps lattice coordinates positive for points near the origin.
constexpr double kLatticeShift = 4096;
constexpr int kMaxOctaves = 24;
constexpr double kMaxFrequency = 256;
constexpr double kMaxOffset = 1e7;

struct Gradient {
    float x;
    float y;
};

struct Lattice {
    std::array<int, kTableSize> selector{};
    std::array<std::array<Gradient, kTableSize>, 4> gradient{};
};

Lattice makeLattice(int seed) {
    Lattice lattice;
    ParkMillerRandom random(seed);
    for (auto& gradients : lattice.gradient) {
        for (int i = 0; i < kLatticeSize; ++i) {
            lattice.selector[std::size_t(i)] = i;
            const double gx =
                double((random.next() % (kLatticeSize + kLatticeSize)) - kLatticeSize) / kLatticeSize;
            const double gy =
                double((random.next() % (kLatticeSize + kLatticeSize)) - kLatticeSize) / kLatticeSize;
            const double length = std::sqrt(gx * gx + gy * gy);
            // Both draws can land on the middle value; such a gradient gets a fixed direction
            // instead of a division by zero.
            gradients[std::size_t(i)] =
                length > 0 ? Gradient{float(gx / length), float(gy / length)} : Gradient{1.0f, 0.0f};
        }
    }
    for (int i = kLatticeSize - 1; i > 0; --i) {
        const int j = random.next() % kLatticeSize;
        std::swap(lattice.selector[std::size_t(i)], lattice.selector[std::size_t(j)]);
    }
    for (int i = 0; i < kLatticeSize + 2; ++i) {
        lattice.selector[std::size_t(kLatticeSize + i)] = lattice.selector[std::size_t(i)];
        for (auto& gradients : lattice.gradient)
            gradients[std::size_t(kLatticeSize + i)] = gradients[std::size_t(i)];
    }
    return lattice;
}

// Stitching: lattice coordinates repeat with this period (in cells), counted from the cell of the
// bitmap's left or top edge. A true modulo, so scrolled (offset) stitched noise still tiles.
struct Stitch {
    std::int64_t period = 0;
};

// The lattice cell and position inside it along one axis, for one octave.
struct AxisSample {
    int cell0 = 0; // already masked
    int cell1 = 0;
    float fraction = 0;
    float eased = 0;
};

AxisSample sampleAxis(double position, const Stitch* stitch) {
    const double t = position + kLatticeShift;
    const double cell = std::floor(t);
    std::int64_t c0 = std::int64_t(cell);
    std::int64_t c1 = c0 + 1;
    if (stitch != nullptr && stitch->period > 0) {
        const auto start = std::int64_t(kLatticeShift);
        const auto wrap = [&](std::int64_t v) {
            std::int64_t r = (v - start) % stitch->period;
            return start + (r < 0 ? r + stitch->period : r);
        };
        c0 = wrap(c0);
        c1 = wrap(c1);
    }
    AxisSample s;
    s.cell0 = int(c0 & kLatticeMask);
    s.cell1 = int(c1 & kLatticeMask);
    s.fraction = float(t - cell);
    s.eased = s.fraction * s.fraction * (3.0f - 2.0f * s.fraction);
    return s;
}

double stitchedFrequency(double frequency, int size) {
    if (frequency == 0)
        return 0;
    const double low = std::floor(size * frequency) / size;
    const double high = std::ceil(size * frequency) / size;
    if (low == 0)
        return high;
    return frequency / low < high / frequency ? low : high;
}

struct Column {
    int i;
    int j;
    float fraction;
    float eased;
};

// Four floats in one register (GCC and Clang vector extension): one lane per output channel.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// The gradients of up to four output channels at one lattice point, side by side, so one octave
// is computed for all channels at once.
struct PackedGradients {
    Float4 x;
    Float4 y;
};

// Adds one octave of one row into the sums (one lane per output channel).
template <bool Fractal>
void addOctave(const int* sel, const PackedGradients* gradients, const Column* columns, AxisSample row,
               int width, float weight, Float4* sums) {
    const float ry0 = row.fraction;
    const float ry1 = ry0 - 1.0f;
    const float sy = row.eased;
    for (int x = 0; x < width; ++x) {
        const Column c = columns[x];
        const PackedGradients& g00 = gradients[sel[c.i + row.cell0]];
        const PackedGradients& g10 = gradients[sel[c.j + row.cell0]];
        const PackedGradients& g01 = gradients[sel[c.i + row.cell1]];
        const PackedGradients& g11 = gradients[sel[c.j + row.cell1]];
        const float rx0 = c.fraction;
        const float rx1 = rx0 - 1.0f;
        const Float4 u0 = rx0 * g00.x + ry0 * g00.y;
        const Float4 v0 = rx1 * g10.x + ry0 * g10.y;
        const Float4 a = u0 + c.eased * (v0 - u0);
        const Float4 u1 = rx0 * g01.x + ry1 * g01.y;
        const Float4 v1 = rx1 * g11.x + ry1 * g11.y;
        const Float4 b = u1 + c.eased * (v1 - u1);
        Float4 value = a + sy * (b - a);
        if constexpr (!Fractal)
            value = reinterpret_cast<Float4>(reinterpret_cast<Int4>(value) & 0x7FFFFFFF); // |value|
        sums[x] += value * weight;
    }
}

double clampOffset(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, -kMaxOffset, kMaxOffset);
}

double baseFrequency(double base) {
    if (!(base > 0))
        return 0;
    return std::min(1.0 / base, kMaxFrequency);
}

} // namespace

void perlinNoise(BitmapData& bitmap, const PerlinNoiseOptions& options) {
    const int width = bitmap.width();
    const int height = bitmap.height();
    const int octaves = std::clamp(options.numOctaves, 0, kMaxOctaves);
    const Lattice lattice = makeLattice(options.randomSeed);

    double frequencyX = baseFrequency(options.baseX);
    double frequencyY = baseFrequency(options.baseY);
    std::vector<Stitch> stitchX(std::size_t(octaves) + 1);
    std::vector<Stitch> stitchY(std::size_t(octaves) + 1);
    const bool stitch = options.stitch;
    if (stitch) {
        frequencyX = stitchedFrequency(frequencyX, width);
        frequencyY = stitchedFrequency(frequencyY, height);
        stitchX[0].period = std::int64_t(width * frequencyX + 0.5);
        stitchY[0].period = std::int64_t(height * frequencyY + 0.5);
        for (std::size_t o = 1; o < stitchX.size(); ++o) {
            stitchX[o].period = stitchX[o - 1].period * 2;
            stitchY[o].period = stitchY[o - 1].period * 2;
        }
    }

    std::vector<Point> offsets(static_cast<std::size_t>(octaves));
    for (std::size_t o = 0; o < offsets.size() && o < options.offsets.size(); ++o)
        offsets[o] = {clampOffset(options.offsets[o].x), clampOffset(options.offsets[o].y)};

    // Everything that depends only on the column, for every octave.
    std::vector<Column> columns(std::size_t(octaves) * std::size_t(width));
    for (int o = 0; o < octaves; ++o) {
        const double scale = frequencyX * double(std::int64_t(1) << o);
        for (int x = 0; x < width; ++x) {
            const AxisSample s = sampleAxis((x + offsets[std::size_t(o)].x) * scale,
                                            stitch ? &stitchX[std::size_t(o)] : nullptr);
            columns[std::size_t(o) * std::size_t(width) + std::size_t(x)] = {
                lattice.selector[std::size_t(s.cell0)], lattice.selector[std::size_t(s.cell1)], s.fraction,
                s.eased};
        }
    }

    // Which gradient set feeds which output channel.
    std::array<int, 4> channels{};
    std::array<int, 4> shifts{};
    int channelCount = 0;
    const auto want = [&](Channel channel, int gradientSet) {
        channels[std::size_t(channelCount)] = gradientSet;
        shifts[std::size_t(channelCount)] = channelShift(channel);
        ++channelCount;
    };
    const bool grey = options.grayScale;
    if (grey) {
        want(Channel::Red, 0);
    } else {
        if (options.channels.has(Channel::Red))
            want(Channel::Red, 0);
        if (options.channels.has(Channel::Green))
            want(Channel::Green, 1);
        if (options.channels.has(Channel::Blue))
            want(Channel::Blue, 2);
    }
    const bool wantAlpha = options.channels.has(Channel::Alpha);
    if (wantAlpha)
        want(Channel::Alpha, 3);

    std::vector<PackedGradients> packed(kTableSize, PackedGradients{Float4{0, 0, 0, 0}, Float4{0, 0, 0, 0}});
    for (int n = 0; n < channelCount; ++n) {
        const auto& set = lattice.gradient[std::size_t(channels[std::size_t(n)])];
        for (std::size_t i = 0; i < packed.size(); ++i) {
            packed[i].x[n] = set[i].x;
            packed[i].y[n] = set[i].y;
        }
    }
    std::vector<Float4> sums(static_cast<std::size_t>(width));

    const bool fractal = options.fractalNoise;
    // Alpha 255 unless alpha noise was asked for on a transparent bitmap.
    const std::uint32_t baseAlpha = wantAlpha && bitmap.transparent() ? 0 : 0xFF000000;
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), Float4{0, 0, 0, 0});
        float weight = 1.0f;
        for (int o = 0; o < octaves; ++o) {
            const double scale = frequencyY * double(std::int64_t(1) << o);
            const AxisSample row = sampleAxis((y + offsets[std::size_t(o)].y) * scale,
                                              stitch ? &stitchY[std::size_t(o)] : nullptr);
            const Column* cols = columns.data() + std::ptrdiff_t(o) * width;
            if (fractal)
                addOctave<true>(lattice.selector.data(), packed.data(), cols, row, width, weight,
                                sums.data());
            else
                addOctave<false>(lattice.selector.data(), packed.data(), cols, row, width, weight,
                                 sums.data());
            weight *= 0.5f;
        }
        std::uint32_t* out = bitmap.data() + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = baseAlpha;
            const Float4 sum = sums[std::size_t(x)];
            for (int n = 0; n < channelCount; ++n) {
                const float s = sum[n];
                const auto v =
                    std::uint32_t(px::clampRound(fractal ? (s * 255.0f + 255.0f) * 0.5f : s * 255.0f));
                p |= v << shifts[std::size_t(n)];
            }
            if (grey)
                p |= ((p >> 16) & 0xFF) * 0x0101; // green and blue copy the grey in red
            out[x] = p;
        }
    }
    bitmap.touch();
}

} // namespace rt::pictures
