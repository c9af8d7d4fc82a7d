#include "scenes/menus/backdrop.h"

#include <cmath>

#include "menus/character_selection_manager.h"
#include "platform/cameras/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/visual/environment.h"
#include "platform/visual/mesh_renderer.h"

namespace lw::scenes {
namespace {

Colour hex(unsigned c, float a = 1.f) {
    return {static_cast<float>((c >> 16) & 0xff) / 255.f,
            static_cast<float>((c >> 8) & 0xff) / 255.f, static_cast<float>(c & 0xff) / 255.f, a};
}

MeshRenderer& shape(World& w, Transform* parent, const char* name, MeshKind kind, Vec3 at,
                    Vec3 size, Colour colour, float emission = 0.f, float roughness = 0.85f) {
    GameObject& o = w.createObject(name, parent);
    o.transform().setLocalPosition(at);
    MeshRenderer& m = o.addComponent<MeshRenderer>(kind, size, colour);
    m.material.emission = emission;
    m.material.roughness = roughness;
    return m;
}

Environment& dusk(World& w, float lateness) {
    // lateness 0: the sun on the horizon; 1: the sky nearly dark.
    Environment& e = w.createObject("Lighting").addComponent<SceneLighting>().environment;
    const float t = lateness;
    e.towardsSun = glm::normalize(Vec3(0.35f, 0.09f - 0.07f * t, 1.f));
    e.sunColor = glm::mix(Vec3(1.25f, 0.62f, 0.32f), Vec3(0.55f, 0.32f, 0.35f), t);
    e.ambientSky = glm::mix(Vec3(0.36f, 0.3f, 0.42f), Vec3(0.16f, 0.17f, 0.3f), t);
    e.ambientGround = glm::mix(Vec3(0.2f, 0.14f, 0.12f), Vec3(0.08f, 0.07f, 0.1f), t);
    e.skyZenith = glm::mix(Vec3(0.12f, 0.14f, 0.36f), Vec3(0.03f, 0.04f, 0.13f), t);
    e.skyHorizon = glm::mix(Vec3(1.f, 0.52f, 0.26f), Vec3(0.52f, 0.26f, 0.3f), t);
    e.skyGround = glm::mix(Vec3(0.22f, 0.16f, 0.2f), Vec3(0.06f, 0.05f, 0.09f), t);
    e.fogDensity = 0.0016f;
    return e;
}

// Towers from near to far ahead of the roof, each with rows of lit windows on the face that
// looks at the roof.
void skyline(World& w, float litShare, std::uint64_t seed) {
    Random rnd(seed);
    GameObject& city = w.createObject("City");
    Transform* c = &city.transform();
    const unsigned towerColours[] = {0x2a2d3e, 0x33364a, 0x242738, 0x3b3c4c, 0x2e3344};
    for (int row = 0; row < 6; ++row) {
        const float z = 70.f + static_cast<float>(row) * 55.f;
        const float spread = 180.f + static_cast<float>(row) * 70.f;
        for (float x = -spread; x < spread;) {
            const float width = rnd.range(14.f, 30.f);
            const float depth = rnd.range(14.f, 26.f);
            const float height = rnd.range(18.f, 55.f) + static_cast<float>(row) * 14.f;
            const Vec3 base{x + width * 0.5f, -30.f, z + rnd.range(-12.f, 12.f)};
            const Colour colour = hex(towerColours[rnd.range(0, 5)]);
            MeshRenderer& tower =
                shape(w, c, "Tower", MeshKind::Box, base + Vec3(0.f, height * 0.5f, 0.f),
                      {width, height, depth}, colour);
            tower.castsShadow = false;
            // Lit windows: thin glowing strips on the near face, floor by floor.
            const int floors = static_cast<int>(height / 7.f);
            for (int f = 1; f < floors; ++f) {
                if (rnd.value() > litShare) continue;
                const float share = rnd.range(0.25f, 0.8f);
                const float offset = rnd.range(-0.5f, 0.5f) * (1.f - share) * width;
                MeshRenderer& lit = shape(
                    w, &tower.gameObject().transform(), "Windows", MeshKind::Box,
                    {offset, -height * 0.5f + static_cast<float>(f) * 7.f, -depth * 0.5f - 0.05f},
                    {width * share, 1.6f, 0.1f}, hex(rnd.value() < 0.7f ? 0xffd27a : 0xbfe3ff),
                    1.f);
                lit.castsShadow = false;
                lit.material.receivesFog = true;
            }
            // A red light on the tallest.
            if (height > 70.f) {
                shape(w, &tower.gameObject().transform(), "Beacon", MeshKind::Sphere,
                      {0.f, height * 0.5f + 1.f, 0.f}, Vec3(1.4f), hex(0xff3030), 1.f)
                    .castsShadow = false;
            }
            x += width + rnd.range(4.f, 14.f);
        }
    }
    // The ground far below, in tiles: the renderer fogs by vertex, and one huge slab would take
    // the horizon's colour from its far corners all over.
    for (int gx = -6; gx < 6; ++gx) {
        for (int gz = -1; gz < 9; ++gz) {
            shape(w, c, "Ground", MeshKind::Box,
                  {100.f * static_cast<float>(gx) + 50.f, -30.5f,
                   100.f * static_cast<float>(gz) + 50.f},
                  {100.f, 1.f, 100.f}, hex(0x1c1c24))
                .castsShadow = false;
        }
    }
    for (int i = 0; i < 7; ++i) {
        const float x = -700.f + static_cast<float>(i) * 230.f;
        // Round hills on the skyline, as tall as they are wide, of a few depths.
        const float wide = rnd.range(260.f, 380.f);
        const float deep = rnd.range(120.f, 200.f);
        shape(w, c, "Hill", MeshKind::Sphere, {x, -70.f, 820.f}, {wide, wide, deep},
              hex(0x2a2438))
            .castsShadow = false;
    }
}

// The roof the camera stands on: the slab, the parapet, a water tank on legs, vents and an
// antenna, all lit by the low sun from ahead.
void roof(World& w) {
    GameObject& r = w.createObject("Roof");
    Transform* t = &r.transform();
    shape(w, t, "Slab", MeshKind::Box, {0.f, -0.25f, 0.f}, {24.f, 0.5f, 30.f}, hex(0x4a4846));
    shape(w, t, "ParapetFront", MeshKind::Box, {0.f, 0.5f, 14.8f}, {24.f, 1.0f, 0.4f},
          hex(0x6b625a));
    shape(w, t, "ParapetLeft", MeshKind::Box, {-11.8f, 0.5f, 0.f}, {0.4f, 1.0f, 30.f},
          hex(0x6b625a));
    shape(w, t, "ParapetRight", MeshKind::Box, {11.8f, 0.5f, 0.f}, {0.4f, 1.0f, 30.f},
          hex(0x6b625a));
    // Water tank.
    shape(w, t, "Tank", MeshKind::Cylinder, {7.5f, 4.2f, 10.f}, {3.4f, 3.2f, 3.4f}, hex(0x7a4b32));
    shape(w, t, "TankRoof", MeshKind::Cylinder, {7.5f, 5.95f, 10.f}, {3.7f, 0.3f, 3.7f},
          hex(0x3d3a38));
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(45.f + 90.f * static_cast<float>(i));
        shape(w, t, "TankLeg", MeshKind::Cylinder,
              {7.5f + 1.3f * std::cos(a), 1.3f, 10.f + 1.3f * std::sin(a)}, {0.18f, 2.6f, 0.18f},
              hex(0x2b2b2b), 0.f, 0.5f);
    }
    // Vents and an antenna.
    shape(w, t, "Vent", MeshKind::Box, {-6.f, 0.6f, 9.f}, {2.2f, 1.2f, 1.6f}, hex(0x8c8f94), 0.f,
          0.4f);
    shape(w, t, "Vent2", MeshKind::Box, {-8.5f, 0.45f, 6.5f}, {1.4f, 0.9f, 1.4f}, hex(0x7c8086),
          0.f, 0.4f);
    shape(w, t, "Antenna", MeshKind::Cylinder, {-9.5f, 3.5f, 12.5f}, {0.12f, 7.f, 0.12f},
          hex(0x2b2b2b), 0.f, 0.5f);
    shape(w, t, "AntennaLight", MeshKind::Sphere, {-9.5f, 7.1f, 12.5f}, Vec3(0.3f), hex(0xff3030),
          1.f);
    shape(w, t, "Door", MeshKind::Box, {-3.f, 1.3f, -12.f}, {3.f, 2.6f, 2.4f}, hex(0x5c5650));
}

GameObject& camera(World& w, Vec3 at, Vec3 lookAt, float fieldOfView) {
    GameObject& o = w.createObject("MainCamera");
    o.setTag("MainCamera");
    o.transform().setPosition(at);
    o.transform().lookAt(lookAt);
    Camera& cam = o.addComponent<Camera>();
    cam.setFieldOfView(fieldOfView);
    cam.setClipPlanes(0.1f, 2500.f);
    return o;
}

// A round stand with a turntable for the shop's rifle.
void stand(World& w, BackdropParts& parts) {
    GameObject& s = w.createObject("RifleStand");
    s.transform().setPosition({0.f, 0.f, 4.f});
    Transform* t = &s.transform();
    shape(w, t, "Plinth", MeshKind::Cylinder, {0.f, 0.45f, 0.f}, {1.0f, 0.9f, 1.0f}, hex(0x2d3440),
          0.f, 0.35f);
    shape(w, t, "Rim", MeshKind::Cylinder, {0.f, 0.92f, 0.f}, {1.08f, 0.05f, 1.08f}, hex(0xf5a623),
          0.6f, 0.3f);
    GameObject& turntable = w.createObject("Turntable", t);
    turntable.transform().setLocalPosition({0.f, 0.96f, 0.f});
    shape(w, &turntable.transform(), "Disc", MeshKind::Cylinder, {0.f, 0.f, 0.f},
          {0.95f, 0.04f, 0.95f}, hex(0x1a1e26), 0.f, 0.3f);
    turntable.addComponent<ModelTurner>().degreesPerSecond = 24.f;
    // The rifle lies across the disc, raised a hand above it, centred on its length.
    GameObject& place = w.createObject("WeaponPlace", &turntable.transform());
    place.transform().setLocalPosition({0.25f, 0.3f, 0.f});
    place.transform().setLocalEulerAngles({0.f, -90.f, 0.f});  // side on to the camera at first
    parts.stand = &place;
    parts.turntable = &turntable;
    // Where the unlock cut scene shows the new rifle: higher, in the middle of the view.
    GameObject& cut = w.createObject("UnlockPoint");
    cut.transform().setPosition({0.f, 1.75f, 3.2f});
    cut.transform().setEulerAngles({0.f, 90.f, 0.f});
    cut.addComponent<ModelTurner>().degreesPerSecond = 40.f;
    parts.cutScenePoint = &cut;
}

}  // namespace

