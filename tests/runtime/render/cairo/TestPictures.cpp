/*
 * Compares, shrinks, loads and saves pictures for the golden tests. comparePixels matches pixels
 * one to one, while countNeighbourhoodMismatches also accepts an edge that has moved by one pixel.
 * Both of them, and halve, work on premultiplied colours, so the colour bits of a fully
 * transparent pixel have no effect.
 */
#include "TestPictures.h"

#include "runtime/render/cairo/CairoHandle.h"
#include "runtime/render/cairo/PixelOps.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace rt::render::test {

namespace {

int channel(std::uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}

} // namespace

// The result is the largest difference in a single channel, not a sum, and the values are taken as
// given without premultiplying. 0xFF102030 against 0xFF152032 gives 5.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
    return d;
}

PictureDiff comparePixels(const BitmapData& a, const BitmapData& b, int tolerance) {
    PictureDiff diff;
    if (a.width() != b.width() || a.height() != b.height()) {
        // The other fields keep their defaults, so a caller has to look at sameSize before it
        // trusts the deltas.
        diff.sameSize = false;
        return diff;
    }
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t pa = premultiply(a.getPixel32(x, y)), pb = premultiply(b.getPixel32(x, y));
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(channel(pa, shift) - channel(pb, shift));
                worst = std::max(worst, d);
                total += d;
            }
            diff.maxDelta = std::max(diff.maxDelta, worst);
            if (worst > tolerance)
                ++diff.pixelsOver;
        }
    }
    // The total includes differences within the tolerance as well, and is averaged over four
    // channels per pixel.
    diff.meanDelta = total / (4.0 * a.width() * a.height());
    return diff;
}

// A pixel passes if each of its channels lies, within the tolerance, in the range that the other
// picture has in the 3 by 3 block round it. An edge from 0 to 255 that has shifted by one pixel
// passes, since the block holds both values. Pictures of different size count as wrong in every
// pixel of a.
long countNeighbourhoodMismatches(const BitmapData& a, const BitmapData& b, int tolerance) {
    if (a.width() != b.width() || a.height() != b.height())
        return long(a.width()) * a.height();
    // Plain loops over byte planes padded by one repeated pixel: this runs in unoptimised test builds.
    const int w = a.width(), h = a.height(), pw = w + 2, ph = h + 2;
    auto plane = [&](const BitmapData& p, int shift) {
        std::vector<int> out(std::size_t(pw) * ph);
        for (int y = 0; y < ph; ++y) {
            // The first and last padded rows repeat the picture's edge rows, and the columns do
            // the same below, so the loops can read neighbours without bounds checks.
            const int sy = y == 0 ? 0 : (y == ph - 1 ? h - 1 : y - 1);
            for (int x = 0; x < pw; ++x) {
                const int sx = x == 0 ? 0 : (x == pw - 1 ? w - 1 : x - 1);
                out[std::size_t(y) * pw + x] =
                    int((premultiply(p.pixels()[std::size_t(sy) * w + sx]) >> shift) & 0xFF);
            }
        }
        return out;
    };
    // One flag per pixel, shared by the four channels and both directions, so a pixel that fails
    // several times is counted once.
    std::vector<char> bad(std::size_t(w) * h, 0);
    std::vector<int> lo(std::size_t(pw) * ph), hi(std::size_t(pw) * ph);
    for (int shift = 0; shift < 32; shift += 8) {
        const std::vector<int> planes[2] = {plane(a, shift), plane(b, shift)};
        // Both directions are needed: a lone dot in one picture fails against the other's flat
        // range, while the flat pixels still fit the range round the dot.
        for (int way = 0; way < 2; ++way) {
            const int* p = planes[way].data();
            const int* q = planes[1 - way].data();
            // Row ranges, then column ranges of those.
            for (int y = 0; y < ph; ++y) {
                // Padding rows are included because the column pass reads the rows above and
                // below. The first and last columns of lo and hi stay unset, and that pass does
                // not read them.
                const int* row = q + std::ptrdiff_t(y) * pw;
                for (int x = 1; x < pw - 1; ++x) {
                    int mn = row[x - 1], mx = row[x - 1];
                    if (row[x] < mn)
                        mn = row[x];
                    if (row[x] > mx)
                        mx = row[x];
                    if (row[x + 1] < mn)
                        mn = row[x + 1];
                    if (row[x + 1] > mx)
                        mx = row[x + 1];
                    lo[std::size_t(y) * pw + x] = mn;
                    hi[std::size_t(y) * pw + x] = mx;
                }
            }
            for (int y = 1; y < ph - 1; ++y) {
                for (int x = 1; x < pw - 1; ++x) {
                    const std::size_t i = std::size_t(y) * pw + x;
                    int mn = lo[i - pw], mx = hi[i - pw];
                    if (lo[i] < mn)
                        mn = lo[i];
                    if (hi[i] > mx)
                        mx = hi[i];
                    if (lo[i + pw] < mn)
                        mn = lo[i + pw];
                    if (hi[i + pw] > mx)
                        mx = hi[i + pw];
                    const int c = p[i];
                    if (c < mn - tolerance || c > mx + tolerance)
                        bad[std::size_t(y - 1) * w + (x - 1)] = 1;
                }
            }
        }
    }
    long count = 0;
    for (char v : bad)
        count += v;
    return count;
}

// Averages blocks of 2 by 2 pixels; with an odd width or height the last column or row is dropped.
// Averaging premultiplied values keeps transparent pixels from tinting the edges.
std::shared_ptr<BitmapData> halve(const BitmapData& picture) {
    auto out = std::make_shared<BitmapData>(picture.width() / 2, picture.height() / 2, true, 0);
    for (int y = 0; y < out->height(); ++y) {
        for (int x = 0; x < out->width(); ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t p = premultiply(picture.getPixel32(2 * x + k % 2, 2 * y + k / 2));
                for (int c = 0; c < 4; ++c)
                    sums[c] += channel(p, c * 8);
            }
            // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 510 gives 128,
            // not 127.
            std::uint32_t avg = 0;
            for (int c = 0; c < 4; ++c)
                avg |= std::uint32_t((sums[c] + 2) / 4) << (c * 8);
            out->setPixel32(x, y, unpremultiply(avg));
        }
    }
    return out;
}

bool writePng(const BitmapData& picture, const std::string& path) {
    SurfacePtr s = surfaceFromBitmap(picture);
    return s && cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<BitmapData> readPng(const std::string& path) {
    // Cairo reports a missing or broken file through the status of the surface it returns, not
    // through a null pointer.
    SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // PNGs without alpha come back as RGB24; make them ARGB32 for the copy.
    SurfacePtr argb =
        createImageSurface(cairo_image_surface_get_width(s.get()), cairo_image_surface_get_height(s.get()));
    ContextPtr cr(cairo_create(argb.get()));
    cairo_set_source_surface(cr.get(), s.get(), 0, 0);
    cairo_paint(cr.get());
    cr.reset();
    return bitmapFromSurface(argb.get());
}

// The folder is found from the path this source was compiled under, so the source tree has to be
// there when the tests run.
std::string goldenPath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".png")).string();
}

// Just the exact value 1 switches updating on; an unset variable or a word such as true leaves it
// off.
bool updatingGoldens() {
    const char* v = std::getenv("SUDSWORTH_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

} // namespace rt::render::test
