/*
 * Puts a shared picture into the display tree. The picture's rectangle serves as both bounds and
 * hit area, so transparent pixels count as hits too; without a picture there are no bounds and no
 * hits.
 */
#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/DisplayObject.h"

#include <memory>

namespace rt {

/// Shows a picture with its top left at the registration point.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, bool smoothing = false)
        : m_data(std::move(data)), m_smoothing(smoothing) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return m_data; }
    const Bitmap* asBitmap() const override { return this; }
    // Only swapping the picture invalidates this object; drawing into the picture raises the
    // picture's own version instead.
    void setBitmapData(std::shared_ptr<BitmapData> data) {
        m_data = std::move(data);
        invalidate();
    }
    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool v) {
        m_smoothing = v;
        invalidate();
    }

public:
    bool hitTestContent(Point p) const override { return m_data && m_data->rect().contains(p); }

protected:
    std::optional<Rectangle> contentBounds() const override {
        if (!m_data)
            return std::nullopt;
        return m_data->rect();
    }

private:
    std::shared_ptr<BitmapData> m_data;
    bool m_smoothing;
};

} // namespace rt
