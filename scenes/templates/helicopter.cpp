/*
 * Builds the gunship as a tree of plain rendered shapes under one root, with no colliders of its
 * own. The fixed hull parts hang directly on the root, while each rotor is an empty object
 * carrying a RotorSpin, so its blades turn together as children. The seat is an empty transform
 * that moves with the root but not with the rotors. All positions are in the root's space, with
 * the nose towards +Z.
 */
#include "scenes/templates/helicopter.h"

#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

namespace {

constexpr Colour kOlive{0.29f, 0.33f, 0.2f, 1.f};
constexpr Colour kDark{0.12f, 0.13f, 0.12f, 1.f};
constexpr Colour kGlass{0.25f, 0.38f, 0.45f, 1.f};
constexpr Colour kRotorBlur{0.16f, 0.17f, 0.16f, 0.07f};

GameObject& part(GameObject& parent, const char* name, MeshKind kind, Vec3 size, Vec3 at,
                 Colour colour, Vec3 euler = Vec3(0.f), float roughness = 0.7f) {
    GameObject& o = parent.world()->createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    MeshRenderer& r = o.addComponent<MeshRenderer>(kind, size, colour);
    r.material.roughness = roughness;
    return o;
}

}  // namespace

// Scaling by the frame's time keeps the speed independent of the frame rate: at 1440 degrees per
// second a frame of 1/60 s turns the rotor 24 degrees.
void RotorSpin::update() {
    transform().rotate(axis, degreesPerSecond * Time::deltaTime());
}

ObjectTemplate helicopter(const HelicopterOptions& options) {
    return ObjectTemplate{
        "Helicopter", [options](GameObject& root) {
            root.setName("Helicopter");
            // The fuselage lies along +Z: a capsule turned onto its side.
            part(root, "Fuselage", MeshKind::Capsule, {2.2f, 6.f, 2.2f}, {0.f, 1.4f, 0.3f}, kOlive,
                 {90.f, 0.f, 0.f});
            // Reaches z = 3.65, a little beyond the fuselage's end at 3.3, so the glass shows as a
            // bulge; the low roughness makes it shine.
            part(root, "Nose", MeshKind::Sphere, Vec3(1.9f), {0.f, 1.55f, 2.7f}, kGlass, Vec3(0.f),
                 0.15f);
            part(root, "Floor", MeshKind::Box, {2.f, 0.2f, 3.6f}, {0.f, 0.45f, 0.4f}, kDark);
            // Runs from z = -7.35 to -1.85 and so overlaps the fuselage, which ends at -2.7,
            // leaving no gap at the joint.
            part(root, "Boom", MeshKind::Cylinder, {0.55f, 5.5f, 0.55f}, {0.f, 1.8f, -4.6f}, kOlive,
                 {90.f, 0.f, 0.f});
            part(root, "Fin", MeshKind::Box, {0.12f, 1.6f, 0.9f}, {0.f, 2.5f, -7.1f}, kOlive);
            part(root, "Stabiliser", MeshKind::Box, {1.8f, 0.08f, 0.5f}, {0.f, 1.9f, -6.6f},
                 kOlive);
            for (float side : {-1.f, 1.f}) {
                part(root, "Skid", MeshKind::Cylinder, {0.12f, 4.2f, 0.12f},
                     {side * 1.1f, 0.f, 0.4f}, kDark, {90.f, 0.f, 0.f});
                // Each strut leans 15 degrees so that its foot lands at 1 + 0.35 * sin 15° = 1.09,
                // on the skid at 1.1, while its top points into the hull.
                for (float z : {-0.6f, 1.4f}) {
                    part(root, "Strut", MeshKind::Box, {0.08f, 0.7f, 0.08f}, {side * 1.f, 0.3f, z},
                         kDark, {0.f, 0.f, side * 15.f});
                }
            }
            part(root, "Mast", MeshKind::Cylinder, {0.25f, 0.6f, 0.25f}, {0.f, 2.75f, 0.5f}, kDark);
            // Sits at 3.05, exactly the top of the mast (2.75 + 0.3); moving one means moving the
            // other.
            GameObject& rotor = root.world()->createObject("MainRotor", &root.transform());
            rotor.transform().setLocalPosition({0.f, 3.05f, 0.5f});
            rotor.addComponent<RotorSpin>();
            // Blades turning four times a second are a blur to the eye, not a bar: a faint disc
            // with the blades' roots on the hub. A solid blade held still by the frame would hang
            // over the gunner's sky as a black slab.
            MeshRenderer& disc = *part(rotor, "RotorDisc", MeshKind::Cylinder, {11.f, 0.02f, 11.f},
                                       Vec3(0.f), kRotorBlur)
                                      .getComponent<MeshRenderer>();
            // Without this the nearly transparent disc could throw a shadow 11 units wide over the
            // craft.
            disc.castsShadow = false;
            part(rotor, "BladeRootA", MeshKind::Box, {1.6f, 0.05f, 0.3f}, Vec3(0.f), kDark);
            part(rotor, "BladeRootB", MeshKind::Box, {0.3f, 0.05f, 1.6f}, Vec3(0.f), kDark);
            part(rotor, "Hub", MeshKind::Sphere, Vec3(0.45f), Vec3(0.f), kDark);
            GameObject& tail = root.world()->createObject("TailRotor", &root.transform());
            tail.transform().setLocalPosition({0.22f, 2.5f, -7.3f});
            RotorSpin& tailSpin = tail.addComponent<RotorSpin>();
            // Turning about X keeps the blades in the upright plane beside the fin, clear of it by
            // the 0.22 offset.
            tailSpin.axis = {1.f, 0.f, 0.f};
            tailSpin.degreesPerSecond = 2400.f;
            part(tail, "Blade", MeshKind::Box, {0.04f, 1.6f, 0.15f}, Vec3(0.f), kDark);
            part(tail, "Blade", MeshKind::Box, {0.04f, 0.15f, 1.6f}, Vec3(0.f), kDark);

            // A yaw of 90 turns the seat's forward from +Z to +X, out of the right-hand side.
            GameObject& seat = root.world()->createObject("Seat", &root.transform());
            seat.transform().setLocalPosition(options.seat);
            seat.transform().setLocalEulerAngles({0.f, options.seatYaw, 0.f});
        }};
}

}  // namespace lw::templates
