#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/EventDispatcher.h"
#include "runtime/core/MovieClip.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace game {

/// Reveals a layer circle by circle as the tool in hand rubs over it: the target is masked by
/// an empty sprite, and each time the pointer crosses a wipe zone (`OverBox`) a filled circle
/// centred on the zone is drawn into the mask. "change" is raised for every zone wiped. Once at
/// most 5 % of the zones are left, the mask goes, the whole target shows and the callback runs
/// (without one, the container plays on).
///
/// Own it through a shared pointer: its listeners then hold it weakly.
class MoveOverHelp : public rt::EventDispatcher, public IDispose {
public:
    using Callback = std::function<void()>;

    /// The radius of the circles until `setRadius` says otherwise, in the mask's units.
    static constexpr double DEFAULT_RADIUS = 55;
    /// The share of the zones that may be left when the wipe counts as done.
    static constexpr double LEFT_OVER = 0.05;

    MoveOverHelp() = default;
    ~MoveOverHelp() override;

    /// Finds the target `targetName` and the zone container `boxName` among the children of
    /// `container`, counts the zones, gives the player the tool `handName` (when not empty) in
    /// place of the system pointer, masks the target with a new sprite on top of the container
    /// (so nothing of it shows yet) and watches pointer moves over the container.
    void setData(rt::MovieClip& container, const std::string& targetName, const std::string& boxName,
                 const std::string& handName, Callback callback);
    /// The radius of the circles drawn from now on.
    void setRadius(double radius) { m_radius = radius; }
    double radius() const { return m_radius; }
    /// The number of zones not yet wiped.
    int getBoxLen() const { return int(m_remaining.size()); }
    /// The number of zones at `setData`.
    int total() const { return m_total; }
    /// Stops watching the pointer, shows the system pointer and puts the tool down.
    void dispose() override;

private:
    void __mouseMove(rt::Event& event);
    void finish();

    std::weak_ptr<rt::EventDispatcher> m_container;
    std::weak_ptr<rt::EventDispatcher> m_target;
    std::weak_ptr<rt::EventDispatcher> m_boxes;
    std::weak_ptr<rt::EventDispatcher> m_hands;
    std::shared_ptr<rt::Sprite> m_mask = std::make_shared<rt::Sprite>();
    Callback m_callback;
    double m_radius = DEFAULT_RADIUS;
    std::set<std::string, std::less<>> m_remaining;
    int m_total = 0;
    bool m_done = false;
};

} // namespace game
