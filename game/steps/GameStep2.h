#pragma once

#include "game/steps/base/NormalBaseGameStep.h"
#include "game/webgame/gameHelp/DragHelp.h"
#include "game/webgame/gameHelp/FetchGoodHelp.h"
#include "runtime/core/Event.h"
#include "runtime/core/MovieClip.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

/// The junk clean-up: junk "r_N" dragged into the bin "bowl", dirt spots "b_N" scrubbed off with
/// the brush "hands" taken from "btnHands" (ten strokes a spot, one spot per trip), loose parts
/// "n_N" carried to their places "n_N_bind", and a tip behind "mcQuestion" that shows "tipMC"
/// with the clutter hidden. The next button is out from the start; leaving takes away all that
/// is left of the junk, the dirt and the loose parts.
class GameStep2 : public NormalBaseGameStep {
public:
    /// Strokes that scrub a dirt spot off.
    static constexpr int WASH_STROKES = 10;
    /// A brush move shorter than this (in pixels, per frame) is no stroke.
    static constexpr double STROKE_LENGTH = 10;
    /// The lowest alpha a dirt spot fades to before it vanishes.
    static constexpr double MIN_DIRT_ALPHA = 0.3;
    /// How long the tip shows, and the alpha it fades to.
    static constexpr double TIP_SECONDS = 3;
    static constexpr double TIP_ALPHA = 0.25;

    /// Sets up the frame's controls and aids and brings the next button out.
    void play(rt::MovieClip& main) override;
    /// Ends brushing, drops every aid and takes the junk, dirt and loose parts off the screen;
    /// shadows and the parts' places stay. Harmless when called again.
    void dispose() override;

    /// What is still on the screen to deal with, in child order.
    const std::vector<std::string>& dirtList() const { return m_dirtList; }
    const std::vector<std::string>& junkList() const { return m_junkList; }
    const std::vector<std::string>& partList() const { return m_partList; }
    bool brushing() const { return m_brushing; }

private:
    enum class Kind { None, Dirt, Junk, Part };
    static Kind classify(const rt::DisplayObject& child);

    void __questionClick(rt::Event& event);
    void __handsClick(rt::Event& event);
    void __brushFrame(rt::Event& event);
    void __junkHandler(bool hit, const std::string& name);
    void __partHandler();

    void putBrushAway();
    void enableAids(bool enabled);
    /// The clutter the tip hides: everything still in a list and the tip's shadows.
    std::vector<rt::DisplayObject*> tipHidden() const;
    void tipDone();

    std::shared_ptr<rt::Sprite> m_tip;
    std::shared_ptr<rt::Sprite> m_question;
    std::shared_ptr<rt::Sprite> m_btnHands;
    std::shared_ptr<rt::Sprite> m_bowl;
    std::shared_ptr<rt::Sprite> m_hands;

    std::vector<std::string> m_dirtList;
    std::vector<std::string> m_junkList;
    std::vector<std::string> m_partList;
    std::vector<std::shared_ptr<DragHelp>> m_dragHelps;
    std::vector<std::shared_ptr<FetchGoodHelp>> m_fetchHelps;
    std::map<std::string, int, std::less<>> m_washCount;

    bool m_brushing = false;
    bool m_handsEnabled = true;
    bool m_ticking = false;
    bool m_disposed = false;
    std::optional<double> m_prevX;
    std::optional<double> m_prevY;
};

} // namespace game
