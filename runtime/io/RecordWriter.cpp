/*
 * Appends records to one growing buffer, checking a string fully before its first byte is added.
 */
#include "runtime/io/RecordWriter.h"

#include "runtime/io/Utf8.h"

#include <utility>

namespace rt::io {

bool RecordWriter::writeString(std::string_view text) {
    if (text.size() > kMaxStringBytes || !isValidUtf8(text)) {
        return false;
    }
    m_bytes.reserve(m_bytes.size() + 2 + text.size());
    // A text of 258 bytes gets the prefix 0x01 0x02; the limit checked above keeps the size within
    // two bytes.
    m_bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    m_bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return true;
}

void RecordWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

Bytes RecordWriter::take() {
    return std::exchange(m_bytes, {});
}

} // namespace rt::io
