#pragma once

#include "game/crosspromo/GameInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Event;
class MouseEvent;
class MovieClip;
class Sprite;
class Stage;
} // namespace rt

namespace game::crosspromo {

class LocTextField;
class MoreGamesApp;

/// The more-games screen as the player sees it: the skin `McMoreGamesAppSkin` (designed at
/// 1280 × 960 and stretched to fill the stage) over a list of eleven recycled rows
/// `McMoreGamesAppBtn`, scrolled by dragging and flinging, by the arrow buttons and by the
/// wheel. A tap on a row hands its game to the click operation.
class View {
public:
    static constexpr int BTN_H = 128;
    static constexpr int BTN_BORDER_OFFSET = 75;
    static constexpr int BTN_SCROLL_SPD = 36;
    static constexpr int VISIBLE_BUTTONS_ON_SCREEN = 8;
    static constexpr double DESIGN_WIDTH = 1280;
    static constexpr double DESIGN_HEIGHT = 960;
    /// Design units the list moves for one line of the wheel.
    static constexpr int WHEEL_LINE = 48;

    using Click = std::function<void(const std::shared_ptr<GameInfo>&)>;
    /// Sent to the closing hook when the close button closes an open screen.
    using Closed = std::function<void()>;

    /// One row object: its clip, the index in the game list it shows, the entry it shows.
    struct Row {
        std::shared_ptr<rt::MovieClip> clip;
        int inx = 0;
        std::shared_ptr<GameInfo> gl;
        std::vector<std::shared_ptr<LocTextField>> texts;
    };

    /// Builds the skin and its rows from the running game's library (without them the screen
    /// stays empty, logged). The rows ask `model` for the entries they show.
    View(MoreGamesApp& model, Click click, Closed closed);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    /// Takes the list of list keys to show and draws every row.
    void redraw(std::vector<std::string> games);
    /// Moves the press and release listeners to `stage` and opens the screen there.
    void show(rt::Stage& stage);
    /// The skin is on the stage.
    bool visible() const;
    /// Opens (on the stage last given to `show`) or closes the screen.
    void setVisible(bool open);

    // What the screen shows, for the tests and the benchmarks.
    rt::MovieClip* skin() const { return _skin.get(); }
    rt::Sprite* container() const { return _cont.get(); }
    const std::vector<Row>& rows() const { return _arrBtn; }
    int glbTop() const { return _glbTop; }
    double speed() const { return _speedY; }
    bool scrolling() const { return _scrolling; }
    int spinnerFrame() const { return _loadingCircleFrm; }

private:
    void build();
    void buildRow(int i);
    void drawRow(Row& row);
    void drawPicture(Row& row);
    void open();
    void close();
    void resetMotion();
    void detachStage();
    void step();
    void moveList(int m);
    void recycleDown();
    void recycleUp();
    int gameCount() const { return int(_arrGames.size()); }
    double pointerY() const;

    void __enterFrame(rt::Event& event);
    void __stageDown(rt::MouseEvent& event);
    void __stageUp(rt::MouseEvent& event);
    void __rowDown(rt::MouseEvent& event);
    void __rowUp(rt::MouseEvent& event);
    void __arrowDown(rt::MouseEvent& event);
    void __close(rt::MouseEvent& event);
    void __wheel(rt::MouseEvent& event);

    MoreGamesApp& m_model;
    Click m_click;
    Closed m_closed;
    std::shared_ptr<rt::MovieClip> _skin;
    std::shared_ptr<rt::Sprite> _holder;
    std::shared_ptr<rt::Sprite> _cont;
    std::vector<std::shared_ptr<LocTextField>> m_headTexts;
    std::vector<std::string> _arrGames;
    std::vector<Row> _arrBtn;
    int _btnH = 11;
    int _loadingCircleFrmTotal = 20;
    int _shiftY = 4 * BTN_H;
    int _glbTop = 0;
    double _speedY = 0;
    double _speedYMax = 0;
    double _scrollSpeedEnterFrame = 0;
    int _mYLast = 0;
    bool _press = false;
    bool _pressLast = false;
    bool _scrolling = false;
    rt::DisplayObject* _objHit = nullptr;
    int _loadingCircleFrm = 1;
    std::weak_ptr<rt::Stage> m_stage;
};

} // namespace game::crosspromo
