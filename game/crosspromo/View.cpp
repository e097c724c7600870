/*
 * Draws an endless-looking list with a fixed set of rows that wrap around from one end to the
 * other. Mouse listeners only record presses and speeds; step(), run once per frame while the
 * screen is open, turns them into movement through moveList(). That method shifts the container
 * and, when it has gone far enough, lets recycleDown() or recycleUp() move two rows to the other
 * end and redraw them for new games. Rows ask the model for their entry by index, so the model's
 * shown list and _arrGames have to match during a redraw.
 */
#include "game/crosspromo/View.h"

#include "game/crosspromo/MoreGamesApp.h"
#include "game/crosspromo/localization/LocCROSSBEE.h"
#include "game/crosspromo/localization/LocTextField.h"
#include "runtime/core/Bitmap.h"
#include "runtime/core/Log.h"
#include "runtime/core/MovieClip.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/Sprite.h"
#include "runtime/core/Stage.h"
#include "runtime/text/TextField.h"

#include <cmath>
#include <cstdlib>

namespace game::crosspromo {

namespace {

constexpr int kContTop = 3 * View::BTN_H;       // 384: the list's top position
constexpr int kHolderY = -2 * View::BTN_H - 12; // -268
constexpr int kShiftStart = 4 * View::BTN_H;    // 512

// Takes a null parent and passes the null on, so lookups can be nested without tests between them.
rt::MovieClip* clipNamed(const rt::DisplayObjectContainer* parent, std::string_view name) {
    return parent ? parent->getChildByNameAs<rt::MovieClip>(name) : nullptr;
}

std::shared_ptr<rt::TextField> textNamed(const rt::DisplayObjectContainer* parent, std::string_view name) {
    auto* field = parent ? parent->getChildByNameAs<rt::TextField>(name) : nullptr;
    return field ? std::static_pointer_cast<rt::TextField>(field->shared()) : nullptr;
}

/// Writes `key` into the field "txt" of `holder` on one line in capitals, and keeps its adapter.
void localise(rt::DisplayObjectContainer* holder, const char* key,
              std::vector<std::shared_ptr<LocTextField>>& keep) {
    auto field = textNamed(holder, "txt");
    if (!field)
        return;
    auto adapter = LocTextField::of(field);
    LocCROSSBEE::INS().locText(adapter, key, 1, LocRemember::Yes, LocalizationCrossbee::CASE_UP);
    keep.push_back(std::move(adapter));
}

} // namespace

// Building the rows does not ask the model for anything; it is still under construction at this
// point and sends its list later through redraw().
View::View(MoreGamesApp& model, Click click, Closed closed)
    : m_model(model), m_click(std::move(click)), m_closed(std::move(closed)) {
    build();
}

View::~View() {
    close();
    detachStage();
}

void View::build() {
    auto* runtime = rt::Runtime::current();
    _skin = runtime ? runtime->library().make<rt::MovieClip>("McMoreGamesAppSkin") : nullptr;
    // Without a runtime _skin is null, and the test stops before runtime is dereferenced. The
    // reset matters when just the row art is missing: open() and visible() take a null _skin to
    // mean there is no screen.
    if (!_skin || !runtime->library().has("McMoreGamesAppBtn")) {
        rt::Log::write("[CrossBee] the more-games screen has no art; it stays empty");
        _skin.reset();
        return;
    }
    _holder = std::make_shared<rt::Sprite>();
    _holder->setY(kHolderY);
    // Index 1 puts the list above the skin's lowest child and below the later ones.
    _skin->addChildAt(_holder, 1);
    _cont = std::make_shared<rt::Sprite>();
    _cont->setY(kContTop);
    _holder->addChild(_cont);
    // _btnH is the number of row objects, 11, while BTN_H is the height of one row, 128.
    for (int i = 0; i < _btnH; ++i)
        buildRow(i);

    auto* head = clipNamed(_skin.get(), "mcHead");
    localise(head, LocCROSSBEE::IDS_TR_MORE_GAMES, m_headTexts);
    if (auto* closeButton = head ? head->getChildByNameAs<rt::Sprite>("btnClose") : nullptr) {
        closeButton->setButtonMode(true);
        closeButton->addEventListener(rt::MouseEvent::MOUSE_UP, this, &View::__close);
    }
    for (const char* name : {"btnUp", "btnDown"}) {
        if (auto* arrow = _skin->getChildByNameAs<rt::Sprite>(name)) {
            arrow->setButtonMode(true);
            arrow->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &View::__arrowDown);
        }
    }
    _skin->addEventListener(rt::MouseEvent::MOUSE_WHEEL, this, &View::__wheel);
}

