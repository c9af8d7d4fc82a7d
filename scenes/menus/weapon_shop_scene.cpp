/*
 * Assembles the weapon shop: the stand, the interface around it and the dialogues over it, wired
 * to one CharacterSelectionManager. buildWeaponShop creates the elements, hides those that depend
 * on the shown weapon and stores pointers to them in the manager, whose methods many of the
 * buttons call in turn. The normal view hangs from one group, while the dialogues and the reveal
 * hang from the canvas beside it, so they stay available when the cut scene switches the group
 * off. The weapon buttons are not made here; the manager receives a template for them.
 */
#include <string>

#include "core/sound_names.h"
#include "menus/button_feel.h"
#include "menus/character_selection_manager.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/outline.h"
#include "platform/ui/row_layout.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/menus/backdrop.h"
#include "scenes/menus/menu_kit.h"
#include "scenes/menus/menu_scenes.h"
#include "scenes/panels/ad_panels.h"

namespace lw::scenes {
namespace {

// Shared by the button template and the strip's row layout, so both change together. The strip is
// 150 high and clips its content, so it also has to hold the gold frame, which is 8 units larger
// than the cell: 136.
constexpr Vec2 kWeaponCell{190.f, 128.f};

// The weapon button template: a card with the rifle's silhouette and name, a lock while not
// owned and a gold frame while shown.
ObjectTemplate weaponButtonTemplate() {
    // The function captures nothing and builds the children anew on every run, so the pointers
    // given to WeaponBtn lead to parts of that same button.
    return {
        "WeaponBtn", [](GameObject& root) {
            RectTransform& r = root.addComponent<RectTransform>();
            r.sizeDelta = kWeaponCell;
            Image& face = root.addComponent<Image>();
            face.shape = ImageShape::RoundedRectangle;
            face.cornerRadius = 18.f;
            face.color = rgb(0x16223a, 0.92f);
            Outline& outline = root.addComponent<Outline>();
            outline.effectColor = rgb(0x6b8bb8, 0.8f);
            outline.effectDistance = {2.f, -2.f};
            Button& b = root.addComponent<Button>();
            Transform& t = root.transform();
            Image& frame = image(t, "Selected", {0.f, 0.f}, kWeaponCell + Vec2(8.f), rgb(0xf5c542),
                                 ImageShape::RoundedRectangle);
            frame.cornerRadius = 22.f;
            frame.gameObject().setActive(false);
            // The frame shows as a rim: the face is drawn over it.
            frame.transform().setSiblingIndex(0);
            // The frame also lies over the root's own face, which is why the card is painted a
            // second time here. With the frame at 198 by 136 and this face at 186 by 124, 6 units
            // of gold remain on each side.
            Image& inner = image(t, "Face", {0.f, 0.f}, kWeaponCell - Vec2(4.f), rgb(0x16223a),
                                 ImageShape::RoundedRectangle);
            inner.cornerRadius = 16.f;
            Image& rifle = picture(t, "Rifle", kCentre, {0.f, 14.f}, {170.f, 56.f}, art::kRifle);
            Text& name =
                label(t, "Name", {0.f, -40.f}, {180.f, 34.f}, "", 20, Color::white(), true);
            Image& lock = picture(t, "Lock", kTopRight, {-24.f, -24.f}, {40.f, 40.f}, art::kLock);
            WeaponBtn& wb = root.addComponent<WeaponBtn>();
            wb._avatarImg = &rifle;
            wb._OutlineImg = &frame.gameObject();
            wb._name = &name;
            wb._lock = &lock.gameObject();
            wb._outline = &outline;
            b.onClick.subscribe(callOn(wb, &WeaponBtn::OnSelectCharacter));
            root.addComponent<ButtonFeel>().clickSound = std::string(sound::Btn2Sound);
        }};
}

Text& value(Transform& parent, std::string name, Vec2 at) {
    return label(parent, std::move(name), at, {90.f, 36.f}, "0", 26, Color::white(), true,
                 TextAnchor::MiddleRight);
}

// A dialogue over the shop: a message and an OK that hides it.
GameObject& notice(Transform& canvas, std::string name, std::string title, std::string message,
                   std::string icon) {
    // Starts closed. The corner button from modalPanel and the OK below both deactivate the same
    // root, which is the object returned for the manager to open.
    ModalPanel p = modalPanel(canvas, std::move(name), {640.f, 380.f}, std::move(title), false);
    picture(*p.card, "Icon", kCentre, {0.f, 40.f}, {110.f, 110.f}, std::move(icon));
    Text& m = label(*p.card, "Message", {0.f, -50.f}, {560.f, 60.f}, std::move(message), 28,
                    Color::white(), false);
    m.wrap = true;
    menuButton(*p.card, "OkBtn", kCentre, {0.f, -135.f}, {220.f, 76.f},
               ButtonLook{art::kButtonGreen, "OK", 34, "", std::string(sound::Btn3Sound)},
               showOn(*p.root, false));
    return *p.root;
}

}  // namespace

void buildWeaponShop(World& world, const MenuContent& content) {
    addSceneServices(world, content, true);
    BackdropParts scene = buildBackdrop(world, Backdrop::WeaponShop);
    Transform& canvas = menuCanvas(world, "ShopCanvas");
    Loading& loading = loadingOverlay(world, content);

    // Added to the canvas and not to the view, because the view is among the objects the cut scene
    // turns off and the manager's own object must stay active through it.
    CharacterSelectionManager& shop = canvas.gameObject().addComponent<CharacterSelectionManager>();
    shop._weaponsdata = content.weapons;
    shop._characterbtnprefab = weaponButtonTemplate();
    shop._loading = &loading;
    shop._placeholder = scene.stand;
    shop._point = scene.cutScenePoint;
    shop._rotatescript = scene.turntable;

    // Everything of the normal view sits under one group, switched off for the unlock cut scene.
    RectTransform& view = stretched(canvas, "ShopView");
    Transform& v = view.transform();
    label(v, "Title", {0.f, -56.f}, {500.f, 70.f}, "ARMORY", 52, rgb(0xf5c542), true,
          TextAnchor::MiddleCenter, kTop)
        .gameObject()
        .addComponent<Outline>()
        .effectColor = rgb(0x000000, 0.7f);
    balances(v, -20.f);
    Button& back = roundButton(v, "BackBtn", kTopLeft, {62.f, -56.f}, 84.f, art::kBack, "",
                               std::string(sound::Btn3Sound),
                               callOn(shop, &CharacterSelectionManager::BackBtn));
    Button& home = roundButton(v, "HomeBtn", kTopLeft, {62.f, -56.f}, 84.f, art::kHome, "",
                               std::string(sound::Btn3Sound),
                               callOn(shop, &CharacterSelectionManager::HomeBtn));
    // Both buttons have the same place, so at most one may be active; the manager gets both
    // objects to choose between them.
    shop._backbtn = &back.gameObject();
    shop._homeBtn = &home.gameObject();

    // The shown weapon's name and description on the left.
    Image& info = card(v, "InfoCard", kLeft, {250.f, 158.f}, {440.f, 200.f});
    // On a canvas 720 high the card's top lies 102 units below the screen's top (360 - 158 - 100)
    // and the back button ends at 98 (56 + 42). Only 4 units are left, so raising or enlarging
    // either makes them touch.
    shop._characterNameText =
        &label(info.transform(), "Name", {0.f, 56.f}, {400.f, 56.f}, "", 38, rgb(0xf5c542), true);
    Text& description = label(info.transform(), "Description", {0.f, -36.f}, {400.f, 120.f}, "", 22,
                              Color::white(), false, TextAnchor::UpperLeft);
    description.wrap = true;
    shop._characterDescriptionText = &description;

    // The five stat bars on the right, the card's top a little under the balance pills (and the
    // name card's under the back button).
    Image& stats = card(v, "StatsCard", kRight, {-250.f, 140.f}, {440.f, 250.f});
    struct Row {
        const char* name;
        const char* caption;
        Color colour;
    };
    // The order counts: the loop fills bars and numbers by row index, and the assignments after it
    // pick them out by that index. A new row needs larger arrays, a higher loop limit and two more
    // assignments.
    const Row rows[] = {{"Damage", "DAMAGE", rgb(0xe74c3c)},
                        {"Magazine", "MAGAZINE", rgb(0xf39c12)},
                        {"Range", "SCOPE RANGE", rgb(0x3498db)},
                        {"FireRate", "FIRE RATE", rgb(0x2ecc71)},
                        {"Stability", "STABILITY", rgb(0x9b59b6)}};
    Image* bars[5] = {};
    Text* numbers[5] = {};
    for (int i = 0; i < 5; ++i) {
        // Rows are 46 apart and centred on the card: 92, 46, 0, -46, -92.
        const float y = 92.f - 46.f * static_cast<float>(i);
        label(stats.transform(), std::string(rows[i].name) + "Label", {-122.f, y + 2.f},
              {170.f, 30.f}, rows[i].caption, 18, rgb(0xb8c4d6), true, TextAnchor::MiddleLeft);
        bars[i] = &statBar(stats.transform(), std::string(rows[i].name) + "Bar", {60.f, y},
                           {180.f, 20.f}, rows[i].colour);
        // The value's box, from 117 to 207, overlaps the bar, which ends at 150. Right alignment
        // keeps the digits clear as long as they take no more than 57 units.
        numbers[i] = &value(stats.transform(), std::string(rows[i].name) + "Value", {162.f, y});
    }
    shop.DamageBarFillImage = bars[0];
    shop.MagzineBarFillImage = bars[1];
    shop.ScopeRangeBarFillImage = bars[2];
    shop.FireRateBarFillImage = bars[3];
    shop.StabilityBarFillImage = bars[4];
    shop.DamageValue = numbers[0];
    shop.MagzineValue = numbers[1];
    shop.ScopeRangeValue = numbers[2];
    shop.FireRateValue = numbers[3];
    shop.StabilityValue = numbers[4];

    // What can be done with the shown weapon: one of these shows at a time, under the rifle.
    const Vec2 action{0.f, 222.f};
    // Centred 222 above the bottom edge, the buttons cover 178 to 266, just above the weapon
    // strip, whose top is at 171.
    const Vec2 actionSize{360.f, 88.f};
    RewardOffers offers = buildRewardOffers(canvas, content.settings);
    // Gives the offers' panels a way back to the manager, so that a watched ad can be credited to
    // the shown weapon.
    offers.panels->CSM = &shop;
    Button& select =
        menuButton(v, "SelectBtn", kBottom, action, actionSize,
                   ButtonLook{art::kButtonGreen, "SELECT", 34, "", std::string(sound::Btn1Sound)},
                   callOn(shop, &CharacterSelectionManager::SelectWeapon));
    shop._selectBtn = &select.gameObject();
    Image& selected =
        card(v, "SelectedMark", kBottom, action, actionSize, rgb(0x0f3d1e, 0.9f), rgb(0x6ee05a));
    picture(selected.transform(), "Tick", kCentre, {-100.f, 0.f}, {56.f, 56.f}, art::kTick);
    label(selected.transform(), "Caption", {30.f, 0.f}, {220.f, 60.f}, "EQUIPPED", 34,
          Color::white(), true);
    shop._selectedBtn = &selected.gameObject();
    // UnlockBtn takes an argument, so these callbacks are written out instead of made with callOn.
    // They hold a Ref and test it, so a press does nothing when it no longer yields a manager.
    Ref<CharacterSelectionManager> target(&shop);
    auto unlock = [target](std::int32_t type) {
        return [target, type] {
            if (CharacterSelectionManager* s = target.get()) s->UnlockBtn(type);
        };
    };
    // The caption stays empty because menuButton returns no pointer to its text; the price is a
    // separate label that the manager can reach. The 0 here and the 2 for gems are the types
    // UnlockBtn receives, so they must agree with its numbering.
    Button& coins = menuButton(
        v, "UnlockWithCoinsBtn", kBottom, action, actionSize,
        ButtonLook{art::kButtonOrange, "", 34, "", std::string(sound::Btn1Sound)}, unlock(0));
    picture(coins.transform(), "Icon", kLeft, {52.f, 3.f}, {58.f, 58.f}, art::kCoin);
    shop._coinsPriceText = &label(coins.transform(), "Price", {30.f, 3.f}, {240.f, 60.f}, "", 40,
                                  Color::white(), true);
    shop._unlockWithCoinsBtn = &coins.gameObject();
    Button& gems = menuButton(
        v, "UnlockWithGemsBtn", kBottom, action, actionSize,
        ButtonLook{art::kButtonBlue, "", 34, "", std::string(sound::Btn1Sound)}, unlock(2));
    picture(gems.transform(), "Icon", kLeft, {52.f, 3.f}, {58.f, 58.f}, art::kGem);
    shop._gemsPriceText =
        &label(gems.transform(), "Price", {30.f, 3.f}, {240.f, 60.f}, "", 40, Color::white(), true);
    shop._unlockWithGemsBtn = &gems.gameObject();
    // A watched ad counts towards the shown weapon (reward 6 of the ad offers).
    Button& ads = menuButton(
        v, "UnlockWithAdsBtn", kBottom, action, actionSize,
        ButtonLook{art::kButtonBlue, "", 34, "", std::string(sound::Btn1Sound)}, offers.offer(6));
    picture(ads.transform(), "Icon", kLeft, {52.f, 3.f}, {58.f, 58.f}, art::kFilm);
    label(ads.transform(), "Caption", {30.f, 14.f}, {240.f, 34.f}, "WATCH AD", 28, Color::white(),
          true);
    shop._adsCountText =
        &label(ads.transform(), "Count", {30.f, -20.f}, {240.f, 30.f}, "", 24, rgb(0xf5c542), true);
    shop._unlockWithAdsBtn = &ads.gameObject();
    // A card and not a button, as there is nothing to press. Its right edge, 230 from the centre,
    // clears the next button, which begins at 350 on a 1280 canvas.
    Image& tip =
        card(v, "RewardTip", kBottom, action, {460.f, 88.f}, rgb(0x2a1f3d, 0.92f), rgb(0x9b59b6));
    picture(tip.transform(), "Gift", kLeft, {46.f, 0.f}, {60.f, 60.f}, art::kGift);
    Text& tipText =
        label(tip.transform(), "Text", {36.f, 0.f}, {360.f, 76.f}, "", 22, Color::white(), true);
    tipText.wrap = true;
    shop._rewardTipText = &tipText;
    shop._unlockWithRewardTip = &tip.gameObject();
    // All six share one place, so they start hidden and the manager is left to turn on the one
    // that suits the shown weapon. A further action has to join this list, or it shows from the
    // start.
    for (GameObject* o : {&select.gameObject(), &selected.gameObject(), &coins.gameObject(),
                          &gems.gameObject(), &ads.gameObject(), &tip.gameObject()})
        o->setActive(false);

    Button& next = menuButton(
        v, "NextBtn", kBottomRight, {-160.f, 222.f}, {260.f, 88.f},
        ButtonLook{art::kButtonGreen, "NEXT", 40, art::kPlay, std::string(sound::Btn1Sound)},
        callOn(shop, &CharacterSelectionManager::Next));
    shop._NextBtn = &next.gameObject();

    // The weapon strip along the bottom, scrolled sideways.
    RectTransform& strip = element(v, "WeaponStrip", kBottom, {0.f, 96.f}, {0.f, 150.f});
    strip.setAnchors({0.f, 0.f}, {1.f, 0.f});
    // With the anchors at both side edges the width is relative to the parent: -40 leaves 20 units
    // free at each end, which makes 1240 on a 1280 canvas.
    strip.sizeDelta = {-40.f, 150.f};
    Image& stripBack = strip.gameObject().addComponent<Image>();
    stripBack.shape = ImageShape::RoundedRectangle;
    stripBack.cornerRadius = 20.f;
    stripBack.color = rgb(0x000000, 0.5f);
    strip.gameObject().addComponent<RectMask>();
    RectTransform& list = createUiObject("Content", &strip.transform());
    list.setAnchors({0.f, 0.5f}, {0.f, 0.5f});
    // Anchor and pivot at the left keep the list's start at the strip's left end, however wide the
    // list becomes.
    list.pivot = {0.f, 0.5f};
    list.sizeDelta = {200.f, 140.f};
    RowLayout& row = list.gameObject().addComponent<RowLayout>();
    row.cellSize = kWeaponCell;
    // Leaves room for the gold frame, which sticks out 4 units on each side of its cell.
    row.spacing = 14.f;
    row.padding = 12.f;
    ScrollRect& scroll = strip.gameObject().addComponent<ScrollRect>();
    scroll.content = &list;
    scroll.vertical = false;
    shop._content = &list.gameObject();

    // Dialogues: short of coins or gems, and the new rifle's reveal.
    shop._noCashCoinsDialogue =
        &notice(canvas, "NoCoinsPanel", "NOT ENOUGH COINS",
                "Win missions or spin the wheel for more coins.", art::kCoin);
    shop._noCashGemsDialogue = &notice(canvas, "NoGemsPanel", "NOT ENOUGH GEMS",
                                       "Gems come with mission prizes and daily gifts.", art::kGem);
    RectTransform& reveal = stretched(canvas, "UnlockedPanel");
    label(reveal.transform(), "Title", {0.f, -70.f}, {900.f, 80.f}, "NEW RIFLE UNLOCKED!", 56,
          rgb(0xf5c542), true, TextAnchor::MiddleCenter, kTop)
        .gameObject()
        .addComponent<Outline>()
        .effectColor = rgb(0x000000, 0.8f);
    // This button gets a second handler further down, looked up as the first Button under the
    // reveal; a button added ahead of it would receive that handler instead. The lookup passes
    // true because the reveal is inactive by then and its children would otherwise be skipped.
    menuButton(reveal.transform(), "ClaimBtn", kBottom, {0.f, 110.f}, {320.f, 96.f},
               ButtonLook{art::kButtonGreen, "CLAIM", 44, "", std::string(sound::Btn1Sound)},
               callOn(shop, &CharacterSelectionManager::claimgunbtn));
    reveal.gameObject().setActive(false);
    shop._unlockedDialogue = &reveal.gameObject();
    // The cut scene hides the normal view and the stand and shows the reveal's place.
    shop._turnOffObjects = {&view.gameObject(), scene.turntable};
    shop._turnOnObjects = {scene.cutScenePoint};
    scene.cutScenePoint->setActive(false);
    // The claim puts both back and hides the reveal.
    reveal.gameObject().getComponentInChildren<Button>(true)->onClick.subscribe(
        showOn(reveal.gameObject(), false));

    // Pointing down at the next button's right end, its tip on the button's top edge rather than
    // over the caption, and clear of the stat card above.
    Image& finger =
        picture(v, "FingerPointer", kBottomRight, {-60.f, 318.f}, {110.f, 110.f}, art::kFinger);
    // Turned half round to point down. Centred at 318 and 110 high, it covers 263 to 373 above the
    // bottom: its tip meets the button's top edge at 266, and on a 720 canvas its upper end stays
    // 2 units under the stat card, which begins at 375.
    finger.transform().setLocalEulerAngles({0.f, 0.f, 180.f});
    finger.gameObject().setActive(false);
    shop._fingerImg = &finger.gameObject();
}

}  // namespace lw::scenes
