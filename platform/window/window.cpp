/*
 * Brings up SDL video on a driver that really shows something, then a window with its OpenGL
 * context on top. Both the displayAvailable() probe and open() go through startVideo(), which
 * either leaves video running or gives a reason and leaves it stopped. A Window remembers whether
 * it started video itself, and its destructor shuts the subsystem down only in that case. The
 * remaining methods pass straight to SDL and need the window that open() created.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/log.h"
#include "platform/window/video_driver.h"

namespace lw {

namespace {

// Unset and empty variables both come back as "", so callers treat them alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Starts SDL video on a driver that shows windows to someone. On failure returns false with one
// line in `why`, and video is not left running.
bool startVideo(std::string& why) {
    const std::string requested = env("SDL_VIDEODRIVER");
    if (requested.empty()) {
        std::vector<std::string> compiled;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            compiled.emplace_back(SDL_GetVideoDriver(i));
        // Any one of these is enough, since a Wayland client finds its socket by name in the
        // runtime directory or inherits it as a descriptor. Only the variables are looked at; no
        // connection is tried.
        const bool wayland = !env("WAYLAND_DISPLAY").empty() || !env("WAYLAND_SOCKET").empty() ||
                             !env("XDG_RUNTIME_DIR").empty();
        const std::vector<std::string> tried = video::candidates(compiled, wayland);
        std::string list;
        // The hint takes a comma-separated list in order of preference: x11 and KMSDRM become
        // "x11,KMSDRM".
        for (const std::string& d : tried) list += (list.empty() ? "" : ",") + d;
        if (list.empty()) {
            why = "this SDL has no video driver that shows windows";
            return false;
        }
        // Only these are tried; without the list SDL would end up on its offscreen driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            const std::string display = env("DISPLAY");
            why = "no video driver (" + list + ") reaches a display; DISPLAY is " +
                  (display.empty() ? "not set" : display);
            return false;
        }
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A successful init is not enough. With SDL_VIDEODRIVER=offscreen that driver is accepted
    // because it was named; with the variable unset the same driver is refused and video is
    // stopped again.
    if (!video::countsAsDisplay(driver ? driver : "", requested)) {
        why = std::string("SDL fell back to its ") + (driver ? driver : "unknown") +
              " video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (SDL_GetNumVideoDisplays() <= 0) {
        why = "the video driver reports no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

bool Window::displayAvailable(std::string* why) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;  // a window is open already
    std::string reason;
    if (!startVideo(reason)) {
        if (why) *why = reason;
        return false;
    }
    // This was only a probe. Stopping video again lets a later open() start it and become its
    // owner.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

WindowOpenResult Window::open(const WindowOptions& options) {
    // Early returns below destroy `w`, and its destructor undoes just the steps that were
    // completed.
    std::unique_ptr<Window> w(new Window);
    // Touch and mouse are told apart by the input layer, so SDL must not synthesise one from the
    // other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::string why;
        if (!startVideo(why)) return {nullptr, "no display to open a window on: " + why};
        w->m_ownsVideo = true;
    }
    // These must be set before SDL_CreateWindow, because the window's pixel format is chosen from
    // them at creation.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->m_window) {
        return {nullptr, std::string("cannot create the window: ") + SDL_GetError()};
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        return {nullptr,
                std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError()};
    }
    // The interval applies to the current context, which SDL_GL_CreateContext has just set, so
    // this cannot move above it. The result is not checked: a driver that refuses vsync does not
    // fail the open.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    log::info("window: ", options.width, "x", options.height);
    return {std::move(w), {}};
}

Window::~Window() {
    // Reverse order of creation: the context needs its window, and the window needs the video
    // subsystem. The checks cover a Window that open() abandoned halfway.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

Vec2 Window::pixelScale() const {
    const glm::ivec2 s = size();
    const glm::ivec2 d = drawableSize();
    // A window without area gives a scale of 1 rather than a division by zero. Otherwise 1280
    // points drawn as 2560 pixels give 2, worked out separately for each axis.
    if (s.x <= 0 || s.y <= 0) return Vec2(1.f);
    return Vec2(static_cast<float>(d.x) / static_cast<float>(s.x),
                static_cast<float>(d.y) / static_cast<float>(s.y));
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
}

void Window::setFullscreen(bool on) {
    // The desktop variant keeps the current display mode instead of switching it; 0 returns to a
    // normal window.
    SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

Window::ProcLoader Window::glProcLoader() const {
    return SDL_GL_GetProcAddress;
}

bool Window::minimised() const {
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::swap() {
    SDL_GL_SwapWindow(m_window);
}

void shutDownSdl() {
    SDL_Quit();
}

}  // namespace lw
