/*
 * Builds the level selection scene: backdrop, canvas, loading overlay, and three full-size panels
 * for modes, chapters and levels, of which only the mode panel starts active. One
 * LevelSelectionManager on the canvas is the shared hub: the cards and buttons call it, and the
 * builder fills its fields with the panels, buttons, texts and pointers it works on. It is created
 * before the panels because their click handlers refer to it. The level buttons sit in blocks of
 * ten on a strip behind a mask, with the briefing card and the start button beside it.
 */
#include <string>

#include "core/app_controller.h"
#include "core/sound_names.h"
#include "menus/button_feel.h"
#include "menus/level_selection_manager.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/outline.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/menus/backdrop.h"
#include "scenes/menus/menu_kit.h"
#include "scenes/menus/menu_scenes.h"

namespace lw::scenes {
namespace {

// A block of the level strip: ten buttons in two rows of five. The strip shows one block at a
// time; its size is what the chapter scroll positions and the 20-level content size expect.
constexpr Vec2 kBlock{635.f, 671.f};
constexpr float kStripScale = 0.7f;  // the strip on the canvas, block units to canvas units

// Indexed by mode id, so the order must follow the ids and there must be a name for each mode
// built in buildLevelSelection.
const char* const kModeNames[] = {"MISSIONS", "ZOMBIES", "PRISON", "GUNSHIP"};
const char* const kChapterNames[] = {"HARBOUR", "DESERT", "MOUNTAIN", "CITY"};

Text& title(Transform& panel, std::string text) {
    // Left of the middle: the balances take the right of the top row.
    Text& t = label(panel, "Title", {-60.f, -56.f}, {480.f, 70.f}, std::move(text), 46,
                    rgb(0xf5c542), true, TextAnchor::MiddleCenter, kTop);
    t.gameObject().addComponent<Outline>().effectColor = rgb(0x000000, 0.7f);
    return t;
}

// Builds one mode's card and the MapSelectBtn that describes it. The parts whose look depends on
// progress, such as the veil, bar, percentage and highlight, are made here with placeholder values
// and handed over as pointers for later updates.
MapSelectBtn& modeCard(Transform& panel, LevelSelectionManager& screen, int mode, float x) {
    const Vec2 size{270.f, 390.f};
    Image& face = card(panel, "Mode" + std::to_string(mode), kCentre, {x, -10.f}, size,
                       rgb(0x16223a, 0.93f), rgb(0xf5c542));
    face.raycastTarget = true;  // the card is the button: a tap anywhere on it picks the mode
    GameObject& o = face.gameObject();
    // Dereferenced without a test: card must have put an Outline on the object. The same outline
    // is both the card's rim and the mark handed over as the selection highlight.
    Outline& highlight = *o.getComponent<Outline>();
    highlight.effectDistance = {6.f, -6.f};
    Transform& t = face.transform();
    Button& b = o.addComponent<Button>();
    picture(t, "Emblem", kCentre, {0.f, 70.f}, {190.f, 190.f}, art::emblem(mode));
    label(t, "Name", {0.f, -60.f}, {250.f, 50.f}, kModeNames[mode], 34, Color::white(), true);
    // Progress of the mode: a bar and the percentage.
    GameObject& progress =
        element(t, "Progress", kCentre, {0.f, -130.f}, {230.f, 60.f}).gameObject();
    Image& fill = statBar(progress.transform(), "Bar", {0.f, 12.f}, {220.f, 22.f}, rgb(0x6ee05a));
    // The figure is right-aligned and the sign left-aligned, and both boxes meet at x 60 (-10 + 70
    // and 80 - 20). The percent sign thus stays in place whether the figure has one digit or
    // three.
    Text& percent = label(progress.transform(), "Percent", {-10.f, -18.f}, {140.f, 30.f}, "0", 24,
                          Color::white(), true, TextAnchor::MiddleRight);
    label(progress.transform(), "Sign", {80.f, -18.f}, {40.f, 30.f}, "%", 24, Color::white(), true,
          TextAnchor::MiddleLeft);
    // Locked: a dark veil with the lock and what opens it.
    Image& veil =
        image(t, "Lock", {0.f, 0.f}, size, rgb(0x000000, 0.6f), ImageShape::RoundedRectangle);
    veil.cornerRadius = 22.f;
    veil.raycastTarget = true;  // the card beneath is out of reach while locked
    picture(veil.transform(), "Icon", kCentre, {0.f, 84.f}, {110.f, 110.f}, art::kLock);
    // The hint names the mode before this one: mode 2 reads "WIN 4 LEVELS OF ZOMBIES". The max
    // keeps mode 0, which has no predecessor, from indexing the names at -1. The 4 is fixed text
    // in this string.
    Text& hint = label(veil.transform(), "Hint", {0.f, -8.f}, {240.f, 56.f},
                       "WIN 4 LEVELS OF " + std::string(kModeNames[std::max(mode - 1, 0)]), 20,
                       Color::white(), true);
    hint.wrap = true;
    o.addComponent<ButtonFeel>();  // SelectMap plays the sound
    MapSelectBtn& m = o.addComponent<MapSelectBtn>();
    m.id = mode;
    m.levelsToShow = levelCountOfMode(mode);
    m._lockObj = &veil.gameObject();
    m._percentageObj = &progress;
    m._percentageFillImage = &fill;
    m._percentageText = &percent;
    m._outline = &highlight;
    m._btn = &b;
    // The handler holds Refs instead of raw pointers and tests both, so a click that arrives after
    // the manager or the card is gone does nothing.
    Ref<LevelSelectionManager> s(&screen);
    Ref<MapSelectBtn> self(&m);
    b.onClick.subscribe([s, self] {
        if (LevelSelectionManager* l = s.get(); l && self) l->SelectMap(*self.get());
    });
    return m;
}

// Same pattern as modeCard, but the chapter's picture itself is the face, and the click passes the
// ChapterBtn to ChapterNextBtn. The id counts from 0 while the caption counts from 1, so chapter 0
// reads "CHAPTER 1".
ChapterBtn& chapterCard(Transform& panel, LevelSelectionManager& screen, int chapter, float x) {
    const Vec2 size{256.f, 320.f};
    Image& face = picture(panel, "Chapter" + std::to_string(chapter), kCentre, {x, 0.f}, size,
                          art::chapter(chapter));
    face.raycastTarget = true;
    GameObject& o = face.gameObject();
    Transform& t = face.transform();
    Button& b = o.addComponent<Button>();
    label(t, "Number", {0.f, -108.f}, {230.f, 36.f}, "CHAPTER " + std::to_string(chapter + 1), 22,
          rgb(0xf5c542), true);
    label(t, "Name", {0.f, -138.f}, {230.f, 36.f}, kChapterNames[chapter], 30, Color::white(),
          true);
    Image& veil =
        image(t, "Lock", {0.f, 0.f}, size, rgb(0x000000, 0.62f), ImageShape::RoundedRectangle);
    veil.cornerRadius = 18.f;
    veil.raycastTarget = true;
    picture(veil.transform(), "Icon", kCentre, {0.f, 10.f}, {100.f, 100.f}, art::kLock);
    o.addComponent<ButtonFeel>();
    ChapterBtn& c = o.addComponent<ChapterBtn>();
    c.id = chapter;
    c._btn = &b;
    c.LockImage = &veil.gameObject();
    Ref<LevelSelectionManager> s(&screen);
    Ref<ChapterBtn> self(&c);
    b.onClick.subscribe([s, self] {
        if (LevelSelectionManager* l = s.get(); l && self) l->ChapterNextBtn(*self.get());
    });
    return c;
}

// Builds the button of level k inside its block, with k counting from 0 over the whole strip.
// Creation order matters, since later siblings are drawn over earlier ones: ring, face, number,
// lock, then the stars.
LevelSelectBtn& levelButton(Transform& block, const MenuContent& content, int k) {
    // The place repeats for every ten levels. For k = 17, inBlock is 7, which gives column 2 of
    // the lower row at (0, -93); the face shows the number 18.
    const int inBlock = k % 10;
    // The two rows, each a button over its stars, centred in the block with a gap between them
    // a little wider than the margin inside a button's row.
    const Vec2 at{-240.f + 120.f * static_cast<float>(inBlock % 5), inBlock < 5 ? 137.f : -93.f};
    RectTransform& r = element(block, "Level" + std::to_string(k), kCentre, at, {112.f, 112.f});
    GameObject& o = r.gameObject();
    Transform& t = r.transform();
    // Made before the face so that it lies behind it. At 132 against 112 units, 10 units of it
    // show on each side as a rim when it is switched on.
    Image& ring = image(t, "Outline", {0.f, 0.f}, {132.f, 132.f}, rgb(0xf5c542),
                        ImageShape::RoundedRectangle);
    ring.cornerRadius = 30.f;
    ring.gameObject().setActive(false);
    Image& face =
        image(t, "Face", {0.f, 0.f}, {112.f, 112.f}, Color::white(), ImageShape::RoundedRectangle);
    face.sprite = art::kButtonOrange;
    face.raycastTarget = true;
    Text& number = label(t, "Number", {0.f, 4.f}, {100.f, 80.f}, std::to_string(k + 1), 52,
                         Color::white(), true);
    number.gameObject().addComponent<Outline>().effectColor = rgb(0x000000, 0.5f);
    Image& lock = image(t, "Lock", {0.f, 0.f}, {112.f, 112.f}, rgb(0x1b2230, 0.94f),
                        ImageShape::RoundedRectangle);
    lock.cornerRadius = 26.f;
    lock.raycastTarget = true;
    picture(lock.transform(), "Icon", kCentre, {0.f, 0.f}, {64.f, 64.f}, art::kLock);
    Button& b = o.addComponent<Button>();
    // The button's own object has no image, so the child that serves as its graphic has to be
    // named.
    b.targetGraphic = &face;
    LevelSelectBtn& l = o.addComponent<LevelSelectBtn>();
    l.id = k;
    l._btn = &b;
    l._LevelText = &number;
    l.OutlineImg = &ring.gameObject();
    l._lockObj = &lock.gameObject();
    // Each button gets the lists of both modes. The briefing reader accepts exactly 40 standard
    // and 10 gunship entries, so an id above 9 has no entry in the gunship list.
    l._obj = content.briefings.standard;
    l._gunshipLevelObjective = content.briefings.gunship;
    for (int s = 0; s < 3; ++s) {
        // The middle star hangs 6 units lower: the three sit at (-34, -84), (0, -90) and (34,
        // -84). Each earned star lies exactly over its empty slot, so switching it on covers the
        // slot and switching it off shows it again.
        const Vec2 starAt{-34.f + 34.f * static_cast<float>(s), -84.f + (s == 1 ? -6.f : 0.f)};
        picture(t, "StarSlot" + std::to_string(s), kCentre, starAt, {32.f, 32.f}, art::kStarEmpty);
        Image& star =
            picture(t, "Star" + std::to_string(s), kCentre, starAt, {32.f, 32.f}, art::kStar);
        star.gameObject().setActive(false);
        // Stored from left to right, so the first n entries are the n leftmost stars.
        l._stars.emplace_back(&star.gameObject());
    }
    b.onClick.subscribe(callOn(l, &LevelSelectBtn::SelectLevel));
    o.addComponent<ButtonFeel>();  // the selection plays the sound
    return l;
}

}  // namespace

// Fills an empty world with the screen. The content is read for the services, the loading overlay
// and the briefings on the level buttons.
void buildLevelSelection(World& world, const MenuContent& content) {
    addSceneServices(world, content, true);
    buildBackdrop(world, Backdrop::LevelSelection);
    Transform& canvas = menuCanvas(world, "LevelCanvas");
    Loading& loading = loadingOverlay(world, content);
    LevelSelectionManager& screen = canvas.gameObject().addComponent<LevelSelectionManager>();
    screen._loading = &loading;
    balances(canvas, -20.f);

    // The mode panel.
    RectTransform& modes = stretched(canvas, "ModePanel");
    title(modes.transform(), "SELECT MODE");
    // Cards are 270 wide and 300 apart, which leaves a gap of 30; mode 1 lands at x -150. They are
    // appended in mode order, so an index in _mapBtns equals the card's id.
    for (int m = 0; m < kModeCount; ++m) {
        screen._mapBtns.emplace_back(
            &modeCard(modes.transform(), screen, m, -450.f + 300.f * static_cast<float>(m)));
    }
    roundButton(modes.transform(), "BackBtn", kTopLeft, {62.f, -56.f}, 84.f, art::kBack, "", "",
                callOn(screen, &LevelSelectionManager::BackBtn));
    menuButton(modes.transform(), "MapNextBtn", kBottomRight, {-160.f, 60.f}, {260.f, 88.f},
               ButtonLook{art::kButtonGreen, "NEXT", 40, art::kPlay, std::string(sound::Btn2Sound)},
               callOn(screen, &LevelSelectionManager::MapNextBtn));
    screen._modePanel = &modes.gameObject();

    // The chapter panel of the standard mode.
    RectTransform& chapters = stretched(canvas, "ChapterPanel");
    title(chapters.transform(), "SELECT CHAPTER");
    // The bound must match the entries of kChapterNames. The centres run from -435 to 435 in steps
    // of 290. The returned buttons are not kept, because each card's handler passes its own
    // ChapterBtn to the manager.
    for (int c = 0; c < 4; ++c)
        chapterCard(chapters.transform(), screen, c, -435.f + 290.f * static_cast<float>(c));
    // No handler is passed, since this step back needs no manager method: the subscriber below
    // only swaps the chapter panel for the mode panel.
    roundButton(chapters.transform(), "ChapterBackBtn", kTopLeft, {62.f, -56.f}, 84.f, art::kBack,
                "", std::string(sound::Btn3Sound), nullptr)
        .onClick.subscribe([chapterRef = Ref<GameObject>(&chapters.gameObject()),
                            modeRef = Ref<GameObject>(&modes.gameObject())] {
            if (GameObject* c = chapterRef.get()) c->setActive(false);
            if (GameObject* m = modeRef.get()) m->setActive(true);
        });
    chapters.gameObject().setActive(false);
    screen._chapterPanel = &chapters.gameObject();

    // The levels panel: the strip on the left, the briefing and start on the right.
    RectTransform& levels = stretched(canvas, "LevelsPanel");
    Transform& lv = levels.transform();
    title(lv, "SELECT LEVEL");
    // Half the scaled width is added to a margin of 50: 50 + 222.25 puts the centre at 272.25 and
    // leaves the frame's left edge at 50.
    RectTransform& frame =
        element(lv, "StripFrame", kLeft, {50.f + kBlock.x * kStripScale * 0.5f, -20.f}, kBlock);
    frame.transform().setLocalScale(Vec3(kStripScale));
    Image& frameFace = frame.gameObject().addComponent<Image>();
    frameFace.shape = ImageShape::RoundedRectangle;
    frameFace.cornerRadius = 30.f;
    frameFace.color = rgb(0x0c1322, 0.82f);
    // Clips the four-block strip to the frame, so that one block shows at a time.
    frame.gameObject().addComponent<RectMask>();
    RectTransform& strip = createUiObject("Content", &frame.transform());
    // Anchored and pivoted at the left edge, so offset 0 shows block 0 and each further 635 units
    // to the left brings in the next block.
    strip.setAnchors({0.f, 0.5f}, {0.f, 0.5f});
    strip.pivot = {0.f, 0.5f};
    strip.sizeDelta = {kBlock.x * 4.f, kBlock.y};
    ScrollRect& scroll = frame.gameObject().addComponent<ScrollRect>();
    scroll.content = &strip;
    // With both directions off, dragging does not scroll the strip. It has to be positioned from
    // code, for which the manager gets both the ScrollRect and the content.
    scroll.vertical = false;
    scroll.horizontal = false;
    screen.Scrollbar = &scroll;
    screen._content = &strip;
    for (int k = 0; k < levelCountOfMode(kStandardMode); ++k) {
        // A new block starts at levels 0, 10, 20 and 30, and must exist before its first button
        // because the buttons go into the last block added. Block 1 is centred at 635 * 1.5 =
        // 952.5. The strip is four blocks wide, which is room for 40 levels.
        if (k % 10 == 0) {
            RectTransform& block =
                element(strip.transform(), "Block" + std::to_string(k / 10), {0.f, 0.5f},
                        {kBlock.x * (static_cast<float>(k / 10) + 0.5f), 0.f}, kBlock);
            screen._levelsBlock.emplace_back(&block.gameObject());
        }
        Transform& block = screen._levelsBlock.back()->transform();
        screen._levelselctBtns.emplace_back(&levelButton(block, content, k));
    }
    Image& brief = card(lv, "BriefingCard", kRight, {-270.f, 60.f}, {470.f, 300.f});
    Transform& bt = brief.transform();
    label(bt, "Caption", {0.f, 118.f}, {420.f, 30.f}, "BRIEFING", 22, rgb(0xb8c4d6), true);
    // The heading and the briefing start empty; the manager holds both texts so that they can be
    // filled for the chosen level.
    screen.ShortHeadingText =
        &label(bt, "Heading", {0.f, 70.f}, {430.f, 56.f}, "", 36, rgb(0xf5c542), true);
    Text& text = label(bt, "Briefing", {0.f, -50.f}, {420.f, 170.f}, "", 26, Color::white(), false,
                       TextAnchor::UpperCenter);
    text.wrap = true;
    screen.BreifDiscriptiontext = &text;
    menuButton(
        lv, "StartBtn", kBottomRight, {-270.f, 120.f}, {340.f, 100.f},
        ButtonLook{art::kButtonGreen, "START", 46, art::kPlay, std::string(sound::Btn1Sound)},
        callOn(screen, &LevelSelectionManager::StartBtn));
    Button& levelsBack = roundButton(lv, "LevelsBackBtn", kTopLeft, {62.f, -56.f}, 84.f, art::kBack,
                                     "", "", callOn(screen, &LevelSelectionManager::BackBtn1));
    // An additional subscriber besides BackBtn1. It swaps the levels for the mode panel and leaves
    // the chapter panel untouched, so the way back skips the chapters.
    levelsBack.onClick.subscribe([levelsRef = Ref<GameObject>(&levels.gameObject()),
                                  modeRef = Ref<GameObject>(&modes.gameObject())] {
        if (GameObject* l = levelsRef.get()) l->setActive(false);
        if (GameObject* m = modeRef.get()) m->setActive(true);
    });
    levels.gameObject().setActive(false);
    screen._levelsPanel = &levels.gameObject();

    // First-run pointers: at the standard mode's card (its lower edge, clear of the progress
    // figure) and at start.
    Image& atMode = picture(modes.transform(), "FingerMode", kCentre, {-340.f, -245.f},
                            {110.f, 110.f}, art::kFinger);
    atMode.gameObject().setActive(false);
    Image& atStart =
        picture(lv, "FingerStart", kBottomRight, {-70.f, 160.f}, {110.f, 110.f}, art::kFinger);
    atStart.gameObject().setActive(false);
    // The order counts: index 0 is the pointer at the mode card and index 1 the one at start. Both
    // begin hidden.
    screen._fingerImages = {&atMode.gameObject(), &atStart.gameObject()};
}

}  // namespace lw::scenes
