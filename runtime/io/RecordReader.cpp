/*
 * Walks through borrowed bytes with one position that moves only after a read has succeeded, so a
 * failed read can be tried again in another way.
 */
#include "runtime/io/RecordReader.h"

#include "runtime/io/Utf8.h"

namespace rt::io {

std::optional<std::string> RecordReader::readString() {
    if (remaining() < 2) {
        m_problem = RecordProblem::Truncated;
        return std::nullopt;
    }
    // The high byte comes first: 0x01 0x02 gives 1 * 256 + 2 = 258.
    const std::size_t length = (std::size_t(m_bytes[m_position]) << 8) | std::size_t(m_bytes[m_position + 1]);
    // The test above guarantees two bytes, so this unsigned subtraction cannot wrap round to a
    // huge value.
    if (remaining() - 2 < length) {
        m_problem = RecordProblem::Truncated;
        return std::nullopt;
    }
    const auto* start = reinterpret_cast<const char*>(m_bytes.data() + m_position + 2);
    std::string text(start, length);
    if (!isValidUtf8(text)) {
        m_problem = RecordProblem::BadText;
        return std::nullopt;
    }
    m_position += 2 + length;
    m_problem = RecordProblem::None;
    return text;
}

std::optional<Bytes> RecordReader::readBytes(std::size_t count) {
    if (remaining() < count) {
        m_problem = RecordProblem::Truncated;
        return std::nullopt;
    }
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position);
    Bytes out(first, first + static_cast<std::ptrdiff_t>(count));
    m_position += count;
    m_problem = RecordProblem::None;
    return out;
}

} // namespace rt::io
