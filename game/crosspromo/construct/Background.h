#pragma once

#include "game/crosspromo/utils/LoadThumb.h"
#include "runtime/core/Sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game::crosspromo {

/// A strip banner's backdrop: a hidden outline of the design size (780 × 300 horizontal,
/// 300 × 780 otherwise), so it can be stretched before its picture arrives, and the picture
/// holder, filled with the auth answer's "image_h" or "image_v".
class Background : public rt::Sprite {
public:
    static constexpr double LONG_SIDE = 780;
    static constexpr double SHORT_SIDE = 300;

    /// Makes the backdrop and starts loading `picture` (a file name below the picture base URL).
    static std::shared_ptr<Background> create(std::string_view type, const std::string& picture);

    explicit Background(bool horizontal);

    rt::Sprite& holder() const { return *m_holder; }

private:
    bool m_horizontal;
    std::shared_ptr<rt::Sprite> m_outline;
    std::shared_ptr<rt::Sprite> m_holder;
    LoadThumb m_thumb;
};

} // namespace game::crosspromo
