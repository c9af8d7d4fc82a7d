/*
 * Builds a playable shooting range in code: noise terrain, buildings, trees, characters, a lookout
 * with the player's rifle rig, and a HUD. The ground comes first because everything else asks it
 * for its height; the characters come before the range, which counts the enemies among them, and
 * that count must be set before the HUD prints it. buildHud returns the few parts that the weapon
 * and the scope need and gives the rest to DemoRange, which runs the scene from then on. One
 * seeded generator places everything random, so equal settings give an equal layout.
 */
#include "app/longwatch/demo_scene.h"

#include <stb_perlin.h>

#include <cmath>

#include "app/common/session.h"
#include "app/longwatch/demo_controls.h"
#include "core/currency_manager.h"
#include "mission/ui_manager.h"
#include "platform/ballistics/bullet_time.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/cameras/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/visual/mesh_builder.h"
#include "player/ballistics_hooks.h"
#include "player/player_weapon_controller.h"
#include "scenes/templates/humanoid.h"
#include "scenes/templates/weapon_list.h"
#include "scenes/templates/weapon_rig.h"

namespace lw::app {

namespace {

// 129 samples a side make 128 cells, each 1800 / 128 = 14.0625 m wide.
constexpr int kTerrainResolution = 129;
constexpr float kTerrainSize = 1800.f;

// Adds one coloured primitive as a child, so it follows the parent's position and turn. The
// position is the middle of the shape in the parent's space: a trunk of height h that stands on
// the ground is placed at 0.5 * h. The parent must already belong to a world.
MeshRenderer& part(GameObject& parent, const char* name, MeshKind kind, Vec3 size, Vec3 at,
                   Vec4 color, float roughness = 0.85f) {
    GameObject& o = parent.world()->createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.material.color = color;
    r.material.roughness = roughness;
    return r;
}

float valley(float x, float z) {
    // Rolling ground from noise, a raised shoulder where the player stands, and a gentle bowl
    // further out so the far field stays in view.
    const float n = stb_perlin_fbm_noise3(x / 380.f, 0.f, z / 380.f, 2.f, 0.5f, 4);
    // A bell of 6 m at the origin with a spread of 25 m. At 50 m out it adds only about 0.8 m, so
    // it lifts the lookout without changing the range.
    const float hill = 6.f * std::exp(-(x * x + z * z) / (2.f * 25.f * 25.f));
    // The sides rise with the square of the distance, about 32 m at x = 900. The z term applies
    // only behind the player, which leaves the view down the valley flat.
    const float rim = 0.00004f * (x * x) + (z < 0.f ? 0.00003f * z * z : 0.f);
    return 9.f * n + hill + rim;
}

// ---- interface builders ----

RectTransform& uiRect(const char* name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                      Vec2 size) {
    // With both anchors on one point, sizeDelta is the full size and the position is an offset
    // from that point. An anchor of {1, 0} with position {-110, 110} puts the pivot 110 units left
    // of and above the bottom right corner.
    RectTransform& r = createUiObject(name, &parent);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

Image& panel(RectTransform& r, Color color, ImageShape shape = ImageShape::RoundedRectangle,
             float corner = 12.f) {
    Image& img = r.gameObject().addComponent<Image>();
    img.color = color;
    img.shape = shape;
    img.cornerRadius = corner;
    return img;
}

// Puts the text on a child stretched over its box, so the box alone decides the layout. Ray casts
// are off so that a press on a caption reaches the button face beneath it.
Text& label(RectTransform& parent, const char* name, std::string text, int size, TextAnchor align,
            bool bold, Color color = Color::white()) {
    RectTransform& r = createUiObject(name, &parent.transform());
    r.stretchToParent();
    Text& t = r.gameObject().addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.bold = bold;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

// The ellipse is both the visible face and the button's target graphic. The caption scales with
// the button at a fifth of its size, cut to a whole number: 150 gives 30 and 84 gives 16.
Button& roundButton(Transform& parent, const char* name, const char* caption, Vec2 anchor,
                    Vec2 position, float size, Color color) {
    RectTransform& r = uiRect(name, parent, anchor, Vec2(0.5f), position, Vec2(size));
    Image& face = panel(r, color, ImageShape::Ellipse);
    Outline& ring = r.gameObject().addComponent<Outline>();
    ring.effectColor = {0.f, 0.f, 0.f, 0.6f};
    ring.effectDistance = {2.f, -2.f};
    Button& b = r.gameObject().addComponent<Button>();
    b.targetGraphic = &face;
    label(r, "Caption", caption, static_cast<int>(size * 0.2f), TextAnchor::MiddleCenter, true);
    return b;
}

// A hint of the first-run guidance: a short text on a glass panel, hidden until the tutorial
// shows it.
GameObject& hint(Transform& parent, const char* name, const char* caption, Vec2 anchor,
                 Vec2 position, Vec2 size) {
    RectTransform& r = uiRect(name, parent, anchor, Vec2(0.5f), position, size);
    // A hint never takes the press meant for the view or a button under it.
    panel(r, {0.95f, 0.75f, 0.3f, 0.9f}).raycastTarget = false;
    label(r, "Caption", caption, 18, TextAnchor::MiddleCenter, true, {0.1f, 0.08f, 0.05f, 1.f});
    // Switched off last, when its caption is already in place. The Tutorial parent starts off as
    // well, so both have to be active before a hint shows.
    r.gameObject().setActive(false);
    return r.gameObject();
}

// The HUD pieces that buildDemoScene still has to connect to the weapon and the scope. The
// pointers own nothing; the objects belong to the world.
struct DemoHudParts {
    Text* ammo = nullptr;
    GameObject* scopeOverlay = nullptr;
    Slider* zoom = nullptr;
    Text* zoomLabel = nullptr;
};

// Needs range.targetsTotal to be final, since the counter text is written here and changes again
// only when an enemy falls. The button handlers hold references to world and range, so both must
// live as long as the buttons do.
DemoHudParts buildHud(World& world, DemoRange& range) {
    RectTransform& root = createUiObject("HUD");
    Canvas& canvas = root.gameObject().addComponent<Canvas>();
    // Positions and sizes in this function are in units of a 1280 by 720 screen; the match value
    // of 0.5 weighs width and height equally when the window has another shape.
    canvas.referenceResolution = {1280.f, 720.f};
    canvas.matchWidthOrHeight = 0.5f;
    Transform& hud = root.transform();
    const Color glass{0.05f, 0.07f, 0.09f, 0.6f};
    DemoHudParts parts;

    RectTransform& status =
        uiRect("Status", hud, {0.f, 1.f}, {0.f, 1.f}, {16.f, -16.f}, {300.f, 74.f});
    panel(status, glass);
    RectTransform& titleBox =
        uiRect("TitleBox", status.transform(), {0.f, 1.f}, {0.f, 1.f}, {14.f, -8.f}, {272.f, 32.f});
    label(titleBox, "Title", "Demonstration", 24, TextAnchor::MiddleLeft, true);
    RectTransform& countBox =
        uiRect("CountBox", status.transform(), {0.f, 0.f}, {0.f, 0.f}, {14.f, 8.f}, {272.f, 26.f});
    Text& targets = label(countBox, "EnemyCounter", "", 18, TextAnchor::MiddleLeft, false,
                          {1.f, 0.85f, 0.4f, 1.f});
    targets.text = "Targets 0 / " + std::to_string(range.targetsTotal);

    RectTransform& ammoBox =
        uiRect("Ammo", hud, {0.f, 0.f}, {0.f, 0.f}, {24.f, 20.f}, {220.f, 56.f});
    Text& ammo = label(ammoBox, "AmmoText", "", 36, TextAnchor::MiddleLeft, true);
    ammo.gameObject().addComponent<Outline>().effectDistance = {2.f, -2.f};
    parts.ammo = &ammo;

    RectTransform& messageBox =
        uiRect("Message", hud, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -24.f}, {640.f, 40.f});
    CanvasGroup& messageGroup = messageBox.gameObject().addComponent<CanvasGroup>();
    messageGroup.alpha = 0.f;
    // The message box lies across the top of the view even when it is transparent, so it must not
    // take presses meant for looking around.
    messageGroup.blocksRaycasts = false;
    Text& message = label(messageBox, "MessageText", "", 24, TextAnchor::MiddleCenter, true,
                          {1.f, 0.95f, 0.8f, 1.f});
    message.gameObject().addComponent<Outline>();

    RectTransform& hintBox =
        uiRect("Hint", hud, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 8.f}, {900.f, 24.f});
    label(hintBox, "HintText",
          "Drag to look \xC2\xB7 click or Space to fire \xC2\xB7 right click or Z to zoom \xC2\xB7 "
          "wheel: zoom \xC2\xB7 R "
          "reload \xC2\xB7 Esc pause \xC2\xB7 F3 frame times",
          15, TextAnchor::MiddleCenter, false, {1.f, 1.f, 1.f, 0.75f});

    // The in-play controls: hidden for bullet time, the buttons revealed by the tutorial.
    RectTransform& controls = createUiObject("Controls", &hud);
    controls.stretchToParent();
    Transform& play = controls.transform();
    Button& fire = roundButton(play, "FireBtn", "FIRE", {1.f, 0.f}, {-110.f, 110.f}, 150.f,
                               {0.78f, 0.16f, 0.12f, 0.85f});
    // The button does not call the weapon. It taps the input system's fire button, and the
    // player's own components decide whether a shot is possible, as they do for other input. Zoom
    // and reload work the same way.
    fire.onClick.subscribe([&world] { world.system<Input>().tapButton(Input::kFire); });
    Button& zoom = roundButton(play, "ZoomBtn", "ZOOM", {1.f, 0.f}, {-110.f, 270.f}, 104.f,
                               {0.2f, 0.32f, 0.5f, 0.85f});
    zoom.onClick.subscribe([&world] { world.system<Input>().tapButton(Input::kZoom); });
    Button& reload = roundButton(play, "ReloadBtn", "R", {1.f, 0.f}, {-260.f, 70.f}, 84.f,
                                 {0.3f, 0.3f, 0.3f, 0.85f});
    reload.onClick.subscribe([&world] { world.system<Input>().tapButton(Input::kReload); });
    // Only fire and zoom start hidden; the UIManager gets both objects further down. Reload and
    // pause can be used from the start.
    fire.gameObject().setActive(false);
    zoom.gameObject().setActive(false);

    RectTransform& pauseRect =
        uiRect("PauseBtn", play, {1.f, 1.f}, {1.f, 1.f}, {-16.f, -16.f}, {64.f, 64.f});
    panel(pauseRect, glass);
    Button& pause = pauseRect.gameObject().addComponent<Button>();
    label(pauseRect, "Caption", "II", 28, TextAnchor::MiddleCenter, true);
    pause.onClick.subscribe([&range] { range.togglePause(); });

    // The scope overlay: the zoom slider and its label, shown with the scope. A rounded track with
    // a fill from the bottom.
    RectTransform& overlay = createUiObject("ScopeOverlay", &play);
    overlay.stretchToParent();
    RectTransform& zoomPanel = uiRect("ZoomSlider", overlay.transform(), {1.f, 0.5f}, {1.f, 0.5f},
                                      {-24.f, 40.f}, {36.f, 300.f});
    panel(zoomPanel, glass, ImageShape::RoundedRectangle, 18.f);
    RectTransform& area = createUiObject("FillArea", &zoomPanel.transform());
    area.stretchToParent();
    // On a stretched rectangle sizeDelta is added to the parent's size, so -12 leaves a margin of
    // 6 units on each side. The 36 by 300 panel gives a track of 24 by 288.
    area.sizeDelta = {-12.f, -12.f};
    RectTransform& fillRect = createUiObject("Fill", &area.transform());
    fillRect.stretchToParent();
    panel(fillRect, {0.95f, 0.75f, 0.3f, 0.9f}, ImageShape::RoundedRectangle, 12.f).raycastTarget =
        false;
    RectTransform& handle = createUiObject("Handle", &area.transform());
    handle.sizeDelta = {30.f, 30.f};
    panel(handle, Color::white(), ImageShape::Ellipse).raycastTarget = false;
    // The slider sits on the panel, the one piece here that still takes ray casts. Fill and handle
    // have theirs off, so a press on either goes to the panel and so to the slider.
    Slider& slider = zoomPanel.gameObject().addComponent<Slider>();
    slider.direction = Slider::Direction::BottomToTop;
    slider.fillRect = &fillRect;
    slider.handleRect = &handle;
    RectTransform& zoomLabelBox = uiRect("ZoomLabel", overlay.transform(), {1.f, 0.5f}, {1.f, 0.5f},
                                         {-10.f, -132.f}, {64.f, 28.f});
    parts.zoomLabel = &label(zoomLabelBox, "Text", "", 20, TextAnchor::MiddleCenter, true);
    parts.scopeOverlay = &overlay.gameObject();
    parts.zoom = &slider;

    RectTransform& dial =
        uiRect("ReloadDial", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, -90.f}, {72.f, 72.f});
    panel(dial, glass, ImageShape::Ellipse);
    RectTransform& dialFill = createUiObject("Fill", &dial.transform());
    dialFill.stretchToParent();
    dialFill.sizeDelta = {-10.f, -10.f};
    Image& fill = panel(dialFill, {0.95f, 0.75f, 0.3f, 1.f}, ImageShape::Ellipse);
    // A filled image shows only a share of its circle. It starts at zero, and DemoRange sets the
    // share from the time spent reloading and shows the dial only while a reload runs.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.setFillAmount(0.f);
    dial.gameObject().setActive(false);

