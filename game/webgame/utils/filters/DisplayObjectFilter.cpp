#include "game/webgame/utils/filters/DisplayObjectFilter.h"

#include "game/webgame/utils/filters/GlowPulse.h"
#include "runtime/core/Bitmap.h"
#include "runtime/core/Filters.h"
#include "runtime/core/Log.h"
#include "runtime/core/Tweens.h"
#include "runtime/render/pictures/ColorMatrix.h"
#include "runtime/render/pictures/DisplacementMapFilter.h"
#include "runtime/render/pictures/DrawBitmap.h"
#include "runtime/render/pictures/Noise.h"
#include "runtime/render/pictures/PerlinNoise.h"
#include "runtime/render/pictures/Threshold.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {

namespace {

using rt::BitmapData;
using Pixels = std::uint32_t;

constexpr double kMinMosaicScale = 0.0001;

DisplayObjectFilter::ObjectDrawer& objectDrawer() {
    static DisplayObjectFilter::ObjectDrawer drawer;
    return drawer;
}

void warn(const std::string& what) {
    rt::Log::write("[DisplayObjectFilter] " + what);
}

constexpr Pixels red(Pixels p) {
    return (p >> 16) & 0xFF;
}
constexpr Pixels green(Pixels p) {
    return (p >> 8) & 0xFF;
}
constexpr Pixels blue(Pixels p) {
    return p & 0xFF;
}

// Adds `n` (already within ±255) to red, green and blue, each kept in 0..255; alpha stays.
inline Pixels addToChannels(Pixels p, int n) {
    const int r = std::clamp(int(red(p)) + n, 0, 255);
    const int g = std::clamp(int(green(p)) + n, 0, 255);
    const int b = std::clamp(int(blue(p)) + n, 0, 255);
    return (p & 0xFF000000) | (Pixels(r) << 16) | (Pixels(g) << 8) | Pixels(b);
}

// A number cut to an integer the way the picture formulas mean it: towards zero, with NaN and
// infinities as 0.
inline double cutToInteger(double v) {
    return std::isfinite(v) ? std::trunc(v) : 0.0;
}

std::shared_ptr<BitmapData> blankLike(const BitmapData& bitmap) {
    return std::make_shared<BitmapData>(bitmap.width(), bitmap.height(), bitmap.transparent(), 0);
}

std::shared_ptr<BitmapData> blowUp(const BitmapData& drawn, const rt::Matrix& objectMatrix, double width,
                                   double height, double scale, rt::pictures::Smoothing smoothing) {
    scale = scale >= kMinMosaicScale ? std::min(scale, 1.0) : kMinMosaicScale; // NaN too
    int smallWidth = 1;
    int smallHeight = 1;
    if (scale != kMinMosaicScale) {
        smallWidth = int(std::clamp(std::ceil(width * scale), 1.0, double(BitmapData::kMaxSide)));
        smallHeight = int(std::clamp(std::ceil(height * scale), 1.0, double(BitmapData::kMaxSide)));
    }
    BitmapData small(smallWidth, smallHeight, true, 0);
    rt::Matrix m = objectMatrix;
    m.a *= scale;
    m.b *= scale;
    m.c *= scale;
    m.d *= scale;
    m.tx *= scale;
    m.ty *= scale;
    rt::pictures::drawBitmap(small, drawn, m, {}, smoothing);

    m.a = 1 / scale;
    m.d = 1 / scale;
    const auto side = [](double v) {
        return int(std::clamp(v, 1.0, double(BitmapData::kMaxSide)));
    };
    auto result = std::make_shared<BitmapData>(side(width), side(height), true, 0);
    rt::pictures::drawBitmap(*result, small, m, {}, rt::pictures::Smoothing::Nearest);
    return result;
}

template <class NextOffset>
std::shared_ptr<BitmapData> noiseWith(const BitmapData& bitmap, NextOffset&& next) {
    auto out = bitmap.clone();
    for (Pixels& p : out->pixels())
        p = addToChannels(p, next());
    out->touch();
    return out;
}

// Offsets beyond this are clamped: still far outside any bitmap, whatever the target.
constexpr double kFarOffset = 1099511627776.0; // 2⁴⁰

// Calls f(k) for every distance k = |x − centre| that some column x of 0..lastX has, nearest first;
// f handles both columns centre ± k. The distortions and the light depend on a column only through
// dx = ±k (an offset's x part changing sign with dx), so each k needs its numbers once.
template <class Column>
void mirroredColumns(std::int64_t centre, int lastX, Column&& f) {
    if (lastX < 0)
        return;
    const std::int64_t nearest = centre < 0 ? -centre : (centre > lastX ? centre - lastX : 0);
    const std::int64_t farthest = std::max(std::abs(centre), std::abs(lastX - centre));
    for (std::int64_t k = nearest; k <= farthest; ++k)
        f(k);
}

// Every pixel but the last row and column takes the RGB value of the source pixel at
// target + offset(dx, dy), clamped into the bitmap, and keeps its alpha. `offset(k, dy, ox, oy)`
// gives the offset for dx = k; for dx = −k it is (−ox, oy).
template <class Offset>
std::shared_ptr<BitmapData> displaceFromTarget(const BitmapData& bitmap, int targetX, int targetY,
                                               Offset&& offset) {
    auto out = bitmap.clone();
    const int w = bitmap.width();
    const int h = bitmap.height();
    const Pixels* src = bitmap.data();
    Pixels* dst = out->data();
    const int lastX = w - 2;
    const std::int64_t tx = targetX;
    const std::int64_t ty = targetY;
    const auto clampInto = [](std::int64_t o, std::int64_t t, int size) {
        return std::ptrdiff_t(std::clamp<std::int64_t>(o + t, 0, size - 1));
    };
    for (int y = 0; y + 1 < h; ++y) {
        const double dy = double(y - ty);
        Pixels* row = dst + std::ptrdiff_t(y) * w;
        mirroredColumns(tx, lastX, [&](std::int64_t k) {
            double ox = 0;
            double oy = 0;
            offset(double(k), dy, ox, oy);
            const auto cx = std::int64_t(std::clamp(ox, -kFarOffset, kFarOffset));
            const auto cy = std::int64_t(std::clamp(oy, -kFarOffset, kFarOffset));
            const Pixels* from = src + clampInto(cy, ty, h) * w;
            const std::int64_t right = tx + k;
            if (right >= 0 && right <= lastX)
                row[right] = (row[right] & 0xFF000000) | (from[clampInto(cx, tx, w)] & 0xFFFFFF);
            const std::int64_t left = tx - k;
            if (k != 0 && left >= 0 && left <= lastX)
                row[left] = (row[left] & 0xFF000000) | (from[clampInto(-cx, tx, w)] & 0xFFFFFF);
        });
    }
    out->touch();
    return out;
}

// The displacement maps of the watercolour and diffusion filters live for one call and are
// overwritten whole by the noise that makes them, so each thread keeps its last one for the next
// call of the same size instead of paying for a fresh picture's memory every time. Large pictures
// are not kept.
std::shared_ptr<BitmapData> scratchMap(int width, int height) {
    constexpr std::int64_t kMaxKeptPixels = 2048 * 2048;
    thread_local std::shared_ptr<BitmapData> kept;
    const bool reusable =
        kept != nullptr && kept.use_count() == 1 && kept->width() == width && kept->height() == height;
    if (reusable)
        return kept;
    auto map = std::make_shared<BitmapData>(width, height, true, 0x00FFFFFF);
    kept = std::int64_t(width) * height <= kMaxKeptPixels ? map : nullptr;
    return map;
}

std::shared_ptr<BitmapData> displaceByMap(const BitmapData& bitmap, std::shared_ptr<const BitmapData> map,
                                          double scaleX, double scaleY) {
    rt::pictures::DisplacementMapFilter filter;
    filter.mapBitmap = std::move(map);
    filter.mapPoint = {0, 0};
    filter.componentX = rt::pictures::Channel::Red;
    filter.componentY = rt::pictures::Channel::Red;
    filter.scaleX = scaleX;
    filter.scaleY = scaleY;
    filter.mode = rt::pictures::DisplacementMode::Color;
    filter.color = 0;
    filter.alpha = 0;
    auto out = blankLike(bitmap);
    rt::pictures::applyFilter(*out, bitmap, bitmap.rect(), {0, 0}, filter);
    return out;
}

std::shared_ptr<BitmapData> grayCopy(const BitmapData& bitmap) {
    auto out = blankLike(bitmap);
    rt::pictures::applyFilter(*out, bitmap, bitmap.rect(), {0, 0},
                              rt::ColorMatrixFilter{DisplayObjectFilter::GRAY_SCALE_MATRIX});
    return out;
}

// The window work of the oil painting: counts of levels, the winning level and the average colour
// of its pixels, taken from the unchanged source.
struct OilPainter {
    const Pixels* colours;
    const std::uint8_t* levels;
    int width;
    std::array<std::uint32_t, 256> counts{};

