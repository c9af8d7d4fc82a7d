/*
 * Keeps contact callbacks as text in order of arrival, so that a test can count exact entries or
 * check that none came, and keeps the details of the latest collision.
 */
#pragma once
// Writes every contact notification its object receives, as "enter:<other's tag>" and so on.

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"

namespace lw::test {

class ContactRecorder : public Component {
  public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        note("hit", *c.collider);
        // A copy, so it can be read after the callback returns; leaving a contact does not change
        // it.
        lastCollision = c;
    }
    void onCollisionExit(const Collision& c) override { note("left", *c.collider); }

    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log) n += e == entry ? 1 : 0;
        return n;
    }

    std::vector<std::string> log;
    Collision lastCollision;

  private:
    void note(const char* what, Collider& other) {
        // Stores the tag as it is now, so later changes to the other object do not alter the
        // entry.
        log.push_back(std::string(what) + ":" + other.gameObject().tag());
    }
};

}  // namespace lw::test
