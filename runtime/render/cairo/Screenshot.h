#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/core/Runtime.h"

#include <functional>
#include <string>

namespace rt::render {

class Renderer;

/// The picture size of screenshots: the stage's design size.
inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 768;

/// Draws `root` (normally the stage) at 1280 × 768 on white with `renderer` and writes it as a PNG
/// to `path` (through a temporary file renamed over it, so a failed write leaves no broken file).
/// False, with a log line, when it could not be written.
bool writeStagePng(Renderer& renderer, const DisplayObject& root, const std::string& path);

/// A screenshot writer for `HeadlessDriver::setScreenshotWriter`: draws the runtime's stage
/// with a renderer of its own (kept between shots) and writes the PNG.
std::function<bool(Runtime&, const std::string& path)> screenshotWriter();

} // namespace rt::render
