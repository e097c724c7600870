#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/DisplayObject.h"
#include "runtime/core/Event.h"

#include <memory>

namespace game {

/// The springy grow-on-hover of a button: 1.1 times its size while the pointer is over it.
class ElasticBtnHelps : public IDispose, public std::enable_shared_from_this<ElasticBtnHelps> {
public:
    static constexpr double GROW = 1.1;
    static constexpr double SECONDS = 1;

    ElasticBtnHelps() = default;
    ElasticBtnHelps(const ElasticBtnHelps&) = delete;
    ElasticBtnHelps& operator=(const ElasticBtnHelps&) = delete;
    /// Disposes of the effect when its owner forgot to.
    ~ElasticBtnHelps() override { dispose(); }

    /// Sets the effect up on `control`: remembers its scales, listens for the pointer entering
    /// and leaving it as a whole, and gives a clip button mode.
    void setData(rt::InteractiveObject* control);
    /// Detaches both listeners; the control keeps whatever scale it has.
    void dispose() override;

private:
    void __mouseOver(rt::Event& event);
    void __mouseOut(rt::Event& event);
    void tweenTo(double scaleX, double scaleY);

    std::weak_ptr<rt::EventDispatcher> m_control;
    double m_scaleX = 1;
    double m_scaleY = 1;
};

} // namespace game
