#pragma once

#include "runtime/core/DisplayObject.h"
#include "runtime/render/cairo/CairoHandle.h"
#include "runtime/render/cairo/Renderer.h"

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace rt::sdl {

enum class WindowMode { Windowed, FullScreen };
enum class PointerShape { Arrow, Hand };
enum class PointerShown { Hidden, Shown };

/// How the window first opens.
struct WindowOptions {
    std::string title = "Sudsworth";
    /// The window's size in its own units; 0 chooses the stage's design size, made smaller to fit
    /// the display.
    int width = 0;
    int height = 0;
    /// The SVG file of the window's icon; none, or one that cannot be read, leaves SDL's own.
    std::optional<std::string> iconPath;
};

/// A resizable SDL window that shows a display list. Each `present` draws the list with the
/// Cairo renderer at the window's pixel size straight into the pixels of a streaming texture
/// (the stage filling the window exactly) and puts that on the screen.
///
/// Needs SDL's video subsystem started (see `WindowFrontEnd::open`).
class SdlWindow {
public:
    /// Opens the window; null, with a log line giving SDL's reason, when it cannot.
    static std::unique_ptr<SdlWindow> create(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::uint32_t id() const;
    /// The size in the window's own units, the ones its pointer events use.
    std::pair<int, int> size() const;
    /// The size in pixels of what is drawn (larger than `size` on a high-density display).
    std::pair<int, int> pixelSize() const;

    /// Draws `root` on white and shows it. False, with a log line, when drawing failed.
    bool present(const DisplayObject& root, render::Renderer& renderer);
    /// Like `present`, and gives the picture that was shown, as read back from the window's
    /// renderer (an RGB24 image surface of `pixelSize`); null when it could not be read.
    render::SurfacePtr presentAndCapture(const DisplayObject& root, render::Renderer& renderer);

    /// Full screen on the desktop's resolution, or back to the window. Nothing when already so.
    void setMode(WindowMode mode);
    WindowMode mode() const;

    /// Shows or hides the system pointer and picks its shape; SDL is called only on a change.
    void setPointer(PointerShown shown, PointerShape shape);
    /// The pointer as SDL has it now.
    bool pointerShown() const;
    bool showsHandPointer() const;

    SDL_Window* handle() const { return m_window; }

private:
    SdlWindow() = default;
    bool draw(const DisplayObject& root, render::Renderer& renderer);
    bool ensureTexture(int width, int height);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    SDL_Cursor* m_arrow = nullptr;
    SDL_Cursor* m_hand = nullptr;
    std::optional<PointerShown> m_shown;
    std::optional<PointerShape> m_shape;
};

} // namespace rt::sdl