    // Averages the chosen level's pixels; `key` is count << 8 | (255 − level).
    template <class ForEach>
    Pixels average(std::uint64_t key, ForEach&& forEach) {
        const auto best = std::uint8_t(255 - (key & 0xFF));
        const double count = double(key >> 8);
        std::uint64_t a = 0;
        std::uint64_t r = 0;
        std::uint64_t g = 0;
        std::uint64_t b = 0;
        forEach([&](std::uint8_t level, Pixels colour) {
            counts[level] = 0;
            const Pixels p = colour & (level == best ? 0xFFFFFFFFu : 0u);
            a += p >> 24;
            r += red(p);
            g += green(p);
            b += blue(p);
        });
        // The averages are at most 255, so a double quotient cuts to the exact integer one.
        const auto mean = [count](std::uint64_t sum) {
            return Pixels(double(sum) / count);
        };
        return mean(a) << 24 | mean(r) << 16 | mean(g) << 8 | mean(b);
    }

    // Columns left..right − 1 and rows top..bottom − 1 (never empty).
    Pixels window(int left, int right, int top, int bottom) {
        const auto forEach = [&](auto&& f) {
            for (int y = top; y < bottom; ++y) {
                const std::uint8_t* l = levels + std::ptrdiff_t(y) * width;
                const Pixels* c = colours + std::ptrdiff_t(y) * width;
                for (int x = left; x < right; ++x)
                    f(l[x], c[x]);
            }
        };
        forEach([&](std::uint8_t level, Pixels) { ++counts[level]; });
        // The highest count wins, then the lowest level: the largest (count, 255 − level).
        std::uint64_t key = 0;
        forEach([&](std::uint8_t level, Pixels) {
            key = std::max(key, std::uint64_t(counts[level]) << 8 | (255u - level));
        });
        return average(key, forEach);
    }

