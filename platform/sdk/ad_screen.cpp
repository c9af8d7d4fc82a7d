/*
 * Plays out full-screen ads and lays out banners as interface objects on canvases that outlive the
 * scene. present() either makes the callbacks of a FullScreenShow on the spot or hands the show to
 * an AdOverlay, which builds its elements in awake(), counts time in update() and ends in close()
 * or onDestroy(). Both ends share m_closed, so that the closed callback is made once. Banners do
 * not depend on the mode: addBanner() makes a hidden element and returns the key by which it is
 * shown, found and removed.
 */
#include "platform/sdk/ad_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace lw {

namespace {

constexpr Color kBackdrop{0.07f, 0.08f, 0.11f, 1.f};
constexpr Color kBand{0.98f, 0.80f, 0.10f, 1.f};  // the test marking: black on yellow
constexpr Color kInk{0.05f, 0.05f, 0.05f, 1.f};
constexpr Color kDial{0.25f, 0.70f, 1.f, 1.f};
constexpr Color kBannerFace{0.95f, 0.95f, 0.91f, 1.f};

// Both anchors are set to the same point, so `size` is the element's full size and not a margin
// against its parent.
RectTransform& element(const char* name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                       Vec2 size) {
    RectTransform& r = createUiObject(name, &parent);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

Text& label(RectTransform& r, std::string text, int size, Color color, bool bold = false) {
    Text& t = r.gameObject().addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = TextAnchor::MiddleCenter;
    // Labels lie over the close button and the backdrop; a tap on the words has to reach the
    // button beneath.
    t.raycastTarget = false;
    return t;
}

// Gives a point of the screen with y running upwards, so 1 is the top edge. addBanner() uses it as
// anchor and as pivot.
Vec2 anchorFor(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.f};
        case AdPosition::Bottom:
            return {0.5f, 0.f};
        case AdPosition::TopLeft:
            return {0.f, 1.f};
        case AdPosition::TopRight:
            return {1.f, 1.f};
        case AdPosition::BottomLeft:
            return {0.f, 0.f};
        case AdPosition::BottomRight:
            return {1.f, 0.f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

}  // namespace

AdScreen::AdScreen(World& world) : m_world(world) {}

AdScreen::~AdScreen() = default;

Canvas& AdScreen::canvasObject(std::string name, int sortOrder) {
    RectTransform& root = createUiObject(std::move(name));
    Canvas& canvas = root.gameObject().addComponent<Canvas>();
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280.f, kUnitsHigh};
    canvas.matchWidthOrHeight = 1.f;  // 720 units high whatever the width
    canvas.sortOrder = sortOrder;
    m_world.dontDestroyOnLoad(root.gameObject());  // ads belong to the service, not the scene
    return canvas;
}

// False in a world without an Input system. The press itself is asked for as well as the held
// state, so either report is enough to close the ad.
bool AdScreen::closeHeld() const {
    const Input* in = m_world.findSystem<Input>();
    return in && (in->getButton(kCloseAdButton) || in->getButtonDown(kCloseAdButton));
}

// ---- full-screen ads ----

void AdScreen::present(FullScreenShow show) {
    // In this mode every callback is made before present() returns, so the caller's state must be
    // ready for them beforehand. The button is read once, before opened() runs, so a handler that
    // changes the input cannot alter the outcome.
    if (m_mode == Mode::Immediate) {
        const bool early = closeHeld();
        log::info("ads: ", show.format, " '", show.id, "' answered at once: ",
                  early ? "closed early by the input" : "watched to the end");
        if (show.opened) show.opened();
        if (!early && show.rewarded && show.rewardEarned) show.rewardEarned();
        if (show.closed) show.closed(!early);
        return;
    }
    // Each ad gets a canvas of its own, which the overlay destroys along with itself. m_overlay
    // follows only the latest show.
    Canvas& canvas = canvasObject(std::string(kOverlayName), kOverlaySortOrder);
    m_overlay = &canvas.gameObject().addComponent<AdOverlay>(*this, std::move(show));
}

bool AdScreen::showing() const {
    const AdOverlay* overlay = m_overlay.get();
    return overlay && !overlay->closed();  // a closed one only waits for the frame's end to go
}

// Unlike showing(), this can still return an overlay that has closed but is not destroyed yet.
AdOverlay* AdScreen::overlay() const {
    return m_overlay.get();
}

// ---- banners ----

Vec2 AdScreen::screenUnits() const {
    const Vec2 pixels = m_world.findSystem<Device>() ? m_world.findSystem<Device>()->screenSize()
                                                     : Vec2{1280.f, 720.f};
    // A 2400 x 1080 screen gives 2400 * 720 / 1080 = 1600 units of width. The lower bound of one
    // pixel keeps a window of zero height from dividing by zero.
    return {pixels.x * kUnitsHigh / std::max(pixels.y, 1.f), kUnitsHigh};
}

int AdScreen::addBanner(const std::string& unitId, AdSize size, AdPosition position) {
    // The canvas is made with the first banner and shared by the later ones.
    if (!m_bannerCanvas)
        m_bannerCanvas = &canvasObject(std::string(kBannerCanvasName), kBannerSortOrder);
    // With one point as anchor and pivot no offset is needed: for Bottom, {0.5, 0}, the middle of
    // the banner's lower edge sits on the middle of the screen's lower edge.
    const Vec2 anchor = anchorFor(position);
    // The numbers go into the layout as they are, so AdSize::kFullWidth (-1) must have been
    // replaced by a real width before this call.
    const Vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
    RectTransform& face =
        element("Banner", m_bannerCanvas->transform(), anchor, anchor, {0.f, 0.f}, extent);
    Image& image = face.gameObject().addComponent<Image>();
    image.color = kBannerFace;
    Outline& outline = face.gameObject().addComponent<Outline>();
    outline.effectColor = kInk;
    outline.effectDistance = {2.f, -2.f};
    // A 320 x 50 banner gets the small lettering, with its two lines centred 30 and 11 units above
    // its lower edge. A 300 x 250 one gets the large lettering, centred at 155 and 87.5.
    const bool tall = extent.y > 120.f;
    RectTransform& title = element("Banner title", face.transform(), {0.5f, tall ? 0.62f : 0.6f},
                                   {0.5f, 0.5f}, {0.f, 0.f}, {extent.x - 8.f, tall ? 60.f : 28.f});
    label(title, std::string(kOverlayName), tall ? 30 : 20, kInk, true);
    RectTransform& unit = element("Banner unit", face.transform(), {0.5f, tall ? 0.35f : 0.22f},
                                  {0.5f, 0.5f}, {0.f, 0.f}, {extent.x - 8.f, tall ? 36.f : 18.f});
    label(unit, unitId, tall ? 18 : 12, kInk);
    face.gameObject().setActive(false);
    // Keys start at 1 and are not reused after removeBanner(), so an old key finds nothing rather
    // than someone else's banner.
    const int key = ++m_nextBanner;
    m_banners[key] = &face.gameObject();
    return key;
}

void AdScreen::setBannerVisible(int key, bool visible) {
    auto it = m_banners.find(key);
    if (it == m_banners.end()) return;
    // The map can outlast the object, so the reference is checked before use; an unknown key is
    // ignored above.
    if (GameObject* o = it->second.get()) o->setActive(visible);
}

void AdScreen::removeBanner(int key) {
    auto it = m_banners.find(key);
    if (it == m_banners.end()) return;
    if (GameObject* o = it->second.get()) m_world.destroy(*o);
    m_banners.erase(it);
}

// Null both for an unknown key and for a banner whose object is already gone.
RectTransform* AdScreen::bannerElement(int key) const {
    auto it = m_banners.find(key);
    if (it == m_banners.end() || !it->second) return nullptr;
    return it->second->getComponent<RectTransform>();
}

// ---- the overlay ----

AdOverlay::AdOverlay(AdScreen& screen, FullScreenShow show)
    : m_screen(screen), m_show(std::move(show)) {
    m_show.seconds = std::max(m_show.seconds, 0.f);
    // Must follow the line above, since std::clamp needs its upper bound to be no less than its
    // lower. Elapsed time stops at `seconds`, so a later closing time would never come: 8 with a
    // length of 5 becomes 5.
    m_show.closableAfter = std::clamp(m_show.closableAfter, 0.f, m_show.seconds);
}

void AdOverlay::awake() {
    // build() comes first because refresh() fills in the elements it makes, and opened() comes
    // last so that its handler finds the overlay complete.
    build();
    refresh();
    log::info("ads: ", m_show.format, " '", m_show.id, "' covers the screen for ", m_show.seconds,
              " s");
    if (m_show.opened) m_show.opened();
}

void AdOverlay::build() {
    Transform& root = transform();
    RectTransform& backdrop = createUiObject("Ad body", &root);
    backdrop.stretchToParent();
    backdrop.gameObject().addComponent<Image>().color = kBackdrop;  // blocks every tap beneath
    // A tap on the body only reports a click. It may happen several times, and it neither closes
    // the ad nor stops the countdown.
    backdrop.gameObject().addComponent<Button>().onClick.subscribe(this, [this] {
        if (m_show.clicked) m_show.clicked();
    });

    RectTransform& band = createUiObject("Ad marking", &root);
    // Anchored to both upper corners, the band takes its parent's full width; the zero in
    // sizeDelta adds nothing to it, and 96 is its height.
    band.setAnchors({0.f, 1.f}, {1.f, 1.f});
    band.pivot = {0.5f, 1.f};
    band.sizeDelta = {0.f, 96.f};
    band.anchoredPosition = {0.f, 0.f};
    band.gameObject().addComponent<Image>().color = kBand;
    RectTransform& mark = createUiObject("Ad marking text", &band.transform());
    mark.stretchToParent();
    label(mark, std::string(AdScreen::kOverlayName), 48, kInk, true);

    RectTransform& what =
        element("Ad format", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 150.f}, {1000.f, 48.f});
    label(what, m_show.format + "  -  " + m_show.id, 30, Color::white());

