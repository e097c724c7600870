#pragma once

#include <memory>
#include <string>

namespace rt {
class DisplayObjectContainer;
namespace net {
class PictureLoader;
}
} // namespace rt

namespace game::crosspromo {

class Frame1;

/// Loads one banner picture into a clip: a tile's picture at the tile's side, or a banner
/// backdrop at 780 × 300 (horizontal) or 300 × 780. The tile, if any, hears of the arrival
/// first. A failed load writes "Error: " and the reason; the clip stays empty.
class LoadThumb {
public:
    LoadThumb();
    ~LoadThumb();
    LoadThumb(const LoadThumb&) = delete;
    LoadThumb& operator=(const LoadThumb&) = delete;

    void load(const std::string& url, std::weak_ptr<rt::DisplayObjectContainer> target,
              bool background = false, bool horizontal = false, double side = 192,
              std::weak_ptr<Frame1> tile = {});

    /// The picture has been added to its clip.
    bool arrived() const { return m_arrived; }

private:
    void __complete();

    std::shared_ptr<rt::net::PictureLoader> m_loader;
    std::weak_ptr<rt::DisplayObjectContainer> m_target;
    bool m_background = false;
    bool m_horizontal = false;
    double m_side = 192;
    std::weak_ptr<Frame1> m_tile;
    bool m_arrived = false;
};

} // namespace game::crosspromo
