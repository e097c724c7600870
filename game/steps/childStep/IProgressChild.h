#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/Event.h"
#include "runtime/core/EventDispatcher.h"

namespace game {

/// An aid that stops a step's animation at one of its stops and reports each unit of the
/// player's progress there.
///
/// Every aid has a `setData` of its own that takes the clip it serves first, then the aid's own
/// settings; after it, the aid raises `CHANGE` (a plain event of type "change") each time the
/// player completes one unit of progress. `dispose` releases everything the aid listens to and
/// is harmless when called again.
///
/// Own aids through a shared pointer: the listeners they put on the stage and on the art then
/// hold them weakly.
class IProgressChild : public rt::EventDispatcher, public IDispose {
public:
    static constexpr const char* CHANGE = rt::Event::CHANGE;

protected:
    /// Tells the listeners of one unit of progress.
    void raiseChange() {
        rt::Event change(CHANGE);
        dispatchEvent(change);
    }
};

} // namespace game
