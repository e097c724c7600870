#pragma once

#include "runtime/core/MovieClip.h"

#include <array>
#include <string_view>

namespace game {

class RoadGameClip;

/// One obstacle on the road. Its frame labels are the obstacle kinds; the road game copies it
/// from the template in its objects layer and moves it toward the viewer in road space.
///
/// Frame 1 stops the clip (the template rests there); frame 2 shows a random points ball;
/// the frame labelled "bad" turns it into one of the bad objects; frame 7 is where a collected
/// points ball goes.
class obstacle_mc : public rt::MovieClip {
public:
    /// The frame a collected points ball is sent to.
    static constexpr int COLLECTED_FRAME = 7;
    /// What the "bad" frame may turn into: entries 1 to 4 are drawn (entry 0 stays empty).
    static constexpr std::array<std::string_view, 7> BAD_OBJECTS = {
        "", "barrier", "barrier", "barrier", "barrier", "barrier", "barrier"};

    double xx = 0; ///< across the road (0: the line through the vanishing point)
    double yy = 0; ///< below the eye; always 385
    double zz = 0; ///< ahead of the viewer
    bool obstacle = false;
    bool oncoming = false; ///< an oncoming car closes in faster
    double tempy = 0;      ///< the projected y of this tick

    /// Reacts on the road game by the label of the frame it shows.
    void collide();

protected:
    void onConstructed() override;

private:
    /// The road game the obstacle is on (its parent's parent), or null.
    RoadGameClip* road() const;
    void showRandomBall();
    void pickBadObject();
};

} // namespace game
