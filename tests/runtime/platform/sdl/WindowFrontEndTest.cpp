// The window front end on a real X server: an Xvfb of the test's own. Input goes through SDL's
// real event queue (the script's commands and events pushed here alike), and pictures are read
// back from the X server itself.

#include "runtime/platform/sdl/WindowFrontEnd.h"

#include "runtime/platform/headless/HeadlessDriver.h"
#include "runtime/render/cairo/Screenshot.h"
#include "tests/runtime/platform/sdl/XvfbServer.h"
#include "tests/support/RuntimeFixture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace rt::sdl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::XvfbServer;

constexpr std::uint32_t kCoral = 0xFF6B6B, kMint = 0x1DD3B0, kLavender = 0xA77BF3, kSun = 0xFFD23F;
constexpr std::uint32_t kGrass = 0x8BD46E, kPlum = 0x2E2545;

/// The colour of a pixel of an RGB24 or ARGB32 image surface, without alpha.
std::uint32_t rgbAt(cairo_surface_t* image, int x, int y) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel,
                cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4, 4);
    // An RGB24 surface leaves the top byte undefined and an ARGB32 one keeps alpha there, so
    // without the mask equal colours could compare unequal.
    return pixel & 0xFFFFFF;
}

/// How two pictures of the same size differ.
struct Difference {
    int largest = 0;        ///< the largest difference of one channel
    long pixelsOverTwo = 0; ///< pixels where a channel differs by more than 2
};

// The size is taken from `a` alone, so `b` must be at least as large or the reads run past its
// data; the picture test asserts the size of `b` before it calls this.
Difference compare(cairo_surface_t* a, cairo_surface_t* b) {
    Difference d;
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            // The worst channel decides for the whole pixel, which counts once at most. For
            // 0xFF6B6B against 0xFD6B70 the channels differ by 5, 0 and 2, so `most` is 5 and the
            // pixel is over two.
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            d.largest = std::max(d.largest, most);
            d.pixelsOverTwo += most > 2 ? 1 : 0;
        }
    }
    return d;
}

