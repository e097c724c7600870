#pragma once

#include "runtime/io/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rt::io {

/// Why the last read failed.
enum class RecordProblem {
    None,
    Truncated, ///< fewer bytes are left than the record needs
    BadText,   ///< a string record's bytes are not valid UTF-8
};

/// Reads records from bytes it borrows: they must outlive the reader (a temporary cannot
/// be passed). Every read is bounds-checked; a read that fails returns none, reports why
/// in `problem()` and leaves the position where it was.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    explicit RecordReader(Bytes&&) = delete;

    /// The next string record (see `RecordWriter::writeString`).
    std::optional<std::string> readString();

    /// The next `count` raw bytes.
    std::optional<Bytes> readBytes(std::size_t count);

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_bytes.size() - m_position; }
    RecordProblem problem() const { return m_problem; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    RecordProblem m_problem = RecordProblem::None;
};

} // namespace rt::io
