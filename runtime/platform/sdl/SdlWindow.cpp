/*
 * Opens an SDL window and shows a display list in it. `draw` has the Cairo renderer paint into the
 * locked pixels of a streaming texture and copies that texture to SDL's renderer; `present` and
 * `presentAndCapture` then put the result on the screen. The texture is kept from frame to frame
 * and replaced when the window's pixel size changes. The window, its renderer and the texture
 * depend on each other, so they are made in that order and destroyed in reverse.
 */
#include "runtime/platform/sdl/SdlWindow.h"

#include "runtime/core/Log.h"
#include "runtime/core/Stage.h"
#include "runtime/platform/sdl/WindowIcon.h"
#include "runtime/render/cairo/PixelOps.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt::sdl {

namespace {

/// Of the display's usable area, the most a new window takes.
constexpr double kLargestShare = 0.9;
// In window units. Both the floor of the default size and the limit below which the user cannot
// shrink the window.
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 192;

// SDL_GetError gives the latest error, so call this right after the failing call, before another
// SDL call can replace the text.
std::string sdlError(const char* what) {
    return std::string("[window] ") + what + ": " + SDL_GetError();
}

/// The design size, shrunk (keeping its proportions) to fit the display the window opens on.
std::pair<int, int> defaultSize() {
    int width = int(Stage::kDesignWidth);
    int height = int(Stage::kDesignHeight);
    SDL_Rect usable;
    // With no usable area to measure, the design size is taken unshrunk.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {width, height};
    // The tighter side decides, and 1.0 keeps the window from growing past the design size. Were
    // the design 800 x 600 and the usable area 1000 x 600, the candidates would be 1, 1.125 and
    // 0.9, so 0.9 wins and the window opens at 720 x 540.
    const double fit = std::min({1.0, kLargestShare * usable.w / width, kLargestShare * usable.h / height});
    // Each side has its own floor, so on a very small display the minimum wins over the
    // proportions.
    return {std::max(kMinimumWidth, int(std::lround(width * fit))),
            std::max(kMinimumHeight, int(std::lround(height * fit)))};
}

/// The icon as SDL wants it: straight (not premultiplied) alpha.
void setIcon(SDL_Window* window, const std::string& path) {
    const render::SurfacePtr icon = WindowIcon::draw(path);
    if (!icon)
        return;
    // The width serves for both sides because `WindowIcon::draw` makes a square picture.
    const int size = cairo_image_surface_get_width(icon.get());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::write(sdlError("no icon"));
        return;
    }
    const unsigned char* from = cairo_image_surface_get_data(icon.get());
    const int fromStride = cairo_image_surface_get_stride(icon.get());
    auto* to = static_cast<unsigned char*>(surface->pixels);
    // Cairo's stride and SDL's pitch may differ, so each row is found from its own side's row
    // length instead of copying the block whole.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, from + y * fromStride + x * 4, 4);
            // Half-transparent pure red is 0x80800000 in Cairo's premultiplied form and 0x80FF0000
            // in straight alpha. Left as it is, it would show too dark at the icon's soft edges.
            pixel = render::unpremultiply(pixel);
            std::memcpy(to + y * surface->pitch + x * 4, &pixel, 4);
        }
    }
    // SDL keeps its own copy of the icon, so the surface can be freed straight after.
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options) {
    auto [width, height] = defaultSize();
    // Both sides must be given: 800 x 0 falls back to the default size as a whole.
    if (options.width > 0 && options.height > 0) {
        width = options.width;
        height = options.height;
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Owned from the start, so an early return below lets the destructor free whatever was already
    // made.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
    if (!window->m_window) {
        Log::write(sdlError("cannot open the window"));
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->m_window, kMinimumWidth, kMinimumHeight);
    if (options.iconPath)
        setIcon(window->m_window, *options.iconPath);

    // Every pixel is drawn by Cairo already, so SDL's software renderer only copies the frame to
    // the window; it follows resizes and full screen on every display, virtual ones included
    // (Mesa's GL on Xvfb keeps its first drawable size). SDL_RENDER_DRIVER picks another.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Flags of 0 leave the choice to the hint. They also mark, for the retry below, that software
    // was not what was asked for.
    const Uint32 rendererFlags = chosen && *chosen ? 0 : SDL_RENDERER_SOFTWARE;
    window->m_renderer = SDL_CreateRenderer(window->m_window, -1, rendererFlags);
    if (!window->m_renderer && rendererFlags == 0)
        window->m_renderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
    // Reached with null when software itself failed, either as the first choice or as the fallback
    // for a chosen driver.
    if (!window->m_renderer) {
        Log::write(sdlError("cannot draw into the window"));
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(window->m_renderer, &info) == 0)
        Log::write(std::string("[window] ") + std::to_string(width) + " x " + std::to_string(height) +
                   ", drawn through SDL's " + info.name + " renderer");
    // A cursor that cannot be made stays null; `setPointer` then leaves the pointer's shape alone.
    window->m_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    window->m_hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    return window;
}

// The checks matter because `create` may give up halfway. Destroying a renderer also frees its
// textures, so the texture has to go first or it would be freed twice.
SdlWindow::~SdlWindow() {
    if (m_hand)
        SDL_FreeCursor(m_hand);
    if (m_arrow)
        SDL_FreeCursor(m_arrow);
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

std::uint32_t SdlWindow::id() const {
    return SDL_GetWindowID(m_window);
}

std::pair<int, int> SdlWindow::size() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return {width, height};
}

// If the renderer cannot tell its output size, the window's size stands in; the two differ only on
// a high-density display.
std::pair<int, int> SdlWindow::pixelSize() const {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
        SDL_GetWindowSize(m_window, &width, &height);
    return {width, height};
}

bool SdlWindow::ensureTexture(int width, int height) {
    if (m_texture && width == m_textureWidth && height == m_textureHeight)
        return true;
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    // On failure `m_texture` is null, so the next call tries again even if the size has not
    // changed.
    m_texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m_texture) {
        Log::write(sdlError("no picture of the window's size"));
        return false;
    }
    // The frame replaces what was in the back buffer, with no blending, which is why `draw` needs
    // no clear first.
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    m_textureWidth = width;
    m_textureHeight = height;
    return true;
}

