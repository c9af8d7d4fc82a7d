#include "scenes/mission/mission_hud.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "menus/button_feel.h"
#include "menus/loading.h"
#include "mission/type_writer_effect.h"
#include "mission/ui_manager.h"
#include "platform/animation/animator.h"
#include "platform/ballistics/dynamic_scope.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "player/desktop_test_controls.h"
#include "rewards/completed_panel_co.h"
#include "scenes/art/menu_art.h"
#include "scenes/panels/ui_kit.h"
#include "scenes/templates/indicator.h"

namespace lw {

namespace {

const Color kGlass{0.05f, 0.07f, 0.09f, 0.62f};
// Cards are opaque: the scope's reticle and the scene would show through them.
const Color kPanel{0.08f, 0.1f, 0.13f, 1.f};
const Color kGold{1.f, 0.82f, 0.32f, 1.f};
const Color kWhite = Color::white();
// The loading overlay's, as the menus have them.
const Color kLoadingBack{0.039f, 0.059f, 0.102f, 1.f};
const Color kLoadingBar{0.96f, 0.65f, 0.14f, 1.f};
const Color kLoadingTip{0.72f, 0.77f, 0.84f, 1.f};

RectTransform& rect(const char* name, Transform& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                    Vec2 size, bool active = true) {
    RectTransform& r = createUiObject(name, &parent);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.gameObject().setActive(active);
    return r;
}

RectTransform& fill(const char* name, Transform& parent, bool active = true) {
    RectTransform& r = createUiObject(name, &parent);
    r.stretchToParent();
    r.gameObject().setActive(active);
    return r;
}

Image& paint(RectTransform& r, Color color, ImageShape shape = ImageShape::RoundedRectangle,
             float corner = 14.f) {
    Image& img = r.gameObject().addComponent<Image>();
    img.color = color;
    img.shape = shape;
    img.cornerRadius = corner;
    return img;
}

Text& label(RectTransform& parent, const char* name, std::string text, int size,
            TextAnchor align = TextAnchor::MiddleCenter, bool bold = true, Color color = kWhite) {
    RectTransform& r = fill(name, parent.transform());
    Text& t = r.gameObject().addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.bold = bold;
    t.color = color;
    t.raycastTarget = false;
    return t;
}

// The panel frame's punch: a quick swell and settle of its scale, started by the animator's
// "Punch" state.
class PanelPunch : public Component {
  public:
    void kick() { m_left = kTime; }

  protected:
    void update() override {
        if (m_left <= 0.f) return;
        m_left = std::max(0.f, m_left - Time::deltaTime());
        const float t = 1.f - m_left / kTime;  // 0 .. 1
        const float swell = 1.f + 0.09f * std::sin(t * 3.14159265f);
        transform().setLocalScale(Vec3(swell, swell, 1.f));
    }

  private:
    static constexpr float kTime = 0.18f;
    float m_left = 0.f;
};

struct PunchOnEnter : StateMachineBehaviour {
    void onStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        if (auto* punch = animator.gameObject().getComponent<PanelPunch>()) punch->kick();
    }
};

// The failed card closes up around what it has to say: with a reason for the loss the reason
// sits under the title; without one the prize rows move up under the title and the card is
// shorter, so no empty band is left where the reason would be.
class FailedCardLayout : public Component {
  public:
    Ref<Text> quote;
    RectTransform* card = nullptr;
    RectTransform* quoteBox = nullptr;
    std::vector<RectTransform*> rows;

    void apply() {
        const bool hasQuote = quote && !quote->text.empty();
        if (m_laidOut && hasQuote == m_hasQuote) return;
        m_laidOut = true;
        m_hasQuote = hasQuote;
        const float quoteSpace = hasQuote ? kQuote + kGap : 0.f;
        const float height = kTitleBottom + quoteSpace + kRowsGap +
                             static_cast<float>(rows.size()) * kRowStep + kButtonsArea;
        card->sizeDelta.y = height;
        quoteBox->gameObject().setActive(hasQuote);
        float top = kTitleBottom + quoteSpace + kRowsGap;  // from the card's top edge
        for (RectTransform* row : rows) {
            row->anchoredPosition.y = height * 0.5f - top - kRowStep * 0.5f;
            top += kRowStep;
        }
    }