    RectTransform& pausePanel = createUiObject("PausePanel", &hud);
    pausePanel.stretchToParent();
    panel(pausePanel, {0.f, 0.f, 0.f, 0.6f}, ImageShape::Rectangle);
    RectTransform& pauseTitle = uiRect("Title", pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                       {0.f, 80.f}, {400.f, 70.f});
    label(pauseTitle, "Text", "Paused", 54, TextAnchor::MiddleCenter, true);
    RectTransform& resumeRect = uiRect("ResumeBtn", pausePanel.transform(), {0.5f, 0.5f},
                                       {0.5f, 0.5f}, {0.f, -20.f}, {260.f, 70.f});
    panel(resumeRect, {0.2f, 0.55f, 0.3f, 1.f}, ImageShape::RoundedRectangle, 35.f);
    Button& resume = resumeRect.gameObject().addComponent<Button>();
    label(resumeRect, "Caption", "Resume", 30, TextAnchor::MiddleCenter, true);
    // Resume, the pause button and Escape all go through the same toggle, so the time scale and
    // this panel change together.
    resume.onClick.subscribe([&range] { range.togglePause(); });
    pausePanel.gameObject().setActive(false);

    // The first-run guidance the player's components drive (the HUD of a mission has the same
    // elements).
    RectTransform& tutorial = createUiObject("Tutorial", &hud);
    tutorial.stretchToParent();
    tutorial.gameObject().setActive(false);
    Transform& guide = tutorial.transform();
    GameObject& moving =
        hint(guide, "MovingImg", "Drag to look around", {0.5f, 0.5f}, {0.f, 120.f}, {300.f, 44.f});
    GameObject& scopeFinger =
        hint(guide, "ScopeFinger", "Zoom \xE2\x96\xB6", {1.f, 0.f}, {-250.f, 270.f}, {130.f, 40.f});
    GameObject& sliderFinger = hint(guide, "SliderFinger", "Slide to zoom \xE2\x96\xB6",
                                    {1.f, 0.5f}, {-150.f, 40.f}, {190.f, 40.f});
    GameObject& fireFinger =
        hint(guide, "FireFinger", "Fire \xE2\x96\xB6", {1.f, 0.f}, {-270.f, 150.f}, {120.f, 40.f});
    // The demonstration has no level number to show. The text stays empty and inactive, and is
    // there to fill the UIManager's LevelNumber field.
    RectTransform& levelNumber = createUiObject("LevelNumber", &hud);
    Text& levelText = levelNumber.gameObject().addComponent<Text>();
    levelNumber.gameObject().setActive(false);

