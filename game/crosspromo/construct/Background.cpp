/*
 * Builds a banner backdrop from two stacked sprites: a rectangle that is drawn but kept hidden,
 * and above it the holder that receives the loaded picture. The factory turns the type text into
 * an orientation and starts the load.
 */
#include "game/crosspromo/construct/Background.h"

#include "game/crosspromo/utils/Path.h"

namespace game::crosspromo {

// Only the exact text "horizontal" gives 780 × 300; any other type gives the upright 300 × 780.
std::shared_ptr<Background> Background::create(std::string_view type, const std::string& picture) {
    auto background = std::make_shared<Background>(type == "horizontal");
    // With no URL for the name, the backdrop is still returned, with nothing loading into its
    // holder.
    if (const auto url = Path::icon(picture))
        background->m_thumb.load(*url, background->m_holder, true, background->m_horizontal);
    return background;
}

Background::Background(bool horizontal)
    : m_horizontal(horizontal), m_outline(std::make_shared<rt::Sprite>()),
      m_holder(std::make_shared<rt::Sprite>()) {
    const double w = horizontal ? LONG_SIDE : SHORT_SIDE;
    const double h = horizontal ? SHORT_SIDE : LONG_SIDE;
    m_outline->graphics().lineStyle(0, 0x000000, 1, rt::LineCap::Square, rt::LineJoin::Miter, 1);
    m_outline->graphics().drawRect(0, 0, w, h);
    m_outline->setVisible(false);
    addChild(m_outline);
    addChild(m_holder);
}

} // namespace game::crosspromo
