/*
 * Builds the reward overlay and connects its pieces to the RewardBox component on the root. The
 * function makes all the parts first, then fills the box's fields with them, and hides the root
 * last. The box works on these objects through those fields, so a part added here stays static
 * until it is given to the box as well.
 */
#include "scenes/panels/reward_box_panel.h"

#include "platform/engine/game_object.h"
#include "platform/ui/outline.h"
#include "scenes/art/menu_art.h"

namespace lw::scenes {

RewardBoxPanel buildRewardBox(Transform& canvas) {
    RewardBoxPanel p;
    RectTransform& root = stretched(canvas, "RewardBox");
    root.gameObject().addComponent<Image>().color = rgb(0x000000, 0.7f);
    RewardBox& box = root.gameObject().addComponent<RewardBox>();
    Image& frame = image(root.transform(), "Frame", {0.f, 0.f}, {620.f, 460.f}, rgb(0x223a5e),
                         ImageShape::RoundedRectangle);
    frame.gameObject().addComponent<Outline>().effectColor = rgb(0xf5c542);
    Transform& f = frame.transform();
    label(f, "Title", {0.f, 180.f}, {560.f, 60.f}, "REWARD", 44, rgb(0xf5c542), true);

    // One card per kind, in the same place.
    RectTransform& coins = element(f, "CoinsCard", kCentre, {0.f, 70.f}, {150.f, 150.f});
    image(coins.transform(), "Coin", {0.f, 0.f}, {124.f, 124.f}, Color::white(),
          ImageShape::Ellipse)
        .sprite = art::kCoin;
    RectTransform& xp = element(f, "XpCard", kCentre, {0.f, 70.f}, {150.f, 150.f});
    image(xp.transform(), "Badge", {0.f, 0.f}, {120.f, 120.f}, rgb(0x4fd2ff),
          ImageShape::RoundedRectangle);
    label(xp.transform(), "Xp", {0.f, 0.f}, {120.f, 120.f}, "XP", 48, rgb(0x0b2545), true);
    RectTransform& character = element(f, "CharacterCard", kCentre, {0.f, 70.f}, {120.f, 150.f});
    image(character.transform(), "Card", {0.f, 0.f}, {120.f, 150.f}, rgb(0x95a5a6),
          ImageShape::RoundedRectangle);
    // All three cards share the centre (0, 70) and would pile up if left active, so none shows
    // until one is chosen.
    for (RectTransform* card : {&coins, &xp, &character}) card->gameObject().setActive(false);

    Text& count = label(f, "Count", {0.f, -40.f}, {400.f, 70.f}, "", 60, Color::white(), true);
    label(f, "BalanceLabel", {-110.f, -110.f}, {200.f, 40.f}, "BALANCE", 24, rgb(0xb8c4d6), false,
          TextAnchor::MiddleRight);
    // The amount starts at x = 10 and the "Plus" text at x = 170, which leaves 160 units for the
    // balance before the two meet.
    Text& total = label(f, "TotalCash", {110.f, -110.f}, {200.f, 40.f}, "", 28, Color::white(),
                        true, TextAnchor::MiddleLeft);
    // Centred on the count and slightly larger than its 400 x 70 box, so the glow surrounds the
    // number.
    RectTransform& highlight = element(f, "Highlight", kCentre, {0.f, -40.f}, {420.f, 90.f});
    Image& glow = highlight.gameObject().addComponent<Image>();
    glow.color = rgb(0xf5c542, 0.35f);
    glow.shape = ImageShape::Ellipse;
    // Cleared by hand because this Image is added directly instead of through image().
    glow.raycastTarget = false;
    highlight.gameObject().setActive(false);
    Text& plus = label(f, "Plus", {230.f, -110.f}, {120.f, 40.f}, "", 26, rgb(0x2ecc71), true,
                       TextAnchor::MiddleLeft);
    p.ok = &button(f, "OkBtn", {0.f, -180.f}, {220.f, 70.f}, art::kButtonGreen, "OK", 32,
                   callOn(box, &RewardBox::OK));
    // The button is missing from the card until it is activated through OkBtn.
    p.ok->gameObject().setActive(false);

    box.cardsFoundText = &count;
    box.CoinsCard = &coins.gameObject();
    box.XpCard = &xp.gameObject();
    box.CharacterCard = &character.gameObject();
    box.TotalCashText = &total;
    box.TotalCashText2 = &plus;
    box.highlightCash = &highlight.gameObject();
    box.OkBtn = &p.ok->gameObject();
    p.root = &root.gameObject();
    p.box = &box;
    // The cards, the glow and the button keep their own inactive flags, so showing the root does
    // not reveal them.
    root.gameObject().setActive(false);
    return p;
}

}  // namespace lw::scenes
