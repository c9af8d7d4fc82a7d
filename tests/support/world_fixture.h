#pragma once
// A fresh world per test: fixed frame time, seeded random numbers, quiet log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw::test {

class WorldTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    WorldTest() {
        log::setStderr(false);
        world = std::make_unique<World>(WorldConfig{.seed = 1234});
    }
    ~WorldTest() override {
        world.reset();
        log::setStderr(true);
    }

    void frames(int n, float dt = kFrame) { world->runFrames(n, dt); }
    // Runs frames until `seconds` of unscaled time have passed.
    void seconds(float s, float dt = kFrame) {
        int n = static_cast<int>(s / dt + 0.5f);
        world->runFrames(n, dt);
    }

    std::unique_ptr<World> world;
};

// Collects diagnostic lines written while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& text) const;
    const std::vector<std::string>& lines() const { return m_lines; }

  private:
    int m_sink;
    std::vector<std::string> m_lines;
};

}  // namespace lw::test
