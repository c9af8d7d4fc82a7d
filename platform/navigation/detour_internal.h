#pragma once
// The Detour objects behind a NavMesh; shared by the files of this folder only.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/nav_mesh.h"

namespace lw {

// Every polygon the build emits carries this flag; the filters include it.
inline constexpr unsigned short kWalkFlag = 1;

struct NavMesh::Detour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // for the surface's own queries
    dtQueryFilter filter;
    Detour() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    ~Detour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    Detour(const Detour&) = delete;
    Detour& operator=(const Detour&) = delete;
};

inline const float* ptr(const Vec3& v) {
    return &v.x;
}
inline float* ptr(Vec3& v) {
    return &v.x;
}

}  // namespace lw
