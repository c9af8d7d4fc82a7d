#pragma once
// Tests that draw: one hidden window for the whole test program (opening one per test would cost
// a context each time), a fresh world with its renderer per test, and pixel probes on frames read
// back before they are presented. Without a real display (SDL's offscreen driver does not count)
// the tests skip; under tools/test.sh there always is one (Xvfb).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/world.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/window/window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

// The shared window, opened on first use; null with `error` set when no display can be opened.
Window* sharedWindow(std::string* error = nullptr);

class GlTest : public WorldTest {
  public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

  protected:
    void SetUp() override;

    // Steps one frame and returns what it drew.
    const Picture& frame();

    // A camera at `position` looking along `forward`, tagged "MainCamera".
    GameObject& camera(Vec3 position, Vec3 forward = kForward);
    MeshRenderer& box(Vec3 position, Vec3 size, Vec4 color, float emission = 0.f);

    Window* window = nullptr;
    Renderer* renderer = nullptr;
};

// A colour test: `c` is within `tolerance` (0..255 per channel) of `expected`.
::testing::AssertionResult near(glm::u8vec4 c, glm::u8vec4 expected, int tolerance);
// Reddish: red well above green and blue.
bool isRed(glm::u8vec4 c, int margin = 60);

}  // namespace lw::test
