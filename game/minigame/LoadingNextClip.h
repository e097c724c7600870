#pragma once

#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

namespace game {

/// A loading animation for a parent that waits for the end of a loading screen: on its last
/// frame it stops and each click on its button "nextbtn" sends `LOADING_END` to the parent.
class LoadingNextClip : public rt::MovieClip {
public:
    /// Sent to the parent on each click of "nextbtn".
    static constexpr const char* LOADING_END = "LoadingEnd";
    static constexpr int LAST_FRAME = 143;

protected:
    void onConstructed() override;

private:
    void arrived();
    void __nextClick(rt::MouseEvent& event);
};

} // namespace game
