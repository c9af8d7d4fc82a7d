/*
 * Draws one frame per call: clears the screen, draws the main 3D view, then the scope's second
 * view if one is showing, and lays the 2D layer on top before swapping. Until attach has succeeded
 * there is no window, and render returns at once. The count of finished frames spreads the
 * start-up work: the first frame bakes only the sprites it shows, while shader warm-up, background
 * baking and glyph preparation begin with the second. The main view comes from a provider if one
 * is set, else from the camera.
 */
#include "platform/render/renderer.h"

#include "platform/device/device.h"
#include "platform/visual/graphics_quality.h"
#include "platform/visual/sprite_catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cameras/camera.h"
#include "platform/cameras/camera_brain.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/render/gl.h"
#include "platform/render/scope_marks.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/graphics_quality.h"
#include "platform/visual/scope_view.h"
#include "platform/visual/sprite_catalog.h"
#include "platform/window/window.h"

namespace lw {

namespace {

#ifdef LW_GLES
constexpr GlslTarget kTarget = GlslTarget::Es300;
#else
constexpr GlslTarget kTarget = GlslTarget::Desktop330;
#endif

// GetString can return null, and building a std::string from a null pointer is undefined, so a
// question mark stands in.
std::string glString(GLenum name) {
    const GLubyte* s = gl::GetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

Renderer::Renderer(World& world) : m_world(world) {}

Renderer::~Renderer() = default;

// The GL functions must be loaded before anything else here, since the log line and both init
// calls go through them. The window is stored last, so a failed attach leaves attached() false and
// render() without effect.
bool Renderer::attach(Window& window, std::string& error) {
    if (const char* missing = gl::load(window.glProcLoader()); *missing) {
        error = std::string("the OpenGL driver lacks ") + missing;
        return false;
    }
    log::info("render: OpenGL ", glString(GL_VERSION), " on ", glString(GL_RENDERER), " (",
              glString(GL_VENDOR), ")");
    if (!m_scene.init(kTarget, error)) return false;
    std::string fontError;
    if (!m_font.load(kDejaVuSans, kDejaVuSansBold, fontError)) {
        log::warn("render: ", fontError, "; text will not be drawn (install fonts-dejavu-core)");
    }
    if (!m_painter.init(kTarget, &m_font, error)) return false;
    m_window = &window;
    return true;
}

// A camera without a brain keeps fade at 0, and the tagged object supplies only a pose, so the
// lens keeps RenderView's defaults. With neither, the result is empty: render then draws no main
// view, but still draws the interface.
std::optional<RenderView> Renderer::mainCameraView(World& world) {
    if (Camera* camera = Camera::main()) {
        RenderView v;
        const Transform& t = camera->transform();
        v.position = t.position();
        v.rotation = t.rotation();
        v.fieldOfView = camera->fieldOfView();
        v.nearClip = camera->nearClipPlane();
        v.farClip = camera->farClipPlane();
        if (const CameraBrain* brain = camera->gameObject().getComponent<CameraBrain>()) {
            v.fade = brain->view().fade.visibleAlpha();
            v.fadeColor = brain->view().fade.color;
        }
        return v;
    }
    GameObject* cam = world.findWithTag("MainCamera");
    if (!cam || !cam->activeInHierarchy()) return std::nullopt;
    RenderView v;
    v.position = cam->transform().position();
    v.rotation = cam->transform().rotation();
    return v;
}

// Ids count up from 1 and are not reused. The stable sort keeps passes of equal order in the order
// they were added: orders 5, 0, 5 added as ids 1, 2, 3 run as 2, 1, 3.
int Renderer::addOverlay(int order, OverlayPass pass) {
    const int id = ++m_nextOverlay;
    m_overlays.push_back({id, order, std::move(pass)});
    std::stable_sort(m_overlays.begin(), m_overlays.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Renderer::removeOverlay(int id) {
    std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; });
}

const Environment& Renderer::environmentNow() const {
    const SceneLighting* lighting = SceneLighting::current();
    return lighting ? lighting->environment : m_environment;
}

// The order matters: the sprites of this frame are required first, a bounded share of the worker's
// results is collected next, and only then are the changes taken, so that one upload carries both.
// It must run before the interface is drawn from the atlas.
void Renderer::syncSprites() {
    const SpriteCatalog& catalog = sprites();
    if (catalog.size() == 0) return;
    // Recipes the catalog gains later are placed in the same atlas as they are needed.
    if (!m_liveAtlas) {
        m_liveAtlas = std::make_unique<LiveAtlas>(catalog);
        m_interface.setAtlas(&m_liveAtlas->atlas());
    }
    // What this frame shows is baked before it is drawn; the rest follows on the worker once
    // the first frame is up, and is sent a bounded piece a frame.
    std::vector<std::string> needed;
    if (const UiSystem* ui = m_world.findSystem<UiSystem>()) {
        ui->visit([&needed](const DrawItem& d) {
            if (d.image && !d.image->sprite.empty()) needed.push_back(d.image->sprite);
        });
    }
    m_liveAtlas->require(needed);
    m_liveAtlas->collect(kSpritePixelsPerFrame);
    // The count rises at the end of render, so it is still 0 throughout the first frame and the
    // worker starts with the second.
    if (m_stats.frames > 0) m_liveAtlas->bakeRestInBackground();
    const LiveAtlas::Changes changes = m_liveAtlas->takeChanges();
    if (!changes.empty()) {
        const SpriteAtlas& atlas = m_liveAtlas->atlas();
        m_painter.setSpriteAtlas(atlas.image.width, atlas.image.height, atlas.image.rgba.data(),
                                 changes.rects);
    }
}

void Renderer::render() {
    if (!m_window) return;
    const auto begin = std::chrono::steady_clock::now();
    const glm::ivec2 screen = m_window->drawableSize();
    // Leaving here counts no frame and keeps a pending capture request for the next frame that is
    // drawn. The time of the last present stays too, so the next frame time spans the whole pause.
    if (screen.x <= 0 || screen.y <= 0) return;  // minimised
    const ScopeView* scope = m_world.findSystem<ScopeView>();
    const bool scoped = scope && scope->visible;
    // An opaque mask hides all of the wide view, so it is not drawn at all, and the screen
    // starts in the mask's colour: the mask itself is then drawn only around the circle.
    const bool maskOnly = scoped && scope->maskColor.a >= 1.f;
    // The detail is set before the warm-up and the views because both take their shadow map size
    // and view distance from it.
    if (const Device* device = m_world.findSystem<Device>())
        m_scene.setDetail(graphicsDetailFor(device->qualityLevel()));
    // Once the first frame is up, every 3D program's first draw, before this frame clears it.
    if (m_stats.frames == 1) m_scene.warmUp(environmentNow());
    gl::Viewport(0, 0, screen.x, screen.y);
    if (maskOnly) {
        gl::ClearColor(scope->maskColor.r, scope->maskColor.g, scope->maskColor.b, 1.f);
    } else {
        gl::ClearColor(0.f, 0.f, 0.f, 1.f);
    }
    // A clear leaves the depth buffer untouched while depth writes are off, so they are switched
    // on first.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::optional<RenderView> view = m_viewProvider ? m_viewProvider() : mainCameraView(m_world);
    // Stored even when an opaque mask keeps the view from being drawn; with no view at all the
    // previous one stays.
    if (view) m_lastView = *view;
    if (view && !maskOnly) {
        m_scene.draw(m_world, *view, {0, 0, screen.x, screen.y}, environmentNow());
    }
    if (scoped) drawScope(*scope, view.value_or(RenderView{}), screen);

    m_painter.begin(screen);
    syncSprites();
    // The fade is drawn after the scope and before the interface, so it covers both 3D views but
    // not the interface or the overlays.
    if (view && view->fade > 0.f) {
        m_painter.rect({Vec2(0.f), Vec2(screen)}, Vec4(view->fadeColor, std::min(1.f, view->fade)));
    }
    if (const UiSystem* ui = m_world.findSystem<UiSystem>())
        m_interface.draw(*ui, m_painter, screen);
    // The list is walked while the passes run, so a pass must not add or remove overlays itself.
    for (const Overlay& o : m_overlays) o.pass(m_painter, screen);
    if (m_showStats) drawStats(m_painter, screen);
    m_painter.end();

    // Read before the swap, because the back buffer's contents are undefined afterwards. Clearing
    // the flag makes each request good for one frame.
    if (m_captureNext) {
        m_captureNext = false;
        m_captured = readFramebuffer(0, 0, screen.x, screen.y);
    }
    m_window->swap();
    // The glyphs of the next screens' words, a few a frame after the first.
    if (m_stats.frames > 0 && !m_glyphsPrepared)
        m_glyphsPrepared = !m_font.prepare(kGlyphsPerFrame);

    const auto now = std::chrono::steady_clock::now();
    // Taken after the swap, so any wait inside it counts as render time.
    m_stats.renderMs = std::chrono::duration<float, std::milli>(now - begin).count();
    m_stats.scoped = scoped;
    ++m_stats.frames;
    // The first frame has no earlier present to measure from, so its frame times stay 0. After
    // that the average covers the last 60 frames at most: one second at 60 fps, two at 30.
    if (m_lastPresent) {
        m_stats.lastMs = std::chrono::duration<float, std::milli>(now - *m_lastPresent).count();
        m_recentMs.push_back(m_stats.lastMs);
        if (m_recentMs.size() > 60) m_recentMs.erase(m_recentMs.begin());
        float sum = 0.f;
        for (float ms : m_recentMs) sum += ms;
        m_stats.averageMs = sum / static_cast<float>(m_recentMs.size());
    }
    m_lastPresent = now;
}

// Centre is a fraction of the screen and radius a fraction of its height, both turned into pixels
// from the top left. On 1280 x 720, centre (0.5, 0.5) and radius 0.4 give c = (640, 360) and r =
// 288. The view is then a 576-pixel square at x 352, with y 720 - 360 - 288 = 72 from the bottom,
// as GL counts.
void Renderer::drawScope(const ScopeView& scope, const RenderView& mainView, glm::ivec2 screen) {
    const Vec2 c = scope.centre * Vec2(screen);
    const float r = std::max(1.f, scope.radius * static_cast<float>(screen.y));
    RenderView v = mainView;
    if (scope.pose) {
        v.position = scope.pose->position;
        v.rotation = scope.pose->rotation;
    }
    v.fieldOfView = scope.fieldOfView;
    v.fade = 0.f;
    // The scope sees past the rifle it sits on: nothing within a metre of the lens belongs in it.
    v.nearClip = std::max(v.nearClip, 1.f);
    const int size = static_cast<int>(std::ceil(2.f * r));
    const int x = static_cast<int>(std::floor(c.x - r));
    const int y = static_cast<int>(std::floor(static_cast<float>(screen.y) - c.y - r));
    m_scene.draw(m_world, v, {x, y, size, size}, environmentNow());

    const float s = static_cast<float>(screen.y) / 720.f;
    m_painter.begin(screen);
    // A dark rim so the glass does not end on a hard line. Over a screen cleared to an opaque
    // mask's colour only the square around the circle needs the mask.
    std::optional<Rect2> masked;
    if (scope.maskColor.a >= 1.f) masked = Rect2{c - Vec2(r + 2.f), c + Vec2(r + 2.f)};
    m_painter.maskOutsideCircle(c, r, scope.maskColor, masked, {0.035f * r, 0.55f},
                                {0.012f * r, 0.9f});

    const Vec4 ink = scope.reticleColor;
    const float thin = std::max(1.f, 1.4f * s);
    const float post = std::max(2.f, 6.f * s);
    // Thin lines cross the whole circle; thick posts then cover them from the rim in to 0.55 of
    // the radius, leaving the middle fine for aiming.
    m_painter.line({c.x - r, c.y}, {c.x + r, c.y}, thin, ink);
    m_painter.line({c.x, c.y - r}, {c.x, c.y + r}, thin, ink);
    const float inner = 0.55f * r;
    m_painter.line({c.x - r, c.y}, {c.x - inner, c.y}, post, ink);
    m_painter.line({c.x + inner, c.y}, {c.x + r, c.y}, post, ink);
    m_painter.line({c.x, c.y + inner}, {c.x, c.y + r}, post, ink);
    m_painter.line({c.x, c.y - r}, {c.x, c.y - inner}, post, ink);
    m_painter.circle(c, std::max(1.5f, 2.f * s), scope.markColor);

    TextStyle label;
    label.size = 15.f * s;
    label.face = FontFace::Bold;
    label.wrap = false;
    const DropMarkLayout marks = layoutDropMarks(scope.marks, c, r, s, label.size);
    for (const DropMarkLayout::Tick& t : marks.ticks) {
        m_painter.line({c.x - t.halfWidth, t.y}, {c.x + t.halfWidth, t.y}, std::max(1.5f, 2.2f * s),
                       scope.markColor);
    }
    // A dark shadow under each distance keeps it readable over a bright or a red scene.
    const Vec2 shadow(std::max(1.f, 1.2f * s));
    const Vec4 shade(0.f, 0.f, 0.f, 0.8f);
    for (const DropMarkLayout::Label& l : marks.labels) {
        label.align = l.right ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
        m_painter.text(l.text, {l.box.min + shadow, l.box.max + shadow}, label, shade);
        m_painter.text(l.text, l.box, label, scope.markColor);
    }
    if (!scope.zoomLabel.empty()) {
        TextStyle zoom;
        zoom.size = 16.f * s;
        zoom.face = FontFace::Bold;
        zoom.align = TextAnchor::MiddleCenter;
        zoom.wrap = false;
        m_painter.text(
            scope.zoomLabel,
            {{c.x - 60.f * s, c.y + 0.78f * r}, {c.x + 60.f * s, c.y + 0.78f * r + 22.f * s}}, zoom,
            ink);
    }
    m_painter.end();
}

// The times are those of the previous frame, since this one is unfinished, hence the + 1 on the
// frame number. The scene counts are of the last view drawn, which is the scope's while it shows.
void Renderer::drawStats(Painter2D& p, glm::ivec2 screen) {
    const float s = std::max(0.75f, static_cast<float>(screen.y) / 720.f);
    const SceneRenderer::Stats& sc = m_scene.stats();
    char buf[160];
    std::snprintf(
        buf, sizeof buf,
        "frame %llu\n%.1f ms (avg %.1f ms, %.0f fps)\nrender %.1f ms, %d draws, %d/%d objects",
        static_cast<unsigned long long>(m_stats.frames + 1), static_cast<double>(m_stats.lastMs),
        static_cast<double>(m_stats.averageMs),
        m_stats.averageMs > 0.f ? 1000.0 / static_cast<double>(m_stats.averageMs) : 0.0,
        static_cast<double>(m_stats.renderMs), sc.drawCalls, sc.drawn, sc.meshRenderers);
    TextStyle st;
    st.size = 14.f * s;
    st.wrap = false;
    const Rect2 panel{Vec2(8.f * s), Vec2(8.f * s) + Vec2(300.f, 64.f) * s};
    p.rect(panel, Vec4(0.f, 0.f, 0.f, 0.55f), 6.f * s);
    p.text(buf, {panel.min + Vec2(8.f * s, 6.f * s), panel.max}, st, Vec4(1.f, 1.f, 0.85f, 1.f));
}

}  // namespace lw