render::SurfacePtr loadPng(const std::string& path) {
    render::SurfacePtr image(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return image;
}

/// A stage of the kind the game has: four coloured quarters, a green button named "play" with
/// round antialiased art and a half-transparent badge, and a square that steps right each frame.
struct Scene {
    std::shared_ptr<Sprite> button;
    std::shared_ptr<Sprite> mover;
    std::vector<Point> clicks;

    explicit Scene(Stage& stage) {
        auto root = std::make_shared<MovieClip>();
        root->setName("root");
        auto background = std::make_shared<Shape>();
        const std::uint32_t quarters[] = {kCoral, kMint, kLavender, kSun};
        // `i % 2` is the column and `i / 2` the row: i = 2 gives the rectangle at (0, 384), the
        // lower left quarter.
        for (int i = 0; i < 4; ++i) {
            background->graphics().beginFill(quarters[i]);
            background->graphics().drawRect((i % 2) * 640, (i / 2) * 384, 640, 384);
            background->graphics().endFill();
        }
        root->addChild(background);

        button = std::make_shared<Sprite>();
        button->setName("play");
        button->graphics().lineStyle(6, kPlum);
        button->graphics().beginFill(kGrass);
        button->graphics().drawRect(0, 0, 200, 168);
        button->graphics().endFill();
        button->graphics().beginFill(0xFFFFFF, 0.5);
        button->graphics().drawCircle(100, 84, 50);
        button->graphics().endFill();
        // With a 200 × 168 body this puts the centre at (540 + 100, 300 + 84) = (640, 384), the
        // middle of the stage, where a click by name is expected to land. The body ends at x 740
        // and y 468, and the corner probes of the click test depend on that.
        button->setPosition(540, 300);
        button->setButtonMode(true);
        // The listener writes through `this`, so a Scene must stay at its address and be alive
        // whenever its button can be clicked.
        button->addEventListener(MouseEvent::CLICK, [this](Event& e) {
            clicks.push_back(static_cast<MouseEvent&>(e).stagePoint());
        });
        root->addChild(button);

        mover = std::make_shared<Sprite>();
        mover->setName("mover");
        mover->graphics().beginFill(kPlum);
        mover->graphics().drawCircle(20, 20, 20);
        mover->graphics().endFill();
        mover->setPosition(100, 600);
        // A raw pointer, as a shared one held by the sprite's own listener would keep the sprite
        // alive for ever. After 8 frames x is 100 + 8 * 9 = 172, which puts the circle's centre at
        // 192.
        mover->addEventListener(Event::ENTER_FRAME, [m = mover.get()](Event&) { m->setX(m->x() + 9); });
        root->addChild(mover);
        stage.addChild(root);
    }
};

headless::Script scriptOf(const std::string& text) {
    std::string error;
    auto script = headless::Script::parse(text, error);
    // A non-fatal check, because the ASSERT macros cannot stand in a function that returns a
    // value. After a parse error the test is marked failed and goes on with an empty script.
    EXPECT_TRUE(script) << error;
    return script ? std::move(*script) : headless::Script{};
}

class WindowFrontEndTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<XvfbServer> s_server;
    static inline std::string s_why;

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<rt::testing::LogCapture> log;
    std::unique_ptr<WindowFrontEnd> front;
    Display* x = nullptr;
    std::filesystem::path dir;

    // Points this process's environment at the new server. SDL reads these variables when its
    // video starts, so they must be in place before a window is opened. Without a server the
    // environment is left alone and SetUp skips the tests.
    static void SetUpTestSuite() {
        s_server = XvfbServer::start(1280, 800, s_why);
        if (!s_server)
            return;
        setenv("DISPLAY", s_server->display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        // A skip here leaves the test's body out, but TearDown still runs, which is why it checks
        // `x` before closing it.
        if (!s_server)
            GTEST_SKIP() << "no X server for the window tests: " << s_why;
        log = std::make_unique<rt::testing::LogCapture>();
        runtime = std::make_unique<Runtime>();
        // A second connection, apart from SDL's own, so that the tests read the server's state and
        // not SDL's idea of it.
        x = XOpenDisplay(s_server->display().c_str());
        ASSERT_NE(x, nullptr);
        // The server's own pointer starts in the middle of the screen, on the scene's button: out
        // of the way, so only the test's input moves the stage's pointer.
        XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 2, 2);
        XSync(x, False);
        dir = std::filesystem::temp_directory_path() /
              ("sudsworth-window-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        front.reset();
        runtime.reset();
        if (x)
            XCloseDisplay(x);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Stage& stage() { return runtime->stage(); }

    // Opens `front` on the current `runtime`, so a test that replaces the runtime has to open
    // again. Failure throws, since the other helpers dereference `front` unchecked; GoogleTest
    // reports the exception as the test's failure.
    WindowFrontEnd& open(int width = 1280, int height = 768) {
        front = WindowFrontEnd::open(
            *runtime,
            {.title = "Sudsworth", .width = width, .height = height, .iconPath = SUDSWORTH_ICON_PATH});
        EXPECT_TRUE(front) << (log->lines().empty() ? "" : log->lines().back());
        if (!front)
            throw std::runtime_error("no window");
        return *front;
    }
    int run(const std::string& script) { return front->run(scriptOf(script)); }

    ::Window xWindow() {
        SDL_SysWMinfo info;
        // SDL reads the version to know which layout of the struct the caller was compiled with,
        // so it is filled in before the call.
        SDL_VERSION(&info.version);
        EXPECT_EQ(SDL_GetWindowWMInfo(front->window().handle(), &info), SDL_TRUE) << SDL_GetError();
        return info.info.x11.window;
    }

    /// What the X server shows in the window now, as an RGB24 picture.
    render::SurfacePtr grab() {
        const auto [width, height] = front->window().size();
        // XGetImage fails with an X error unless the window is mapped and the rectangle lies
        // wholly on the screen. The 1280 × 800 screen has room for the largest window opened here,
        // 1280 × 768.
        XImage* image = XGetImage(x, xWindow(), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr);
        if (!image)
            return nullptr;
        render::SurfacePtr picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        unsigned char* data = cairo_image_surface_get_data(picture.get());
        const int stride = cairo_image_surface_get_stride(picture.get());
        for (int y = 0; y < height; ++y) {
            for (int col = 0; col < width; ++col) {
                // XGetPixel deals with the image's byte order and row padding. On the 24-bit
                // screen the value is already 0xRRGGBB, so it goes into the RGB24 surface as it
                // is.
                const auto pixel = std::uint32_t(XGetPixel(image, col, y));
                std::memcpy(data + y * stride + col * 4, &pixel, 4);
            }
        }
        cairo_surface_mark_dirty(picture.get());
        XDestroyImage(image);
        return picture;
    }

    // SDL_PushEvent copies the event into the queue and returns 1; 0 means that an event filter
    // dropped it. Nothing handles the event until the front end pumps or runs.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // The coordinates are window pixels, not stage units, and `x` hides the fixture's display of
    // the same name.
    void pushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = front->window().id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void pushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = front->window().id();
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = front->window().id();
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        push(e);
    }
};

// Runs at the stage's own size, at 640 × 480, which scales by 0.5 across and 0.625 down, and at
// 1000 × 700, where stage points seldom fall on whole pixels.
TEST_F(WindowFrontEndTest, AClickReachesTheButtonAtAnyWindowSize) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1280, 768}, Case{640, 480}, Case{1000, 700}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        Scene scene(stage());
        front.reset();
        open(c.width, c.height);
        ASSERT_EQ(front->window().size(), std::make_pair(c.width, c.height));

        // The script clicks the button by name, then a point beside it.
        ASSERT_EQ(run("frames 2\nclick play\nframes 1\nclick 400 300\nframes 1\n"), 0);
        // The point (400, 300) lies left of the button, which starts at x 540, so the script's two
        // clicks leave one entry. The tolerance of 2 is one pixel's width in stage units at 640 ×
        // 480.
        ASSERT_EQ(scene.clicks.size(), 1u);
        EXPECT_NEAR(scene.clicks[0].x, 640, 2);
        EXPECT_NEAR(scene.clicks[0].y, 384, 2);

        // A press and release at window pixels, mapped to the stage by the window alone: the
        // button's lower right corner, inside by a few stage units, is (736, 465) on the stage.
        const int px = int(std::floor(736.0 * c.width / 1280)), py = int(std::floor(465.0 * c.height / 768));
        pushButton(SDL_MOUSEBUTTONDOWN, px, py);
        pushButton(SDL_MOUSEBUTTONUP, px, py);
        front->pumpEvents();
        ASSERT_EQ(scene.clicks.size(), 2u);
        EXPECT_NEAR(scene.clicks[1].x, 736, 1280.0 / c.width);
        EXPECT_NEAR(scene.clicks[1].y, 465, 768.0 / c.height);
        // Just outside it, nothing.
        const int ox = int(std::ceil(746.0 * c.width / 1280));
        pushButton(SDL_MOUSEBUTTONDOWN, ox, py);
        pushButton(SDL_MOUSEBUTTONUP, ox, py);
        front->pumpEvents();
        EXPECT_EQ(scene.clicks.size(), 2u);
    }
}

