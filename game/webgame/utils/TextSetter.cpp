/*
 * Keeps one writer function for the whole program and forwards each text to it, reporting false
 * while none is installed.
 */
#include "game/webgame/utils/TextSetter.h"

namespace game {

namespace {

TextSetter::Writer& writer() {
    static TextSetter::Writer w;
    return w;
}

} // namespace

void TextSetter::install(Writer w) {
    writer() = std::move(w);
}

bool TextSetter::setText(rt::DisplayObject& field, const std::string& text) {
    const Writer& w = writer();
    return w ? w(field, text) : false;
}

} // namespace game
