/*
 * Builds the main menu scene: play and the armory in the middle, a column of tiles on each side,
 * the profile box and balances at the top, and the panels these open. MainManager is the hub that
 * receives the loading overlay, panels and buttons and handles many of the clicks. Build order
 * matters twice: some parts need others that must already exist, so a few links are completed
 * late, and later siblings are drawn on top, so some panels are moved to the end afterwards. A
 * PanelQueue finally takes the three panels that open by themselves.
 */
#include <string>

#include "core/sound_names.h"
#include "menus/avatars_sel.h"
#include "menus/button_feel.h"
#include "menus/main_manager.h"
#include "menus/panel_queue.h"
#include "menus/settings_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/input_field.h"
#include "platform/ui/outline.h"
#include "platform/ui/slider.h"
#include "scenes/menus/backdrop.h"
#include "scenes/menus/menu_kit.h"
#include "scenes/menus/menu_scenes.h"
#include "scenes/panels/ad_panels.h"
#include "scenes/panels/daily_panel.h"
#include "scenes/panels/reward_box_panel.h"
#include "scenes/panels/wheel_panel.h"

namespace lw::scenes {
namespace {

// A square tile button of the side columns: an icon over a caption, on a dark card.
Button& tileButton(Transform& parent, std::string name, Vec2 anchor, Vec2 position,
                   std::string icon, std::string caption, std::string clickSound,
                   std::function<void()> onClick) {
    // The parts are fitted to the 132 unit square: the icon spans y -27 to 55 and the caption -62
    // to -30, so they stay 3 units apart and inside the tile's edge at -66.
    RectTransform& r = element(parent, std::move(name), anchor, position, {132.f, 132.f});
    GameObject& o = r.gameObject();
    Image& face = o.addComponent<Image>();
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 24.f;
    face.color = rgb(0x16223a, 0.9f);
    Outline& rim = o.addComponent<Outline>();
    rim.effectColor = rgb(0xf5c542, 0.8f);
    rim.effectDistance = {3.f, -3.f};
    Button& b = o.addComponent<Button>();
    // An empty handler is allowed, for a button whose target does not exist yet; the caller then
    // subscribes on the returned button.
    if (onClick) b.onClick.subscribe(std::move(onClick));
    picture(r.transform(), "Icon", kCentre, {0.f, 14.f}, {82.f, 82.f}, std::move(icon));
    // Sized so that the longest caption ("FREE COINS") keeps clear of the tile's rim.
    label(r.transform(), "Caption", {0.f, -46.f}, {126.f, 32.f}, std::move(caption), 19,
          Color::white(), true);
    o.addComponent<ButtonFeel>().clickSound = std::move(clickSound);
    return b;
}

// The settings panel: effects and music on or off, the quality levels and the sensitivity.
// Built active and hidden at the end of its first frame, so the saved settings apply at once.
GameObject& settingsPanel(World& world, Transform& canvas) {
    // The rows all go on the card, while SettingsManager and the CanvasGroup sit on the panel's
    // root. The root is returned so that the menu can open the panel.
    ModalPanel p = modalPanel(canvas, "SettingsPanel", {940.f, 500.f}, "SETTINGS", true);
    Transform& c = *p.card;
    SettingsManager& s = p.root->addComponent<SettingsManager>();
    s._OnBtnSprite = art::kButtonGreen;
    s._OffBtnSprite = art::kButtonGrey;
    s._mixer = &world.system<AudioSystem>().mixer();
    CanvasGroup& group = p.root->addComponent<CanvasGroup>();
    group.alpha = 0.f;  // not seen in the one frame it is up
    s._cg = &group;
    s.turnOff = true;
    // Puts a row's caption at the left of the card, spanning x -430 to -170. The controls of the
    // same row are placed separately and must use the same y.
    auto row = [&](const char* title, float y) {
        label(c, std::string(title) + "Label", {-300.f, y}, {260.f, 60.f}, title, 30,
              Color::white(), true, TextAnchor::MiddleLeft);
    };
    // Makes one grey choice button and returns its Image, because SettingsManager marks the
    // current choice through the images and the two sprites set above. menuButton must have put
    // that Image on the button's own object, as it is dereferenced untested.
    auto choice = [&](const std::string& name, Vec2 at, Vec2 size, std::string caption,
                      std::function<void()> onClick) -> Image& {
        Button& b = menuButton(
            c, name, kCentre, at, size,
            ButtonLook{art::kButtonGrey, std::move(caption), 26, "", std::string(sound::Btn2Sound)},
            std::move(onClick));
        return *b.gameObject().getComponent<Image>();
    };
    row("SOUND", 130.f);
    // The pair is stored as ON first, OFF second. Both buttons call the same method, which takes
    // no argument, so the call does not tell which of the two was tapped. The music row below
    // follows the same pattern.
    s.sfxImage = {&choice("SfxOn", {60.f, 130.f}, {170.f, 70.f}, "ON",
                          callOn(s, &SettingsManager::SwithcSFX)),
                  &choice("SfxOff", {250.f, 130.f}, {170.f, 70.f}, "OFF",
                          callOn(s, &SettingsManager::SwithcSFX))};
    row("MUSIC", 40.f);
    s.musicImage = {&choice("MusicOn", {60.f, 40.f}, {170.f, 70.f}, "ON",
                            callOn(s, &SettingsManager::SwithcMusic)),
                    &choice("MusicOff", {250.f, 40.f}, {170.f, 70.f}, "OFF",
                            callOn(s, &SettingsManager::SwithcMusic))};
    row("GRAPHICS", -50.f);
    const std::vector<std::string>& names = device().qualityNames();
    const int levels = static_cast<int>(names.size());
    // All quality buttons share 540 units from x -110 to 430, whatever their number. Three levels
    // get 180 each, with centres at -20, 160 and 340 and buttons 172 wide; six get 90 each. The
    // max keeps the divisor at 1 when there are no names.
    const float width = 540.f / static_cast<float>(std::max(levels, 1));
    for (int q = 0; q < levels; ++q) {
        // A copy, because the capitals are for the caption only and the device's list is const.
        std::string caption = names[static_cast<std::size_t>(q)];
        // The cast to unsigned char is needed: toupper is undefined for negative values, which a
        // plain char can hold for bytes outside ASCII.
        for (char& ch : caption)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        Ref<SettingsManager> target(&s);
        // Images are appended in level order, so an index in QualityImage equals the q passed to
        // SetQuality. The handler captures q by value, since the loop variable is gone by the time
        // of a click.
        s.QualityImage.push_back(&choice("Quality" + std::to_string(q),
                                         {-110.f + width * (static_cast<float>(q) + 0.5f), -50.f},
                                         {width - 8.f, 62.f}, caption, [target, q] {
                                             if (SettingsManager* m = target.get())
                                                 m->SetQuality(q);
                                         }));
        // Two-word levels take two lines: on one they ran to the button's rim.
        Text& t = *s.QualityImage.back()->gameObject().getComponentInChildren<Text>();
        // Replaces the size 26 set by choice, which is shared with the wider ON and OFF buttons.
        t.fontSize = 15;
        t.wrap = true;
    }
    row("AIM SPEED", -150.f);
    // The track carries the Slider and takes the touches. Fill and handle are its children, with
    // the 44 unit knob standing out 8 units above and below the 28 unit track.
    RectTransform& track = element(c, "SensitivitySlider", kCentre, {155.f, -150.f}, {380.f, 28.f});
    Image& trackFace = track.gameObject().addComponent<Image>();
    trackFace.shape = ImageShape::RoundedRectangle;
    trackFace.cornerRadius = 14.f;
    trackFace.color = rgb(0x000000, 0.5f);
    RectTransform& fillArea = stretched(track.transform(), "Fill");
    Image& fillFace = fillArea.gameObject().addComponent<Image>();
    fillFace.color = rgb(0xf5a623);
    fillFace.shape = ImageShape::RoundedRectangle;
    fillFace.cornerRadius = 14.f;
    // The fill and the knob ignore touches, so that a touch on either reaches the track beneath.
    fillFace.raycastTarget = false;
    RectTransform& handle = element(track.transform(), "Handle", kCentre, {0.f, 0.f}, {44.f, 44.f});
    Image& knob = handle.gameObject().addComponent<Image>();
    knob.shape = ImageShape::Ellipse;
    knob.color = Color::white();
    knob.raycastTarget = false;
    Slider& slider = track.gameObject().addComponent<Slider>();
    slider.fillRect = &fillArea;
    slider.handleRect = &handle;
    // The range is set before the handler is subscribed, so a value shifted by the new limits does
    // not reach SetSenstivity while the panel is still being wired.
    slider.setMinValue(1.f);
    slider.setMaxValue(10.f);
    // The new value is dropped here because SetSenstivity takes no argument; the manager gets the
    // slider itself in the assignment below.
    slider.onValueChanged.subscribe([ref = Ref<SettingsManager>(&s)](float) {
        if (SettingsManager* m = ref.get()) m->SetSenstivity();
    });
    s.senstivitySlider = &slider;
    track.gameObject().addComponent<UISimpleSlider>().slider = &slider;
    return *p.root;
}

// What the menu still needs from the profile after it is built: avatars leads to the name panel
// for ordering and queueing, and open joins the menu's button list. Both point to components that
// belong to scene objects, so they are not to be deleted through this struct.
struct Profile {
    AvatarsSel* avatars = nullptr;
    Button* open = nullptr;
};

// The profile box at the top left and the box that changes the name and the avatar.
Profile profile(Transform& canvas) {
    Profile out;
    RectTransform& box = element(canvas, "ProfileBox", kTopLeft, {200.f, -66.f}, {360.f, 104.f});
    Image& face = box.gameObject().addComponent<Image>();
    face.shape = ImageShape::RoundedRectangle;
    // Half of the box's height of 104, which rounds the ends into full half circles.
    face.cornerRadius = 52.f;
    face.color = rgb(0x000000, 0.55f);
    Button& open = box.gameObject().addComponent<Button>();
    box.gameObject().addComponent<ButtonFeel>().clickSound = std::string(sound::Btn3Sound);
    out.open = &open;
    // Created before the picture so that it lies behind it; 96 against 86 units leaves a gold rim
    // 5 units wide.
    Image& ring = image(box.transform(), "AvatarRing", {-128.f, 0.f}, {96.f, 96.f}, rgb(0xf5c542),
                        ImageShape::Ellipse);
    (void)ring;
    Image& avatar =
        picture(box.transform(), "Avatar", kCentre, {-128.f, 0.f}, {86.f, 86.f}, art::avatar(0));
    label(box.transform(), "Caption", {50.f, 22.f}, {240.f, 30.f}, "PLAYER", 20, rgb(0xb8c4d6),
          true, TextAnchor::MiddleLeft);
    Text& name = label(box.transform(), "Name", {50.f, -12.f}, {240.f, 44.f}, "", 32,
                       Color::white(), true, TextAnchor::MiddleLeft);

    ModalPanel p = modalPanel(canvas, "ProfilePanel", {900.f, 560.f}, "PROFILE", false);
    Transform& c = *p.card;
    // The component sits on the profile box and not on the panel it opens, so hiding the panel
    // does not deactivate the component's own object.
    AvatarsSel& sel = box.gameObject().addComponent<AvatarsSel>();
    sel.ChangenameBox = p.root;
    sel.profileImage1 = &avatar;
    sel.nameText1 = &name;
    // Avatars and avatarBorders grow together in this loop, so one index a names the picture, its
    // border and the argument of SelectAvatar. The choices are 130 apart from x -325, which
    // centres a row of exactly six; another count needs a new start or spacing.
    for (int a = 0; a < art::kAvatars; ++a) {
        sel.Avatars.push_back(art::avatar(a));
        const Vec2 at{-325.f + 130.f * static_cast<float>(a), 120.f};
        RectTransform& choice =
            element(c, "Avatar" + std::to_string(a), kCentre, at, {112.f, 112.f});
        // The border is a disc of 112 units behind a picture of 98, so 7 units of it stay visible
        // around the avatar. Its colour is not set here; the pointer is passed on through
        // avatarBorders.
        Image& border = choice.gameObject().addComponent<Image>();
        border.shape = ImageShape::Ellipse;
        Button& pick = choice.gameObject().addComponent<Button>();
        Ref<AvatarsSel> target(&sel);
        pick.onClick.subscribe([target, a] {
            if (AvatarsSel* s = target.get()) s->SelectAvatar(a);
        });
        choice.gameObject().addComponent<ButtonFeel>().clickSound = std::string(sound::Btn2Sound);
        picture(choice.transform(), "Picture", kCentre, {0.f, 0.f}, {98.f, 98.f}, art::avatar(a));
        sel.avatarBorders.push_back(&border);
    }
    label(c, "NameLabel", {0.f, 20.f}, {600.f, 40.f}, "YOUR NAME", 26, rgb(0xb8c4d6), true);
    RectTransform& field = element(c, "NameInput", kCentre, {0.f, -50.f}, {560.f, 76.f});
    Image& fieldFace = field.gameObject().addComponent<Image>();
    fieldFace.shape = ImageShape::RoundedRectangle;
    fieldFace.cornerRadius = 16.f;
    fieldFace.color = rgb(0xffffff, 0.95f);
    Text& typed = label(field.transform(), "Text", {0.f, 0.f}, {520.f, 64.f}, "", 32, rgb(0x10141c),
                        true, TextAnchor::MiddleLeft);
    Text& hint =
        label(field.transform(), "Placeholder", {0.f, 0.f}, {520.f, 64.f}, "Tap to type a name", 28,
              rgb(0x10141c, 0.45f), false, TextAnchor::MiddleLeft);
    InputField& input = field.gameObject().addComponent<InputField>();
    // The field works on two overlapping labels of the same size: one for the typed text, one for
    // the hint.
    input.textComponent = &typed;
    input.placeholder = &hint;
    input.characterLimit = 14;
    sel.NameInput = &input;
    Button& save =
        menuButton(c, "SaveNameBtn", kCentre, {0.f, -180.f}, {300.f, 90.f},
                   ButtonLook{art::kButtonGreen, "SAVE", 34, "", std::string(sound::Btn1Sound)},
                   callOn(sel, &AvatarsSel::SaveName));
    // Saving has two subscribers: SaveName, given to menuButton above, and this one, which closes
    // the panel without looking at what SaveName did.
    save.onClick.subscribe(showOn(*p.root, false));
    open.onClick.subscribe(callOn(sel, &AvatarsSel::ChangeName));
    out.avatars = &sel;
    return out;
}

}  // namespace

// Puts the whole menu into an empty world. The local structs returned by the panel builders serve
// only to connect the parts and end with this function; the objects they point to live on in the
// world.
void buildMainMenu(World& world, const MenuContent& content) {
    addSceneServices(world, content, true);
    buildBackdrop(world, Backdrop::MainMenu);
    Transform& canvas = menuCanvas(world, "MenuCanvas");
    Loading& loading = loadingOverlay(world, content);

    // The manager gets an object of its own outside the canvas, so it does not depend on any part
    // of the interface being active. The PanelQueue is added to the same object at the end.
    MainManager& menu = world.createObject("MainManager").addComponent<MainManager>();
    menu._loadingScreen = &loading;
    menu.storePageAddress = content.settings.rateUsAddress;

    picture(canvas, "Logo", kTop, {0.f, -200.f}, {640.f, 125.f}, art::kLogo);
    Profile prof = profile(canvas);
    balances(canvas, -116.f);

    // Play and the shop in the middle, under the title.
    Button& play = menuButton(canvas, "PlayBtn", kBottom, {0.f, 250.f}, {400.f, 124.f},
                              ButtonLook{art::kButtonGreen, "PLAY", 54, art::kPlay, ""},
                              callOn(menu, &MainManager::PlayBtn));
    Button& shop = menuButton(canvas, "WeaponShopBtn", kBottom, {0.f, 112.f}, {320.f, 92.f},
                              ButtonLook{art::kButtonBlue, "ARMORY", 36, art::kCart, ""},
                              callOn(menu, &MainManager::WeaponBtn));
    // First-run pointer at play.
    Image& finger = picture(play.transform(), "StartPointer", kRight, {70.f, -40.f}, {110.f, 110.f},
                            art::kFinger);
    finger.gameObject().setActive(false);
    menu._startImg = &finger.gameObject();

    // Offers first, so that the panels drawn later cover their notices' area only when open.
    RewardOffers offers = buildRewardOffers(canvas, content.settings);

    // Left column: the daily gift with its badge, the wheel, free coins.
    RewardBoxPanel rewardBox;  // built after the panels below so it lies on top of them
    // The left column's tiles stand at y 162, 12 and -138. Steps of 150 leave 18 units between
    // tiles of 132.
    Button& daily =
        tileButton(canvas, "DailyRewardBtn", kLeft, {96.f, 162.f}, art::kGift, "DAILY",
                   std::string(sound::Btn2Sound), callOn(menu, &MainManager::DailyReward));
    // The holder carries DailyBadge while the red dot and its mark are a separate child, so the
    // visible part can be switched without deactivating the component's object.
    RectTransform& badgeHolder =
        element(daily.transform(), "Badge", kTopRight, {-6.f, -6.f}, {40.f, 40.f});
    badgeHolder.gameObject().addComponent<DailyBadge>();
    Image& dot = image(badgeHolder.transform(), "Dot", {0.f, 0.f}, {38.f, 38.f}, rgb(0xe8112d),
                       ImageShape::Ellipse);
    label(dot.transform(), "Mark", {0.f, 1.f}, {38.f, 38.f}, "!", 28, Color::white(), true);
    // No handler yet: the wheel panel and its manager are built further down, and the click is
    // subscribed there.
    Button& wheelBtn = tileButton(canvas, "SpinWheelBtn", kLeft, {96.f, 12.f}, art::kWheel, "SPIN",
                                  std::string(sound::Btn2Sound), nullptr);
    // The offer can be passed right away because the offers are built before the columns.
    Button& freeCoins = tileButton(canvas, "FreeCoinsBtn", kLeft, {96.f, -138.f}, art::kFilm,
                                   "FREE COINS", std::string(sound::Btn2Sound), offers.offer(0));

    // Right column: settings, rate us, a promoted app.
    Button& settings = roundButton(canvas, "SettingsBtn", kTopRight, {-58.f, -56.f}, 84.f,
                                   art::kGear, "", "", callOn(menu, &MainManager::Settingbtn));
    Button& rate = tileButton(canvas, "RateUsBtn", kRight, {-96.f, 75.f}, art::kThumb, "RATE US",
                              std::string(sound::Btn2Sound), callOn(menu, &MainManager::Rateus));
    PromotionIcon promo =
        buildPromotionIcon(canvas, {-96.f, -90.f}, content.promotions, 0, content.settings, kRight);
    PromotionBanner banner = buildPromotionBanner(canvas, {212.f, 80.f}, content.promotions,
                                                  content.settings, kBottomLeft);
    // Scales the banner together with everything inside it, so its contents need no sizes of their
    // own for this menu.
    banner.root->transform().setLocalScale(Vec3(0.8f));
    banner.root->addComponent<ButtonFeel>().clickSound = std::string(sound::Btn2Sound);
    // The promotion builders return their parts by pointer, and these lines use banner.root and
    // promo.open untested, so both must be set even if there is little to promote.
    promo.open->gameObject().addComponent<ButtonFeel>().clickSound = std::string(sound::Btn2Sound);

    // The panels, each hidden until opened (the wheel and the daily gift open themselves on a
    // first run and when a gift waits).
    GameObject& settingsRoot = settingsPanel(world, canvas);
    menu._settingsPanel = &settingsRoot;
    WheelPanelOptions wheelOptions;
    // The wheel takes its advert offer from the offers built earlier, while the offers need the
    // finished wheel in return. That is why the second half of the link is set only after
    // buildWheelPanel.
    wheelOptions.watchAdForSpin = offers.offer(5);
    wheelOptions.startOpen = false;
    WheelPanel wheel = buildWheelPanel(canvas, content.rewards.wheel, wheelOptions);
    offers.panels->Wheel = wheel.wheel;
    menu.SpinWheel = wheel.root;
    // Completes the spin tile, which was created without a handler.
    wheelBtn.onClick.subscribe(callOn(*wheel.manager, &SpinManager::OpenSpinPanel));
    // Has to come before the daily panel, which takes the box as an argument. That order alone
    // would leave the box beneath the daily panel, so it is moved to the end of the siblings
    // below.
    rewardBox = buildRewardBox(canvas);
    DailyPanel dailyPanel = buildDailyPanel(canvas, content.rewards.daily, *rewardBox.box, true);
    menu._dailyManager = dailyPanel.manager;
    menu._dailyRewardBox = dailyPanel.root;
    // The reward box counts its coins in over the daily panel.
    rewardBox.root->transform().setAsLastSibling();
    // Profile box over the others, so the first-run name box is the first thing seen.
    prof.avatars->ChangenameBox->transform().setAsLastSibling();
    // One loop gives the panels' buttons their click feel. The null test lets a builder leave a
    // button out of its panel.
    for (Button* b : {wheel.freeSpin, wheel.paidSpin, wheel.close, wheel.collect, dailyPanel.claim,
                      dailyPanel.close, rewardBox.ok}) {
        if (b)
            b->gameObject().addComponent<ButtonFeel>().clickSound = std::string(sound::Btn3Sound);
    }
    // Kept out of the loop because it has a different sound; it may be absent as well.
    if (wheel.adSpin)
        wheel.adSpin->gameObject().addComponent<ButtonFeel>().clickSound =
            std::string(sound::Btn2Sound);

    // The panels that open by themselves come one at a time: the name, the gift, the wheel.
    menu.gameObject().addComponent<PanelQueue>().panels = {prof.avatars->ChangenameBox,
                                                           dailyPanel.root, wheel.root};

    // The scene's own buttons as MainManager knows them. Play is not among them, nor are the
    // buttons inside the panels, so a new button on the menu itself has to be added here to be
    // treated like the rest.
    menu._buttons = {&shop, &daily,    &wheelBtn,  &freeCoins, &settings,
                     &rate, prof.open, promo.open, banner.open};
}

}  // namespace lw::scenes