TEST_F(WindowFrontEndTest, FocusChangesReachTheApplicationAsDeactivateAndActivate) {
    std::vector<std::string> notices;
    for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE})
        runtime->application().addEventListener(type,
                                                [&notices, type](Event&) { notices.emplace_back(type); });
    Scene scene(stage());
    open();
    ASSERT_EQ(run("frames 1\ndeactivate\nframes 1\nactivate\nframes 1\n"), 0);
    EXPECT_THAT(notices, ElementsAre("deactivate", "activate"));
    EXPECT_TRUE(runtime->application().isActive());

    // And the X server's own focus, taken from the window and given back. SDL holds a focus
    // change back for a moment before it reports it, hence the ten frames.
    notices.clear();
    const auto focus = [&](::Window to) {
        XSetInputFocus(x, to, RevertToNone, CurrentTime);
        XSync(x, False);
        return run("frames 10\n");
    };
    // The application is active already, so this adds no notice; it makes sure that the window has
    // a focus to lose. None then leaves the server without a focus window.
    ASSERT_EQ(focus(xWindow()), 0);
    ASSERT_EQ(focus(None), 0);
    EXPECT_FALSE(runtime->application().isActive());
    ASSERT_EQ(focus(xWindow()), 0);
    EXPECT_THAT(notices, ElementsAre("deactivate", "activate"));
}

