#pragma once

#include "game/webgame/interfaces/IHandlerAction.h"

#include <functional>
#include <utility>

namespace game {

/// A callback with bound arguments: `excute` calls it with exactly those arguments (copies
/// made at construction, passed as they are), `dispose` drops the callback and the arguments.
class HandlerAction : public IHandlerAction {
public:
    template <class F, class... Args>
    explicit HandlerAction(F callback, Args... args)
        : m_call([callback = std::move(callback), ... args = std::move(args)]() mutable {
              std::invoke(callback, args...);
          }) {}

    void excute() override;
    void dispose() override;

private:
    std::function<void()> m_call;
};

} // namespace game
