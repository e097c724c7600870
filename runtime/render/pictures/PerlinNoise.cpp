#include "runtime/render/pictures/PerlinNoise.h"

#include "runtime/render/pictures/ParkMillerRandom.h"
#include "runtime/render/pictures/PixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// Four floats in one register (GCC and Clang vector extension), for a group of columns.
using Float4 = float __attribute__((vector_size(16)));

Float4 load(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

Float4 broadcast(float v) {
    return Float4{v, v, v, v};
}

// Columns are done in strips of this many, so the cached terms of every channel and octave stay
// in the processor caches while the rows go by.
constexpr int kStrip = 128;
// The cached terms are written this many columns at a time (one Float4).
constexpr int kGroup = 4;

// Everything about the columns for one octave: the selector values of each column's left and
// right lattice columns, its position in the cell, and the runs of columns that share a cell.
struct Columns {
    std::vector<int> left;
    std::vector<int> right;
    std::vector<float> rx0; // the distance from the left lattice column
    std::vector<float> rx1; // the same from the right one (negative)
    std::vector<float> eased;
    std::vector<int> runStart; // where each run of columns in one cell begins, then `width`

    // The positions have room for a group of columns past the end.
    explicit Columns(std::size_t size)
        : left(size), right(size), rx0(size + kGroup), rx1(size + kGroup), eased(size) {}
};

// The terms of one octave of one channel over a strip that depend on the lattice row pair only:
// the x half of each corner's dot product and the y gradients. Rows in the same cell reuse them,
// and only the y half and the blends are computed per pixel.
class StripCorners {
public:
    // True when the terms were made for this pair of lattice rows.
    bool holds(const AxisSample& row) const {
        return m_valid && m_cell0 == row.cell0 && m_cell1 == row.cell1;
    }

    void fill(const int* sel, const Gradient* gradients, const Columns& columns, int x0, int count,
              const AxisSample& row) {
        // The first run that reaches into the strip.
        auto run = std::upper_bound(columns.runStart.begin(), columns.runStart.end(), x0) - 1;
        for (int start = x0; start < x0 + count; ++run) {
            const int end = std::min(run[1], x0 + count);
            const auto first = std::size_t(start);
            const Gradient g00 = gradients[sel[columns.left[first] + row.cell0]];
            const Gradient g10 = gradients[sel[columns.right[first] + row.cell0]];
            const Gradient g01 = gradients[sel[columns.left[first] + row.cell1]];
            const Gradient g11 = gradients[sel[columns.right[first] + row.cell1]];
            const Float4 y00 = broadcast(g00.y);
            const Float4 y10 = broadcast(g10.y);
            const Float4 y01 = broadcast(g01.y);
            const Float4 y11 = broadcast(g11.y);
            // Four columns at a time; the last group may write past the run (and past the strip
            // into the padding), which the next run overwrites or nobody reads.
            for (int x = start; x < end; x += kGroup) {
                const Float4 rx0 = load(columns.rx0.data() + x);
                const Float4 rx1 = load(columns.rx1.data() + x);
                const auto k = std::size_t(x - x0);
                store(&m_x00[k], rx0 * g00.x);
                store(&m_x10[k], rx1 * g10.x);
                store(&m_x01[k], rx0 * g01.x);
                store(&m_x11[k], rx1 * g11.x);
                store(&m_y00[k], y00);
                store(&m_y10[k], y10);
                store(&m_y01[k], y01);
                store(&m_y11[k], y11);
            }
            start = end;
        }
        m_cell0 = row.cell0;
        m_cell1 = row.cell1;
        m_valid = true;
    }

    void invalidate() { m_valid = false; }

    // Adds this octave of one row, times `weight`, into `sums` (or starts them when `First`): the
    // corners' dot products blended along x with the eased column positions, then along y.
    template <bool Fractal, bool First>
    void add(const AxisSample& row, float weight, const float* eased, int count, float* sums) const {
        const float ry0 = row.fraction;
        const float ry1 = ry0 - 1.0f;
        const float sy = row.eased;
        for (int k = 0; k < count; ++k) {
            const float u0 = m_x00[k] + ry0 * m_y00[k];
            const float v0 = m_x10[k] + ry0 * m_y10[k];
            const float a = u0 + eased[k] * (v0 - u0);
            const float u1 = m_x01[k] + ry1 * m_y01[k];
            const float v1 = m_x11[k] + ry1 * m_y11[k];
            const float b = u1 + eased[k] * (v1 - u1);
            float value = a + sy * (b - a);
            if constexpr (!Fractal)
                value = std::fabs(value);
            sums[k] = (First ? 0.0f : sums[k]) + value * weight;
        }
    }

private:
    std::array<float, kStrip + kGroup> m_x00{};
    std::array<float, kStrip + kGroup> m_x10{};
    std::array<float, kStrip + kGroup> m_x01{};
    std::array<float, kStrip + kGroup> m_x11{};
    std::array<float, kStrip + kGroup> m_y00{};
    std::array<float, kStrip + kGroup> m_y10{};
    std::array<float, kStrip + kGroup> m_y01{};
    std::array<float, kStrip + kGroup> m_y11{};
    int m_cell0 = 0;
    int m_cell1 = 0;
    bool m_valid = false;
};

// Turns a channel's sums into its byte at `shift` and puts it into the pixels: over `base` for the
// first channel, ORed into what is there for the others.
template <bool Fractal, bool First>
void pack(const float* sums, int count, int shift, std::uint32_t base, std::uint32_t* out) {
    for (int k = 0; k < count; ++k) {
        const float s = sums[k];
        const auto v = std::uint32_t(px::clampRound(Fractal ? (s * 255.0f + 255.0f) * 0.5f : s * 255.0f));
        out[k] = (First ? base : out[k]) | v << shift;
    }
}

// One row of one channel over a strip: every octave, weighted, summed into `sums`.
template <bool Fractal>
void noiseRow(std::vector<StripCorners>::iterator corners, const std::vector<Columns>& columns,
              const AxisSample* rows, std::size_t rowStride, const int* sel, const Gradient* gradients,
              int x0, int count, float* sums) {
    float weight = 1.0f;
    for (std::size_t o = 0; o < columns.size(); ++o) {
        const AxisSample& row = rows[o * rowStride];
        StripCorners& c = corners[std::ptrdiff_t(o)];
        if (!c.holds(row))
            c.fill(sel, gradients, columns[o], x0, count, row);
        const float* eased = columns[o].eased.data() + x0;
        if (o == 0)
            c.add<Fractal, true>(row, weight, eased, count, sums);
        else
            c.add<Fractal, false>(row, weight, eased, count, sums);
        weight *= 0.5f;
    }
    if (columns.empty())
        std::fill_n(sums, count, 0.0f);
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
    std::vector<Columns> columns;
    columns.reserve(std::size_t(octaves));
    for (int o = 0; o < octaves; ++o) {
        Columns& c = columns.emplace_back(std::size_t(width));
        const double scale = frequencyX * double(std::int64_t(1) << o);
        for (int x = 0; x < width; ++x) {
            const AxisSample s = sampleAxis((x + offsets[std::size_t(o)].x) * scale,
                                            stitch ? &stitchX[std::size_t(o)] : nullptr);
            c.left[std::size_t(x)] = lattice.selector[std::size_t(s.cell0)];
            c.right[std::size_t(x)] = lattice.selector[std::size_t(s.cell1)];
            c.rx0[std::size_t(x)] = s.fraction;
            c.rx1[std::size_t(x)] = s.fraction - 1.0f;
            c.eased[std::size_t(x)] = s.eased;
            if (x == 0 || c.left[std::size_t(x)] != c.left[std::size_t(x) - 1] ||
                c.right[std::size_t(x)] != c.right[std::size_t(x) - 1])
                c.runStart.push_back(x);
        }
        c.runStart.push_back(width);
    }
    // And on the row.
    std::vector<AxisSample> rows(std::size_t(octaves) * std::size_t(height));
    for (int o = 0; o < octaves; ++o) {
        const double scale = frequencyY * double(std::int64_t(1) << o);
        for (int y = 0; y < height; ++y)
            rows[std::size_t(o) * std::size_t(height) + std::size_t(y)] = sampleAxis(
                (y + offsets[std::size_t(o)].y) * scale, stitch ? &stitchY[std::size_t(o)] : nullptr);
    }

    // Which gradient set feeds which output channel.
    struct Output {
        int gradientSet;
        int shift;
    };
    std::vector<Output> outputs;
    const bool grey = options.grayScale;
    if (grey) {
        outputs.push_back({0, channelShift(Channel::Red)});
    } else {
        if (options.channels.has(Channel::Red))
            outputs.push_back({0, channelShift(Channel::Red)});
        if (options.channels.has(Channel::Green))
            outputs.push_back({1, channelShift(Channel::Green)});
        if (options.channels.has(Channel::Blue))
            outputs.push_back({2, channelShift(Channel::Blue)});
    }
    const bool wantAlpha = options.channels.has(Channel::Alpha);
    if (wantAlpha)
        outputs.push_back({3, channelShift(Channel::Alpha)});

    const bool fractal = options.fractalNoise;
    // Alpha 255 unless alpha noise was asked for on a transparent bitmap.
    const std::uint32_t baseAlpha = wantAlpha && bitmap.transparent() ? 0 : 0xFF000000;
    const int* sel = lattice.selector.data();
    // One set of cached corner terms per channel and octave, channel by channel.
    std::vector<StripCorners> corners(outputs.size() * std::size_t(octaves));
    std::array<float, kStrip> sums{};
    for (int x0 = 0; x0 < width; x0 += kStrip) {
        const int count = std::min(kStrip, width - x0);
        for (StripCorners& c : corners)
            c.invalidate();
        for (int y = 0; y < height; ++y) {
            std::uint32_t* out = bitmap.data() + std::ptrdiff_t(y) * width + x0;
            if (outputs.empty())
                std::fill_n(out, count, baseAlpha);
            for (std::size_t n = 0; n < outputs.size(); ++n) {
                const Gradient* gradients = lattice.gradient[std::size_t(outputs[n].gradientSet)].data();
                const auto layers = corners.begin() + std::ptrdiff_t(n * std::size_t(octaves));
                const AxisSample* row = rows.data() + y;
                const auto stride = std::size_t(height);
                if (fractal)
                    noiseRow<true>(layers, columns, row, stride, sel, gradients, x0, count, sums.data());
                else
                    noiseRow<false>(layers, columns, row, stride, sel, gradients, x0, count, sums.data());
                const int shift = outputs[n].shift;
                if (fractal && n == 0)
                    pack<true, true>(sums.data(), count, shift, baseAlpha, out);
                else if (fractal)
                    pack<true, false>(sums.data(), count, shift, baseAlpha, out);
                else if (n == 0)
                    pack<false, true>(sums.data(), count, shift, baseAlpha, out);
                else
                    pack<false, false>(sums.data(), count, shift, baseAlpha, out);
            }
            if (grey) {
                for (int k = 0; k < count; ++k)
                    out[k] |= ((out[k] >> 16) & 0xFF) * 0x0101; // green and blue copy the grey in red
            }
        }
    }
    bitmap.touch();
}

} // namespace rt::pictures