    static constexpr float kTitleBottom = 84.f;  // the title's box ends this far down
    static constexpr float kQuote = 90.f;        // two lines of the reason
    static constexpr float kGap = 10.f;
    static constexpr float kRowsGap = 16.f;
    static constexpr float kRowStep = 46.f;
    static constexpr float kButtonsArea = 122.f;  // a gap, the buttons and the bottom margin

  protected:
    void update() override { apply(); }

  private:
    bool m_laidOut = false;
    bool m_hasQuote = false;
};

// Fades its object out while any of `covers` is up: a hint about the open view (drag to look, tap
// to zoom) would sit in the middle of the scope's lens, and the tutorial's hints have nothing to
// point at behind the pause card or a result panel.
class HiddenWhileCovered : public Component {
  public:
    std::vector<Ref<GameObject>> covers;
    Ref<CanvasGroup> group;

  protected:
    void update() override {
        CanvasGroup* g = group.get();
        if (!g) return;
        const bool covered = std::any_of(covers.begin(), covers.end(), [](const auto& cover) {
            return cover && cover->activeInHierarchy();
        });
        g->alpha = covered ? 0.f : 1.f;
    }
};

struct Builder {
    World& world;
    MissionHud& out;

    // The menus' buttons, faces and captions: a square one is a disc. Short captions fill the
    // height; long ones are held to the width, and on a disc to the chord well inside its rim.
    Button& pill(Transform& parent, const char* name, const char* caption, Vec2 anchor,
                 Vec2 position, Vec2 size, const char* face, bool active = true) {
        const float letters =
            static_cast<float>(std::max<std::size_t>(1, std::string_view(caption).size()));
        const float widthShare = size.x <= size.y ? 1.05f : 1.5f;
        const float font = std::min(size.y * 0.42f, size.x * widthShare / letters);
        Button& b = scenes::button(parent, name, position, size, face, caption,
                                   static_cast<int>(font), nullptr, anchor);
        // It sinks while pressed; the handlers play the sounds.
        b.gameObject().addComponent<ButtonFeel>();
        b.gameObject().setActive(active);
        out.buttons.push_back(&b);
        return b;
    }
    void tapOnClick(Button& b, std::string_view input) {
        World* w = &world;
        const std::string name(input);
        b.onClick.subscribe([w, name] { w->system<Input>().tapButton(name); });
    }
};

}  // namespace

