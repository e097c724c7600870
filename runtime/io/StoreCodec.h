#pragma once

#include "runtime/io/Bytes.h"
#include "runtime/io/StoreContents.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rt::io {

/// The outcome of decoding a store file: the contents, or what is wrong with the file.
struct StoreDecode {
    std::optional<StoreContents> contents;
    std::string problem;
};

/// The on-disk form of a store: a JSON object {"format": 1, "values": {key: value, ...}}
/// where a value is a JSON number, string, boolean or array of values.
class StoreCodec {
public:
    static constexpr int kFormat = 1;

    /// The file bytes for `contents`. Texts must be valid UTF-8 and numbers finite (`Store` checks).
    static Bytes encode(const StoreContents& contents);

    /// The contents of a store file, or a short description of why it is not one: not JSON,
    /// another shape, another format number, a value of another type, nesting deeper than
    /// `StoreValue::kMaxDepth`, a number out of range.
    static StoreDecode decode(std::span<const std::uint8_t> bytes);
};

} // namespace rt::io
