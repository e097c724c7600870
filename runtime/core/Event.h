#pragma once

#include "runtime/core/Geometry.h"

#include <string>

namespace rt {

class EventDispatcher;
class DisplayObject;
class InteractiveObject;

enum class EventPhase { None, Capturing, AtTarget, Bubbling };

/// An event travelling through the display list or sent by a dispatcher.
class Event {
public:
    // Display list and frame cycle.
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    // Application and loading.
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* SELECT = "select";
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* NETWORK_CHANGE = "networkChange";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : m_type(std::move(type)), m_bubbles(bubbles), m_cancelable(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }
    EventPhase eventPhase() const { return m_phase; }

    /// The object the event was sent to, valid while it is dispatched.
    EventDispatcher* target() const { return m_target; }
    /// The object whose listener is running now.
    EventDispatcher* currentTarget() const { return m_currentTarget; }
    /// `target()` as a display object, or null.
    DisplayObject* targetObject() const;
    DisplayObject* currentTargetObject() const;

    /// Lets the current node's other listeners run, then stops.
    void stopPropagation() { m_stopped = true; }
    /// Stops at once, even the current node's other listeners.
    void stopImmediatePropagation() { m_stopped = m_stoppedImmediately = true; }
    /// Cancels the default action of a cancelable event; nothing else.
    void preventDefault() {
        if (m_cancelable)
            m_defaultPrevented = true;
    }
    bool isDefaultPrevented() const { return m_defaultPrevented; }

private:
    friend class EventDispatcher;
    friend class FrameBroadcast;

    std::string m_type;
    bool m_bubbles = false;
    bool m_cancelable = false;
    EventPhase m_phase = EventPhase::None;
    EventDispatcher* m_target = nullptr;
    EventDispatcher* m_currentTarget = nullptr;
    bool m_stopped = false;
    bool m_stoppedImmediately = false;
    bool m_defaultPrevented = false;
};

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";
    /// The wheel turned over the target; `delta` lines, positive away from the player (up).
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    MouseEvent(std::string type, bool bubbles, Point stagePoint, bool buttonDown, int delta = 0)
        : Event(std::move(type), bubbles, false), m_stage(stagePoint), m_buttonDown(buttonDown),
          m_delta(delta) {}

    double stageX() const { return m_stage.x; }
    double stageY() const { return m_stage.y; }
    Point stagePoint() const { return m_stage; }
    /// The pointer in the coordinates of the current target.
    double localX() const;
    double localY() const;
    bool buttonDown() const { return m_buttonDown; }
    /// Lines the wheel turned (MOUSE_WHEEL only): positive up, negative down.
    int delta() const { return m_delta; }
    /// For over and out: the object the pointer came from or goes to, if any.
    InteractiveObject* relatedObject() const { return m_related; }
    void setRelatedObject(InteractiveObject* related) { m_related = related; }

private:
    Point m_stage;
    bool m_buttonDown = false;
    int m_delta = 0;
    InteractiveObject* m_related = nullptr;
};

/// The few keys a phone has, plus everything else.
enum class Key { Back, Menu, Search, Other };

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyboardEvent(std::string type, Key key, unsigned keyCode = 0)
        : Event(std::move(type), true, true), m_key(key), m_keyCode(keyCode) {}
    Key key() const { return m_key; }
    unsigned keyCode() const { return m_keyCode; }

private:
    Key m_key;
    unsigned m_keyCode;
};

class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    using Event::Event;
};

/// An error reported as an event (loading, network, extensions).
class ErrorEvent : public Event {
public:
    static constexpr const char* ERROR = "error";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    ErrorEvent(std::string type, std::string text, int errorId = 0)
        : Event(std::move(type)), m_text(std::move(text)), m_errorId(errorId) {}
    const std::string& text() const { return m_text; }
    int errorId() const { return m_errorId; }

private:
    std::string m_text;
    int m_errorId;
};

} // namespace rt
