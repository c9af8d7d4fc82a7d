#include "platform/engine/scene.h"

#include <algorithm>

namespace lw {

void SceneTable::add(int buildIndex, SceneDefinition definition) {
    for (auto& [index, def] : m_scenes) {
        if (index == buildIndex) {
            def = std::move(definition);
            return;
        }
    }
    m_scenes.emplace_back(buildIndex, std::move(definition));
}

const SceneDefinition* SceneTable::find(int buildIndex) const {
    for (auto& [index, def] : m_scenes) {
        if (index == buildIndex) return &def;
    }
    return nullptr;
}

SceneLoad::~SceneLoad() {
    if (m_worker.joinable()) m_worker.join();
}

float SceneLoad::progress() const {
    if (m_cancelled) return m_progressWhenCancelled;
    if (m_done) return 1.f;
    // 0.9 means the preparation is over and the switch comes at the end of a frame, so the worker's
    // own reports stay just below it.
    if (m_ready.load()) return 0.9f;
    return 0.9f * std::clamp(m_prepared.load(), 0.f, 0.99f);
}

}  // namespace lw
