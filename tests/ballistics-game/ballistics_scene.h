#pragma once
// A shooting range for the ballistics suites: the service, a shooter at eye height looking down
// +Z, helpers to put boxes and body parts downrange, and a log of every impact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ballistics/bullet_time.h"
#include "tests/ballistics/test_bullets.h"
#include "tests/support/world_fixture.h"

namespace lw::test {

inline constexpr float kEyeHeight = 1.5f;

class RangeTest : public WorldTest {
  protected:
    RangeTest() {
        service = &world->createObject("ballistics").addComponent<BulletTimeSystem>();
        muzzle = &world->createObject("muzzle");
        muzzle->transform().setPosition(Vec3(0.f, kEyeHeight, 0.f));
        m_hitSubscription = BulletTimeSystem::OnAnyHit.subscribe(
            [this](const HitRecord& record) { hits.push_back(record); });
    }
    ~RangeTest() override { BulletTimeSystem::OnAnyHit.unsubscribe(m_hitSubscription); }

    // A static box with its near face at `nearZ`.
    GameObject& wall(const std::string& name, float nearZ, Vec3 size, float centreY = kEyeHeight) {
        GameObject& g = world->createObject(name);
        g.transform().setPosition(Vec3(0.f, centreY, nearZ + 0.5f * size.z));
        g.addComponent<BoxCollider>(size);
        return g;
    }

    // A body part as the character templates build it: a kinematic body and a collider on a child
    // of the character's root. Returns the part.
    GameObject& bodyPart(const std::string& name, float nearZ, Vec3 size = Vec3(0.6f, 1.8f, 0.4f)) {
        GameObject& root = world->createObject(name + " root");
        root.transform().setPosition(Vec3(0.f, 0.f, nearZ + 0.5f * size.z));
        GameObject& part = world->createObject(name, &root.transform());
        part.transform().setLocalPosition(Vec3(0.f, kEyeHeight, 0.f));
        part.addComponent<BoxCollider>(size);
        part.addComponent<Rigidbody>().setIsKinematic(true);
        return part;
    }

    bool fire(const ballistics::BulletProperties& bullet = match308(ballistics::DragModel::G7),
              Transform* bulletModel = nullptr) {
        return service->fire(bullet, muzzle->transform(), bulletModel);
    }

    // Runs frames until no bullet is in flight (or `limit` seconds have passed); the seconds of
    // game time that took.
    float flyOut(float limit = 20.f) {
        const double start = world->time();
        for (int i = 0; i < static_cast<int>(limit * 60.f) && service->bulletsInFlight() > 0; ++i)
            frames(1);
        return static_cast<float>(world->time() - start);
    }

    BulletTimeSystem* service = nullptr;
    GameObject* muzzle = nullptr;
    std::vector<HitRecord> hits;

  private:
    int m_hitSubscription = 0;
};

}  // namespace lw::test
