#pragma once
// The desktop window with its OpenGL context. Sizes come in two units: window points (what mouse
// events use) and drawable pixels (what GL renders); on high-DPI screens they differ. The context
// is made here, through SDL; the GL entry points are the renderer's to load, through
// glProcLoader().

#include <memory>
#include <string>

#include "platform/engine/math.h"

struct SDL_Window;

namespace lw {

struct WindowOptions {
    std::string title = "Longwatch";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // tests and benchmarks draw without showing anything
};

struct WindowOpenResult;

class Window {
  public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Initialises SDL video and creates the window and an OpenGL 3.3 core context, made current.
    // On failure the result carries one line saying why.
    static WindowOpenResult open(const WindowOptions& options);

    // Whether a video driver with a display can be reached at all (no window is created); SDL's
    // offscreen and dummy drivers count only when SDL_VIDEODRIVER asks for them.
    static bool displayAvailable(std::string* why = nullptr);

    SDL_Window* sdlWindow() const { return m_window; }
    // Window size in points.
    glm::ivec2 size() const;
    // Render target size in pixels.
    glm::ivec2 drawableSize() const;
    // Pixels per point (1 on ordinary screens).
    Vec2 pixelScale() const;

    void setSize(int width, int height);
    void setFullscreen(bool on);
    void setTitle(const std::string& title);
    bool minimised() const;
    void swap();

    // Resolves GL entry points by name in this window's context.
    using ProcLoader = void* (*)(const char*);
    ProcLoader glProcLoader() const;

  private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_ownsVideo = false;
};

// Releases what SDL keeps for the whole process (its session-bus connection among it); call once
// every window is gone.
void shutDownSdl();

struct WindowOpenResult {
    std::unique_ptr<Window> window;
    std::string error;
    bool ok() const { return window != nullptr; }
};

}  // namespace lw
