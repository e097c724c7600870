/*
 * Takes a single picture of the stage with a Renderer that lives for one call.
 */
#include "runtime/render/cairo/StageToBitmap.h"

#include "runtime/render/cairo/Renderer.h"

#include <algorithm>
#include <cmath>

namespace rt::render {

std::shared_ptr<BitmapData> stageToBitmap(const Stage& stage,
                                          const std::vector<const DisplayObject*>& excluded) {
    // A one-off picture: exact vectors, nothing kept.
    Renderer renderer(Caching::Off);
    RenderOptions options;
    options.background = 0xFFFFFFFF;
    options.excluded = excluded;
    // The size is rounded and kept at one pixel or more: 0.3 rounds to 0 and becomes 1.
    const int width = std::max(1, int(std::lround(stage.stageWidth())));
    const int height = std::max(1, int(std::lround(stage.stageHeight())));
    return renderer.renderToBitmap(stage, width, height, options);
}

} // namespace rt::render
