/*
 * Ties a cross-promotion banner to the time this clip spends on the stage. Arrival measures the
 * placed button and asks the client for a banner of that size; leaving asks it to hide. A static
 * table, keyed by the parent's name, lets other code find the clip.
 */
#include "game/app/Crossbee.h"

#include "game/crosspromo/CrossBee.h"

#include <cmath>

namespace game {

void Crossbee::onConstructed() {
    addEventListener(rt::Event::ADDED_TO_STAGE, this, &Crossbee::__added);
    // A clip already on the stage would not hear of its own arrival, so it is set up here.
    if (stage())
        onStage();
}

void Crossbee::__added(rt::Event&) {
    onStage();
}

void Crossbee::onStage() {
    addEventListener(rt::Event::REMOVED_FROM_STAGE, this, &Crossbee::__removed);
    place();
    if (parent())
        table()[parent()->name()] = std::static_pointer_cast<Crossbee>(shared());
}

void Crossbee::__removed(rt::Event&) {
    hide();
}

void Crossbee::show() {
    place();
}

void Crossbee::place() {
    auto* button = getChildByName("crossbee_btn");
    if (!button)
        return;
    // The placed size is the button's (a banner shown before may reach past it); it decides
    // the type before the scales go back to 1.
    const double w = button->width() * scaleX(), h = button->height() * scaleY();
    const bool horizontal = w > h;
    setScaleX(1);
    setScaleY(1);
    button->setWidth(w);
    button->setHeight(h);
    button->setVisible(false);
    // Scales from design to placed size: a 400 by 135 horizontal button gives rw and rh 0.5, so
    // the 64, 12 origin becomes 32, 6 and the 235 tile side 117.
    const double rw = button->width() / (horizontal ? h_b_w : v_b_w);
    const double rh = button->height() / (horizontal ? h_b_h : v_b_h);
    crosspromo::CrossBee::show(
        horizontal ? "horizontal" : "vertical", 0, 0, w, h, *this,
        std::floor((horizontal ? h_c_x : v_c_x) * rw), std::floor((horizontal ? h_c_y : v_c_y) * rh),
        std::floor((horizontal ? h_c_w : v_c_w) * rw), std::floor((horizontal ? h_c_h : v_c_h) * rh),
        std::floor((horizontal ? h_t_s : v_t_s) * rh));
}

void Crossbee::hide() {
    crosspromo::CrossBee::hide();
}

Crossbee* Crossbee::getInstance(const rt::DisplayObject& clip) {
    const auto it = table().find(clip.name());
    if (it == table().end())
        return nullptr;
    // A clip that has been destroyed gives null too, as the table holds it only weakly.
    return it->second.lock().get();
}

void Crossbee::setVisible(bool visible) {
    crosspromo::CrossBee::debug(std::string("[crossbee] set visible ") + (visible ? "true" : "false"));
    rt::MovieClip::setVisible(visible);
}

std::map<std::string, std::weak_ptr<Crossbee>>& Crossbee::table() {
    static std::map<std::string, std::weak_ptr<Crossbee>> clips;
    return clips;
}

} // namespace game