// Leaves the frame in the back buffer without showing it, so that `presentAndCapture` can read it
// before it is presented.
bool SdlWindow::draw(const DisplayObject& root, render::Renderer& renderer) {
    const auto [width, height] = pixelSize();
    if (width <= 0 || height <= 0)
        return true; // nothing shows (minimised)
    if (!ensureTexture(width, height))
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    // Locked pixels are for writing only and need not hold the last frame, so the whole picture is
    // painted again, starting from the white background.
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) {
        Log::write(sdlError("cannot draw the frame"));
        return false;
    }
    // SDL's ARGB8888 and Cairo's ARGB32 are the same native-endian 32-bit words.
    render::SurfacePtr target(cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                                  CAIRO_FORMAT_ARGB32, width, height, pitch));
    // Cairo reports failure through the surface's status and not with a null pointer, for example
    // when it cannot accept the pitch.
    bool drawn = cairo_surface_status(target.get()) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        render::RenderOptions options;
        options.background = 0xFFFFFFFF;
        drawn = renderer.render(root, target.get(), options);
        cairo_surface_flush(target.get());
    }
    // The surface borrows the texture's pixels, which stop being valid at the unlock, so it must
    // be gone before that.
    target.reset();
    SDL_UnlockTexture(m_texture);
    // Tested only after the unlock, so that a failed frame does not leave the texture locked.
    if (!drawn) {
        Log::write("[window] the frame could not be drawn");
        return false;
    }
    if (SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr) != 0) {
        Log::write(sdlError("cannot show the frame"));
        return false;
    }
    return true;
}

// Presents even when drawing failed; the result tells only how the drawing went.
bool SdlWindow::present(const DisplayObject& root, render::Renderer& renderer) {
    const bool drawn = draw(root, renderer);
    SDL_RenderPresent(m_renderer);
    return drawn;
}

render::SurfacePtr SdlWindow::presentAndCapture(const DisplayObject& root, render::Renderer& renderer) {
    if (!draw(root, renderer)) {
        SDL_RenderPresent(m_renderer);
        return nullptr;
    }
    const auto [width, height] = pixelSize();
    render::SurfacePtr picture;
    // RGB24 has the same 32-bit layout as ARGB8888 with the top byte ignored, so the alpha read
    // back has no effect on the picture.
    if (width > 0 && height > 0)
        picture.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (picture && cairo_surface_status(picture.get()) == CAIRO_STATUS_SUCCESS) {
        // The pixels are about to be written behind Cairo's back: it wants a flush before and a
        // mark-dirty after, or it may go on using stale contents.
        cairo_surface_flush(picture.get());
        // Read before presenting: afterwards the back buffer's content is undefined.
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 cairo_image_surface_get_data(picture.get()),
                                 cairo_image_surface_get_stride(picture.get())) == 0) {
            cairo_surface_mark_dirty(picture.get());
        } else {
            Log::write(sdlError("cannot read the window's picture back"));
            picture.reset();
        }
    } else {
        picture.reset();
    }
    // Shown whether or not the picture could be read, so a failed capture still puts the frame on
    // the screen.
    SDL_RenderPresent(m_renderer);
    return picture;
}

// Asks SDL for the mode instead of remembering it, so a switch that failed is tried again on the
// next call.
void SdlWindow::setMode(WindowMode mode) {
    if (this->mode() == mode)
        return;
    if (SDL_SetWindowFullscreen(m_window,
                                mode == WindowMode::FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::write(
            sdlError(mode == WindowMode::FullScreen ? "cannot go full-screen" : "cannot leave full-screen"));
}

// SDL's desktop full-screen flag includes the plain full-screen bit, so this one test covers both
// kinds.
WindowMode SdlWindow::mode() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0 ? WindowMode::FullScreen
                                                                       : WindowMode::Windowed;
}

// `m_shown` and `m_shape` start empty and so differ from any value: the first call sets both.
void SdlWindow::setPointer(PointerShown shown, PointerShape shape) {
    if (m_shown != shown) {
        SDL_ShowCursor(shown == PointerShown::Shown ? SDL_ENABLE : SDL_DISABLE);
        m_shown = shown;
    }
    if (m_shape != shape) {
        SDL_Cursor* cursor = shape == PointerShape::Hand ? m_hand : m_arrow;
        if (cursor)
            SDL_SetCursor(cursor);
        m_shape = shape;
    }
}

bool SdlWindow::pointerShown() const {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

// Without a hand cursor the answer is false, even if the hand was the last shape asked for.
bool SdlWindow::showsHandPointer() const {
    return m_hand && SDL_GetCursor() == m_hand;
}

} // namespace rt::sdl
