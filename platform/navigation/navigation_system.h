#pragma once
// The navigation service of the world: holds the installed surface, answers queries on it and moves
// the agents. A scene builds its surface (NavMesh::build, any thread) and installs it here on the
// main thread; the surface is dropped when the scene unloads.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/world.h"
#include "platform/navigation/nav_mesh.h"

namespace lw {

class NavMeshAgent;

class NavigationSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Game;
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    // Installs a surface (null removes it). Enabled agents are placed on it where they stand;
    // their paths are dropped.
    void setNavMesh(std::shared_ptr<NavMesh> mesh);
    NavMesh* navMesh() const { return m_mesh.get(); }

    // Surface queries; all answer none while no surface is installed.
    std::optional<Vec3> nearestPoint(Vec3 point, float maxDistance) const;
    std::optional<NavPath> findPath(Vec3 from, Vec3 to) const;
    // Draws from the world's random numbers.
    std::optional<Vec3> randomPointAround(Vec3 centre, float radius) const;

    // Moves every agent by this frame's game time. Runs once per frame, from the per-frame step of
    // whichever agent comes first; later calls in the same frame do nothing.
    void stepAgents();

    std::size_t agentCount() const { return m_agents.size(); }

    void sceneUnloaded() override;

  private:
    friend class NavMeshAgent;
    struct Crowd;

    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    // Puts the agent into the crowd at `position` (snapped to the surface); false when off it.
    bool placeAgent(NavMeshAgent& agent, Vec3 position);
    void unplaceAgent(NavMeshAgent& agent);
    void pushParameters(NavMeshAgent& agent);
    bool requestDestination(NavMeshAgent& agent, Vec3 destination);
    void clearDestination(NavMeshAgent& agent);
    float remainingDistance(const NavMeshAgent& agent) const;
    enum class Target { None, Pending, Following, Partial, Failed };
    Target targetOf(const NavMeshAgent& agent) const;
    // Drops the agent's speed to zero at once.
    void halt(NavMeshAgent& agent);
    void rebuildCrowd(int capacity);

    World& m_world;
    std::shared_ptr<NavMesh> m_mesh;
    std::unique_ptr<Crowd> m_crowd;
    std::vector<NavMeshAgent*> m_agents;  // enabled agents; each removes itself when disabled
    std::uint64_t m_steppedFrame = 0;
};

}  // namespace lw
