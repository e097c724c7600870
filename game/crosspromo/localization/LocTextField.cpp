/*
 * Applies a requested size and weight to the runtime field, clamping only the drawn size, so reads
 * return the request.
 */
#include "game/crosspromo/localization/LocTextField.h"

#include <algorithm>

namespace game::crosspromo {

void LocTextField::setTextFormat(const LocTextFormat& format) {
    m_format = format;
    rt::TextFormat drawn;
    drawn.size = std::max(format.size, SMALLEST_SIZE);
    drawn.bold = format.bold;
    m_field->setDefaultTextFormat(drawn);
    m_field->setTextFormat(drawn);
}

} // namespace game::crosspromo