TEST_F(WindowFrontEndTest, TheWindowShowsTheHeadlessPictureOfTheSameFrame) {
    // Six frames and a move in two steps make the 8 frames checked below. The pointer ends over
    // the button in both runs.
    const std::string script = "frames 6\nmove 700 420 2\nscreenshot same.png\n";
    // Headless first, on the virtual clock.
    {
        Scene scene(stage());
        headless::HeadlessDriver driver(*runtime);
        driver.setScreenshotDir((dir / "headless").string());
        std::filesystem::create_directories(dir / "headless");
        driver.setScreenshotWriter(render::screenshotWriter());
        ASSERT_EQ(driver.run(scriptOf(script)), 0);
    }
    // The old stage still holds the first scene and has its frames behind it; both runs must start
    // from nothing to reach the same frame.
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    Scene scene(stage());
    open(1280, 768);
    front->setScreenshotDir((dir / "window").string());
    std::filesystem::create_directories(dir / "window");
    ASSERT_EQ(run(script), 0);
    EXPECT_EQ(runtime->frameCount(), 8u);

    // Three pictures of one frame: the headless driver's, the front end's own screenshot and the X
    // server's. Comparing the last two separately tells a wrong screenshot from a wrong display.
    const render::SurfacePtr headless = loadPng((dir / "headless" / "same.png").string());
    const render::SurfacePtr readBack = loadPng((dir / "window" / "same.png").string());
    const render::SurfacePtr onScreen = grab();
    ASSERT_TRUE(headless && readBack && onScreen);
    for (cairo_surface_t* picture : {readBack.get(), onScreen.get()}) {
        ASSERT_EQ(cairo_image_surface_get_width(picture), 1280);
        ASSERT_EQ(cairo_image_surface_get_height(picture), 768);
        const Difference d = compare(headless.get(), picture);
        EXPECT_LE(d.largest, 16) << "at most a slightly different antialiased edge";
        EXPECT_LE(d.pixelsOverTwo, 1280 * 768 / 1000) << "nearly every pixel the same";
    }
    // Not two blank pictures: the quarters, the button, and the mover after its eight steps.
    EXPECT_EQ(rgbAt(onScreen.get(), 20, 20), kCoral);
    EXPECT_EQ(rgbAt(onScreen.get(), 1260, 748), kSun);
    // This point is 20 units into the button, inside the outline and outside the half-transparent
    // circle, so the plain fill shows.
    EXPECT_EQ(rgbAt(onScreen.get(), 560, 320), kGrass);
    EXPECT_EQ(rgbAt(onScreen.get(), 100 + 8 * 9 + 20, 620), kPlum);
    EXPECT_EQ(rgbAt(headless.get(), 100 + 8 * 9 + 20, 620), kPlum);
}

TEST_F(WindowFrontEndTest, TheStageFillsTheWindowExactly) {
    Scene scene(stage());
    // The stage is stretched by 0.5 across and 0.625 down. The seams then fall exactly between
    // pixels 319 and 320 and between 239 and 240, so no blended pixel disturbs the exact
    // comparison.
    open(640, 480); // proportions other than the stage's
    ASSERT_EQ(run("frames 1\n"), 0);
    const render::SurfacePtr shown = grab();
    ASSERT_TRUE(shown);
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // The corners, and both sides of the seams between the quarters (stage x 640 and y 384).
    for (const Probe p :
         {Probe{0, 0, kCoral}, Probe{639, 0, kMint}, Probe{0, 479, kLavender}, Probe{639, 479, kSun},
          Probe{319, 50, kCoral}, Probe{320, 50, kMint}, Probe{50, 239, kCoral}, Probe{50, 240, kLavender}})
        EXPECT_EQ(rgbAt(shown.get(), p.x, p.y), p.colour) << p.x << ", " << p.y;
}

