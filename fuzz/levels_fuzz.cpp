// Mission level files (content/levels/<mode>/NN.json). The first byte picks the mode (its top
// two bits) and the level (the rest), the way the file's place in the folders does; the rest is
// the file. A level the reader accepts is what the mission scene builds: its numbers are numbers,
// its references resolve.

#include <cmath>

#include "core/app_controller.h"
#include "fuzz/content_fuzz.h"
#include "scenes/mission/level_file.h"

using namespace lw;

namespace {

// One NaN or infinite component is enough to make the whole vector fail, so callers can test a
// position or size in a single call.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Shared by enemies, bystanders and the enemies of gunship waves, so every actor list is held to
// the same rules. An empty path means the actor names none; any other name must be a key of this
// level's own paths.
void requireActor(const levels::Level& level, const levels::Actor& a) {
    fuzz::require(finite(a.at) && std::isfinite(a.yaw), "an actor at no place", a.kind);
    fuzz::require(a.path.empty() || level.paths.count(a.path) == 1, "an actor on no path", a.path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is read next and size - 1 would wrap round at zero, so an empty input has to
    // leave here.
    if (size == 0) return 0;
    // The byte is unsigned, so the shift gives 0 to 3. For example 0xC5 is mode 3, with 5 left in
    // the low six bits.
    const int mode = data[0] >> 6;
    // The remainder keeps the index below the mode's level count: low bits of 13 with 10 levels
    // give index 3.
    const int index = (data[0] & 63) % levelCountOfMode(mode);
    const std::string label(fuzz::kLabel);
    const auto read = levels::parseLevel(fuzz::text(data + 1, size - 1), label, mode, index);
    if (!read) {
        fuzz::requireRefusal(read);
        return 0;
    }
    const levels::Level& level = *read;
    // The parser was told the mode and index, so the level it returns must carry the same pair.
    fuzz::require(level.mode == mode && level.index == index, "a level of another place");
    fuzz::require(level.targets >= 1 && level.coins >= 0 && level.gems >= 0,
                  "a level with nothing to do or a negative prize");
    // The flat part may reach at most half the size, so a size of 200 allows up to 100. A NaN in
    // flat fails too, because the comparison is then false.
    fuzz::require(std::isfinite(level.ground.size) && level.ground.size > 0.f &&
                      level.ground.flat <= level.ground.size / 2.f,
                  "a ground of no size");
    fuzz::require(finite(level.firing.at) && std::isfinite(level.firing.yaw),
                  "a firing position at no place");
    for (const levels::Prop& p : level.props) {
        // The comparisons with zero already turn away NaN but let infinity through, which is why
        // the size also goes through finite().
        fuzz::require(
            finite(p.at) && p.size.x > 0.f && p.size.y > 0.f && p.size.z > 0.f && finite(p.size),
            "a prop of no size");
    }
    for (const levels::Building& b : level.buildings) {
        fuzz::require(finite(b.size) && b.size.x > 0.f && b.size.y > 0.f && b.size.z > 0.f,
                      "a building of no size");
    }
    for (const auto& [name, points] : level.paths) {
        fuzz::require(points.size() >= 2, "a path of fewer than two points", name);
        for (Vec3 p : points) fuzz::require(finite(p), "a path through no place", name);
    }
    for (const levels::Actor& a : level.enemies) requireActor(level, a);
    for (const levels::Actor& a : level.bystanders) requireActor(level, a);
    // Waves hold spawner names rather than spawners, so each name has to be a key in the level's
    // spawner table.
    for (const auto& wave : level.waves) {
        for (const std::string& spawner : wave) {
            fuzz::require(level.spawners.count(spawner) == 1, "a wave from no spawner", spawner);
        }
    }
    // Enemies of a gunship wave look up their paths in the level's shared table, not in the wave's
    // own route.
    for (const levels::GunshipWave& wave : level.gunshipWaves) {
        for (Vec3 p : wave.route) fuzz::require(finite(p), "a route through no place");
        for (const levels::Actor& a : wave.enemies) requireActor(level, a);
    }
    return 0;
}
