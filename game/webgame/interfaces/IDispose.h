#pragma once

namespace game {

/// An object that attaches listeners, timers or registrations and releases them all in
/// `dispose`. Owners keep such objects in lists and dispose of them together.
class IDispose {
public:
    virtual ~IDispose() = default;
    /// Releases what the object holds; harmless when called again.
    virtual void dispose() = 0;
};

} // namespace game
