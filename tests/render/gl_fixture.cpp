/*
 * Supplies drawing tests with a shared window, a renderer attached to the current test's world,
 * and helpers that build small scenes and judge colours. SetUp must succeed before the helpers are
 * used; frame() then steps the world once and hands back the picture for probing.
 */
#include "tests/render/gl_fixture.h"

#include <cstdlib>

#include "platform/window/leak_check.h"

namespace lw::test {

// The outcome of the first call is kept for the whole run: after a failure, later calls return
// null with the same message and do not try again. The window stays owned here.
Window* sharedWindow(std::string* error) {
    static std::unique_ptr<Window> window;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        WindowOptions o;
        o.width = GlTest::kWidth;
        o.height = GlTest::kHeight;
        o.vsync = false;
        o.hidden = true;
        o.resizable = true;
        WindowOpenResult r = Window::open(o);
        if (r.ok()) {
            window = std::move(r.window);
        } else {
            failure = r.error;
        }
        // The window goes before SDL itself at exit.
        std::atexit([] {
            // The leak check comes first because it needs the driver still loaded. This handler is
            // registered after the static window was constructed, so it runs before that pointer's
            // destructor, which then finds it empty.
            checkLeaksWhileDriverLoaded();
            window.reset();
            shutDownSdl();
        });
    }
    if (error) *error = failure;
    return window.get();
}

void GlTest::SetUp() {
    std::string error;
    window = sharedWindow(&error);
    // The skip returns from this function only; a derived SetUp has to test IsSkipped() before it
    // touches the renderer.
    if (!window) GTEST_SKIP() << error << " (tools/test.sh runs these under Xvfb)";
    // Undoes any resize by an earlier test, since the window is shared.
    window->setSize(kWidth, kHeight);
    renderer = &world->system<Renderer>();
    ASSERT_TRUE(renderer->attach(*window, error)) << error;
}

const Picture& GlTest::frame() {
    // Has to precede the step, as the request applies to the next frame.
    renderer->captureNextFrame();
    frames(1);
    return renderer->capturedFrame();
}

GameObject& GlTest::camera(Vec3 position, Vec3 forward) {
    GameObject& cam = world->createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition(position);
    cam.transform().setRotation(lookRotation(forward));
    return cam;
}

MeshRenderer& GlTest::box(Vec3 position, Vec3 size, Vec4 color, float emission) {
    GameObject& o = world->createObject("Box");
    o.transform().setPosition(position);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = MeshKind::Box;
    r.size = size;
    r.material.color = color;
    r.material.emission = emission;
    return r;
}

::testing::AssertionResult near(glm::u8vec4 c, glm::u8vec4 e, int tolerance) {
    // Alpha is not compared. With tolerance 8, a channel of 247 passes against 255 and 246 fails.
    for (int k = 0; k < 3; ++k) {
        if (std::abs(int(c[k]) - int(e[k])) > tolerance) {
            return ::testing::AssertionFailure()
                   << "colour (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b)
                   << ") is not within " << tolerance << " of (" << int(e.r) << ", " << int(e.g)
                   << ", " << int(e.b) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

bool isRed(glm::u8vec4 c, int margin) {
    // Strict on both sides: with margin 60, (201, 140, 0) counts as red and (200, 140, 0) does
    // not. White and black both fail.
    return int(c.r) > int(c.g) + margin && int(c.r) > int(c.b) + margin;
}

}  // namespace lw::test
