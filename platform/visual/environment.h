#pragma once
// The light of a world as the renderer uses it: the sun, the ambient light from sky and ground,
// the sky's gradient and the fog. A scene that wants its own light (a dusk, a night) puts a
// SceneLighting on an object; while one is enabled the renderer uses it instead of its default.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {

struct Environment {
    Vec3 towardsSun = glm::normalize(Vec3(-0.35f, 0.8f, -0.45f));
    Vec3 sunColor{1.05f, 0.98f, 0.88f};
    Vec3 ambientSky{0.42f, 0.47f, 0.56f};
    Vec3 ambientGround{0.26f, 0.24f, 0.2f};
    Vec3 skyZenith{0.22f, 0.42f, 0.78f};
    Vec3 skyHorizon{0.74f, 0.81f, 0.88f};
    Vec3 skyGround{0.5f, 0.48f, 0.44f};
    // Exponential fog towards the horizon colour: at 500 m a little under half of an object's own
    // colour is left, so far targets stay visible but hazy.
    float fogDensity = 0.0011f;
};

class SceneLighting : public Component {
  public:
    Environment environment;

    // The most recently enabled lighting that is still enabled, or null.
    static const SceneLighting* current() { return s_current.get(); }

  protected:
    void onEnable() override { s_current = Ref<SceneLighting>(this); }
    void onDisable() override {
        if (s_current.get() == this) s_current = {};
    }

  private:
    static inline Ref<SceneLighting> s_current;
};

}  // namespace lw
