/*
 * Builds the daily-reward overlay in its starting state and hands DailyRewardManager the objects
 * it drives. The manager sits on the panel's root, each tile carries its own DailyReward, and both
 * the manager and the returned struct list the tiles in day order. The claim button calls the
 * manager, which holds the caller's reward box, so that box must be built first.
 */
#include "scenes/panels/daily_panel.h"

#include "platform/engine/game_object.h"
#include "platform/ui/outline.h"
#include "scenes/art/menu_art.h"
#include "scenes/panels/currency.h"

namespace lw::scenes {
namespace {

// The menus' padlock over the shaded tile.
void lockMark(Transform& parent) {
    image(parent, "Shade", {0.f, 0.f}, DailyPanel::kTileSize, rgb(0x000000, 0.5f),
          ImageShape::RoundedRectangle);
    image(parent, "Padlock", DailyPanel::kPictureCentre, DailyPanel::kPictureSize, Color::white())
        .sprite = art::kLock;
}

// A green disc with a check of two bars, over the coin's lower right.
void tickMark(Transform& parent) {
    const Vec2 c = DailyPanel::kTickCentre;
    image(parent, "Disc", c, {44.f, 44.f}, rgb(0x27ae60), ImageShape::Ellipse);
    // Positive angles turn anticlockwise, so the short bar leans left and the long one right;
    // their lower ends meet near (-3, -10) from the disc's centre.
    Image& shortBar = image(parent, "Short", c + Vec2(-7.f, -4.f), {6.f, 16.f}, Color::white());
    shortBar.transform().setLocalEulerAngles({0.f, 0.f, 45.f});
    Image& longBar = image(parent, "Long", c + Vec2(4.f, 0.f), {6.f, 28.f}, Color::white());
    longBar.transform().setLocalEulerAngles({0.f, 0.f, -40.f});
}

}  // namespace

DailyPanel buildDailyPanel(Transform& canvas, const DailyContent& content, RewardBox& box,
                           bool startOpen) {
    DailyPanel p;
    RectTransform& root = stretched(canvas, "DailyRewardPanel");
    p.root = &root.gameObject();
    // Added directly because image() turns raycastTarget off; the dim layer has to catch taps
    // meant for whatever lies behind the panel.
    root.gameObject().addComponent<Image>().color = rgb(0x000000, 0.7f);
    Image& frame = image(root.transform(), "Frame", {0.f, 0.f}, {1160.f, 480.f}, rgb(0x1b2a41),
                         ImageShape::RoundedRectangle);
    frame.gameObject().addComponent<Outline>().effectColor = rgb(0xf5c542);
    Transform& f = frame.transform();
    label(f, "Title", {0.f, 190.f}, {600.f, 60.f}, "DAILY REWARD", 44, rgb(0xf5c542), true);

    DailyRewardManager& manager = root.gameObject().addComponent<DailyRewardManager>();
    p.manager = &manager;
    for (int k = 0; k < DailyRewardManager::kDays; ++k) {
        // Day index 3 sits in the middle: k = 0 gives x = -450 and k = 6 gives 450. Tiles 136 wide
        // at a spacing of 150 leave gaps of 14. The 3 is tied to seven days.
        const Vec2 at{(static_cast<float>(k) - 3.f) * DailyPanel::kTileSpacing,
                      DailyPanel::kTileRow};
        Image& tileFace = image(f, "Day" + std::to_string(k + 1), at, DailyPanel::kTileSize,
                                rgb(0x2e4a72), ImageShape::RoundedRectangle);
        tileFace.gameObject().addComponent<Outline>();
        Transform& t = tileFace.transform();
        DailyReward& tile = tileFace.gameObject().addComponent<DailyReward>();
        tile.id = k;
        // A list shorter than the week leaves the remaining tiles at their default rewardCount;
        // extra entries are ignored.
        if (static_cast<std::size_t>(k) < content.tileCoins.size()) {
            tile.rewardCount = content.tileCoins[static_cast<std::size_t>(k)];
        }
        tile.dayText = &label(t, "Day", {0.f, 66.f}, {130.f, 40.f}, "", 26, Color::white(), true);
        image(t, "Coin", DailyPanel::kPictureCentre, DailyPanel::kPictureSize, Color::white(),
              ImageShape::Ellipse)
            .sprite = art::kCoin;
        tile.rewardText =
            &label(t, "Amount", {0.f, -62.f}, {130.f, 40.f}, "", 28, rgb(0xffd34d), true);
        RectTransform& lock = element(t, "Lock", kCentre, {0.f, 0.f}, DailyPanel::kTileSize);
        lockMark(lock.transform());
        RectTransform& tick = element(t, "Tick", kCentre, {0.f, 0.f}, DailyPanel::kTileSize);
        tickMark(tick.transform());
        tick.gameObject().setActive(false);
        tile.xlock = &lock.gameObject();
        tile.tickmark = &tick.gameObject();
        // Pushed in loop order, so a tile's position in the list equals its id.
        manager._dailyRewards.push_back(&tile);
        p.tiles.push_back(&tile);
    }

    p.claim = &button(f, "ClaimBtn", {0.f, -150.f}, {280.f, 84.f}, art::kButtonGreen, "CLAIM", 36,
                      callOn(manager, &DailyRewardManager::Claim));
    // Shares its centre with the claim button, so just one of the two should be active at a time;
    // this one starts hidden.
    RectTransform& waiting = element(f, "RemainingTime", kCentre, {0.f, -150.f}, {600.f, 90.f});
    label(waiting.transform(), "Next", {0.f, 22.f}, {600.f, 36.f}, "NEXT REWARD IN", 24,
          rgb(0xb8c4d6));
    p.countdown = &label(waiting.transform(), "Time", {0.f, -18.f}, {600.f, 44.f}, "", 34,
                         Color::white(), true);
    waiting.gameObject().setActive(false);
    // Closing deactivates the root and destroys nothing, so the same panel can be shown again.
    p.close = &closeButton(f, {550.f, 210.f}, showOn(root.gameObject(), false));
    coinLabel(f, {-440.f, 190.f});

    manager.ClaimBtn = &p.claim->gameObject();
    manager.reaminigTime = &waiting.gameObject();
    manager.TimeRemainingText = p.countdown;
    manager._Rewardbox = &box;
    // Hidden only after everything is wired, so a panel built closed is complete and needs just
    // its root activated.
    if (!startOpen) p.root->setActive(false);
    return p;
}

}  // namespace lw::scenes