    RectTransform& dial = element("Ad countdown dial", root, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.f, -10.f}, {200.f, 200.f});
    Image& dialImage = dial.gameObject().addComponent<Image>();
    dialImage.color = kDial;
    dialImage.shape = ImageShape::Ellipse;
    dialImage.type = ImageType::Filled;
    dialImage.fillMethod = FillMethod::Radial360;
    dialImage.fillOrigin = 2;
    dialImage.raycastTarget = false;
    m_dial = &dialImage;
    RectTransform& count = createUiObject("Ad countdown", &dial.transform());
    count.stretchToParent();
    m_count = &label(count, "", 72, Color::white(), true);

    RectTransform& caption = element("Ad countdown caption", root, {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {0.f, -160.f}, {900.f, 44.f});
    m_caption = &label(caption, "", 30, Color::white());

    // Placed 24 units in from the right edge and 120 down, which leaves 24 units below the 96-unit
    // band.
    RectTransform& close = element(std::string(AdScreen::kCloseAdButton).c_str(), root, {1.f, 1.f},
                                   {1.f, 1.f}, {-24.f, -120.f}, {200.f, 70.f});
    Image& face = close.gameObject().addComponent<Image>();
    face.color = Color::white();
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 14.f;
    // `this->` is needed: the local variable `close` hides the method of the same name.
    close.gameObject().addComponent<Button>().onClick.subscribe(this, [this] { this->close(); });
    RectTransform& closeText = createUiObject("Close Ad text", &close.transform());
    closeText.stretchToParent();
    label(closeText, "Close", 32, kInk, true);
    // The button is still active here; the refresh() that follows in awake() hides it until
    // closable() holds.
    m_closeButton = &close.gameObject();
}

