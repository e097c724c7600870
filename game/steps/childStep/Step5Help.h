#pragma once

#include "game/steps/childStep/IProgressChild.h"
#include "runtime/core/MovieClip.h"

#include <array>
#include <memory>
#include <string>

namespace game {

/// The five bolts of a wheel, undone (or done up) one by one with the wrench "hands".
///
/// The bolts are the step clip's children "mc1" to "mc5"; each has an animation "mc" that idles
/// on frame 1 and turns from frame 2. Whichever bolt is tapped, the next in the order "mc1" to
/// "mc5" turns, while the wrench is hidden and further taps are ignored. A tap removes the
/// bolt's marker "k" + its digit, if the art has one. "change" is raised at every tap and once
/// more when the fifth bolt has turned; then the aid disposes itself and the step clip plays on.
class Step5Help : public IProgressChild {
public:
    static constexpr int BOLTS = 5;
    /// The wrench turning a bolt.
    static constexpr const char* TURN_SOUND = "ratchet";

    Step5Help() = default;
    ~Step5Help() override;

    /// Stops `stepClip`, listens for taps on the five bolts (their children deaf to the pointer)
    /// and, when the clip has "hands", makes the wrench follow the pointer in place of the system
    /// pointer, deaf to the pointer itself, as the hand item, swaying.
    void setData(rt::MovieClip& stepClip);
    /// Stops listening for taps, takes the five bolts off the step clip, puts the wrench down and
    /// shows the system pointer.
    void dispose() override;

private:
    void __boltClick(rt::Event& event);
    void __boltDone(rt::MovieClip* animation);
    rt::MovieClip* bolt(int index) const;

    std::array<std::string, BOLTS> m_boltNames{"mc1", "mc2", "mc3", "mc4", "mc5"};
    int m_nextIndex = 0;    ///< the bolt the next tap turns
    bool m_running = false; ///< a bolt is turning: taps are ignored
    bool m_disposed = false;
    std::weak_ptr<rt::EventDispatcher> m_hands;
    std::weak_ptr<rt::EventDispatcher> m_stepClip;
};

} // namespace game
