#pragma once

#include "runtime/core/BitmapData.h"
#include "runtime/core/Stage.h"

#include <memory>
#include <vector>

namespace rt::render {

/// The stage drawn at its own size (1280 × 768) on white, as an opaque picture (the finale's
/// photo). Objects in `excluded` are left out with their children; hiding by visibility works too.
std::shared_ptr<BitmapData> stageToBitmap(const Stage& stage,
                                          const std::vector<const DisplayObject*>& excluded = {});

} // namespace rt::render
