#pragma once
// Stands in the simulation for the kinematic bodies below its object (a character's body parts
// while it is animated). While none of them is dynamic and nothing they could touch or enter is
// near, they are out of the simulation: the proxy keeps one box around them instead. Ray casts and
// sphere overlaps that reach the box pose the parts as their transforms are now and test them;
// a dynamic body, a trigger or a trigger body of someone else coming near puts them back in for as
// long as it stays, so that contacts and trigger reports are as without the proxy.
//
// The bodies below one proxy never collide with each other (a ragdoll's joints keep its shape).
// Bodies on the proxy's own object (a character's carrier) are not its concern. A body standing
// by reports no velocity. While nothing is near, the parts are posed only every few steps, and a
// query passing more than a metre from where they last reached does not pose them at all; so a
// part thrown more than a metre out from where it was in that time may meet a trigger a few
// steps late or be missed by such a query. No animation of the characters moves a part that far
// so quickly.

#include <memory>

#include "platform/engine/component.h"

namespace lw {

namespace detail {
struct ProxyNative;
struct NativeAccess;
}  // namespace detail

class BodyProxy : public Component {
  public:
    BodyProxy();
    ~BodyProxy() override;

    // True while the bodies below are out of the simulation.
    bool standingBy() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::NativeAccess;
    std::unique_ptr<detail::ProxyNative> m_native;
};

}  // namespace lw
