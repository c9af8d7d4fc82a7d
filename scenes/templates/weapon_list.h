#pragma once
// The game's weapons (content/weapons.json), in the order of the weapon index used everywhere:
// the mission's weapon rigs, the shop's list, the saved "uWeapon" + w keys.
//
//   {"weapons": [ {
//      "name": "...", "description": "...",
//      "cartridge": {"calibre": ".308 Winchester", "load": "175 gr match",
//                    "muzzleVelocityFps": 2600, "bulletGrains": 175, "diameterInches": 0.308,
//                    "dragModel": "G7", "ballisticCoefficient": 0.243},
//      "fireRate": 1.8, "magazine": 5, "spareMagazines": 3, "reloadTime": 3,
//      "scope": {"sliderMin": 0, "sliderMax": 11,
//                "levels": [{"label": "5x", "sensitivity": 0.2}, ...]},
//      "shop": {"unlock": "coins", "price": 0, "videoAds": 0, "unlockTip": "...",
//               "stats": {"damage": 60, "magCapacity": 40, "range": 200, "fireRate": 60,
//                         "stability": 90}},
//      "model": {"stock": {"style": "sporter", "colour": "#7a5230", "finish": "satin"},
//                "barrel": {"length": 0.61, "diameter": 0.02, "colour": "#2b2b2e",
//                           "brake": false},
//                "scope": {"length": 0.33, "tube": 0.03, "objective": 0.05,
//                          "colour": "#1c1c1c"},
//                "bolt": {"colour": "#b0b0b0"}, "magazine": {"colour": "#222222"},
//                "bipod": false} } ]}
//
// Cartridges are given in the units loads are published in (feet per second, grains, inches, the
// ballistic coefficient in lb/in² against G1 or G7); they are turned into the solver's units on
// reading. Every field is required; a file with a problem is refused whole, with the file, the
// field path and what was expected.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ballistics/bullet.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/engine/result.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

struct Cartridge {
    std::string calibre;
    std::string load;
    ballistics::BulletProperties bullet;  // SI units
};

struct ScopeSpec {
    float sliderMin = 0.f;
    float sliderMax = 9.f;
    std::vector<ZoomLevel> levels;
};

// How the weapon is unlocked in the shop; the numbers are the shop's.
enum class UnlockKind { coins = 0, gems = 1, reward = 2, videoAd = 3 };

// The shop's stat bars (damage, magazine, fire rate and stability out of 150, range out of 500).
struct WeaponStats {
    float _damage = 0.f;
    float _magCapacity = 0.f;
    float _range = 0.f;
    float _fireRate = 0.f;
    float _Stability = 0.f;
};

struct ShopEntry {
    UnlockKind unlock = UnlockKind::coins;
    int price = 0;     // coins or gems by the unlock kind
    int videoAds = 0;  // ads to watch for a videoAd weapon
    std::string unlockTip;
    WeaponStats stats;
};

enum class StockStyle { sporter, thumbhole, chassis, tactical, bullpup };
enum class Finish { gloss, satin, matte, blued, parkerized };

struct RifleLook {
    StockStyle stockStyle = StockStyle::sporter;
    Colour stockColour;
    Finish stockFinish = Finish::satin;
    float barrelLength = 0.6f;     // m, from the receiver to the muzzle
    float barrelDiameter = 0.02f;  // m
    Colour barrelColour;
    bool muzzleBrake = false;
    float scopeLength = 0.33f;
    float scopeTube = 0.03f;       // m, tube diameter
    float scopeObjective = 0.05f;  // m, objective bell diameter
    Colour scopeColour;
    Colour boltColour;
    Colour magazineColour;
    bool bipod = false;
};

struct WeaponSpec {
    std::string name;
    std::string description;
    Cartridge cartridge;
    float fireRate = 2.f;    // s between shots
    int magazine = 5;        // cartridges per magazine (missions resize it)
    int spareMagazines = 3;  // at the start of a mission
    float reloadTime = 3.f;  // s
    ScopeSpec scope;
    ShopEntry shop;
    RifleLook look;
};

struct WeaponList {
    std::vector<WeaponSpec> weapons;
};

// `label` names the file in errors ("content/weapons.json").
Result<WeaponList> parseWeaponList(std::string_view text, std::string label);
Result<WeaponList> loadWeaponList(const std::filesystem::path& file, std::string label = {});

const char* finishName(Finish finish);
// How rough a finish reads to the renderer.
float finishRoughness(Finish finish);

}  // namespace lw::templates