    // The 3 × 3 window around an inner pixel.
    Pixels threeByThree(int x, int y) {
        const std::ptrdiff_t at = std::ptrdiff_t(y - 1) * width + (x - 1);
        const std::ptrdiff_t offsets[9] = {
            0, 1, 2, width, width + 1, width + 2, 2 * width, 2 * width + 1, 2 * width + 2};
        std::uint8_t l[9];
        for (int k = 0; k < 9; ++k)
            l[k] = levels[at + offsets[k]];
        std::uint32_t key = 0;
        for (int i = 0; i < 9; ++i) {
            std::uint32_t count = 0;
            for (int j = 0; j < 9; ++j)
                count += l[i] == l[j] ? 1u : 0u;
            key = std::max(key, count << 8 | (255u - l[i]));
        }
        return average(key, [&](auto&& f) {
            for (int k = 0; k < 9; ++k)
                f(l[k], colours[at + offsets[k]]);
        });
    }
};

} // namespace

void DisplayObjectFilter::gray(rt::DisplayObject& object) {
    object.setFilters({rt::ColorMatrixFilter{GRAY_SCALE_MATRIX}});
}

void DisplayObjectFilter::gradualGlow(rt::DisplayObject& object, int blurMin, int blurMax,
                                      std::uint32_t color, double alpha, double strength, GlowSide inner) {
    rt::GlowFilter look;
    look.color = color & 0xFFFFFF;
    look.alpha = alpha;
    look.strength = strength;
    look.inner = inner == GlowSide::Inner;
    GlowPulse::start(object, blurMin, blurMax, look);
}

void DisplayObjectFilter::removeGradualGlow(rt::DisplayObject& object) {
    rt::Tweens::instance().killTweensOf(&object);
    GlowPulse::fadeOut(object);
}

