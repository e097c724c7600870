#pragma once

#include "game/webgame/interfaces/IDispose.h"
#include "game/webgame/interfaces/IHandlerAction.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <string>

namespace game {

/// Lets the player carry a part to its place. Released with its position closer than
/// FIT_DISTANCE to the place's, the part vanishes and the place (the picture of the fitted
/// part) shows; otherwise the part goes back where it was. The part's shadow (the child of the
/// step clip named like the part plus "_shadow", if any) hides at the press and stays hidden.
///
/// Own it through a shared pointer: its listeners then hold it weakly.
class FetchGoodHelp : public IDispose, public std::enable_shared_from_this<FetchGoodHelp> {
public:
    /// A part fits when its distance from its place is below this.
    static constexpr double FIT_DISTANCE = 50;

    FetchGoodHelp() = default;
    FetchGoodHelp(const FetchGoodHelp&) = delete;
    FetchGoodHelp& operator=(const FetchGoodHelp&) = delete;
    ~FetchGoodHelp() override;

    /// Stops `stepMC`, gives the part the hand cursor, makes the place transparent and deaf to
    /// the pointer, finds the shadow and listens for presses on the part. `endHandler` runs once
    /// when the part fits; without one, the place's parent clip plays on instead.
    void setData(rt::MovieClip& stepMC, rt::Sprite* good, const std::string& targetName,
                 std::shared_ptr<IHandlerAction> endHandler = nullptr);
    /// The same with the part named `goodName` among the children of `stepMC`.
    void setData(rt::MovieClip& stepMC, const std::string& goodName, const std::string& targetName,
                 std::shared_ptr<IHandlerAction> endHandler = nullptr);
    /// While false, presses on the part do nothing.
    void setEnabeld(bool value) { m_enabeld = value; }
    bool enabeld() const { return m_enabeld; }
    /// Stops listening for presses on the part and for the release on the stage.
    void dispose() override;

private:
    void __mouseDown(rt::Event& event);
    void __mouseUp(rt::Event& event);
    void unwatchRelease();

    std::weak_ptr<rt::EventDispatcher> m_stepMC;
    std::weak_ptr<rt::EventDispatcher> m_good;
    std::weak_ptr<rt::EventDispatcher> m_target;
    std::weak_ptr<rt::EventDispatcher> m_shadow;
    std::weak_ptr<rt::EventDispatcher> m_stage;
    std::shared_ptr<IHandlerAction> m_endHandler;
    int m_depth = 0;
    double m_oldX = 0;
    double m_oldY = 0;
    bool m_enabeld = true;
};

} // namespace game
