#pragma once

#include "game/webgame/gameHelp/ButtonGroup.h"
#include "game/webgame/gameHelp/DressItemHelp.h"
#include "game/webgame/interfaces/IDispose.h"
#include "runtime/core/MovieClip.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

class ParamEvent;

/// The decoration panel: one frame per item category. A category frame either holds its item
/// buttons itself, or holds the page clip "stepMC" (a frame per page) with the arrows
/// "btnLeft" and "btnRight", which turn its pages round and round. The category buttons "btn1"
/// to "btn4" sit on the panel's parent.
///
/// An item button is a child named "p" + category + "_" + item ("p3_12": item 12 of category
/// 3). A tap applies the item; a press picks up a copy of it (the library class "Item" +
/// category) that applies it when dropped on the parent's "pet". Either way the panel sends
/// "PARAM_EVENT" (`ParamEvent`: the item index and the prefix "p3").
class DressControllerPanel : public rt::MovieClip, public IDispose {
public:
    static constexpr const char* CLOSE = "close";

    /// An item button's category prefix and item index, parsed from its name.
    struct ItemName {
        std::string prefix;
        int index = 0;
    };
    /// Whether `name` names an item button ("p", then "_" somewhere after the first character).
    static std::optional<ItemName> parseItemName(const std::string& name);

    DressControllerPanel() = default;
    ~DressControllerPanel() override;

    /// Binds the category buttons "btn1" to "btn4": on the panel's parent (`outLink`) or on the
    /// panel itself. A click shows the category the button's number names.
    void setSelectBtn(bool outLink = true);
    /// Shows category `index` from its page 1.
    void showDressIndex(int index);
    /// Makes every child whose name begins with "p" on the current page visible again.
    void refreshPanel();
    /// Stops listening to every button, and ends the drag in progress.
    void dispose() override;

    /// The page clip of the current category, or null when it has no pages.
    rt::MovieClip* pageClip() const;
    /// The drag in progress, or null.
    DressItemHelp* currentDrag() const { return m_drag.get(); }

protected:
    void onConstructed() override;

private:
    void bindItems(rt::DisplayObjectContainer& page);
    void unbindItems();
    void turnPage(int step);
    rt::DisplayObjectContainer* currentPage();
    void endDrag();

    void __selectClick(rt::MouseEvent& event);
    void __itemDown(rt::MouseEvent& event);
    void __itemClick(rt::MouseEvent& event);
    void __leftClick(rt::MouseEvent& event);
    void __rightClick(rt::MouseEvent& event);
    void __closeClick(rt::MouseEvent& event);
    void __dragParam(ParamEvent& event);
    void __dragChange(rt::Event& event);

    /// The item buttons and the arrows of the page showing.
    ButtonGroup m_items;
    /// The category buttons.
    ButtonGroup m_select;
    ButtonGroup m_close;
    std::shared_ptr<DressItemHelp> m_drag;
};

} // namespace game
