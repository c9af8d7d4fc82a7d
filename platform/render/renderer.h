#pragma once
// The renderer service: once attached to a window it draws one frame in the runtime's render
// step — the 3D view of the main camera, the scope's second view with its reticle, the overlay
// passes (the interface, then the frame statistics) — and presents it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/font.h"
#include "platform/render/interface_painter.h"
#include "platform/render/painter2d.h"
#include "platform/render/picture.h"
#include "platform/render/render_view.h"
#include "platform/render/scene_renderer.h"
#include "platform/visual/live_atlas.h"

namespace lw {

class Window;
class ScopeView;

class Renderer : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Render;
    explicit Renderer(World& world);
    ~Renderer() override;

    // Builds the GL resources on `window`'s current context. False with one line in `error` when
    // the driver refuses a shader; text is skipped (with a log line) when the font is missing.
    bool attach(Window& window, std::string& error);
    bool attached() const { return m_window != nullptr; }
    Window* window() const { return m_window; }

    void render() override;

    // Where the main view comes from. The default is the main camera (Camera::main(): its pose,
    // field of view and clip planes, and the fade of a camera brain on it), else the pose of
    // the object tagged "MainCamera" at 60 degrees.
    using ViewProvider = std::function<std::optional<RenderView>()>;
    void setViewProvider(ViewProvider provider) { m_viewProvider = std::move(provider); }
    static std::optional<RenderView> mainCameraView(World& world);
    // The main view of the last frame drawn.
    const RenderView& lastView() const { return m_lastView; }

    // The default light; a scene's enabled SceneLighting takes its place while it is there.
    Environment& environment() { return m_environment; }
    // Shadows of the sun as the device's quality level has them (on, the default), or none at
    // any level (off).
    void setSunShadows(bool on) { m_scene.setSunShadows(on); }
    bool sunShadows() const { return m_scene.sunShadows(); }
    // Whether the main view of the last frame had them.
    bool shadowsDrawn() const { return m_scene.shadowsDrawn(); }

    // 2D passes drawn over the 3D views and the interface, in ascending `order`, before the frame
    // statistics. Returns an id for removeOverlay.
    using OverlayPass = std::function<void(Painter2D&, glm::ivec2 screen)>;
    int addOverlay(int order, OverlayPass pass);
    void removeOverlay(int id);

    // Reads the next frame back before it is presented.
    void captureNextFrame() { m_captureNext = true; }
    const Picture& capturedFrame() const { return m_captured; }

    // The frame counter with frame times, toggled by a key in the program.
    void setShowStats(bool on) { m_showStats = on; }
    bool showStats() const { return m_showStats; }
    struct FrameStats {
        std::uint64_t frames = 0;
        float lastMs = 0.f;     // wall time between the last two presented frames
        float averageMs = 0.f;  // over the last second or so
        float renderMs = 0.f;   // CPU time spent in the last render step
        bool scoped = false;    // the last frame showed the scope view
    };
    const FrameStats& frameStats() const { return m_stats; }
    const SceneRenderer::Stats& sceneStats() const { return m_scene.stats(); }
    Painter2D& painter() { return m_painter; }
    FontAtlas& font() { return m_font; }
    const InterfacePainter& interfacePainter() const { return m_interface; }

  private:
    // Places the sprites this frame shows and the next piece of the rest in the atlas, and sends
    // what changed to the texture.
    void syncSprites();
    // About a quarter of a 1024-pixel square: what the worker baked reaches the texture over a
    // few frames rather than in one long one.
    static constexpr long long kSpritePixelsPerFrame = 256 * 1024;
    const Environment& environmentNow() const;
    void drawScope(const ScopeView& scope, const RenderView& mainView, glm::ivec2 screen);
    void drawStats(Painter2D& p, glm::ivec2 screen);

    World& m_world;
    Window* m_window = nullptr;
    SceneRenderer m_scene;
    Painter2D m_painter;
    FontAtlas m_font;
    InterfacePainter m_interface;
    Environment m_environment;
    ViewProvider m_viewProvider;
    RenderView m_lastView;
    struct Overlay {
        int id, order;
        OverlayPass pass;
    };
    std::vector<Overlay> m_overlays;
    int m_nextOverlay = 0;
    std::unique_ptr<LiveAtlas> m_liveAtlas;
    static constexpr int kGlyphsPerFrame = 6;
    bool m_glyphsPrepared = false;
    bool m_captureNext = false;
    Picture m_captured;
    bool m_showStats = false;
    FrameStats m_stats;
    std::optional<std::chrono::steady_clock::time_point> m_lastPresent;
    std::vector<float> m_recentMs;
};

}  // namespace lw