std::shared_ptr<BitmapData> DisplayObjectFilter::mosaicFilter(const BitmapData& bitmap, int block) {
    if (block < 1) {
        warn("mosaicFilter: block " + std::to_string(block) + " is below 1, using 1");
        block = 1;
    }
    const int w = bitmap.width();
    const int h = bitmap.height();
    // A block wider than the bitmap is one square over all of it.
    block = std::min(block, std::max(w, h));
    auto out = bitmap.clone();
    const Pixels forcedAlpha = out->transparent() ? 0 : 0xFF000000;
    const Pixels* src = bitmap.data();
    Pixels* dst = out->data();
    for (int top = 0; top < h; top += block) {
        const int bottom = std::min(h, top + block);
        for (int left = 0; left < w; left += block) {
            const int right = std::min(w, left + block);
            std::uint64_t r = 0;
            std::uint64_t g = 0;
            std::uint64_t b = 0;
            for (int y = top; y < bottom; ++y) {
                const Pixels* row = src + std::ptrdiff_t(y) * w;
                for (int x = left; x < right; ++x) {
                    r += red(row[x]);
                    g += green(row[x]);
                    b += blue(row[x]);
                }
            }
            const auto n = std::uint64_t(bottom - top) * std::uint64_t(right - left);
            const Pixels value = Pixels((r / n) << 16 | (g / n) << 8 | (b / n)) | forcedAlpha;
            for (int y = top; y < bottom; ++y)
                std::fill(dst + std::ptrdiff_t(y) * w + left, dst + std::ptrdiff_t(y) * w + right, value);
        }
    }
    out->touch();
    return out;
}

std::shared_ptr<BitmapData> DisplayObjectFilter::mosaicFilter2(const rt::DisplayObject& object,
                                                               double scale) {
    std::shared_ptr<BitmapData> drawn;
    auto smoothing = rt::pictures::Smoothing::Nearest;
    if (objectDrawer()) {
        drawn = objectDrawer()(object);
    } else if (const auto* bitmapObject = dynamic_cast<const rt::Bitmap*>(&object)) {
        drawn = bitmapObject->bitmapData();
        if (bitmapObject->smoothing())
            smoothing = rt::pictures::Smoothing::Bilinear;
    }
    if (!drawn) {
        warn("mosaicFilter2: cannot draw \"" + object.name() + "\" (no drawer set), the result stays empty");
        drawn = std::make_shared<BitmapData>(1, 1, true, 0);
    }
    return blowUp(*drawn, object.matrix(), object.width(), object.height(), scale, smoothing);
}

std::shared_ptr<BitmapData> DisplayObjectFilter::mosaicFilter2(const BitmapData& picture, double scale) {
    return blowUp(picture, rt::Matrix{}, picture.width(), picture.height(), scale,
                  rt::pictures::Smoothing::Nearest);
}

void DisplayObjectFilter::setObjectDrawer(ObjectDrawer drawer) {
    objectDrawer() = std::move(drawer);
}

std::shared_ptr<BitmapData> DisplayObjectFilter::noiseFilter(const BitmapData& bitmap, int degree) {
    // n = int(r × degree × 2) − degree with r = u ÷ 2³², computed exactly in integers; u comes from
    // a xorshift generator seeded afresh for every call.
    std::uint64_t state = (std::uint64_t(std::random_device{}()) << 32 | std::random_device{}()) | 1;
    const auto span = 2 * std::uint64_t(std::abs(std::int64_t(degree)));
    const std::int64_t sign = degree < 0 ? -1 : 1;
    return noiseWith(bitmap, [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::uint64_t u = state >> 32;
        const std::int64_t n = sign * std::int64_t((u * span) >> 32) - degree;
        return int(std::clamp<std::int64_t>(n, -255, 255));
    });
}

std::shared_ptr<BitmapData> DisplayObjectFilter::noiseFilter(const BitmapData& bitmap, int degree,
                                                             const UniformRandom& random) {
    return noiseWith(bitmap, [&] {
        const double n = cutToInteger(random() * degree * 2) - degree;
        return int(std::clamp(n, -255.0, 255.0));
    });
}

std::shared_ptr<BitmapData> DisplayObjectFilter::sketchFilter(const BitmapData& bitmap, int threshold) {
    auto out = bitmap.clone();
    const int w = bitmap.width();
    const int h = bitmap.height();
    const Pixels* src = bitmap.data();
    Pixels* dst = out->data();
    for (int y = 0; y + 1 < h; ++y) {
        const Pixels* row = src + std::ptrdiff_t(y) * w;
        const Pixels* below = row + w;
        Pixels* to = dst + std::ptrdiff_t(y) * w;
        for (int x = 0; x + 1 < w; ++x) {
            const int difference = std::abs(int(red(row[x])) - int(red(below[x + 1])));
            to[x] = (row[x] & 0xFF000000) | (difference >= threshold ? 0x222222u : 0xFFFFFFu);
        }
    }
    out->touch();
    return out;
}

