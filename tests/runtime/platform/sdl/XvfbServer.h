#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

namespace rt::sdl::testing {

/// An Xvfb server of the test's own, on a display number it picks itself (-displayfd), stopped
/// when this goes. Only local connections (-nolisten tcp).
class XvfbServer {
public:
    /// Starts one with a screen of `width` × `height` × 24 bits; null (with the reason in
    /// `why`) when Xvfb is not installed or does not come up.
    static std::unique_ptr<XvfbServer> start(int width, int height, std::string& why);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// ":N", for DISPLAY.
    const std::string& display() const { return m_display; }

private:
    XvfbServer(pid_t pid, std::string display) : m_pid(pid), m_display(std::move(display)) {}

    pid_t m_pid = -1;
    std::string m_display;
};

/// True when an executable of that name is on PATH.
bool onPath(const std::string& program);

} // namespace rt::sdl::testing