void View::buildRow(int i) {
    Row row;
    row.clip = rt::Runtime::current()->library().make<rt::MovieClip>("McMoreGamesAppBtn");
    row.clip->setY(i * BTN_H);
    row.inx = i;
    auto* install = clipNamed(row.clip.get(), "btnInstall");
    localise(install, LocCROSSBEE::IDS_TR_INSTALL, row.texts);
    if (install)
        install->setMouseChildren(false);
    localise(clipNamed(row.clip.get(), "featured"), LocCROSSBEE::IDS_TR_NEW, row.texts);
    row.clip->setButtonMode(true);
    row.clip->addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &View::__rowDown);
    row.clip->addEventListener(rt::MouseEvent::MOUSE_UP, this, &View::__rowUp);
    _cont->addChild(row.clip);
    _arrBtn.push_back(std::move(row));
}

// The scroll position and each row's index stay as they are, so a list that changes while open
// does not jump.
void View::redraw(std::vector<std::string> games) {
    _arrGames = std::move(games);
    for (Row& row : _arrBtn)
        drawRow(row);
}

// An index past the end is normal, for short lists and for the spare row after an odd recycle.
// Such a row is hidden and loses its entry, which makes __rowUp() ignore it.
void View::drawRow(Row& row) {
    auto entry = row.inx >= 0 && row.inx < gameCount() ? m_model.getGameInfo(row.inx) : nullptr;
    auto title = textNamed(row.clip.get(), "txtTitle");
    if (!entry) {
        row.clip->setVisible(false);
        row.gl.reset();
        if (title)
            title->setText("");
        return;
    }
    row.clip->setVisible(true);
    row.gl = entry;
    if (title)
        title->setText(entry->title);
    if (auto* featured = row.clip->getChildByName("featured"))
        featured->setVisible(entry->featured != 0);
    drawPicture(row);
}

// Child 0 of "ico" is the placeholder that sets the size, child 1 the picture added here. The row
// is first put back to its waiting look, because a recycled row still carries the picture of its
// former game.
void View::drawPicture(Row& row) {
    auto* ico = clipNamed(row.clip.get(), "ico");
    auto* spinner = row.clip->getChildByName("loadingCircle");
    rt::DisplayObject* skeleton = ico && ico->numChildren() > 0 ? ico->getChildAt(0) : nullptr;
    if (spinner)
        spinner->setVisible(true);
    if (skeleton)
        skeleton->setVisible(true);
    if (!ico)
        return;
    if (ico->numChildren() > 1)
        ico->removeChildAt(1);
    const auto& entry = *row.gl;
    // The flag can be set while the bitmap is still being decoded from disk, so both are tested;
    // the spinner stays until then.
    if (!entry.icon_loaded || !entry.icon_bmp)
        return;
    auto picture = std::make_shared<rt::Bitmap>(entry.icon_bmp, true);
    ico->addChild(picture);
    if (skeleton) {
        picture->setWidth(skeleton->width());
        picture->setHeight(skeleton->height());
        skeleton->setVisible(false);
    }
    if (spinner)
        spinner->setVisible(false);
}

void View::show(rt::Stage& stage) {
    const auto alive = stage.weak_from_this();
    // The listeners move only when the stage changes, so reopening on the same one does not add
    // them again. They stay on while the screen is closed, which is why __stageDown() tests
    // visible().
    if (m_stage.lock().get() != &stage) {
        detachStage();
        stage.addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &View::__stageDown);
        stage.addEventListener(rt::MouseEvent::MOUSE_UP, this, &View::__stageUp);
        m_stage = std::static_pointer_cast<rt::Stage>(alive.lock());
    }
    open();
}

// The stage is held weakly; if it is already gone there is nothing to remove.
void View::detachStage() {
    if (auto stage = m_stage.lock()) {
        stage->removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &View::__stageDown);
        stage->removeEventListener(rt::MouseEvent::MOUSE_UP, this, &View::__stageUp);
    }
    m_stage.reset();
}

bool View::visible() const {
    return _skin && _skin->stage() != nullptr;
}

void View::setVisible(bool open_) {
    if (open_)
        open();
    else
        close();
}

void View::open() {
    auto stage = m_stage.lock();
    if (!_skin || !stage)
        return;
    LocCROSSBEE::INS().loadCookiesOrUseOSlangOrSetDefault();
    // Each axis is stretched on its own: a stage of 1920 × 1080 gives 1.5 across and 1.125 down.
    _skin->setScaleX(stage->stageWidth() / DESIGN_WIDTH);
    _skin->setScaleY(stage->stageHeight() / DESIGN_HEIGHT);
    stage->addChild(_skin); // on top, also when it was open already
    _skin->addEventListener(rt::Event::ENTER_FRAME, this, &View::__enterFrame);
    resetMotion();
}

