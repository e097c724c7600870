#pragma once

#include "game/crosspromo/utils/LoadThumb.h"
#include "runtime/core/Sprite.h"

#include <memory>
#include <string>

namespace game::crosspromo {

/// One tile of a banner: a promoted game's picture. Tapping it sends BANNER_CLICKED, reports
/// the click and opens the game's store page (after the parental gate, when it is on).
class Frame1 : public rt::Sprite {
public:
    /// Makes the tile and starts loading its picture (`icon` below the picture base URL).
    static std::shared_ptr<Frame1> create(std::string game_id, const std::string& icon, std::string device_id,
                                          std::string campaign_id, std::string market_url, int master_id,
                                          double side);

    Frame1(std::string game_id, std::string device_id, std::string campaign_id, std::string market_url,
           int master_id, double side);

    const std::string& game_id() const { return m_gameId; }
    const std::string& campaign_id() const { return m_campaignId; }
    const std::string& market_url() const { return m_marketUrl; }
    double side() const { return m_side; }
    /// Makes the tile `side` square, with its picture (when it has arrived) and at scale 1.
    void sizeTo(double side);
    /// The picture has arrived.
    bool hasPicture() const { return m_thumb.arrived(); }
    rt::Sprite& holder() const { return *m_holder; }

private:
    void __up(rt::MouseEvent& event);
    void drawFootprint();

    std::string m_gameId;
    std::string m_deviceId;
    std::string m_campaignId;
    std::string m_marketUrl;
    int m_masterId = 0;
    double m_side = 0;
    std::shared_ptr<rt::Sprite> m_holder;
    LoadThumb m_thumb;
};

} // namespace game::crosspromo
