#pragma once

#include "runtime/text/StyledText.h"

#include <string>

namespace rt::text {

/// The normalised HTML of a styled text, in the form classic text fields read back: one
/// <P ALIGN="..."> (or <LI> for a bulleted paragraph) per paragraph, wrapped in <TEXTFORMAT> when
/// it has leading, margins or an indent; <FONT FACE SIZE COLOR LETTERSPACING> around each stretch
/// of one font; <A HREF TARGET>, <B>, <I> and <U> inside. Every format is written out in full, so
/// reading the result back gives the same text and formats. Text and attribute values are escaped.
std::string writeHtml(const StyledText& text);

} // namespace rt::text