std::shared_ptr<BitmapData> DisplayObjectFilter::waterColorFilter(const BitmapData& bitmap, double scaleX,
                                                                  double scaleY) {
    auto map = scratchMap(bitmap.width(), bitmap.height());
    rt::pictures::PerlinNoiseOptions options;
    options.baseX = 3;
    options.baseY = 3;
    options.numOctaves = 1;
    options.randomSeed = 1;
    options.stitch = false;
    options.fractalNoise = true;
    options.channels = rt::pictures::Channel::Red;
    options.grayScale = false;
    rt::pictures::perlinNoise(*map, options);
    return displaceByMap(bitmap, std::move(map), scaleX, scaleY);
}

std::shared_ptr<BitmapData> DisplayObjectFilter::diffuseFilter(const BitmapData& bitmap, double scaleX,
                                                               double scaleY) {
    auto map = scratchMap(bitmap.width(), bitmap.height());
    rt::pictures::NoiseOptions options;
    options.randomSeed = 888888;
    options.low = 0;
    options.high = 255;
    options.channels = rt::pictures::ChannelSet::rgb();
    options.grayScale = false;
    rt::pictures::noise(*map, options);
    return displaceByMap(bitmap, std::move(map), scaleX, scaleY);
}

std::shared_ptr<BitmapData> DisplayObjectFilter::spherizeFilter(const BitmapData& bitmap, int targetX,
                                                                int targetY) {
    const double divisor = std::max(targetX, targetY);
    // With R = (dx² + dy²) ÷ divisor, R × cos(atan2(dy, dx)) = √(dx² + dy²) × dx ÷ divisor, and
    // likewise for the sine: the same numbers without the trigonometry, and exact where they are
    // whole. A divisor of 0 makes R infinite or not a number, which cuts to 0: the target itself.
    if (divisor == 0)
        return displaceFromTarget(bitmap, targetX, targetY, [](double, double, double&, double&) {});
    return displaceFromTarget(bitmap, targetX, targetY,
                              [divisor](double dx, double dy, double& ox, double& oy) {
                                  const double r = std::sqrt(dx * dx + dy * dy);
                                  ox = r * dx / divisor;
                                  oy = r * dy / divisor;
                              });
}

std::shared_ptr<BitmapData> DisplayObjectFilter::pinchFilter(const BitmapData& bitmap, int targetX,
                                                             int targetY, double degree) {
    // With R = degree × ⁴√(dx² + dy²), R × cos(atan2(dy, dx)) = degree × dx ÷ ⁴√(dx² + dy²). A degree
    // that is not finite gives offsets that are not numbers or infinite, which cut to 0.
    if (!std::isfinite(degree))
        return displaceFromTarget(bitmap, targetX, targetY, [](double, double, double&, double&) {});
    return displaceFromTarget(bitmap, targetX, targetY,
                              [degree](double dx, double dy, double& ox, double& oy) {
                                  const double d2 = dx * dx + dy * dy;
                                  if (d2 == 0)
                                      return;
                                  const double q = std::sqrt(std::sqrt(d2));
                                  ox = degree * dx / q;
                                  oy = degree * dy / q;
                              });
}

std::shared_ptr<BitmapData> DisplayObjectFilter::lightingFilter(const BitmapData& bitmap, int targetX,
                                                                int targetY, double radius, double power) {
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (radius == 0)
        radius = std::max(w, h);
    auto out = bitmap.clone();
    // Not-a-number radii light nothing; infinite ones and unusual powers give amounts that are not
    // numbers or infinite, which cut to 0.
    if (!std::isfinite(radius) || !std::isfinite(power))
        return out;
    const double radius2 = radius * radius;
    Pixels* dst = out->data();
    const std::int64_t tx = targetX;
    for (int y = 0; y < h; ++y) {
        const double dy = double(y) - targetY;
        const double dy2 = dy * dy;
        if (!(dy2 < radius2))
            continue;
        Pixels* row = dst + std::ptrdiff_t(y) * w;
        mirroredColumns(tx, w - 1, [&](std::int64_t k) {
            const double d2 = double(k) * double(k) + dy2;
            if (!(d2 < radius2))
                return;
            // Clamping first and cutting in the conversion gives the same as cutting first.
            const int b = int(std::clamp(power * (radius - std::sqrt(d2)) / radius, -255.0, 255.0));
            const std::int64_t right = tx + k;
            if (right >= 0 && right < w)
                row[right] = addToChannels(row[right], b);
            const std::int64_t left = tx - k;
            if (k != 0 && left >= 0 && left < w)
                row[left] = addToChannels(row[left], b);
        });
    }
    out->touch();
    return out;
}

