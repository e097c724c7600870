#pragma once

#include "runtime/core/MovieClip.h"

#include <map>
#include <memory>
#include <string>

namespace game {

/// A cross-promotion banner placed on a frame in the editor: its child "crossbee_btn" gives the
/// banner's placed size. While the clip is on the stage it shows a banner of that size in
/// itself (horizontal when wider than high), and it removes the banner when it leaves.
///
/// The numbers are the banner's design geometry, for a vertical (`v_`) and a horizontal (`h_`)
/// banner: its size, its tile area and its tile side.
class Crossbee : public rt::MovieClip {
public:
    static constexpr double v_b_w = 270, v_b_h = 800, v_c_x = 12, v_c_y = 64, v_c_w = 248, v_c_h = 724,
                            v_t_s = 235;
    static constexpr double h_b_w = 800, h_b_h = 270, h_c_x = 64, h_c_y = 12, h_c_w = 724, h_c_h = 248,
                            h_t_s = 235;

    /// Shows the banner again from the clip's placed size.
    void show();
    /// Removes the banner of the client (errors ignored).
    static void hide();
    /// The placeable clip recorded under the name of `clip`, or null.
    static Crossbee* getInstance(const rt::DisplayObject& clip);

    /// Writes "[crossbee] set visible true" (or false) first.
    void setVisible(bool visible);

protected:
    void onConstructed() override;

private:
    void __added(rt::Event& event);
    void onStage();
    void __removed(rt::Event& event);
    void place();

    static std::map<std::string, std::weak_ptr<Crossbee>>& table();
};

} // namespace game
