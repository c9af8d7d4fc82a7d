// content/weapons.json: the rifles, their cartridges, scopes, shop entries and looks. A weapon the
// list accepts is fired in missions: its bullet must fly on the solver.

#include <cmath>

#include "fuzz/content_fuzz.h"
#include "platform/ballistics/trajectory.h"
#include "scenes/templates/weapon_list.h"

using namespace lw;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = templates::parseWeaponList(fuzz::text(data, size), std::string(fuzz::kLabel));
    if (!read) {
        fuzz::requireRefusal(read);
        return 0;
    }
    fuzz::require(!read->weapons.empty(), "no weapon");
    for (const templates::WeaponSpec& w : read->weapons) {
        fuzz::require(!w.scope.levels.empty(), "a scope without zoom levels", w.name);
        // A reload may take no time at all, but a fire rate of zero is refused. The isfinite calls
        // stop infinity, which the comparisons let through.
        fuzz::require(std::isfinite(w.fireRate) && w.fireRate > 0.f &&
                          std::isfinite(w.reloadTime) && w.reloadTime >= 0.f,
                      "a fire rate or reload time that is no time", w.name);
        // The magazine must hold at least one cartridge, while having no spare magazines is fine.
        fuzz::require(w.magazine > 0 && w.spareMagazines >= 0, "no cartridge to fire", w.name);
        // Every weapon is solved with the same range, step and default atmosphere, so only the
        // bullet differs from one to the next. A range of 1000 in steps of 100 spans ten steps.
        ballistics::SolveOptions options;
        options.range = 1000.0;
        options.rangeStep = 100.0;
        const ballistics::Trajectory t =
            ballistics::solve(w.cartridge.bullet, ballistics::Atmosphere{}, options);
        // Only InvalidInput counts as a failure; a trajectory that ends in any other way is
        // accepted, whatever distance it reached.
        fuzz::require(t.end != ballistics::TrajectoryEnd::InvalidInput,
                      "an accepted cartridge the solver refuses", t.problem);
    }
    return 0;
}
