#pragma once

#include "runtime/core/DisplayObject.h"

#include <functional>
#include <string>

namespace game {

/// The one way game code writes into a text field drawn in the editor ("txtGold").
///
/// The runtime's text fields live in another module; the start-up code installs the writer
/// that knows them. Until a writer is installed no object counts as a text field.
class TextSetter {
public:
    /// Sets the text of `field` and says true, or says false when `field` is not a text field.
    using Writer = std::function<bool(rt::DisplayObject& field, const std::string& text)>;

    /// Makes `writer` the way texts are set (an empty writer removes it).
    static void install(Writer writer);

    /// Sets the text of `field` when it is a text field; false when it is not, or when no
    /// writer is installed.
    static bool setText(rt::DisplayObject& field, const std::string& text);
};

} // namespace game
