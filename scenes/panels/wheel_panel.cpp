#include "scenes/panels/wheel_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/outline.h"
#include "platform/visual/sprite_catalog.h"
#include "scenes/art/menu_art.h"
#include "scenes/panels/currency.h"

namespace lw::scenes {
namespace {

constexpr float kR = WheelPanel::kRadius;

Vec2 onCircle(float clockwiseDegrees, float radius) {
    const float a = glm::radians(clockwiseDegrees);
    return {radius * std::sin(a), radius * std::cos(a)};
}

// Prize i is centred i x anglePerItem clockwise from the top, where a spin that draws it brings
// it under the pointer; each segment reaches half way to its neighbours' centres, so the wider
// gap after the last prize (when 360 does not divide evenly) is shared by the last and the first.
// The span of segment i, in degrees clockwise from the top.
std::pair<float, float> segmentSpan(int i, int n) {
    const float step = static_cast<float>(360 / n);
    auto centre = [&](int k) { return static_cast<float>(k) * step; };
    const float previous = i == 0 ? centre(n - 1) - 360.f : centre(i - 1);
    const float next = i == n - 1 ? 360.f : centre(i + 1);
    return {(previous + centre(i)) * 0.5f, (centre(i) + next) * 0.5f};
}

// The weapon a prize unlocks, from its "uWeapon" + w entry; none for coins, gems and spins.
std::optional<int> weaponPaid(const Kv_Reward& prize) {
    constexpr std::string_view prefix = "uWeapon";
    for (const multiReward& pay : prize._rewards) {
        const std::string_view key = pay.prefsValue;
        if (!key.starts_with(prefix)) continue;
        int w = -1;
        const char* end = key.data() + key.size();
        const auto [ptr, ec] = std::from_chars(key.data() + prefix.size(), end, w);
        if (ec == std::errc() && ptr == end && w >= 0) return w;
    }
    return std::nullopt;
}

Color segmentColour(const std::vector<Color>& colours, int i) {
    return colours.empty() ? Color::grey() : colours[static_cast<std::size_t>(i) % colours.size()];
}

void drawFace(SpriteCanvas& c, int n, const std::vector<Color>& colours) {
    const Vec2 m = c.size() * 0.5f;
    const float r = m.x - 1.f;
    // y runs down on the picture: clockwise from the top is (sin, -cos).
    const auto on = [&](float degrees, float radius) {
        const float a = glm::radians(degrees);
        return m + radius * Vec2(std::sin(a), -std::cos(a));
    };
    for (int i = 0; i < n; ++i) {
        const auto [from, to] = segmentSpan(i, n);
        std::vector<Vec2> wedge{m};
        const int steps = std::max(2, static_cast<int>(std::ceil((to - from) / 3.f)));
        for (int k = 0; k <= steps; ++k)
            wedge.push_back(
                on(from + (to - from) * static_cast<float>(k) / static_cast<float>(steps), r));
        const Color col = segmentColour(colours, i);
        const Vec4 base{col.r, col.g, col.b, col.a};
        c.fill(sdf::polygon(std::move(wedge)),
               Paint::radial(m, glm::mix(base, Vec4(1.f), 0.25f), 0.3f * r, base));
    }
    if (n > 1) {
        for (int i = 0; i < n; ++i) {
            c.fill(sdf::capsule(m, on(segmentSpan(i, n).first, r), 1.5f),
                   hexColor(0xffffff, 0.55f));
        }
    }
}

// The segments, pictures and names on the turning wheel; the segments are one picture.
void buildFace(SpinWheel& wheel, const WheelContent& content) {
    Transform& face = wheel.transform();
    const int n = static_cast<int>(content.prizes.size());
    if (n == 0) return;
    const float step = static_cast<float>(360 / n);
    auto centre = [&](int i) { return static_cast<float>(i) * step; };
    Image& segments = image(face, "Segments", {0.f, 0.f}, {2.f * kR, 2.f * kR}, Color::white(),
                            ImageShape::Ellipse);
    segments.sprite = registerWheelFace(content);
    for (int i = 0; i < n; ++i) {
        // Upright along the segment's middle, so the picture and the name read from outside.
        // As wide as the segment allows there, so a rifle's long side view keeps its size;
        // square pictures keep their height.
        // A rifle's dark side view reads against a pale oval, as it lies on the shop's cards.
        if (weaponPaid(content.prizes[static_cast<std::size_t>(i)])) {
            Image& plate = image(face, "Plate" + std::to_string(i), onCircle(centre(i), 0.56f * kR),
                                 {0.4f * kR, 0.2f * kR}, rgb(0xffffff, 0.55f), ImageShape::Ellipse);
            plate.transform().setLocalEulerAngles({0.f, 0.f, -centre(i)});
            plate.raycastTarget = false;
        }
        Image& picture = image(face, "Prize" + std::to_string(i), onCircle(centre(i), 0.56f * kR),
                               {0.36f * kR, 0.24f * kR}, Color::white(), ImageShape::Ellipse);
        picture.preserveAspect = true;
        picture.transform().setLocalEulerAngles({0.f, 0.f, -centre(i)});
        Outline& rim = picture.gameObject().addComponent<Outline>();
        rim.effectColor = rgb(0x000000, 0.45f);
        rim.effectDistance = {2.f, -2.f};
        // Narrower than the arc between two prizes, so neighbouring names never meet.
        Text& name = label(face, "Name" + std::to_string(i), onCircle(centre(i), 0.83f * kR),
                           {0.55f * kR, 0.14f * kR}, "", 22, Color::white(), true);
        name.transform().setLocalEulerAngles({0.f, 0.f, -centre(i)});
        name.gameObject().addComponent<Outline>().effectColor = rgb(0x000000, 0.6f);
        wheel._rewardSprites.push_back(&picture);
        wheel._rewardTexts.push_back(&name);
    }
}

}  // namespace

std::vector<Kv_Reward> prizesAsShown(const std::vector<Kv_Reward>& prizes) {
    std::vector<Kv_Reward> out = prizes;
    for (Kv_Reward& prize : out) {
        const std::optional<int> w = weaponPaid(prize);
        if (w && sprites().has(art::rifle(*w))) prize._sp.sprite = art::rifle(*w);
    }
    return out;
}

std::string registerWheelFace(const WheelContent& content) {
    // Named by what it shows, so that another wheel gets a picture of its own.
    std::size_t key = content.prizes.size();
    for (const Color& c : content.segmentColors) {
        for (float v : {c.r, c.g, c.b, c.a})
            key = key * 31u + static_cast<std::size_t>(std::lround(v * 255.f));
    }
    const std::string id = "wheel-face-" + std::to_string(key);
    if (!sprites().has(id)) {
        const int n = static_cast<int>(content.prizes.size());
        sprites().add(id, 512, 512, [n, colours = content.segmentColors](SpriteCanvas& c) {
            drawFace(c, n, colours);
        });
    }
    return id;
}

WheelPanel buildWheelPanel(Transform& canvas, const WheelContent& content,
                           const WheelPanelOptions& options) {
    WheelPanel p;
    RectTransform& root = stretched(canvas, "SpinWheelPanel");
    p.root = &root.gameObject();
    Image& dim = root.gameObject().addComponent<Image>();
    dim.color = rgb(0x000000, 0.7f);  // hit-tested: the panel is modal
    Image& frame = image(root.transform(), "Frame", {0.f, 0.f}, {1120.f, 660.f}, rgb(0x1b2a41),
                         ImageShape::RoundedRectangle);
    frame.gameObject().addComponent<Outline>().effectColor = rgb(0xf5c542);
    Transform& f = frame.transform();
    label(f, "Title", {0.f, 290.f}, {600.f, 60.f}, "LUCKY WHEEL", 44, rgb(0xf5c542), true);

    // The wheel: a rim, the turning face, a hub, and the pointer that stays put.
    const Vec2 c = WheelPanel::kWheelCentre;
    image(f, "Rim", c, {2.f * kR + 28.f, 2.f * kR + 28.f}, rgb(0xf5c542), ImageShape::Ellipse);
    RectTransform& faceRect = element(f, "Wheel", kCentre, c, {2.f * kR, 2.f * kR});
    SpinWheel& wheel = faceRect.gameObject().addComponent<SpinWheel>();
    wheel.prize = prizesAsShown(content.prizes);
    wheel.animationCurves = content.curves;
    buildFace(wheel, content);
    p.wheel = &wheel;
    image(f, "Hub", c, {0.26f * kR, 0.26f * kR}, rgb(0xf5c542), ImageShape::Ellipse);
    image(f, "HubCap", c, {0.16f * kR, 0.16f * kR}, rgb(0x1b2a41), ImageShape::Ellipse);
    Image& pointer = image(f, "Pointer", c + Vec2(0.f, kR + 10.f), {44.f, 44.f}, rgb(0xe8112d));
    pointer.transform().setLocalEulerAngles({0.f, 0.f, 45.f});
    Outline& edge = pointer.gameObject().addComponent<Outline>();
    edge.effectColor = Color::white();
    edge.effectDistance = {2.f, -2.f};

    // The buttons, the countdown and the balance on the right.
    const float x = 330.f;
    coinLabel(f, {x, 200.f});
    SpinManager& manager = root.gameObject().addComponent<SpinManager>();
    p.manager = &manager;
    p.freeSpin = &button(f, "FreeSpinBtn", {x, 90.f}, {300.f, 90.f}, art::kButtonGreen, "FREE SPIN",
                         34, callOn(manager, &SpinManager::UseFreeSpin));
    p.paidSpin = &button(f, "SpinBtn", {x, 90.f}, {300.f, 90.f}, art::kButtonBlue, "", 34,
                         callOn(manager, &SpinManager::UsePaidSpin));
    Transform& paid = p.paidSpin->transform();
    label(paid, "Caption", {-50.f, 0.f}, {160.f, 80.f}, "SPIN", 34, Color::white(), true);
    image(paid, "CoinIcon", {40.f, 0.f}, {34.f, 34.f}, Color::white(), ImageShape::Ellipse).sprite =
        art::kCoin;
    label(paid, "Price", {100.f, 0.f}, {80.f, 80.f}, std::to_string(SpinWheel::kSpinPrice), 28,
          Color::white(), true, TextAnchor::MiddleLeft);
    // The countdown shows with the paid button, while the free spin is not yet due.
    label(paid, "NextFree", {0.f, -80.f}, {320.f, 40.f}, "NEXT FREE SPIN", 24, rgb(0xb8c4d6));
    p.countdown =
        &label(paid, "TimeText", {0.f, -120.f}, {320.f, 48.f}, "", 32, Color::white(), true);
    p.paidSpin->gameObject().setActive(false);  // the panel's start step shows it when due
    if (options.watchAdForSpin) {
        p.adSpin = &button(f, "WatchAdSpinBtn", {x, -130.f}, {300.f, 80.f}, art::kButtonPurple,
                           "WATCH AD: SPIN", 26, options.watchAdForSpin);
    }
    p.close = &closeButton(f, {520.f, 290.f}, callOn(manager, &SpinManager::CloseSpinPanel));

    // The result panel over everything, closed by its own button.
    RectTransform& result = stretched(root.transform(), "RewardPanel");
    result.gameObject().addComponent<Image>().color = rgb(0x000000, 0.55f);
    Image& card = image(result.transform(), "Card", {0.f, 0.f}, {520.f, 420.f}, rgb(0x223a5e),
                        ImageShape::RoundedRectangle);
    card.gameObject().addComponent<Outline>().effectColor = rgb(0xf5c542);
    label(card.transform(), "YouWon", {0.f, 160.f}, {480.f, 60.f}, "YOU WON", 40, rgb(0xf5c542),
          true);
    Image& won = image(card.transform(), "Picture", {0.f, 40.f}, {300.f, 140.f}, Color::white(),
                       ImageShape::Ellipse);
    won.preserveAspect = true;
    Text& wonName =
        label(card.transform(), "Name", {0.f, -70.f}, {480.f, 60.f}, "", 40, Color::white(), true);
    p.collect = &button(card.transform(), "CollectBtn", {0.f, -160.f}, {240.f, 76.f},
                        art::kButtonGreen, "COLLECT", 30, showOn(result.gameObject(), false));
    result.gameObject().setActive(false);
    p.resultPanel = &result.gameObject();
    wheel.rewardPanel = &result.gameObject();
    wheel.rewardPanelsprite = &won;
    wheel.rewardPaneltext = &wonName;

    manager.FreeSpinBtn = &p.freeSpin->gameObject();
    manager.SpinBtn = &p.paidSpin->gameObject();
    manager.timeText = p.countdown;
    manager.TimeToOpen = content.freeSpinPeriodMs;
    manager._spinPanel = p.root;
    manager._spinWheel = &wheel;
    if (!options.startOpen) p.root->setActive(false);
    return p;
}

}  // namespace lw::scenes
