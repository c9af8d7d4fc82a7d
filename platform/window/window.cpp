#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include "platform/engine/log.h"

namespace lw {

bool Window::displayAvailable(std::string* why) {
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    const bool any = SDL_GetNumVideoDisplays() > 0;
    if (!any && why) *why = "the video driver reports no display";
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return any;
}

WindowOpenResult Window::open(const WindowOptions& options) {
    std::unique_ptr<Window> w(new Window);
    // Touch and mouse are told apart by the input layer, so SDL must not synthesise one from the
    // other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return {nullptr, std::string("cannot start the video system: ") + SDL_GetError()};
        }
        w->m_ownsVideo = true;
    }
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
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    log::info("window: ", options.width, "x", options.height);
    return {std::move(w), {}};
}

Window::~Window() {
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
    if (s.x <= 0 || s.y <= 0) return Vec2(1.f);
    return Vec2(static_cast<float>(d.x) / static_cast<float>(s.x),
                static_cast<float>(d.y) / static_cast<float>(s.y));
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(m_window, width, height);
}

void Window::setFullscreen(bool on) {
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