// Does not run m_closed; __close() does that for the button. Being on a stage means the skin has a
// parent, so the early return also covers the parent() call.
void View::close() {
    if (!visible())
        return;
    _skin->removeEventListener(rt::Event::ENTER_FRAME, this, &View::__enterFrame);
    _skin->parent()->removeChild(_skin.get());
    resetMotion();
}

// Stops motion and forgets the press but leaves _shiftY and _glbTop alone, so the list reopens
// where it was left.
void View::resetMotion() {
    _speedY = _speedYMax = _scrollSpeedEnterFrame = 0;
    _press = _pressLast = _scrolling = false;
    _objHit = nullptr;
}

double View::pointerY() const {
    return _skin->mouseY();
}

// Sets the starting point for the first difference step() takes, and drops the peak speed of an
// earlier drag.
void View::__stageDown(rt::MouseEvent&) {
    if (!visible() || _press)
        return;
    _press = true;
    _mYLast = int(pointerY());
    _speedYMax = 0;
}

// Also ends arrow scrolling. _pressLast is left set, so the next step() notices the release and
// starts the fling.
void View::__stageUp(rt::MouseEvent&) {
    _press = false;
    _scrollSpeedEnterFrame = 0;
    _scrolling = false;
}

void View::__rowDown(rt::MouseEvent& event) {
    _objHit = event.currentTargetObject();
}

void View::__rowUp(rt::MouseEvent& event) {
    rt::DisplayObject* target = event.currentTargetObject();
    const auto it =
        std::find_if(_arrBtn.begin(), _arrBtn.end(), [&](const Row& r) { return r.clip.get() == target; });
    // A tap means pressed and released on the same row, with no drag in between and a game in the
    // row. _objHit is used for comparison here, not dereferenced.
    if (it == _arrBtn.end() || _objHit != target || _scrolling || !it->gl)
        return;
    // Holds its own reference, since the click may lead to a redraw that resets the row's entry.
    const auto entry = it->gl;
    _scrollSpeedEnterFrame = 0;
    _press = false;
    _scrolling = false;
    _objHit = nullptr;
    // The release does not travel on to the stage listener, so the press state is cleared here by
    // hand.
    event.stopPropagation();
    if (m_click)
        m_click(entry);
}

// Sets a steady speed that step() applies each frame until release. Stopping the event keeps
// __stageDown() from starting a drag, which would overwrite that speed.
void View::__arrowDown(rt::MouseEvent& event) {
    const rt::DisplayObject* target = event.currentTargetObject();
    _scrollSpeedEnterFrame = target && target->name() == "btnUp" ? -BTN_SCROLL_SPD : BTN_SCROLL_SPD;
    event.stopPropagation();
}

void View::__close(rt::MouseEvent&) {
    if (!visible())
        return;
    close();
    if (m_closed)
        m_closed();
}

void View::__wheel(rt::MouseEvent& event) {
    // A wheel line away from the player shows the games above: the content moves down.
    _speedY -= event.delta() * WHEEL_LINE;
}

void View::__enterFrame(rt::Event&) {
    step();
}

