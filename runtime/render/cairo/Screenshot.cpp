/*
 * Renders a tree to a PNG file, with a wrapper that keeps one Renderer alive between shots so that
 * its caches carry over.
 */
#include "runtime/render/cairo/Screenshot.h"

#include "runtime/core/Log.h"
#include "runtime/render/cairo/PixelOps.h"
#include "runtime/render/cairo/Renderer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace rt::render {

bool writeStagePng(Renderer& renderer, const DisplayObject& root, const std::string& path) {
    SurfacePtr surface = createImageSurface(kScreenshotWidth, kScreenshotHeight);
    if (!surface)
        return false;
    RenderOptions options;
    options.background = 0xFFFFFFFF;
    if (!renderer.render(root, surface.get(), options))
        return false;
    // Lies in the same directory as the target, so the rename need not cross directories: shot.png
    // is first written as shot.png.part.
    const std::string temporary = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), temporary.c_str());
    std::error_code ec;
    if (status != CAIRO_STATUS_SUCCESS) {
        // The overload taking an error code keeps a failed removal from throwing, and the Cairo
        // status is still the one logged.
        std::filesystem::remove(temporary, ec);
        Log::write("[render] could not write screenshot " + path + ": " + cairo_status_to_string(status));
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        Log::write("[render] could not write screenshot " + path + ": " + ec.message());
        return false;
    }
    return true;
}

std::function<bool(Runtime&, const std::string&)> screenshotWriter() {
    // Held by shared_ptr because std::function needs a copyable callable and a Renderer cannot be
    // copied.
    auto renderer = std::make_shared<Renderer>();
    return [renderer](Runtime& runtime, const std::string& path) {
        return writeStagePng(*renderer, runtime.stage(), path);
    };
}

} // namespace rt::render
