#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace rt::pictures {

/// The test `(pixel & mask) OP (thresholdValue & mask)`, on unsigned 32-bit values.
enum class ThresholdOperation { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };

/// "<", "<=", ">", ">=", "==" or "!="; nullopt for anything else.
std::optional<ThresholdOperation> parseThresholdOperation(std::string_view text);

/// What happens to a destination pixel whose source pixel fails the test.
enum class ThresholdMiss { KeepDestination, CopySource };

/// Tests every pixel of `sourceRect` of `source` and writes `color` at the matching spot from
/// `destPoint` of `dest` (which may be `source`) where the test passes. Where it fails the
/// destination keeps its pixel or receives the source pixel, as `miss` says. An opaque `dest` keeps
/// alpha 255. Returns how many pixels passed.
std::int64_t threshold(BitmapData& dest, const BitmapData& source, const Rectangle& sourceRect,
                       Point destPoint, ThresholdOperation operation, std::uint32_t thresholdValue,
                       std::uint32_t color = 0, std::uint32_t mask = 0xFFFFFFFF,
                       ThresholdMiss miss = ThresholdMiss::KeepDestination);

} // namespace rt::pictures
