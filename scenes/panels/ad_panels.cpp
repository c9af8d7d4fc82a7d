/*
 * Builds the ad-related objects of a scene: the ads manager, the rewarded-ad offers with their
 * three result notices, and the banner and icon that promote other apps. Each builder creates its
 * objects under the given parent, or in the world for the ads manager, then sets the component
 * fields that tie them together. The promotion builders also subscribe the button's click to the
 * manager on the same object. Callers get back a reference or a small struct of pointers to what
 * was built, while the objects themselves belong to the scene.
 */
#include "scenes/panels/ad_panels.h"

#include "platform/engine/world.h"
#include "platform/ui/outline.h"

namespace lw::scenes {

AdsManager& addAdsManager(World& world, const GameSettings& settings, bool hasBanner,
                          bool showBannerAtStart) {
    // Start from the values derived from the game settings; only the two banner flags are chosen
    // per call.
    AdsManager::Settings s = AdsManager::settingsFor(settings);
    s.hasBanner = hasBanner;
    s.showBannerAtStart = showBannerAtStart;
    return world.createObject("AdsManager").addComponent<AdsManager>(s);
}

// The callback captures a Ref and the number, not this struct, so it can outlive the RewardOffers
// it came from. Once the manager is gone, calling it does nothing.
std::function<void()> RewardOffers::offer(int number) const {
    return [ref = Ref<RewardedAdManager>(offers), number] {
        if (RewardedAdManager* o = ref.get()) o->ShowRewardedAd(number);
    };
}

namespace {

// The outline and the text share one colour, which tells the notices apart. The text box is 40 by
// 20 units smaller than the panel, leaving margins of 20 and 10.
GameObject& notice(Transform& parent, std::string name, std::string text, Color color) {
    Image& panel = image(parent, std::move(name), {0.f, 220.f}, {560.f, 110.f},
                         rgb(0x10141c, 0.92f), ImageShape::RoundedRectangle);
    Outline& o = panel.gameObject().addComponent<Outline>();
    o.effectColor = color;
    o.effectDistance = {3.f, -3.f};
    label(panel.transform(), "Text", {0.f, 0.f}, {520.f, 90.f}, std::move(text), 34, color, true);
    // Starts hidden. Every notice has the same position and size, so two active at once would
    // cover each other.
    panel.gameObject().setActive(false);
    return panel.gameObject();
}

}  // namespace

// The panels component and the ad manager sit on one stretched root. The panels component and the
// returned struct point to the same three notices.
RewardOffers buildRewardOffers(Transform& canvas, const GameSettings& settings) {
    RewardOffers r;
    RectTransform& root = stretched(canvas, "RewardAdPanels");
    r.panels = &root.gameObject().addComponent<RewardAdPanels>();
    r.reward = &notice(root.transform(), "Reward", "Reward received!", rgb(0x2ecc71));
    r.skipped = &notice(root.transform(), "Skipped", "Ad skipped: no reward", rgb(0xf39c12));
    r.failed = &notice(root.transform(), "Failed", "No ad available right now", rgb(0xe74c3c));
    r.panels->Reward = r.reward;
    r.panels->Skipped = r.skipped;
    r.panels->Failed = r.failed;
    r.offers = &root.gameObject().addComponent<RewardedAdManager>(settings.adUnits.rewarded);
    return r;
}

PromotionBanner buildPromotionBanner(Transform& parent, Vec2 position,
                                     std::shared_ptr<const Kv_CustomAdData> ads,
                                     const GameSettings& settings, Vec2 anchor) {
    PromotionBanner b;
    const Vec2 size = PromotionBanner::kSize;
    RectTransform& root = element(parent, "PromotionBanner", anchor, position, size);
    GameObject& o = root.gameObject();
    o.setActive(false);  // wired first, then it starts rotating
    Image& frame = o.addComponent<Image>();
    frame.shape = ImageShape::RoundedRectangle;
    frame.cornerRadius = 18.f;
    Outline& outline = o.addComponent<Outline>();
    outline.effectDistance = {3.f, -3.f};
    Transform& t = root.transform();
    // 12 units smaller than the frame in each direction, so a 6-unit rim of the frame shows around
    // it.
    image(t, "Face", {0.f, 0.f}, size - Vec2{12.f}, rgb(0x1b2230), ImageShape::RoundedRectangle);
    // Placed from the banner's left edge: a centre 78 units in, less half the 130 width, leaves a
    // gap of 13.
    Image& picture = image(t, "AdImg", {-size.x / 2 + 78.f, 0.f}, {130.f, 130.f}, Color::white());
    // The next app's picture, a preview in the corner; the face's colour until the first
    // transition loads one into it.
    Image& next =
        image(t, "NextImg", {size.x / 2 - 40.f, size.y / 2 - 40.f}, {56.f, 56.f}, rgb(0x1b2230));
    Image& nameBar = image(t, "NameBG", {70.f, -30.f}, {310.f, 50.f}, Color::white(),
                           ImageShape::RoundedRectangle);
    Text& name = label(nameBar.transform(), "NameText", {0.f, 0.f}, {300.f, 44.f}, "", 26,
                       Color::white(), true);
    label(t, "Tag", {30.f, 28.f}, {230.f, 34.f}, "PLAY FREE", 24, rgb(0xf5c542), true,
          TextAnchor::MiddleLeft);

    Kv_CustomAdManager& m = o.addComponent<Kv_CustomAdManager>();
    // The shared pointer is moved, so `ads` is empty from here on.
    m._AdsData = std::move(ads);
    m.AdImg = &picture;
    m.NextImg = &next;
    m.AdIcon = &frame;
    m.NameBG = &nameBar;
    m.NameText = &name;
    m._outline = &outline;
    m._storePagePrefix = settings.storePagePrefix;
    b.open = &o.addComponent<Button>();
    b.open->onClick.subscribe(&m, &Kv_CustomAdManager::OpenAd);
    o.setActive(true);
    b.root = &o;
    b.manager = &m;
    return b;
}

PromotionIcon buildPromotionIcon(Transform& parent, Vec2 position,
                                 std::shared_ptr<const Kv_CustomAdData> ads, int index,
                                 const GameSettings& settings, Vec2 anchor) {
    PromotionIcon p;
    const Vec2 size = PromotionIcon::kSize;
    RectTransform& root = element(parent, "PromotionIcon", anchor, position, size);
    GameObject& o = root.gameObject();
    Image& frame = o.addComponent<Image>();
    frame.shape = ImageShape::RoundedRectangle;
    frame.cornerRadius = 22.f;
    Image& picture =
        image(root.transform(), "AdImg", {0.f, 0.f}, size - Vec2{16.f}, Color::white());
    Kv_CustomIconAdManager& m = o.addComponent<Kv_CustomIconAdManager>();
    m._AdsData = std::move(ads);
    // Picks the icon's entry by a fixed number from the caller, where the banner is given none.
    m._i = index;
    m.AdImg = &picture;
    m.AdIcon = &frame;
    m._storePagePrefix = settings.storePagePrefix;
    p.open = &o.addComponent<Button>();
    p.open->onClick.subscribe(&m, &Kv_CustomIconAdManager::OpenAd);
    p.manager = &m;
    return p;
}

}  // namespace lw::scenes
