/*
 * Builds a rifle from boxes, cylinders and a sphere hung under a root object, at fixed offsets
 * except where the look gives a length or diameter. rifleModel packs a copy of the look into a
 * template, and buildRifleModel does the work when the template runs: stock first, then metal,
 * moving parts, scope and bipod. Each mesh goes through part, and heights are taken from one bore
 * line below the scope's axis. The muzzle's z is summed in both buildRifleModel and
 * muzzleDistance, and the two sums must stay equal.
 */
#include "scenes/templates/rifle_model.h"

#include <string>

#include "platform/visual/mesh_renderer.h"

namespace lw::templates {

namespace {

constexpr float kReceiverFront = 0.17f;  // z where the barrel leaves the receiver
// Shared by the brake's mesh, the Muzzle object and muzzleDistance, so a change here moves all
// three together.
constexpr float kBrakeLength = 0.07f;
const Colour kRubber{0.08f, 0.08f, 0.08f, 1.f};
const Colour kSteel{0.23f, 0.23f, 0.25f, 1.f};
const Colour kGlass{0.15f, 0.25f, 0.35f, 1.f};

struct PartStyle {
    Colour colour;
    float roughness;
};

// Position and rotation are local to the parent, so meshes under the bolt or magazine follow when
// that object moves. The size goes to the mesh, and no transform scale is set here; offsets of
// nested parts, such as the brake's ports, are therefore written in metres.
GameObject& part(GameObject& parent, const std::string& name, MeshKind kind, Vec3 size, Vec3 at,
                 const PartStyle& style, Vec3 euler = Vec3(0.f)) {
    GameObject& o = parent.world()->createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    auto& r = o.addComponent<MeshRenderer>(kind, size, style.colour);
    r.material.roughness = style.roughness;
    return o;
}

// A cylinder lying along Z.
GameObject& tube(GameObject& parent, const std::string& name, float diameter, float length,
                 Vec3 centre, const PartStyle& style) {
    // The cylinder's length runs along its local Y, hence the length in the middle of the size; a
    // quarter turn about X lays that axis on Z. Children of a tube inherit the turn, so their
    // local Y runs along the bore.
    return part(parent, name, MeshKind::Cylinder, Vec3(diameter, length, diameter), centre, style,
                Vec3(90.f, 0.f, 0.f));
}

// Adds the meshes of one style straight under root. There is no default case, so a style added to
// the enum gets no stock until it has a case here.
void buildStock(GameObject& root, const RifleLook& look, const PartStyle& stock) {
    const float bore = -kBoreBelowScope;
    const PartStyle pad{kRubber, 0.95f};
    switch (look.stockStyle) {
        case StockStyle::sporter:
            // One piece of wood: a slim forend, the wrist, the butt with a little drop.
            part(root, "Forend", MeshKind::Box, {0.048f, 0.045f, 0.34f}, {0.f, bore - 0.022f, 0.3f},
                 stock);
            part(root, "Wrist", MeshKind::Box, {0.04f, 0.055f, 0.14f}, {0.f, bore - 0.035f, -0.1f},
                 stock, {12.f, 0.f, 0.f});
            part(root, "Butt", MeshKind::Box, {0.044f, 0.13f, 0.3f}, {0.f, bore - 0.07f, -0.3f},
                 stock, {4.f, 0.f, 0.f});
            // The pad shares the butt's 4 degree tilt to keep their faces parallel. The butt ends
            // near -0.3 - 0.15 = -0.45 and the pad's front is near -0.445, so they overlap by
            // about 5 mm and show no gap.
            part(root, "ButtPad", MeshKind::Box, {0.046f, 0.135f, 0.02f},
                 {0.f, bore - 0.074f, -0.455f}, pad, {4.f, 0.f, 0.f});
            break;
        case StockStyle::thumbhole:
            // Wood with a hole for the thumb: the comb above, the grip below, joined at the butt.
            part(root, "Forend", MeshKind::Box, {0.052f, 0.05f, 0.36f}, {0.f, bore - 0.024f, 0.3f},
                 stock);
            part(root, "Comb", MeshKind::Box, {0.044f, 0.04f, 0.34f}, {0.f, bore - 0.01f, -0.25f},
                 stock);
            part(root, "Grip", MeshKind::Box, {0.042f, 0.12f, 0.05f}, {0.f, bore - 0.08f, -0.07f},
                 stock, {-15.f, 0.f, 0.f});
            part(root, "Butt", MeshKind::Box, {0.046f, 0.15f, 0.14f}, {0.f, bore - 0.07f, -0.38f},
                 stock);
            // The thumb hole is simply the space left between parts: the comb's underside is at
            // bore - 0.03 and this web's top at about bore - 0.1025, with the grip in front and
            // the butt behind.
            part(root, "Web", MeshKind::Box, {0.04f, 0.035f, 0.22f}, {0.f, bore - 0.12f, -0.22f},
                 stock);
            part(root, "ButtPad", MeshKind::Box, {0.048f, 0.155f, 0.02f},
                 {0.f, bore - 0.07f, -0.46f}, pad);
            break;
        case StockStyle::chassis:
            // A machined frame: a tubular forend, a skeleton butt with a cheek riser.
            part(root, "Forend", MeshKind::Cylinder, {0.06f, 0.38f, 0.06f},
                 {0.f, bore - 0.005f, 0.36f}, stock, {90.f, 0.f, 0.f});
            part(root, "Grip", MeshKind::Box, {0.034f, 0.11f, 0.045f}, {0.f, bore - 0.08f, -0.04f},
                 pad, {-20.f, 0.f, 0.f});
            part(root, "TopBar", MeshKind::Box, {0.03f, 0.025f, 0.32f},
                 {0.f, bore - 0.005f, -0.24f}, stock);
            part(root, "BottomBar", MeshKind::Box, {0.025f, 0.02f, 0.26f},
                 {0.f, bore - 0.1f, -0.27f}, stock);
            part(root, "CheekRiser", MeshKind::Box, {0.04f, 0.03f, 0.14f},
                 {0.f, bore + 0.022f, -0.25f}, stock);
            part(root, "ButtPlate", MeshKind::Box, {0.04f, 0.15f, 0.03f},
                 {0.f, bore - 0.06f, -0.41f}, pad);
            break;
        case StockStyle::tactical:
            // Moulded polymer: a deep forend, a vertical grip, a solid butt with a raised comb.
            part(root, "Forend", MeshKind::Box, {0.058f, 0.06f, 0.36f}, {0.f, bore - 0.03f, 0.3f},
                 stock);
            part(root, "Grip", MeshKind::Box, {0.036f, 0.12f, 0.05f}, {0.f, bore - 0.085f, -0.05f},
                 stock, {-12.f, 0.f, 0.f});
            part(root, "Butt", MeshKind::Box, {0.046f, 0.12f, 0.3f}, {0.f, bore - 0.05f, -0.28f},
                 stock);
            part(root, "Comb", MeshKind::Box, {0.044f, 0.03f, 0.16f}, {0.f, bore + 0.02f, -0.28f},
                 stock);
            part(root, "ButtPad", MeshKind::Box, {0.048f, 0.125f, 0.025f},
                 {0.f, bore - 0.05f, -0.44f}, pad);
            break;
        case StockStyle::bullpup:
            // The action sits in the butt, the grip ahead of the magazine.
            part(root, "Body", MeshKind::Box, {0.062f, 0.11f, 0.5f}, {0.f, bore - 0.035f, -0.13f},
                 stock);
            part(root, "Cheek", MeshKind::Box, {0.05f, 0.03f, 0.22f}, {0.f, bore + 0.03f, -0.26f},
                 stock);
            part(root, "Grip", MeshKind::Box, {0.036f, 0.11f, 0.05f}, {0.f, bore - 0.12f, 0.14f},
                 pad, {-12.f, 0.f, 0.f});
            part(root, "Forend", MeshKind::Box, {0.055f, 0.05f, 0.2f}, {0.f, bore - 0.02f, 0.22f},
                 stock);
            part(root, "ButtPad", MeshKind::Box, {0.064f, 0.115f, 0.025f},
                 {0.f, bore - 0.035f, -0.39f}, pad);
            break;
    }
}

}  // namespace

// Measured along z only; the bore's drop below the origin is not included. A 0.61 barrel gives
// 0.17 + 0.61 = 0.78, or 0.85 with a brake, the z at which buildRifleModel puts the Muzzle object.
float muzzleDistance(const RifleLook& look) {
    return kReceiverFront + look.barrelLength + (look.muzzleBrake ? kBrakeLength : 0.f);
}

void buildRifleModel(GameObject& root, const RifleLook& look) {
    const float bore = -kBoreBelowScope;
    const PartStyle stock{look.stockColour, finishRoughness(look.stockFinish)};
    const PartStyle metal{look.barrelColour, 0.35f};
    const PartStyle optic{look.scopeColour, 0.45f};
    const PartStyle bolt{look.boltColour, 0.3f};

    buildStock(root, look, stock);

    // The action and the barrel.
    const bool bullpup = look.stockStyle == StockStyle::bullpup;
    // Half the receiver's length is 0.11, so at 0.06 it ends at 0.17, which is kReceiverFront. A
    // bullpup's ends at 0.01, but its barrel is still measured from kReceiverFront, so
    // muzzleDistance needs no case for it. Scope, bolt and ejection port take their z from this
    // value and move back with it.
    const float receiverZ = bullpup ? -0.1f : 0.06f;
    part(root, "Receiver", MeshKind::Box, {0.042f, 0.045f, 0.22f}, {0.f, bore, receiverZ}, metal);
    // The extra 0.02 is tucked in behind kReceiverFront, and the centre shifts back by half of it
    // to keep the front end exact. A 0.61 barrel is drawn 0.63 long around z = 0.465, so it runs
    // from 0.15 to 0.78.
    tube(root, "Barrel", look.barrelDiameter, look.barrelLength + 0.02f,
         {0.f, bore, kReceiverFront + 0.5f * look.barrelLength - 0.01f}, metal);
    float muzzleZ = kReceiverFront + look.barrelLength;
    if (look.muzzleBrake) {
        GameObject& brake = tube(root, "MuzzleBrake", look.barrelDiameter * 1.7f, kBrakeLength,
                                 {0.f, bore, muzzleZ + 0.5f * kBrakeLength}, {kSteel, 0.4f});
        for (int side : {-1, 1}) {
            // In the brake's turned axes the 0.03 runs along the bore and the last size runs
            // vertically. The centre, 0.8 barrel diameters out, lies just inside the brake's
            // radius of 0.85, so the dark box breaks through the side.
            part(brake, "Port", MeshKind::Box, {0.012f, 0.03f, look.barrelDiameter * 1.2f},
                 {static_cast<float>(side) * look.barrelDiameter * 0.8f, 0.f, 0.f},
                 {kRubber, 0.9f});
        }
        // Without this step the Muzzle object would sit at the brake's rear face and disagree with
        // muzzleDistance.
        muzzleZ += kBrakeLength;
    }
    GameObject& muzzle = root.world()->createObject("Muzzle", &root.transform());
    muzzle.transform().setLocalPosition({0.f, bore, muzzleZ});
    GameObject& eject = root.world()->createObject("ShellEject", &root.transform());
    // The receiver is 0.021 wide to each side, so x = 0.03 starts the cases 9 mm clear of it.
    eject.transform().setLocalPosition({0.03f, bore + 0.01f, receiverZ + 0.02f});
    eject.transform().setLocalEulerAngles({0.f, 90.f, 0.f});  // spent cases fly to the right

    // The bolt, drawn by the animator: a handle on the right with its knob.
    GameObject& boltObject = root.world()->createObject("Bolt", &root.transform());
    // This object has no mesh of its own; it is the pivot that carries body, handle and knob
    // together. It sits 0.022 right of the bore, which is why the body's x of -0.022 brings it
    // back to the centre line.
    boltObject.transform().setLocalPosition({0.022f, bore + 0.005f, receiverZ - 0.08f});
    part(boltObject, "BoltBody", MeshKind::Cylinder, {0.018f, 0.12f, 0.018f}, {-0.022f, 0.f, 0.04f},
         bolt, {90.f, 0.f, 0.f});
    // The 70 degree roll leaves the handle sloping 20 degrees down to the right. Its outer end
    // falls near x = 0.0455, y = -0.0146 from the pivot, which is where the knob is centred;
    // change length or angle and the knob must move too.
    part(boltObject, "Handle", MeshKind::Cylinder, {0.008f, 0.05f, 0.008f}, {0.022f, -0.006f, 0.f},
         bolt, {0.f, 0.f, 70.f});
    part(boltObject, "Knob", MeshKind::Sphere, {0.02f, 0.02f, 0.02f}, {0.046f, -0.016f, 0.f}, bolt);

    // The magazine, dropped by the animator during a reload.
    GameObject& magazine = root.world()->createObject("Magazine", &root.transform());
    magazine.transform().setLocalPosition({0.f, bore - 0.06f, bullpup ? -0.05f : 0.05f});
    part(magazine, "Box", MeshKind::Box, {0.03f, 0.085f, 0.075f}, {0.f, -0.02f, 0.f},
         {look.magazineColour, 0.6f});

    // The scope: tube, bells, turrets and the rings that hold it.
    const float scopeCentre = receiverZ + 0.02f;
    const float half = 0.5f * look.scopeLength;
    tube(root, "ScopeTube", look.scopeTube, look.scopeLength, {0.f, 0.f, scopeCentre}, optic);
    tube(root, "ObjectiveBell", look.scopeObjective, 0.07f, {0.f, 0.f, scopeCentre + half}, optic);
    // The bell reaches 0.035 past the tube's end, so a disc 0.002 thick centred at 0.036 rests on
    // its front face instead of being hidden inside.
    tube(root, "ObjectiveLens", look.scopeObjective * 0.85f, 0.002f,
         {0.f, 0.f, scopeCentre + half + 0.036f}, {kGlass, 0.1f});
    tube(root, "Eyepiece", look.scopeTube * 1.4f, 0.06f, {0.f, 0.f, scopeCentre - half}, optic);
    // Both turrets start 3 mm below the tube's surface, whatever its diameter, so no gap shows at
    // the curve. For a 0.03 tube this one spans y from 0.012 to 0.042.
    part(root, "ElevationTurret", MeshKind::Cylinder, {0.026f, 0.03f, 0.026f},
         {0.f, 0.5f * look.scopeTube + 0.012f, scopeCentre}, optic);
    part(root, "WindageTurret", MeshKind::Cylinder, {0.024f, 0.026f, 0.024f},
         {0.5f * look.scopeTube + 0.01f, 0.f, scopeCentre}, optic, {0.f, 0.f, 90.f});
    for (float ring : {-0.35f, 0.35f}) {
        // Each ring spans y from -0.005, inside the tube, down to -0.04, which is 7.5 mm below the
        // receiver's top at -0.0325. Changing kBoreBelowScope or the receiver's height means
        // checking this overlap again.
        part(root, "Ring", MeshKind::Box, {0.02f, kBoreBelowScope - 0.02f, 0.02f},
             {0.f, -0.5f * kBoreBelowScope + 0.005f, scopeCentre + ring * half}, metal);
    }

    if (look.bipod) {
        // Folded along the forend.
        const float at = kReceiverFront + 0.28f;
        for (float side : {-0.018f, 0.018f}) {
            part(root, "BipodLeg", MeshKind::Cylinder, {0.01f, 0.2f, 0.01f},
                 {side, bore - 0.06f, at - 0.1f}, {kSteel, 0.6f}, {90.f, 0.f, 0.f});
        }
        part(root, "BipodMount", MeshKind::Box, {0.04f, 0.02f, 0.03f}, {0.f, bore - 0.05f, at},
             {kSteel, 0.6f});
    }
}

ObjectTemplate rifleModel(const WeaponSpec& weapon) {
    const RifleLook look = weapon.look;
    // The look is captured by value, so the template can run after the weapon it came from has
    // changed or gone.
    return ObjectTemplate{weapon.name, [look](GameObject& root) { buildRifleModel(root, look); }};
}

}  // namespace lw::templates