// Works in a fixed order: the arrow speed is set before damping, and the release is detected
// before _pressLast is updated. A positive speed moves the content up, towards later games.
void View::step() {
    const int n = gameCount();
    // 1. Arrows.
    if (_scrollSpeedEnterFrame != 0)
        _speedY = _scrollSpeedEnterFrame;
    auto* up = _skin->getChildByName("btnUp");
    auto* down = _skin->getChildByName("btnDown");
    const bool few = n <= VISIBLE_BUTTONS_ON_SCREEN;
    if (up)
        up->setVisible(!few && _cont->y() < kContTop);
    // With 20 games the limit is floor(-1408 + 153.6) = -1255. The list comes to rest at -1333, so
    // the arrow goes out shortly before the end.
    if (down)
        down->setVisible(!few && _cont->y() > std::floor(-double(BTN_H) * (n - _btnH + 2) + 1.2 * BTN_H));
    // 2. Spinner: frames 1 to 19.
    if (++_loadingCircleFrm == _loadingCircleFrmTotal)
        _loadingCircleFrm = 1;
    for (const Row& row : _arrBtn) {
        auto* spinner = clipNamed(row.clip.get(), "loadingCircle");
        if (spinner && spinner->visible())
            spinner->gotoAndStop(_loadingCircleFrm);
    }
    // 3. Speed: follow the finger while pressed, coast afterwards, fling on release.
    if (_press) {
        const int y = int(pointerY());
        // Last position minus the new one: a finger moving up by 10 gives +10, and the content
        // goes up by 10 with it.
        _speedY = _mYLast - y;
        _mYLast = y;
        if (std::fabs(_speedY) > std::fabs(_speedYMax))
            _speedYMax = _speedY;
    } else {
        // Also damps the arrows, whose speed is set anew each frame: 36 becomes 32.4, and the list
        // moves 32.
        _speedY *= 0.9;
    }
    // The fling starts from the decaying peak, not from the last difference. A final drag frame of
    // 40 leaves a peak of 20 after halving, so the list leaves at 20; a finger held still before
    // release lets the peak fade away.
    if (!_press && _pressLast)
        _speedY = _speedYMax;
    _pressLast = _press;
    _speedYMax *= 0.5;
    // 4. A press that moves turns into a drag.
    if (_press && std::fabs(_speedY) > 3)
        _scrolling = true;
    // 5. Move, a row height at a time.
    if (std::fabs(_speedY) < 1)
        return;
    // A speed of 300 becomes two moves of 128 and one of 44. Each call of moveList() recycles at
    // most once per direction, so a large jump in one call could outrun the rows.
    const double a = std::fabs(_speedY);
    const int d = _speedY < 0 ? -1 : 1;
    const int whole = int(a / BTN_H);
    for (int i = 0; i < whole; ++i)
        moveList(d * BTN_H);
    moveList(int(d * (a - BTN_H * whole)));
}

// _shiftY follows the container but is folded back by two row heights at each recycle, so it stays
// around zero while the container's own position keeps growing with the distance scrolled.
void View::moveList(int m) {
    const int n = gameCount();
    _cont->setY(_cont->y() - m);
    _shiftY -= m;
    // Lower limit for lists that fit in the 11 rows. With 10 games _shiftY stops at -181 and the
    // container at -53. With 5 games the limit is 459, above the 256 checked below, so recycleUp()
    // puts the list back at the top.
    if (n <= _btnH && _shiftY < (VISIBLE_BUTTONS_ON_SCREEN - n) * BTN_H + BTN_BORDER_OFFSET) {
        _shiftY = (VISIBLE_BUTTONS_ON_SCREEN - n) * BTN_H + BTN_BORDER_OFFSET;
        _cont->setY((VISIBLE_BUTTONS_ON_SCREEN - n + 1) * BTN_H + BTN_BORDER_OFFSET);
    }
    if (_shiftY < -2 * BTN_H) {
        recycleDown();
        _shiftY += 2 * BTN_H;
    }
    if (_shiftY > 2 * BTN_H) {
        recycleUp();
        _shiftY -= 2 * BTN_H;
    }
}

void View::recycleDown() {
    const int n = gameCount();
    // The last game already has a row, so the list is held at its end: with 20 games the container
    // goes no lower than -1333. moveList() then adds 256 to the -512, leaving _shiftY at -256,
    // where the next move towards the end lands here again.
    if (_btnH + _glbTop >= n) {
        _shiftY = -4 * BTN_H;
        _cont->setY(std::max(_cont->y(), double(-BTN_H * (n - _btnH + 2) + BTN_BORDER_OFFSET)));
        return;
    }
    // The front row jumps down by 11 × 128 = 1408 to just behind the last one. From the top, the
    // two passes give it index 11 and then 12; with 12 games index 12 does not exist and drawRow()
    // hides that row.
    for (int i = 0; i < 2; ++i) {
        ++_glbTop;
        Row row = std::move(_arrBtn.front());
        _arrBtn.erase(_arrBtn.begin());
        row.clip->setY(row.clip->y() + _btnH * BTN_H);
        row.inx = _glbTop + _btnH - 1;
        drawRow(row);
        _arrBtn.push_back(std::move(row));
    }
}

void View::recycleUp() {
    // Already at the first game, so the container snaps back to its start position. moveList()
    // takes 256 off the 512 set here, so scrolling resumes from 256.
    if (_glbTop <= 0) {
        _cont->setY(kContTop);
        _shiftY = kShiftStart;
        return;
    }
    // The mirror of recycleDown(): the last row goes to the front and shows the new top index.
    // _glbTop starts at 0 and changes by two in both directions, so it does not pass below 0.
    for (int i = 0; i < 2; ++i) {
        --_glbTop;
        Row row = std::move(_arrBtn.back());
        _arrBtn.pop_back();
        row.clip->setY(row.clip->y() - _btnH * BTN_H);
        row.inx = _glbTop;
        drawRow(row);
        _arrBtn.insert(_arrBtn.begin(), std::move(row));
    }
}

} // namespace game::crosspromo