BackdropParts buildBackdrop(World& world, Backdrop kind) {
    BackdropParts parts;
    switch (kind) {
        case Backdrop::Splash:
            dusk(world, 0.1f);
            skyline(world, 0.35f, 11);
            parts.camera = &camera(world, {0.f, 38.f, -90.f}, {0.f, 18.f, 300.f}, 50.f);
            break;
        case Backdrop::MainMenu:
            dusk(world, 0.25f);
            skyline(world, 0.45f, 11);
            roof(world);
            parts.camera = &camera(world, {-1.f, 1.7f, -8.f}, {2.f, 3.5f, 30.f}, 55.f);
            break;
        case Backdrop::WeaponShop:
            // The last light from behind the camera, so the rifle shows its lit side.
            dusk(world, 0.35f).towardsSun = glm::normalize(Vec3(0.4f, 0.45f, -1.f));
            skyline(world, 0.5f, 11);
            roof(world);
            stand(world, parts);
            parts.camera = &camera(world, {0.f, 1.68f, 2.1f}, {0.f, 1.22f, 4.f}, 45.f);
            break;
        case Backdrop::LevelSelection:
            dusk(world, 0.7f);
            skyline(world, 0.7f, 23);
            roof(world);
            parts.camera = &camera(world, {1.f, 1.6f, 11.f}, {-4.f, 6.f, 120.f}, 55.f);
            break;
    }
    return parts;
}

}  // namespace lw::scenes