TEST_F(WindowFrontEndTest, TheWindowIsTitledSudsworthWithTheIconAndResizable) {
    open();
    char* name = nullptr;
    ASSERT_NE(XFetchName(x, xWindow(), &name), 0);
    EXPECT_STREQ(name, "Sudsworth");
    XFree(name);

    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(x, "_NET_WM_ICON", False);
    // Offset 0 and length 2 ask for the first two values, which in this property are the width and
    // height of the first image; its pixels follow.
    ASSERT_EQ(XGetWindowProperty(x, xWindow(), icon, 0, 2, False, XA_CARDINAL, &type, &format, &items, &after,
                                 &data),
              Success);
    ASSERT_EQ(items, 2u) << "the window has an icon";
    // Xlib hands out 32-bit property values as an array of long, which takes 8 bytes an item on
    // 64-bit Linux, hence the pointer type.
    const auto* size = reinterpret_cast<const unsigned long*>(data);
    EXPECT_EQ(size[0], 128u);
    EXPECT_EQ(size[1], 128u);
    XFree(data);
    EXPECT_NE(SDL_GetWindowFlags(front->window().handle()) & SDL_WINDOW_RESIZABLE, 0u);
}

TEST_F(WindowFrontEndTest, FullScreenFollowsTheStageAndTheToggleKeys) {
    std::vector<std::string> keys;
    runtime->application().addEventListener(KeyboardEvent::KEY_DOWN,
                                            [&keys](Event&) { keys.emplace_back("key"); });
    Scene scene(stage());
    open();
    stage().setDisplayState(StageDisplayState::FullScreenInteractive);
    ASSERT_EQ(run("frames 1\n"), 0);
    EXPECT_EQ(front->window().mode(), WindowMode::FullScreen);
    stage().setDisplayState(StageDisplayState::Normal);
    ASSERT_EQ(run("frames 1\n"), 0);
    EXPECT_EQ(front->window().mode(), WindowMode::Windowed);

    // The other direction: the window takes the key while pumping events and writes the new state
    // back to the stage, with no frame needed.
    pushKey(SDLK_F11);
    front->pumpEvents();
    EXPECT_EQ(front->window().mode(), WindowMode::FullScreen);
    EXPECT_EQ(stage().displayState(), StageDisplayState::FullScreenInteractive);
    pushKey(SDLK_RETURN, KMOD_LALT);
    front->pumpEvents();
    EXPECT_EQ(front->window().mode(), WindowMode::Windowed);
    EXPECT_EQ(stage().displayState(), StageDisplayState::Normal);
    EXPECT_TRUE(keys.empty()) << "the toggles are the window's, not the game's";
}

TEST_F(WindowFrontEndTest, ThePointerIsHiddenShownAndAHandOverButtons) {
    Scene scene(stage());
    open();
    ASSERT_EQ(run("move 100 100\n"), 0);
    EXPECT_TRUE(front->window().pointerShown());
    EXPECT_FALSE(front->window().showsHandPointer());
    ASSERT_EQ(run("move play\n"), 0);
    EXPECT_TRUE(front->window().showsHandPointer());
    stage().setPointerVisible(false);
    ASSERT_EQ(run("frames 1\n"), 0);
    EXPECT_FALSE(front->window().pointerShown());
    stage().setPointerVisible(true);
    ASSERT_EQ(run("move 100 100\n"), 0);
    EXPECT_TRUE(front->window().pointerShown());
    EXPECT_FALSE(front->window().showsHandPointer());
}

