#pragma once
// Brings a limp body to rest. A ragdoll that has been moving slowly for a moment (landed, rocking,
// slumping) is damped more and more, and put to sleep once it is still; a fast part (a fall, a new
// hit) lifts the damping again. Free falls are never slowed. Once every part has slept a moment
// (so nothing it lies on or against is moving either) the body is fixed in place: it stays solid
// for bullets and for bodies falling onto it, but leaves the simulation, its joints with it. It
// watches the character's body parts, so it works whoever makes them dynamic.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lw {
class Rigidbody;
}

namespace lw::templates {

class RagdollSettler : public Component {
  public:
    // 0 while the body is animated or moving freely, up to 1 while it is being brought to rest.
    float settling() const { return m_level; }

  protected:
    void awake() override;
    void fixedUpdate() override;

  private:
    void apply(float level);

    struct Part {
        Ref<Rigidbody> body;
        float drag;
        float angularDrag;
    };
    std::vector<Part> m_parts;
    float m_slowTime = 0.f;
    float m_asleepTime = 0.f;
    float m_level = 0.f;
    bool m_fixed = false;  // every part was fixed in place when last looked at
};

}  // namespace lw::templates
