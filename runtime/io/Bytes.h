#pragma once

#include <cstdint>
#include <vector>

namespace rt::io {

/// Raw file contents.
using Bytes = std::vector<std::uint8_t>;

} // namespace rt::io