std::shared_ptr<BitmapData> DisplayObjectFilter::thresholdFilter(const BitmapData& bitmap, int threshold) {
    const auto t = Pixels(std::clamp(threshold, 0, 255));
    const Pixels thresholdColor = 0xFF000000 + t * 0x10000 + t * 0x100 + t;
    auto out = std::make_shared<BitmapData>(bitmap.width(), bitmap.height(), true, 0xFF000000);
    rt::pictures::threshold(*out, bitmap, bitmap.rect(), {0, 0}, rt::pictures::ThresholdOperation::Greater,
                            thresholdColor, 0x00FFFFFF, 0xFFFFFFFF,
                            rt::pictures::ThresholdMiss::KeepDestination);
    return out;
}

std::shared_ptr<BitmapData> DisplayObjectFilter::oilPaintingFilter(const BitmapData& bitmap, int brushSize,
                                                                   int coarseness) {
    if (brushSize < 0 || coarseness < 0) {
        warn("oilPaintingFilter: brush " + std::to_string(brushSize) + ", coarseness " +
             std::to_string(coarseness) + ": negative values act as 0");
        brushSize = std::max(brushSize, 0);
        coarseness = std::max(coarseness, 0);
    }
    const int w = bitmap.width();
    const int h = bitmap.height();
    // Beyond these the windows and the grouping of greys no longer change.
    brushSize = std::min(brushSize, std::max(w, h));
    coarseness = std::min(coarseness, 255);

    std::array<std::uint8_t, 256> levelOfGrey{};
    for (int grey = 0; grey < 256; ++grey)
        levelOfGrey[std::size_t(grey)] = std::uint8_t(coarseness * grey / 255);

    // The result starts grey; the level of a window pixel is read from the result's red, which for
    // pixels painted already is their painted colour. `levels` keeps that level per pixel.
    auto result = grayCopy(bitmap);
    Pixels* out = result->data();
    std::vector<std::uint8_t> levels(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = levelOfGrey[red(out[i])];
    OilPainter painter{bitmap.data(), levels.data(), w};

    const auto paint = [&](int x, int y, Pixels painted) {
        out[std::ptrdiff_t(y) * w + x] = painted;
        levels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = levelOfGrey[red(painted)];
    };
    const auto paintAnyWindow = [&](int x, int y) {
        paint(x, y,
              painter.window(std::max(0, x - brushSize), std::min(w, x + brushSize + 1),
                             std::max(0, y - brushSize), std::min(h, y + brushSize + 1)));
    };
    const bool threeByThree = brushSize == 1 && w >= 3 && h >= 3;
    for (int y = 0; y < h; ++y) {
        if (!threeByThree || y == 0 || y == h - 1) {
            for (int x = 0; x < w; ++x)
                paintAnyWindow(x, y);
            continue;
        }
        paintAnyWindow(0, y);
        for (int x = 1; x < w - 1; ++x)
            paint(x, y, painter.threeByThree(x, y));
        paintAnyWindow(w - 1, y);
    }
    result->touch();
    return result;
}

std::shared_ptr<BitmapData> DisplayObjectFilter::oldPictureFilter(const BitmapData& bitmap) {
    // clang-format off
    static constexpr ColorMatrix kTint{
        0.94, 0, 0, 0, 0,
        0, 0.9, 0, 0, 0,
        0, 0, 0.8, 0, 0,
        0, 0, 0, 0.8, 0};
    // clang-format on
    // Each tinted channel depends on that channel alone, so the tint is four tables, made by the
    // colour-matrix filter itself from one pixel per value.
    static const std::array<Pixels, 256> kTintOf = [] {
        BitmapData ramp(256, 1, true, 0);
        for (int v = 0; v < 256; ++v)
            ramp.setPixel32(v, 0, Pixels(v) * 0x01010101u);
        rt::pictures::applyFilter(ramp, ramp, ramp.rect(), {0, 0}, rt::ColorMatrixFilter{kTint});
        std::array<Pixels, 256> table{};
        for (int v = 0; v < 256; ++v)
            table[std::size_t(v)] = ramp.getPixel32(v, 0);
        return table;
    }();
    auto result = grayCopy(bitmap);
    const Pixels forcedAlpha = result->transparent() ? 0 : 0xFF000000;
    for (Pixels& p : result->pixels()) {
        p = (kTintOf[p >> 24] & 0xFF000000) | (kTintOf[red(p)] & 0x00FF0000) |
            (kTintOf[green(p)] & 0x0000FF00) | (kTintOf[blue(p)] & 0x000000FF) | forcedAlpha;
    }
    result->touch();
    return result;
}

} // namespace game
