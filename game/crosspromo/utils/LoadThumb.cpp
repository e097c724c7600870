/*
 * Fetches one picture and adds it to a display container once it arrives. load() notes the target,
 * the sizing and the tile, then starts the request; the loader's COMPLETE event leads to
 * __complete(), which uses what was noted. Target and tile are held weakly, so a running load does
 * not keep a removed banner alive.
 */
#include "game/crosspromo/utils/LoadThumb.h"

#include "game/crosspromo/CrossBee.h"
#include "game/crosspromo/construct/Frame1.h"
#include "game/crosspromo/utils/ServicePictures.h"
#include "runtime/core/Bitmap.h"
#include "runtime/core/DisplayObjectContainer.h"
#include "runtime/core/Log.h"
#include "runtime/net/PictureLoader.h"

namespace game::crosspromo {

LoadThumb::LoadThumb() : m_loader(makeServicePictureLoader()) {
    m_loader->addEventListener(rt::Event::COMPLETE, [this](rt::Event&) { __complete(); });
    m_loader->addEventListener(rt::ErrorEvent::IO_ERROR, [](rt::Event& e) {
        rt::Log::write("Error: " + static_cast<rt::ErrorEvent&>(e).text());
    });
}

// The COMPLETE listener captures this, so the loader is closed before the object goes.
LoadThumb::~LoadThumb() {
    m_loader->close();
}

void LoadThumb::load(const std::string& url, std::weak_ptr<rt::DisplayObjectContainer> target,
                     bool background, bool horizontal, double side, std::weak_ptr<Frame1> tile) {
    m_target = std::move(target);
    m_background = background;
    m_horizontal = horizontal;
    m_side = side;
    m_tile = std::move(tile);
    m_arrived = false;
    rt::net::UrlRequest request(url);
    request.maxAnswerBytes = kMaxPictureBytes;
    m_loader->load(request);
}

void LoadThumb::__complete() {
    auto tile = m_tile.lock();
    // This comes before the target check, so the tile is told even when the clip no longer exists.
    if (tile)
        CrossBee::iconLoadedUpdBanner(*tile);
    auto target = m_target.lock();
    if (!target)
        return;
    auto picture = std::make_shared<rt::Bitmap>(m_loader->bitmap(), true);
    // A tile may have been given another side since the load began: its picture takes that one.
    const double side = tile ? tile->side() : m_side;
    picture->setWidth(m_background ? (m_horizontal ? 780 : 300) : side);
    picture->setHeight(m_background ? (m_horizontal ? 300 : 780) : side);
    target->addChild(picture);
    m_arrived = true;
}

} // namespace game::crosspromo