    // Added once the pieces it refers to exist. It sits on the HUD root, which stays active while
    // Controls, the scope overlay and the tutorial under it are switched on and off.
    UIManager& manager = root.gameObject().addComponent<UIManager>();
    manager.UI = &controls.gameObject();
    manager.Scope = &overlay.gameObject();
    manager.TutorialGameObject = &tutorial.gameObject();
    manager.MovingImg = &moving;
    manager.ScopeFinger = &scopeFinger;
    manager.SliderFinger = &sliderFinger;
    manager.FireBtnsFinger = {&fireFinger};
    manager.FireBtn = {&fire.gameObject()};
    manager.ZoomBtn = &zoom.gameObject();
    manager.LevelNumber = &levelText;

    // Until these are set the range's references are empty, and DemoRange passes over empty ones.
    // The HUD can therefore be built after the range component.
    range.hud.targets = &targets;
    range.hud.message = &message;
    range.hud.messageGroup = &messageGroup;
    range.hud.zoom = &slider;
    range.hud.pausePanel = &pausePanel.gameObject();
    range.hud.reloadDial = &dial.gameObject();
    range.hud.reloadFill = &fill;
    return parts;
}

}  // namespace

// Reads the list once, on the first call, and shares it afterwards; the language makes the start
// of a local static thread-safe. A failed read is kept too: it is logged once and later calls
// return null without trying again, so callers have to test the result.
std::shared_ptr<const templates::WeaponList> builtInWeapons() {
    static const std::shared_ptr<const templates::WeaponList> list =
        []() -> std::shared_ptr<const templates::WeaponList> {
        auto read =
            templates::loadWeaponList(builtInContentDir() / "weapons.json", "content/weapons.json");
        if (!read) {
            log::error(read.error());
            return nullptr;
        }
        return std::make_shared<const templates::WeaponList>(std::move(*read));
    }();
    return list;
}

