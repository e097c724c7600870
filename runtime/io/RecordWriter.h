#pragma once

#include "runtime/io/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rt::io {

/// Builds the bytes of a record file. A string record is a 2-byte big-endian byte count
/// followed by that many bytes of UTF-8 text, so it holds at most 65,535 bytes.
class RecordWriter {
public:
    static constexpr std::size_t kMaxStringBytes = 65535;

    /// Appends a string record. False, with nothing appended, when `text` is longer than
    /// `kMaxStringBytes` or is not valid UTF-8.
    [[nodiscard]] bool writeString(std::string_view text);

    /// Appends raw bytes.
    void writeBytes(std::span<const std::uint8_t> bytes);

    /// What has been written so far.
    const Bytes& bytes() const { return m_bytes; }

    /// Hands over the bytes and starts empty again.
    Bytes take();

private:
    Bytes m_bytes;
};

} // namespace rt::io