int AdOverlay::secondsLeft() const {
    // Rounds up, so 4.8 s left reads 5 and 0 appears only at the end. The small subtraction keeps
    // a rounding remainder such as 3.00001 from reading 4, and at the end -0.0001 rounds up to 0.
    return static_cast<int>(std::ceil(std::max(m_show.seconds - m_elapsed, 0.f) - 1e-4f));
}

bool AdOverlay::closable() const {
    return m_elapsed >= m_show.closableAfter;
}

void AdOverlay::refresh() {
    const int left = secondsLeft();
    if (Image* dial = m_dial.get()) {
        // The dial empties as time passes: 2 s into a 5 s ad it is 0.6 full. An ad of zero length
        // is shown empty instead of dividing by zero.
        dial->setFillAmount(m_show.seconds > 0.f ? 1.f - m_elapsed / m_show.seconds : 0.f);
    }
    if (Text* count = m_count.get()) count->text = std::to_string(left);
    if (Text* caption = m_caption.get()) {
        if (m_show.rewarded) {
            caption->text = m_earned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
        } else {
            caption->text =
                closable() ? "You may close this ad" : "Close in " + std::to_string(left) + " s";
        }
    }
    if (GameObject* button = m_closeButton.get()) {
        // refresh() runs every frame, so the button is switched only when its state has to change.
        if (button->activeSelf() != closable()) button->setActive(closable());
    }
}

void AdOverlay::update() {
    if (m_closed) return;
    // Asked before the clock moves, and without regard to closable(). A button held in the frame
    // that would have finished the ad therefore still closes it early, with no reward.
    if (m_screen.closeHeld()) {
        close();
        return;
    }
    // Unscaled time keeps the countdown running while the game's time is slowed or stopped. The
    // cap makes the end exactly `seconds`, which the comparisons and the dial rely on.
    m_elapsed = std::min(m_elapsed + world().unscaledDeltaTime(), m_show.seconds);
    if (m_show.rewarded && !m_earned && m_elapsed >= m_show.seconds) {
        // Set before the callback so the reward is paid once. The ad stays up afterwards until it
        // is closed.
        m_earned = true;
        log::info("ads: ", m_show.format, " '", m_show.id, "' watched to the end");
        if (m_show.rewardEarned) m_show.rewardEarned();
    }
    refresh();
}

void AdOverlay::close() {
    if (m_closed) return;
    // Set before the callback and the destruction, so neither a handler that calls close() again
    // nor the onDestroy() that follows reports a second time. It also makes showing() false by the
    // time the handler runs.
    m_closed = true;
    // Being closable is not enough: a 15 s video with a 5 s skip delay, closed at 8 s, reports
    // false.
    const bool toTheEnd = m_elapsed >= m_show.seconds;
    log::info("ads: ", m_show.format, " '", m_show.id, "' closed ",
              toTheEnd ? "at its end" : "early");
    if (m_show.closed) m_show.closed(toTheEnd);
    world().destroy(gameObject());
}

void AdOverlay::onDestroy() {
    // Taken away by something else (the world ending): the ad still reports that it closed.
    if (m_closed) return;
    m_closed = true;
    // Reports false even when the countdown had run out; a reward already paid is not affected.
    if (m_show.closed) m_show.closed(false);
}

}  // namespace lw
