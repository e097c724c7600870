/*
 * Makes a square, tappable tile whose picture loads into a holder sprite after the tile is already
 * usable. The factory builds the tile and starts the load, and resizing keeps the invisible
 * footprint and the picture at the same side. A tap is handed on to the banner code together with
 * the device and master ids kept here.
 */
#include "game/crosspromo/construct/Frame1.h"

#include "game/crosspromo/CrossBeeBanner.h"
#include "game/crosspromo/utils/Path.h"

namespace game::crosspromo {

std::shared_ptr<Frame1> Frame1::create(std::string game_id, const std::string& icon, std::string device_id,
                                       std::string campaign_id, std::string market_url, int master_id,
                                       double side) {
    auto tile = std::make_shared<Frame1>(std::move(game_id), std::move(device_id), std::move(campaign_id),
                                         std::move(market_url), master_id, side);
    if (const auto url = Path::icon(icon))
        tile->m_thumb.load(*url, tile->m_holder, false, false, side, tile);
    return tile;
}

Frame1::Frame1(std::string game_id, std::string device_id, std::string campaign_id, std::string market_url,
               int master_id, double side)
    : m_gameId(std::move(game_id)), m_deviceId(std::move(device_id)), m_campaignId(std::move(campaign_id)),
      m_marketUrl(std::move(market_url)), m_masterId(master_id), m_side(side),
      m_holder(std::make_shared<rt::Sprite>()) {
    m_holder->setButtonMode(true);
    addChild(m_holder);
    drawFootprint();
    addEventListener(rt::MouseEvent::MOUSE_UP, this, &Frame1::__up);
}

void Frame1::drawFootprint() {
    // An invisible square of the tile's side: the tile keeps its size and takes taps before
    // (and without) its picture.
    m_holder->graphics().clear();
    m_holder->graphics().beginFill(0xFFFFFF, 0);
    m_holder->graphics().drawRect(0, 0, m_side, m_side);
    m_holder->graphics().endFill();
}

void Frame1::sizeTo(double side) {
    // Stored first because the footprint is redrawn from this field.
    m_side = side;
    // A scale left over from earlier would multiply the new side: 150 at scale 2 would show as
    // 300.
    setScaleX(1);
    setScaleY(1);
    drawFootprint();
    // The footprint is drawn in the holder's own graphics and is not a child, so a holder without
    // children has no picture to resize yet.
    if (m_holder->numChildren() > 0) {
        auto* picture = m_holder->getChildAt(m_holder->numChildren() - 1);
        picture->setWidth(side);
        picture->setHeight(side);
    }
}

void Frame1::__up(rt::MouseEvent&) {
    CrossBeeBanner::tileTapped(*this, m_deviceId, m_masterId);
}

} // namespace game::crosspromo