TEST_F(WindowFrontEndTest, AHeldToolIsDrawnOnEveryPointerMoveNotAtTheNextFrame) {
    // Two ways to carry a tool: the engine's own drag, started by a press, or a listener that
    // copies the pointer's position to a sprite while the pointer itself is hidden.
    enum class Follow { Dragged, HandItem };
    for (const Follow follow : {Follow::Dragged, Follow::HandItem}) {
        SCOPED_TRACE(follow == Follow::Dragged ? "dragged" : "a hand item following the pointer");
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        Scene scene(stage());
        auto tool = std::make_shared<Sprite>();
        tool->graphics().beginFill(kPlum);
        tool->graphics().drawRect(-30, -30, 60, 60);
        tool->graphics().endFill();
        tool->setPosition(200, 200);
        stage().addChild(tool);
        if (follow == Follow::Dragged) {
            tool->addEventListener(MouseEvent::MOUSE_DOWN,
                                   [t = tool.get()](Event&) { t->startDrag(DragAnchor::LockCentre); });
        } else {
            stage().setPointerVisible(false);
            stage().addEventListener(MouseEvent::MOUSE_MOVE, [t = tool.get()](Event& e) {
                t->setPosition(static_cast<MouseEvent&>(e).stageX(), static_cast<MouseEvent&>(e).stageY());
            });
        }
        front.reset();
        open();
        // Presses on the tool and holds, which is what starts the drag. The frame count is taken
        // after this frame has drawn the tool at rest.
        ASSERT_EQ(run("down 200 200\nframes 1\n"), 0);
        const std::uint64_t frames = runtime->frameCount();

        // The window has the stage's size, so a pixel is a stage unit. The tool should now cover x
        // 870 to 930 and y 270 to 330, and uncover (200, 200) in the coral quarter.
        pushMotion(900, 300);
        front->pumpEvents();
        EXPECT_EQ(runtime->frameCount(), frames) << "no frame ran";
        const render::SurfacePtr shown = grab();
        ASSERT_TRUE(shown);
        EXPECT_EQ(rgbAt(shown.get(), 900, 300), kPlum) << "the tool is where the pointer is";
        EXPECT_EQ(rgbAt(shown.get(), 200, 200), kCoral) << "and no longer where it was";
    }
}

TEST_F(WindowFrontEndTest, ClosingTheWindowExitsUnlessTheGameRefuses) {
    Scene scene(stage());
    open();
    int exiting = 0;
    const ListenerId refuse = runtime->application().addEventListener(Event::EXITING, [&exiting](Event& e) {
        ++exiting;
        e.preventDefault();
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    front->setFrameLimit(3);
    EXPECT_EQ(front->run(), 0);
    EXPECT_EQ(runtime->frameCount(), 3u) << "the game refused: it plays on";
    EXPECT_EQ(exiting, 1);

    runtime->application().removeEventListener(refuse);
    push(quit);
    // High enough that only a quit that failed would reach it; the count staying at 3 shows that
    // the loop ended before another frame.
    front->setFrameLimit(240);
    EXPECT_EQ(front->run(), 0);
    EXPECT_TRUE(runtime->application().exitRequested());
    EXPECT_EQ(runtime->frameCount(), 3u) << "quit at once";
}

TEST_F(WindowFrontEndTest, AScriptPathToNothingFailsTheRun) {
    Scene scene(stage());
    open();
    EXPECT_EQ(run("frames 1\nclick play.nothing\nframes 48\n"), 1);
    EXPECT_EQ(runtime->frameCount(), 1u);
    EXPECT_TRUE(log->contains("[window] Error at script line 2"));
}

TEST(WindowFrontEndNoDisplayTest, WithNoDisplayItSaysSoAndOffersTheHeadlessDemo) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // The value is copied, since setenv and unsetenv may invalidate the pointer that getenv
        // returned.
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    struct Case {
        const char* name;
        const char* display;
        const char* driver;
    };
    for (const Case c : {Case{"nothing set", nullptr, nullptr}, Case{"an empty DISPLAY", "", nullptr},
                         Case{"a display that is not there", ":65000", "x11"}}) {
        // Clears what the case before left, so that a null field in the table means unset.
        for (const Saved& s : saved)
            unsetenv(s.name);
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        if (c.driver)
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        rt::testing::LogCapture log;
        Runtime runtime;
        EXPECT_FALSE(WindowFrontEnd::open(runtime)) << c.name;
        EXPECT_TRUE(log.contains("no display: run with --headless for the headless demo")) << c.name;
    }
    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

} // namespace
} // namespace rt::sdl