MissionHud buildMissionHud(World& world, const HudOptions& options) {
    MissionHud out;
    Builder b{world, out};
    scenes::registerMenuArt();  // the loading overlay's logo, when a mission is the first scene

    RectTransform& root = createUiObject("HUD");
    Canvas& canvas = root.gameObject().addComponent<Canvas>();
    canvas.referenceResolution = {1280.f, 720.f};
    // Follows the height on a phone, where wider ones get more room sideways; on a screen
    // narrower than 16:9 it follows the width, as the scope's lens does there, so the buttons
    // keep their places beside it.
    canvas.scaleMode = Canvas::ScaleMode::FitReference;
    canvas.sortOrder = 1;
    Transform& top = root.transform();
    UIManager& hud = root.gameObject().addComponent<UIManager>();
    out.hud = &hud;

    // ---- full-screen effects under everything else ----
    RectTransform& blood = fill("BloodImage", top, false);
    paint(blood, {0.62f, 0.02f, 0.02f, 0.38f}, ImageShape::Rectangle).raycastTarget = false;
    hud.BloodImage = &blood.gameObject();

    // ---- the scope overlay (the renderer draws the scope view; this carries its zoom bar) ----
    RectTransform& scope = fill("Scope", top);
    hud.Scope = &scope.gameObject();
    RectTransform& overlay = fill("ScopeOverlay", scope.transform(), false);
    out.scopeOverlay = &overlay.gameObject();
    RectTransform& zoomPanel = rect("ZoomSlider", overlay.transform(), {1.f, 0.5f}, {1.f, 0.5f},
                                    {-40.f, 130.f}, {44.f, 240.f});
    paint(zoomPanel, kGlass, ImageShape::RoundedRectangle, 22.f);
    RectTransform& area = fill("FillArea", zoomPanel.transform());
    area.sizeDelta = {-14.f, -14.f};
    RectTransform& zoomFill = fill("Fill", area.transform());
    paint(zoomFill, {0.95f, 0.75f, 0.3f, 0.9f}, ImageShape::RoundedRectangle, 14.f).raycastTarget =
        false;
    RectTransform& handle = createUiObject("Handle", &area.transform());
    handle.sizeDelta = {34.f, 34.f};
    paint(handle, kWhite, ImageShape::Ellipse).raycastTarget = false;
    Slider& zoom = zoomPanel.gameObject().addComponent<Slider>();
    zoom.direction = Slider::Direction::BottomToTop;
    zoom.fillRect = &zoomFill;
    zoom.handleRect = &handle;
    out.zoomBar = &zoom;
    RectTransform& zoomText = rect("ZoomLabel", overlay.transform(), {1.f, 0.5f}, {1.f, 0.5f},
                                   {-96.f, 130.f}, {80.f, 36.f});
    out.zoomLabel = &label(zoomText, "Text", "", 24, TextAnchor::MiddleCenter, true, kGold);

    // ---- in-play controls ----
    RectTransform& controls = fill("Controls", top, false);
    hud.UI = &controls.gameObject();
    Transform& play = controls.transform();
    Button& fireRight = b.pill(play, "FireRight", "FIRE", {1.f, 0.f}, {-120.f, 120.f},
                               {170.f, 170.f}, scenes::art::kButtonRed, false);
    Button& fireLeft = b.pill(play, "FireLeft", "FIRE", {0.f, 0.f}, {120.f, 200.f}, {130.f, 130.f},
                              scenes::art::kButtonRed, false);
    // Low in the corner beside the big fire button, where the lens's round edge is furthest
    // away.
    Button& zoomBtn = b.pill(play, "ZoomBtn", "ZOOM", {1.f, 0.f}, {-275.f, 80.f}, {110.f, 110.f},
                             scenes::art::kButtonBlue, false);
    Button& reload = b.pill(play, "ReloadBtn", "R", {1.f, 0.f}, {-120.f, 320.f}, {90.f, 90.f},
                            scenes::art::kButtonGrey);
    b.tapOnClick(fireRight, Input::kFire);
    b.tapOnClick(fireLeft, Input::kFire);
    b.tapOnClick(zoomBtn, Input::kZoom);
    b.tapOnClick(reload, Input::kReload);
    hud.FireBtn = {&fireLeft.gameObject(), &fireRight.gameObject()};
    hud.ZoomBtn = &zoomBtn.gameObject();
    RectTransform& ammoBox =
        rect("Ammo", play, {0.f, 0.f}, {0.f, 0.f}, {28.f, 24.f}, {230.f, 60.f});
    paint(ammoBox, kGlass);
    out.ammo = &label(ammoBox, "AmmoText", "", 34);
    out.playLayout = {fireRight.gameObject().getComponent<RectTransform>(),
                      fireLeft.gameObject().getComponent<RectTransform>(),
                      zoomBtn.gameObject().getComponent<RectTransform>(),
                      reload.gameObject().getComponent<RectTransform>(),
                      &ammoBox,
                      &zoomPanel,
                      &zoomText};

    // ---- the status panel and pause button, always on ----
    // Two rows, captions in one column and numbers right-aligned in the next, so that a level
    // number and a target count of two digits each keep their own boxes.
    RectTransform& status =
        rect("Status", top, {0.f, 1.f}, {0.f, 1.f}, {20.f, -20.f}, {248.f, 92.f});
    paint(status, kGlass);
    const Color captionColour{1.f, 1.f, 1.f, 0.7f};
    RectTransform& levelBox =
        rect("LevelBox", status.transform(), {0.f, 1.f}, {0.f, 1.f}, {16.f, -6.f}, {100.f, 40.f});
    label(levelBox, "Caption", "LEVEL", 18, TextAnchor::MiddleLeft, false, captionColour);
    RectTransform& levelNumber = rect("LevelNumberBox", status.transform(), {0.f, 1.f}, {0.f, 1.f},
                                      {120.f, -6.f}, {56.f, 40.f});
    hud.LevelNumber = &label(levelNumber, "LevelNumber", "", 28, TextAnchor::MiddleRight);
    RectTransform& kills =
        rect("Kills", status.transform(), {0.f, 0.f}, {0.f, 0.f}, {16.f, 6.f}, {228.f, 40.f});
    RectTransform& killsCaption =
        rect("CaptionBox", kills.transform(), {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.f}, {100.f, 40.f});
    label(killsCaption, "Caption", "TARGETS", 18, TextAnchor::MiddleLeft, false, captionColour);
    RectTransform& killCount = rect("EnemyCounterBox", kills.transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                    {104.f, 0.f}, {56.f, 40.f});
    hud.EnemyCounter =
        &label(killCount, "EnemyCounter", "0", 28, TextAnchor::MiddleRight, true, kGold);
    RectTransform& slash =
        rect("Slash", kills.transform(), {0.f, 0.5f}, {0.f, 0.5f}, {160.f, 0.f}, {18.f, 40.f});
    label(slash, "Text", "/", 26);
    RectTransform& totalBox = rect("TotalToKillBox", kills.transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                   {178.f, 0.f}, {50.f, 40.f});
    hud.TotalToKill = &label(totalBox, "TotalToKill", "", 28, TextAnchor::MiddleLeft);
    Button& pause = b.pill(top, "PauseBtn", "II", {1.f, 1.f}, {-58.f, -58.f}, {76.f, 76.f},
                           scenes::art::kButtonGrey);
    UIManager* h = &hud;
    pause.onClick.subscribe([h] { h->Pausebtn(); });
    root.gameObject().addComponent<DesktopMissionKeys>();  // Escape and the wheel on a desktop
    out.playLayout.push_back(&status);
    out.playLayout.push_back(pause.gameObject().getComponent<RectTransform>());

    if (options.gateBar) {
        // Under the status panel, in its column: across the top middle the scope's lens would
        // cut through it.
        RectTransform& gate =
            rect("GateHealth", top, {0.f, 1.f}, {0.f, 1.f}, {20.f, -124.f}, {248.f, 30.f});
        paint(gate, kGlass, ImageShape::RoundedRectangle, 15.f);
        RectTransform& gateFill = fill("Fill", gate.transform());
        gateFill.sizeDelta = {-8.f, -8.f};
        paint(gateFill, {0.3f, 0.8f, 0.35f, 0.95f}, ImageShape::RoundedRectangle, 11.f)
            .raycastTarget = false;
        Slider& bar = gate.gameObject().addComponent<Slider>();
        bar.fillRect = &gateFill;
        bar.interactable = false;
        label(gate, "Caption", "GATE", 18);
        out.gateBar = &bar;
        out.playLayout.push_back(&gate);
    }

    // ---- the tutorial's hints ----
    RectTransform& tutorial = fill("Tutorial", top, false);
    CanvasGroup& tutorialGroup = tutorial.gameObject().addComponent<CanvasGroup>();
    tutorialGroup.blocksRaycasts = false;
    HiddenWhileCovered& tutorialCovered = tutorial.gameObject().addComponent<HiddenWhileCovered>();
    tutorialCovered.group = &tutorialGroup;  // its covers are the panels built below
    hud.TutorialGameObject = &tutorial.gameObject();
    // Each sits beside the control it names, over no other control; the ones shown through the
    // scope keep to the black margin beside the lens.
    auto hint = [&](const char* name, Vec2 anchor, Vec2 position, const char* text,
                    float width = 200.f) {
        RectTransform& r =
            rect(name, tutorial.transform(), anchor, Vec2(0.5f), position, {width, 48.f}, false);
        paint(r, {0.98f, 0.86f, 0.3f, 0.92f}, ImageShape::RoundedRectangle, 24.f);
        label(r, "Text", text, 22, TextAnchor::MiddleCenter, true, {0.1f, 0.1f, 0.1f, 1.f});
        return &r.gameObject();
    };
    hud.FireBtnsFinger = {hint("FireFingerLeft", {0.f, 0.f}, {120.f, 305.f}, "Tap to fire"),
                          hint("FireFingerRight", {1.f, 0.f}, {-160.f, 245.f}, "Tap to fire")};
    hud.ScopeFinger = hint("ScopeFinger", {1.f, 0.f}, {-440.f, 80.f}, "Tap to zoom");
    hud.SliderFinger = hint("SliderFinger", {1.f, 0.5f}, {-186.f, 45.f}, "Slide to zoom", 184.f);
    hud.MovingImg = hint("MovingImg", {0.5f, 0.5f}, {0.f, -140.f}, "Drag to look around", 300.f);
    for (GameObject* openViewHint : {hud.MovingImg.get(), hud.ScopeFinger.get()}) {
        HiddenWhileCovered& hide = openViewHint->addComponent<HiddenWhileCovered>();
        hide.covers = {out.scopeOverlay};
        CanvasGroup& group = openViewHint->addComponent<CanvasGroup>();
        group.blocksRaycasts = false;
        hide.group = &group;
    }

    // ---- the briefing ----
    RectTransform& objective =
        rect("ObjectivePanel", top, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 320.f}, false);
    paint(objective, kPanel, ImageShape::RoundedRectangle, 24.f);
    objective.gameObject().addComponent<Outline>().effectColor = {1.f, 0.82f, 0.32f, 0.5f};
    hud.ObjectivePanel = &objective.gameObject();
    RectTransform& objectiveTitle =
        rect("Title", objective.transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -18.f}, {700.f, 50.f});
    // The level's headline when it has one (the scene fills it in).
    out.briefingTitle = &label(objectiveTitle, "Text", "MISSION BRIEFING", 32,
                               TextAnchor::MiddleCenter, true, kGold);
    RectTransform& objectiveBody = rect("Body", objective.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0.f, 12.f}, {680.f, 130.f});
    hud.ObjectiveText =
        &label(objectiveBody, "ObjectiveText", "", 26, TextAnchor::UpperLeft, false);
    Button& start = b.pill(objective.transform(), "StartBtn", "START", {0.5f, 0.f}, {0.f, 56.f},
                           {240.f, 68.f}, scenes::art::kButtonGreen, false);
    start.onClick.subscribe([h] {
        h->changepriorityofcamera();
        // No code hides the briefing: its start button does.
        h->ObjectivePanel->setActive(false);
    });
    TypeWriterEffect& typewriter = objective.gameObject().addComponent<TypeWriterEffect>();
    typewriter._startbtn = &start.gameObject();
    out.typewriter = &typewriter;

    // ---- pause ----
    RectTransform& pausePanel = fill("PausePanel", top, false);
    paint(pausePanel, {0.f, 0.f, 0.f, 0.62f}, ImageShape::Rectangle);
    hud._pausePanel = &pausePanel.gameObject();
    RectTransform& pauseCard = rect("Card", pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0.f, 30.f}, {760.f, 380.f});
    paint(pauseCard, kPanel, ImageShape::RoundedRectangle, 26.f);
    pauseCard.gameObject().addComponent<Outline>().effectColor = {1.f, 0.82f, 0.32f, 0.5f};
    RectTransform& pauseTitle = rect("Title", pausePanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {0.f, 140.f}, {420.f, 80.f});
    label(pauseTitle, "Text", "PAUSED", 58);
    Button& resume = b.pill(pausePanel.transform(), "ResumeBtn", "RESUME", {0.5f, 0.5f},
                            {0.f, 20.f}, {300.f, 72.f}, scenes::art::kButtonGreen);
    resume.onClick.subscribe([h] { h->resume(); });
    Button& restart = b.pill(pausePanel.transform(), "RestartBtn", "RESTART", {0.5f, 0.5f},
                             {-170.f, -80.f}, {300.f, 72.f}, scenes::art::kButtonBlue);
    restart.onClick.subscribe([h] { h->RestartBtn(); });
    Button& home = b.pill(pausePanel.transform(), "HomeBtn", "HOME", {0.5f, 0.5f}, {170.f, -80.f},
                          {300.f, 72.f}, scenes::art::kButtonOrange);
    home.onClick.subscribe([h] { h->HomeBtn(); });

    // ---- result panels ----
    auto resultPanel = [&](const char* name, const char* title, Color titleColour) {
        RectTransform& panel = fill(name, top, false);
        paint(panel, {0.f, 0.f, 0.f, 0.55f}, ImageShape::Rectangle);
        RectTransform& card =
            rect("Card", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {800.f, 560.f});
        paint(card, kPanel, ImageShape::RoundedRectangle, 26.f);
        RectTransform& head =
            rect("Title", card.transform(), {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -20.f}, {740.f, 64.f});
        label(head, "Text", title, 44, TextAnchor::MiddleCenter, true, titleColour);
        return std::pair<RectTransform*, RectTransform*>{&panel, &card};
    };
    auto prizeRow = [&](RectTransform& card, const char* name, Vec2 at, const char* caption,
                        Color colour) {
        RectTransform& row =
            rect(name, card.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, at, {420.f, 44.f});
        RectTransform& captionBox = rect("CaptionBox", row.transform(), {0.f, 0.5f}, {0.f, 0.5f},
                                         {0.f, 0.f}, {220.f, 44.f});
        label(captionBox, "Caption", caption, 26, TextAnchor::MiddleLeft, false);
        RectTransform& value =
            rect("Value", row.transform(), {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.f}, {200.f, 44.f});
        return &label(value, "Text", "0", 30, TextAnchor::MiddleRight, true, colour);
    };

    auto [complete, completeCard] = resultPanel("LevelCompletePanel", "MISSION COMPLETE", kGold);
    hud.LevelCompletePanel = &complete->gameObject();
    CompletedPanelCo& reveal = complete->gameObject().addComponent<CompletedPanelCo>();
    out.reveal = &reveal;
    // The frame the reveal punches: it swells for a moment on each "Punch".
    auto panelAnimation = std::make_shared<AnimatorController>("CompletePanel");
    panelAnimation->addState("Idle", PoseClip{});
    const int punchState = panelAnimation->addState("Punch", PoseClip{});
    panelAnimation->addAnyStateTransition(punchState).onTrigger("Punch").blend(0.f).toSelf();
    panelAnimation->addBehaviour<PunchOnEnter>(punchState);
    completeCard->gameObject().addComponent<PanelPunch>();
    reveal._innerAnim = &completeCard->gameObject().addComponent<Animator>(panelAnimation);
    for (int i = 0; i < 5; ++i) {
        const float x = (static_cast<float>(i) - 2.f) * 92.f;
        const float y = i == 2 ? 12.f : (i == 1 || i == 3 ? 4.f : -6.f);
        RectTransform& star = rect("Star", completeCard->transform(), {0.5f, 1.f}, {0.5f, 1.f},
                                   {x, -100.f + y}, {72.f, 72.f}, false);
        // The menus' star, as the level buttons show the stars won.
        Image& face = paint(star, kWhite, ImageShape::Ellipse);
        face.sprite = scenes::art::kStar;
        face.preserveAspect = true;
        face.raycastTarget = false;
        reveal._stars.push_back(&star.gameObject());
    }
    // The prize list sits left of the middle; the stamp lands beside it, clear of the title.
    hud.TotalPrizeText = prizeRow(*completeCard, "Coins", {-70.f, 54.f}, "Coins", kGold);
    hud.TotalGemsText =
        prizeRow(*completeCard, "Gems", {-70.f, 8.f}, "Gems", {0.55f, 0.85f, 1.f, 1.f});
    hud.HeadshotText = prizeRow(*completeCard, "Headshots", {-70.f, -38.f}, "Head shots", kWhite);
    hud.TotalKillText = prizeRow(*completeCard, "Kills", {-70.f, -84.f}, "Kills", kWhite);
    RectTransform& stamp = rect("MissionStamp", completeCard->transform(), {1.f, 0.5f},
                                {0.5f, 0.5f}, {-120.f, -30.f}, {170.f, 64.f}, false);
    stamp.gameObject().transform().setLocalEulerAngles({0.f, 0.f, -14.f});
    paint(stamp, {0.75f, 0.12f, 0.1f, 0.9f}, ImageShape::RoundedRectangle, 10.f);
    label(stamp, "Text", "ACCOMPLISHED", 20);
    reveal._missionStamp = &stamp.gameObject();
    const char* offers[] = {"WATCH AD: 2x PRIZE", "WATCH AD: 3x PRIZE"};
    for (int i = 0; i < options.rewardOffers && i < 2; ++i) {
        Button& offer =
            b.pill(completeCard->transform(), i == 0 ? "Offer2xBtn" : "Offer3xBtn", offers[i],
                   {0.5f, 0.f}, {-150.f, 60.f}, {300.f, 64.f}, scenes::art::kButtonPurple, false);
        reveal._rewardsBtn.push_back(&offer.gameObject());
    }
    Button& next = b.pill(completeCard->transform(), "NextBtn", "CONTINUE", {0.5f, 0.f},
                          {170.f, 60.f}, {300.f, 64.f}, scenes::art::kButtonGreen, false);
    next.onClick.subscribe([h] { h->NextBtn(); });
    reveal._continue = &next.gameObject();
    // The way back to the menus, which after a mode's last level is the only way on.
    Button& completeHome = b.pill(completeCard->transform(), "HomeBtn", "HOME", {0.5f, 0.f},
                                  {0.f, 136.f}, {200.f, 48.f}, scenes::art::kButtonOrange);
    completeHome.onClick.subscribe([h] { h->HomeBtn(); });

    auto [failed, failedCard] =
        resultPanel("LevelFailedPanel", "MISSION FAILED", {0.95f, 0.35f, 0.3f, 1.f});
    hud.LevelFailedPanel = &failed->gameObject();
    RectTransform& quote = rect("Quote", failedCard->transform(), {0.5f, 1.f}, {0.5f, 1.f},
                                {0.f, -FailedCardLayout::kTitleBottom - FailedCardLayout::kGap},
                                {640.f, FailedCardLayout::kQuote});
    hud.LevelFailQuote = &label(quote, "LevelFailQuote", "", 26, TextAnchor::MiddleCenter, false);
    hud.FailTotalPrizeTxt = prizeRow(*failedCard, "Coins", {0.f, 0.f}, "Coins", kGold);
    hud.FailTotalGemText =
        prizeRow(*failedCard, "Gems", {0.f, 0.f}, "Gems", {0.55f, 0.85f, 1.f, 1.f});
    FailedCardLayout& failedLayout = failed->gameObject().addComponent<FailedCardLayout>();
    failedLayout.quote = hud.LevelFailQuote.get();
    failedLayout.card = failedCard;
    failedLayout.quoteBox = &quote;
    for (const char* row : {"Coins", "Gems"}) {
        failedLayout.rows.push_back(
            failedCard->transform().find(row)->gameObject().getComponent<RectTransform>());
    }
    failedLayout.apply();
    Button& failRestart = b.pill(failedCard->transform(), "FailRestartBtn", "RETRY", {0.5f, 0.f},
                                 {-170.f, 60.f}, {300.f, 64.f}, scenes::art::kButtonBlue);
    failRestart.onClick.subscribe([h] { h->RestartBtn(); });
    Button& failHome = b.pill(failedCard->transform(), "FailHomeBtn", "HOME", {0.5f, 0.f},
                              {170.f, 60.f}, {300.f, 64.f}, scenes::art::kButtonOrange);
    failHome.onClick.subscribe([h] { h->HomeBtn(); });

    tutorialCovered.covers = {hud._pausePanel, hud.LevelCompletePanel, hud.LevelFailedPanel};

    // ---- the black-out and the loading overlay, over everything ----
    RectTransform& fade = fill("FadingImage", top, false);
    Image& black = paint(fade, Color::black().withAlpha(0.f), ImageShape::Rectangle);
    black.raycastTarget = false;
    hud.FadingImage = &black;

    // As the menus' overlay looks: the title logo, the tip, the caption and the bar.
    Loading& loading = root.gameObject().addComponent<Loading>();
    RectTransform& loadingPanel = fill("LoadingPanel", top, false);
    paint(loadingPanel, kLoadingBack, ImageShape::Rectangle);
    RectTransform& logo = rect("Logo", loadingPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {0.f, 140.f}, {820.f, 160.f});
    Image& logoImage = paint(logo, kWhite, ImageShape::Rectangle);
    logoImage.sprite = scenes::art::kLogo;
    logoImage.preserveAspect = true;
    logoImage.raycastTarget = false;
    RectTransform& tip = rect("Tip", loadingPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0.f, -20.f}, {1100.f, 80.f});
    RectTransform& caption = rect("Caption", loadingPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.f, -95.f}, {400.f, 40.f});
    label(caption, "Text", "LOADING", 28, TextAnchor::MiddleCenter, true, kGold);
    RectTransform& barBack = rect("Bar", loadingPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.f, -140.f}, {760.f, 34.f});
    paint(barBack, {1.f, 1.f, 1.f, 0.12f}, ImageShape::RoundedRectangle, 17.f);
    RectTransform& barFill = fill("Fill", barBack.transform());
    Image& bar = paint(barFill, kLoadingBar, ImageShape::RoundedRectangle, 17.f);
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.setFillAmount(0.f);
    RectTransform& percent = rect("Percent", loadingPanel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.f, -195.f}, {200.f, 44.f});
    loading.loadingPanel = &loadingPanel.gameObject();
    loading.sliderBar = &bar;
    loading.loadingText = &label(percent, "Text", "0%", 30);
    loading._tipsText = &label(tip, "Text", "", 28, TextAnchor::MiddleCenter, false, kLoadingTip);
    loading._tips = options.tips;
    hud._loading = &loading;
    out.loading = &loading;

    // ---- target indicators: their own canvas, under the HUD ----
    RectTransform& indicators = createUiObject("IndicatorCanvas");
    Canvas& indicatorCanvas = indicators.gameObject().addComponent<Canvas>();
    indicatorCanvas.referenceResolution = {1280.f, 720.f};
    indicatorCanvas.scaleMode = Canvas::ScaleMode::FitReference;
    indicatorCanvas.sortOrder = 0;
    out.indicatorCanvas = &indicators;
    templates::MarkerLayout& markers =
        indicators.gameObject().addComponent<templates::MarkerLayout>();
    markers.lens = []() -> std::optional<templates::MarkerLayout::Lens> {
        DynamicScopeSystem* rifleScope = DynamicScopeSystem::Instance.get();
        if (!rifleScope) return std::nullopt;
        const ScopeModel& model = rifleScope->overlay();
        if (!model.visible) return std::nullopt;
        const Vec2 screen(static_cast<float>(device().screenWidth()),
                          static_cast<float>(device().screenHeight()));
        // The model counts from the top left; the interface from the bottom left.
        return templates::MarkerLayout::Lens{
            {model.centre.x * screen.x, (1.f - model.centre.y) * screen.y},
            model.radius * screen.y};
    };
    // No marker hides under the panels and buttons of the play, nor under the tutorial's hints
    // that stay in their places.
    for (RectTransform* panel : out.playLayout) markers.keepOff(*panel);
    for (const Ref<GameObject>& fixedHint :
         {hud.FireBtnsFinger[0], hud.FireBtnsFinger[1], hud.ScopeFinger, hud.SliderFinger}) {
        if (fixedHint) markers.keepOff(*fixedHint->getComponent<RectTransform>());
    }
    // Under the middle of the view while no target's marker is there, else above it or lower.
    if (GameObject* drag = hud.MovingImg.get()) {
        markers.keepClear(*drag->getComponent<RectTransform>(),
                          {{0.f, -140.f}, {0.f, 140.f}, {0.f, -240.f}, {0.f, 250.f}});
    }
    return out;
}

Button* findButton(World& world, std::string_view name) {
    for (GameObject* root : world.roots()) {
        for (Button* button : root->getComponentsInChildren<Button>()) {
            if (button->gameObject().name() == name) return button;
        }
    }
    return nullptr;
}

}  // namespace lw
