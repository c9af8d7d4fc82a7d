#pragma once
// The scene table: scenes registered by build index. A scene may do heavy preparation (reading
// content, building meshes or a navigation surface) on a worker thread; its objects are always
// built on the main thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lw {

class World;

// Reports preparation progress in [0, 1]; safe to call from the worker thread.
using ProgressFn = std::function<void(float)>;

struct SceneDefinition {
    std::string name;
    // Optional; runs on a worker thread for asynchronous loads (on the caller's thread otherwise)
    // and must not touch scene objects. Its result is handed to build.
    std::function<std::shared_ptr<void>(const ProgressFn&)> prepare;
    // Creates the scene's objects on the main thread.
    std::function<void(World&, const std::shared_ptr<void>&)> build;
};

class SceneTable {
  public:
    void add(int buildIndex, SceneDefinition definition);
    const SceneDefinition* find(int buildIndex) const;
    void clear() { m_scenes.clear(); }

  private:
    std::vector<std::pair<int, SceneDefinition>> m_scenes;
};

// An asynchronous load in flight. Progress runs from 0 to 0.9 while the scene prepares; the load is
// done (progress 1) once the new scene has replaced the old one, at the end of a frame.
//
// One load is in flight at a time and the latest request wins: asking for another scene
// (asynchronously or not) while one prepares cancels it at once. The cancelled load reports done
// and cancelled and keeps the progress it had reached; its preparation runs to its end on the
// worker and the result is dropped, and nothing of it is ever built. Asking again for the scene
// already being loaded returns the load under way.
class SceneLoad {
  public:
    SceneLoad(int buildIndex) : m_buildIndex(buildIndex) {}  // NOLINT
    ~SceneLoad();
    int buildIndex() const { return m_buildIndex; }
    float progress() const;
    bool isDone() const { return m_done; }
    bool cancelled() const { return m_cancelled; }

  private:
    friend class World;
    int m_buildIndex;
    std::uint64_t m_askedInFrame = 0;
    std::atomic<float> m_prepared{0.f};
    std::atomic<bool> m_ready{false};
    bool m_done = false;
    bool m_cancelled = false;
    float m_progressWhenCancelled = 0.f;
    std::shared_ptr<void> m_payload;
    std::thread m_worker;
};

}  // namespace lw
