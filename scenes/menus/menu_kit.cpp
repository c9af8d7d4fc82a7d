/*
 * Builds the parts the menu scenes share, from the canvas and the buttons to the loading overlay
 * and the balances. The small builders create an element under a given parent and return a
 * reference for further wiring; the larger ones are put together from them, as modalPanel is from
 * card and roundButton. Positions are offsets in canvas units from an anchor, with y pointing up.
 * addSceneServices registers the art that the other builders name by sprite, so a scene calls it
 * before building its interface.
 */
#include "scenes/menus/menu_kit.h"

#include "core/analytics_init.h"
#include "core/audio_manager.h"
#include "core/currency_ui.h"
#include "core/sound_names.h"
#include "core/text_sink.h"
#include "menus/button_feel.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/analytics_system.h"
#include "platform/ui/outline.h"
#include "scenes/menus/rifle_art.h"
#include "scenes/panels/ad_panels.h"
#include "scenes/panels/currency.h"
#include "scenes/panels/wheel_panel.h"

namespace lw::scenes {

void addSceneServices(World& world, const MenuContent& content, bool hasBanner) {
    registerMenuArt();
    // Weapons that already have a picture in the sprite catalog are skipped, so a later scene does
    // not draw them again.
    registerRifleArt(world, content.weaponList);
    registerWheelFace(content.rewards.wheel);
    // The analytics system exists once the service was brought up in this world.
    if (!world.findSystem<AnalyticsSystem>())
        world.createObject("Analytics").addComponent<AnalyticsInit>();
    world.createObject("AudioManager").addComponent<AudioManager>(content.sounds);
    addCurrencyStore(world);
    addAdsManager(world, content.settings, hasBanner);
}

Transform& menuCanvas(World& world, std::string name, int sortOrder) {
    RectTransform& r = createUiObject(std::move(name));
    Canvas& c = r.gameObject().addComponent<Canvas>();
    // On a 1024x768 screen the two scales are 1024/1280 = 0.8 and 768/720 = 1.07; the smaller one
    // wins, and the canvas becomes 1280 by 960 units.
    c.referenceResolution = kDesignSize;
    // 720 units high on a phone, where a wider one gets more room sideways; on a screen narrower
    // than 16:9 it follows the width instead, so that the whole 1280 units of the rows and the
    // panels stay on the screen and the spare room goes up and down.
    c.scaleMode = Canvas::ScaleMode::FitReference;
    // Higher orders lie on top: loadingOverlay passes 100 against the default of 0.
    c.sortOrder = sortOrder;
    (void)world;
    return r.transform();
}

Image& picture(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
               std::string sprite, Color tint) {
    Image& i = image(parent, std::move(name), position, size, tint, ImageShape::Rectangle, anchor);
    i.sprite = std::move(sprite);
    // The size is a box to fit into: a sprite of another shape keeps its proportions and leaves
    // part of the box empty.
    i.preserveAspect = true;
    return i;
}

Image& card(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, Color fill,
            Color rim) {
    Image& c =
        image(parent, std::move(name), position, size, fill, ImageShape::RoundedRectangle, anchor);
    c.cornerRadius = 22.f;
    Outline& o = c.gameObject().addComponent<Outline>();
    o.effectColor = rim;
    o.effectDistance = {3.f, -3.f};
    return c;
}

Button& menuButton(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                   const ButtonLook& look, std::function<void()> onClick) {
    RectTransform& r = element(parent, std::move(name), anchor, position, size);
    GameObject& o = r.gameObject();
    buttonFace(o, look.face);
    Button& b = o.addComponent<Button>();
    // Without a callback the button still gets its face, press effect and click sound.
    if (onClick) b.onClick.subscribe(std::move(onClick));
    const bool hasIcon = !look.icon.empty();
    const bool hasCaption = !look.caption.empty();
    const float iconSize = std::min(size.y * 0.62f, 64.f);
    if (hasIcon) {
        // With both, the icon sits 18 units in from the left edge and the caption is centred in
        // what remains. For a 260 by 88 button the icon is 54.56 wide at x = -84.72, and the
        // caption is 163.44 wide, centred at 36.28.
        const float x = hasCaption ? -size.x * 0.5f + iconSize * 0.5f + 18.f : 0.f;
        picture(r.transform(), "Icon", kCentre, {x, 3.f}, {iconSize, iconSize}, look.icon);
    }
    if (hasCaption) {
        const float left = hasIcon ? iconSize + 18.f : 0.f;
        buttonCaption(r.transform(), {left * 0.5f, 3.f}, {size.x - left - 24.f, size.y - 16.f},
                      look.caption, look.fontSize);
    }
    o.addComponent<ButtonFeel>().clickSound = look.clickSound;
    return b;
}

Button& roundButton(Transform& parent, std::string name, Vec2 anchor, Vec2 position, float size,
                    std::string icon, std::string face, std::string clickSound,
                    std::function<void()> onClick) {
    RectTransform& r = element(parent, std::move(name), anchor, position, {size, size});
    GameObject& o = r.gameObject();
    // Without a face of its own the disc is the menus' dark blue.
    Image& disc = buttonFace(o, std::move(face), true);
    if (disc.sprite.empty()) disc.color = rgb(0x1b2a41, 0.92f);
    Button& b = o.addComponent<Button>();
    if (onClick) b.onClick.subscribe(std::move(onClick));
    picture(r.transform(), "Icon", kCentre, {0.f, 0.f}, {size * 0.62f, size * 0.62f},
            std::move(icon));
    o.addComponent<ButtonFeel>().clickSound = std::move(clickSound);
    return b;
}

ModalPanel modalPanel(Transform& canvas, std::string name, Vec2 size, std::string title,
                      bool startOpen) {
    ModalPanel p;
    RectTransform& root = stretched(canvas, std::move(name));
    Image& dim = root.gameObject().addComponent<Image>();
    dim.color = rgb(0x000000, 0.62f);  // hit-tested: nothing beneath takes a tap
    p.root = &root.gameObject();
    Image& c = card(root.transform(), "Card", kCentre, {0.f, 0.f}, size);
    p.card = &c.transform();
    if (!title.empty()) {
        Image& band =
            image(*p.card, "TitleBand", {0.f, size.y * 0.5f - 40.f}, {size.x - 24.f, 64.f},
                  rgb(0x2a4670), ImageShape::RoundedRectangle, kCentre);
        band.cornerRadius = 16.f;
        // The text box stops 80 units short of the card's side edges; the close button reaches 42
        // units in from the corner, so the two stay apart.
        label(band.transform(), "Title", {0.f, 0.f}, {size.x - 160.f, 56.f}, std::move(title), 36,
              rgb(0xf5c542), true);
    }
    // Closing deactivates the root, which takes the backdrop and the card with it; activating the
    // root shows the panel again.
    p.close = &roundButton(*p.card, "CloseBtn", kTopRight, {-6.f, -6.f}, 72.f, art::kClose,
                           art::kButtonOrange, std::string(sound::Btn3Sound),
                           showOn(root.gameObject(), false));
    if (!startOpen) root.gameObject().setActive(false);
    return p;
}

Image& statBar(Transform& parent, std::string name, Vec2 position, Vec2 size, Color fill,
               Vec2 anchor) {
    Image& track = image(parent, std::move(name), position, size, rgb(0x000000, 0.5f),
                         ImageShape::RoundedRectangle, anchor);
    track.cornerRadius = size.y * 0.5f;
    // The fill is inset by 3 units on every side, and its radius shrinks by the same 3 to keep the
    // rim even: a 180 by 20 bar gets a 174 by 14 fill with radius 7. The height has to be more
    // than 6.
    Image& bar = image(track.transform(), "Fill", {0.f, 0.f}, size - Vec2(6.f), fill,
                       ImageShape::RoundedRectangle);
    bar.cornerRadius = size.y * 0.5f - 3.f;
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillOrigin = 0;
    // Callers get the fill and not the track, because the fill is what shows the value.
    return bar;
}

Loading& loadingOverlay(World& world, const MenuContent& content) {
    Transform& canvas = menuCanvas(world, "LoadingCanvas", 100);
    // The component sits on the canvas, not on the panel, so hiding the panel leaves the
    // component's own object active.
    Loading& loading = canvas.gameObject().addComponent<Loading>();
    RectTransform& panel = stretched(canvas, "LoadingPanel");
    Image& back = panel.gameObject().addComponent<Image>();
    back.color = rgb(0x0a0f1a);  // covers the scene being left and takes every tap
    picture(panel.transform(), "Logo", kCentre, {0.f, 140.f}, {820.f, 160.f}, art::kLogo);
    Text& tip = label(panel.transform(), "Tip", {0.f, -20.f}, {1100.f, 80.f}, "", 28, rgb(0xb8c4d6),
                      false, TextAnchor::MiddleCenter);
    tip.wrap = true;
    Image& bar = statBar(panel.transform(), "Bar", {0.f, -140.f}, {760.f, 34.f}, rgb(0xf5a623));
    Text& percent = label(panel.transform(), "Percent", {0.f, -195.f}, {200.f, 44.f}, "0%", 30,
                          Color::white(), true);
    label(panel.transform(), "Loading", {0.f, -95.f}, {400.f, 40.f}, "LOADING", 28, rgb(0xf5c542),
          true);
    panel.gameObject().setActive(false);
    loading.loadingPanel = &panel.gameObject();
    loading.sliderBar = &bar;
    loading.loadingText = &percent;
    loading._tips = content.tips;
    loading._tipsText = &tip;
    return loading;
}

void balances(Transform& canvas, float rightEdge) {
    // A pill is 200 units wide and placed by its centre, hence the 100. `rightEdge` is an x offset
    // from the corner, so it is negative inside the screen: -20 puts the coins from -220 to -20
    // and the gems from -440 to -240.
    const Vec2 position{rightEdge - 100.f, -56.f};
    // Two pills side by side, hanging from the top-right corner.
    auto pill = [&](const char* name, Vec2 at, const char* icon) -> Text& {
        Image& back = image(canvas, name, at, {200.f, 58.f}, rgb(0x000000, 0.55f),
                            ImageShape::RoundedRectangle, kTopRight);
        back.cornerRadius = 29.f;
        picture(back.transform(), "Icon", kLeft, {30.f, 0.f}, {54.f, 54.f}, icon);
        return label(back.transform(), "Amount", {20.f, 0.f}, {120.f, 50.f}, "0", 30,
                     Color::white(), true, TextAnchor::MiddleLeft);
    };
    Text& coins = pill("Coins", position, art::kCoin);
    Text& gems = pill("Gems", position + Vec2(-220.f, 0.f), art::kGem);
    CurrencyUi& ui = canvas.gameObject().addComponent<CurrencyUi>();
    ui._coinsText = sinkFor(coins);
    ui._gemsText = sinkFor(gems);
}

}  // namespace lw::scenes
