/*
 * Keeps Cairo surfaces of bitmaps, with copies tinted by colour transforms, and reuses them
 * between draws. Entries are keyed by address, and entryFor checks each against the living bitmap
 * and its version before serial or surface uses it. The cache owns the surfaces it returns, so a
 * caller that keeps one needs its own reference. endFrame sets the frame number that later uses
 * are stamped with.
 */
#include "runtime/render/cairo/BitmapSurfaces.h"

#include "runtime/render/cairo/PixelOps.h"

#include <algorithm>

namespace rt::render {

namespace {
constexpr std::uint64_t kKeepFrames = 48; ///< surfaces unused this long are dropped
constexpr std::size_t kMaxVariants = 8;
} // namespace

BitmapSurfaces::Entry& BitmapSurfaces::entryFor(const std::shared_ptr<BitmapData>& data) {
    Entry& e = m_entries[data.get()];
    // A live weak pointer means the same picture: two living objects never share an address.
    if (e.serial == 0 || e.data.expired()) {
        // The address was reused by a new bitmap, so it gets a new serial and fingerprints of the
        // old one cannot match it.
        e = Entry{};
        e.data = data;
        e.serial = m_nextSerial++;
        e.version = data->version();
    }
    if (e.version != data->version()) {
        e.plain.reset();
        e.variants.clear();
        e.version = data->version();
    }
    return e;
}

std::uint64_t BitmapSurfaces::serial(const std::shared_ptr<BitmapData>& data) {
    return data ? entryFor(data).serial : 0;
}

cairo_surface_t* BitmapSurfaces::surface(const std::shared_ptr<BitmapData>& data, const ColorTransform& ct) {
    if (!data)
        return nullptr;
    Entry& e = entryFor(data);
    if (!e.plain)
        e.plain = surfaceFromBitmap(*data);
    // Stamped for tinted requests too, which keeps the plain surface at hand as the source for
    // further tints.
    e.plainUsed = m_frame;
    if (!e.plain || ct.isIdentity())
        return e.plain.get();
    for (Variant& v : e.variants) {
        if (v.ct == ct) {
            v.lastUsed = m_frame;
            return v.surface.get();
        }
    }
    SurfacePtr tinted = copyImageSurface(e.plain.get());
    if (!tinted)
        return nullptr;
    applyColorTransform(tinted.get(), ct);
    if (e.variants.size() >= kMaxVariants) {
        // Drop the least recently used colour variant.
        auto oldest =
            std::min_element(e.variants.begin(), e.variants.end(),
                             [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
        e.variants.erase(oldest);
    }
    e.variants.push_back({ct, std::move(tinted), m_frame});
    return e.variants.back().surface.get();
}

void BitmapSurfaces::endFrame(std::uint64_t frame) {
    m_frame = frame;
    std::erase_if(m_entries, [](const auto& kv) { return kv.second.data.expired(); });
    for (auto& [ptr, e] : m_entries) {
        // A variant last used in frame 100 survives frame 148 and goes in frame 149.
        std::erase_if(e.variants, [&](const Variant& v) { return v.lastUsed + kKeepFrames < frame; });
        if (e.plain && e.plainUsed + kKeepFrames < frame)
            e.plain.reset();
    }
}

} // namespace rt::render