// Moves the point into the terrain's own space by taking off its position, then adds the terrain's
// height back. Only the position is used, so the terrain object must stay unturned and unscaled
// for the answer to match the drawn ground.
float TerrainData::heightAt(Vec2 xz) const {
    const Vec3 p = transform().position();
    return p.y + mesh::terrainHeight(field, xz - Vec2(p.x, p.z));
}

// Fills the world in a fixed order of random draws: house turns, then trees, then characters. One
// more draw in an early step shifts everything placed after it, even with the same seed.
void buildDemoScene(World& world, const DemoConfig& config) {
    Random rng(config.seed);
    // Every scene keeps the one currency store, with coins under the key the reward panels pay.
    CurrencyManager::Settings purse;
    purse.coinsPref = pref::coins().name;
    world.createObject("CurrencyManager").addComponent<CurrencyManager>(purse);

    GameObject& terrainObject = world.createObject("Terrain");
    auto& terrain = terrainObject.addComponent<TerrainData>();
    std::vector<float> heights(static_cast<std::size_t>(kTerrainResolution) * kTerrainResolution);
    // Samples lie on both edges, so the divisor is the number of cells and not of samples. Column
    // 0 lands at -900 and column 128 at +900.
    const float step = kTerrainSize / static_cast<float>(kTerrainResolution - 1);
    for (int r = 0; r < kTerrainResolution; ++r) {
        for (int c = 0; c < kTerrainResolution; ++c) {
            const float x = -0.5f * kTerrainSize + static_cast<float>(c) * step;
            const float z = -0.5f * kTerrainSize + static_cast<float>(r) * step;
            // Rows run along z and columns along x. The field has to be filled in the same order
            // as it is read, or the ground would be mirrored across its diagonal.
            heights[static_cast<std::size_t>(r * kTerrainResolution + c)] = valley(x, z);
        }
    }
    terrain.field = HeightField(kTerrainResolution, Vec2(kTerrainSize), std::move(heights));
    auto& ground = terrainObject.addComponent<MeshRenderer>();
    ground.mesh = MeshKind::Terrain;
    // The renderer gets the same field that heightAt reads, so objects stand on the ground that is
    // drawn. It can only be assigned after the field has been built above.
    ground.heightField = terrain.field;
    ground.material.color = {0.36f, 0.45f, 0.25f, 1.f};
    ground.material.roughness = 1.f;
    auto ground_at = [&](float x, float z) { return terrain.heightAt({x, z}); };

    // Buildings: walls with a darker roof, out along the valley.
    struct Building {
        float x, z, w, h, d;
        Vec4 color;
    };
    const Building buildings[] = {
        {-40.f, 90.f, 12.f, 7.f, 9.f, {0.72f, 0.66f, 0.55f, 1.f}},
        {35.f, 160.f, 18.f, 10.f, 12.f, {0.62f, 0.6f, 0.58f, 1.f}},
        {-90.f, 260.f, 24.f, 14.f, 16.f, {0.7f, 0.58f, 0.48f, 1.f}},
        {110.f, 330.f, 14.f, 22.f, 14.f, {0.55f, 0.57f, 0.62f, 1.f}},
        {-20.f, 420.f, 30.f, 9.f, 20.f, {0.68f, 0.64f, 0.6f, 1.f}},
        {170.f, 520.f, 20.f, 12.f, 18.f, {0.6f, 0.52f, 0.46f, 1.f}},
    };
    int index = 0;
    for (const Building& b : buildings) {
        GameObject& house = world.createObject("Building" + std::to_string(index++));
        // The floor is sunk by 1 m and the walls are made 1 m taller, which hides gaps on sloping
        // ground and keeps the eaves at b.h. For the 7 m house the walls reach 8 m above the sunk
        // floor, and the 0.8 m roof centred at 8.4 m rests exactly on them.
        const float floor = ground_at(b.x, b.z) - 1.f;
        house.transform().setPosition({b.x, floor, b.z});
        house.transform().setEulerAngles({0.f, rng.range(-20.f, 20.f), 0.f});
        part(house, "Walls", MeshKind::Box, {b.w, b.h + 1.f, b.d}, {0.f, 0.5f * (b.h + 1.f), 0.f},
             b.color);
        part(house, "Roof", MeshKind::Box, {b.w + 1.f, 0.8f, b.d + 1.f}, {0.f, b.h + 1.4f, 0.f},
             {0.35f, 0.22f, 0.18f, 1.f});
        for (int w = 0; w < 3; ++w) {
            // Places the windows at -0.3, 0 and 0.3 of the width, so at -3.6, 0 and 3.6 m on a 12
            // m house. They are set in the wall on the -z side, which faces the player apart from
            // the small random turn.
            const float wx = (static_cast<float>(w) - 1.f) * b.w * 0.3f;
            part(house, "Window", MeshKind::Box, {1.6f, 1.4f, 0.2f}, {wx, 0.62f * b.h, -0.5f * b.d},
                 {0.12f, 0.16f, 0.2f, 1.f}, 0.2f);
        }
    }
    GameObject& tower = world.createObject("WaterTower");
    tower.transform().setPosition({-160.f, ground_at(-160.f, 380.f), 380.f});
    part(tower, "Leg", MeshKind::Cylinder, {1.2f, 18.f, 1.2f}, {0.f, 9.f, 0.f},
         {0.4f, 0.4f, 0.42f, 1.f});
    // The tank spans 17.5 to 24.5 m and so overlaps the top of the 18 m leg by half a metre. The
    // cap is a sphere centred on the tank's top edge, of which only the upper half shows.
    part(tower, "Tank", MeshKind::Cylinder, {9.f, 7.f, 9.f}, {0.f, 21.f, 0.f},
         {0.66f, 0.68f, 0.7f, 1.f}, 0.4f);
    part(tower, "Cap", MeshKind::Sphere, {9.2f, 9.2f, 9.2f}, {0.f, 24.5f, 0.f},
         {0.6f, 0.62f, 0.64f, 1.f}, 0.4f);

    for (int t = 0; t < 40; ++t) {
        const float z = rng.range(40.f, 700.f);
        // The strip widens with distance to fill the view: 90 m to either side at z = 40 and 684 m
        // at z = 700. Both stay inside the terrain, which ends at 900 m.
        const float x = rng.range(-0.9f, 0.9f) * (60.f + z);
        GameObject& tree = world.createObject("Tree");
        tree.transform().setPosition({x, ground_at(x, z), z});
        const float h = rng.range(5.f, 11.f);
        part(tree, "Trunk", MeshKind::Cylinder, {0.5f, h, 0.5f}, {0.f, 0.5f * h, 0.f},
             {0.36f, 0.26f, 0.18f, 1.f});
        part(tree, "Crown", MeshKind::Sphere, Vec3(0.55f * h), {0.f, h, 0.f},
             {0.2f, 0.36f, 0.16f, 1.f});
    }

    // Characters from the game's templates: soldiers, zombies, prisoners, hostages and civilians
    // by turns, standing 50 to 600 m out.
    const templates::CharacterKind kinds[] = {
        templates::CharacterKind::Soldier, templates::CharacterKind::Zombie,
        templates::CharacterKind::Prisoner, templates::CharacterKind::Hostage,
        templates::CharacterKind::Civilian};
    for (int i = 0; i < config.characters; ++i) {
        // Spreads the characters evenly from 50 to 600 m; with 12 of them they stand 50 m apart. A
        // single character would divide zero by zero, so it is given t = 0 and stands at 50 m.
        const float t = config.characters > 1
                            ? static_cast<float>(i) / static_cast<float>(config.characters - 1)
                            : 0.f;
        const float distance = 50.f + 550.f * t;
        // Keeps the figures in a fan of 28 degrees to either side of +z, the way the lookout
        // faces.
        const float angle = glm::radians(rng.range(-28.f, 28.f));
        const float x = distance * std::sin(angle), z = distance * std::cos(angle);
        // The 5 must match the length of kinds. The kind follows the index and not the generator,
        // so the mix depends only on the number of characters.
        const templates::CharacterKind kind = kinds[i % 5];
        GameObject& figure = world.instantiate(templates::character(kind), {x, ground_at(x, z), z},
                                               angleAxis(rng.range(0.f, 360.f), kUp));
        auto& target = figure.addComponent<DemoTarget>();
        // Prisoners, hostages and civilians are targets as well, so they fall when hit, but they
        // are left out of the count and the tag.
        target.enemy =
            kind == templates::CharacterKind::Soldier || kind == templates::CharacterKind::Zombie;
        if (target.enemy) figure.setTag("Enemy");
    }

    // The player's rig on a lookout platform on the hill, looking down the valley.
    const float deck = ground_at(0.f, 0.f) + 7.f;
    GameObject& lookout = world.createObject("Lookout");
    lookout.transform().setPosition({0.f, deck, 0.f});
    part(lookout, "Deck", MeshKind::Box, {4.f, 0.3f, 4.f}, {0.f, -0.15f, 0.f},
         {0.42f, 0.32f, 0.22f, 1.f});
    for (float side : {-2.f, 2.f}) {
        part(lookout, "Rail", MeshKind::Box, {0.15f, 1.f, 4.f}, {side, 0.5f, 0.f},
             {0.42f, 0.32f, 0.22f, 1.f});
    }
    for (float lx : {-1.8f, 1.8f}) {
        for (float lz : {-1.8f}) {  // the front posts would stand in the view
            // The 8 m post is centred 4 m below the deck. The deck stands 7 m above the ground at
            // the origin, so a post reaches 1 m past that level and does not hang in the air on
            // the slope.
            part(lookout, "Post", MeshKind::Box, {0.25f, 8.f, 0.25f}, {lx, -4.f, lz},
                 {0.36f, 0.27f, 0.2f, 1.f});
        }
    }
    // The player's rig of the chosen rifle on the deck, looking down the valley a little.
    const std::shared_ptr<const templates::WeaponList> list =
        config.weapons ? config.weapons : builtInWeapons();
    // The built-in list stands in only when none was passed; an empty list from the caller also
    // ends here. Stopping at this point leaves the landscape and the figures, but no rig, HUD,
    // scope or range.
    if (!list || list->weapons.empty()) {
        log::error("demonstration: no rifles to hold; the scene has no player");
        return;
    }
    const templates::WeaponList& weapons = *list;
    // Any index is brought into the list: with five rifles, 9 becomes 4 and -1 becomes 0. The
    // upper bound is valid only because an empty list has already returned.
    const int weaponIndex =
        std::clamp(config.weapon, 0, static_cast<int>(weapons.weapons.size()) - 1);
    GameObject& rig = *templates::createWeaponRig(world, weapons, weaponIndex);
    rig.setTag("Player");
    rig.transform().setPosition({0.f, deck, 0.f});
    if (Transform* head = rig.transform().find("Head")) head->setLocalEulerAngles({5.f, 0.f, 0.f});
    // The near plane lets the rifle be drawn close to the eye. The far plane goes well past the
    // terrain's corners, about 1,270 m from the lookout at its centre.
    if (Camera* lens = rig.getComponentInChildren<Camera>(true)) lens->setClipPlanes(0.05f, 2500.f);
    auto& weapon = *rig.getComponent<PlayerWeaponController>();
    // About half a turn for a drag across the window.
    world.system<Input>().setLookScale(0.5f);

    GameObject& ballistics = world.createObject("Ballistics");
    auto& service = ballistics.addComponent<BulletTimeSystem>();
    // Ties the ballistics object to the rig. The hooks sit on the same object as the service that
    // DemoRange asks for bullets in flight.
    ballistics.addComponent<BallisticsHooks>().weaponObject = &rig;

    GameObject& rangeObject = world.createObject("Range");
    auto& range = rangeObject.addComponent<DemoRange>();
    range.weapon = &weapon;
    range.ballistics = &service;
    int enemies = 0;
    // Figures are looked for among the root objects only, so a DemoTarget placed under a parent
    // would not be counted. This has to come after the characters and before buildHud.
    for (GameObject* root : world.roots()) {
        if (const DemoTarget* t = root->getComponent<DemoTarget>(); t && t->enemy) ++enemies;
    }
    range.targetsTotal = range.targetsLeft = enemies;
    const DemoHudParts parts = buildHud(world, range);
    weapon.m_ammoText = parts.ammo;

    // The scope sits with the HUD and looks through the rig's camera.
    GameObject* overlayRoot = parts.scopeOverlay;
    // The overlay starts hidden and goes to the scope system below as its m_scopeOverlay; the zoom
    // slider is inside it and so is hidden with it.
    overlayRoot->setActive(false);
    GameObject& scopeObject = world.createObject("Scope");
    auto& scope = scopeObject.addComponent<DynamicScopeSystem>();
    scope._zoomBar = parts.zoom;
    scope.m_zoomLevelText = parts.zoomLabel;
    scope.m_scopeOverlay = overlayRoot;
    scope.setWeaponObject(&rig);
    DynamicScopeSystem* scopeRef = &scope;
    // The handler ignores the value it is given, since the scope already holds the slider in
    // _zoomBar, which is set above. The scope's pointer is also the subscriber's key for this
    // handler.
    parts.zoom->onValueChanged.subscribe(scopeRef, [scopeRef](float) { scopeRef->ZoomIn(); });
    // The rig wakes once the HUD has started, as a mission's does when the mission controller
    // picks it, so its first hints reach the HUD.
    range.rig = &rig;
}

void registerDemoScene(World& world, int buildIndex, DemoConfig config) {
    world.scenes().add(
        buildIndex,
        SceneDefinition{"demonstration", nullptr, [config](World& w, const std::shared_ptr<void>&) {
                            buildDemoScene(w, config);
                        }});
}

}  // namespace lw::app
