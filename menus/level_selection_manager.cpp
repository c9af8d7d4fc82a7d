/*
 * Turns saved progress into unlocked modes, chapters and levels, and gathers the player's choice
 * in AppController. The buttons work out their own lock state from the stored flags and progress,
 * while the manager switches panels and records the chosen mode, chapter and level. A mode has to
 * be chosen before the level buttons are refreshed, because they look up progress and stars by
 * SelectedMode. StartBtn settles the level, falling back on progress when none was pressed, and
 * then loads the weapon shop.
 */
#include "menus/level_selection_manager.h"

#include <algorithm>
#include <charconv>

#include "ads/ads_manager.h"
#include "core/app_controller.h"
#include "core/audio_manager.h"
#include "core/pref_keys.h"
#include "core/sound_names.h"
#include "menus/main_manager.h"
#include "menus/scene_numbers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"

namespace lw {

namespace {

void playSound(std::string_view name) {
    useInstance(AudioManager::instance, "play a level selection sound",
                [name](AudioManager& a) { a.PlaySound(name); });
}

void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// A float as the platform writes it by default: the shortest text that reads back the same.
std::string floatText(float value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

// ---- mode buttons ----

void MapSelectBtn::unlockByProgress() {
    // A mode opens once progress in the mode before it reaches 4: mode 2 needs uLevels(1) to be 4
    // or more. The test on id comes first, so mode 0 never looks up a mode -1.
    if (id >= 1 && pref::uLevels(id - 1).get() > 3) pref::Mode(id).set(1);
}

void MapSelectBtn::awake() {
    // The flag is stored before Refresh reads it, so a mode earned since the last visit is drawn
    // unlocked straight away.
    unlockByProgress();
    Refresh();
}

void MapSelectBtn::start() {
    Refresh();
    unlockByProgress();
}

void MapSelectBtn::Refresh() {
    // Mode 0 needs no progress, so its flag is written here before it is read.
    if (id == 0) pref::Mode(0).set(1);
    _mode = pref::Mode(id).get();
    if (_mode == 1) {
        locked = false;
        setActive(_text, false);
    } else {
        locked = true;
    }
    setActive(_lockObj, locked);
    if (Button* b = _btn.get()) b->interactable = !locked;
    const std::int32_t p = pref::uLevels(id).get();
    // Progress is shown as a share of 50 levels: 25 gives a fill of 0.5 and the text "50". The
    // text carries no percent sign.
    const float share = static_cast<float>(p) / 50.f;
    if (Image* fill = _percentageFillImage.get()) fill->setFillAmount(share);
    if (Text* t = _percentageText.get()) t->text = floatText(share * 100.f);
    if (Outline* o = _outline.get()) o->setEnabled(id == AppController::SelectedMode);
}

// ---- chapter buttons ----

void ChapterBtn::awake() {
    // Each button tests only the threshold of its own chapter and stores the flag, which Refresh
    // then reads. With progress 19, button 2 unlocks while button 3 still waits for 29.
    const std::int32_t p = pref::uLevels(AppController::SelectedMode).get();
    if (p >= 9 && id == 1) pref::Chapter(1).set(1);
    if (p >= 19 && id == 2) pref::Chapter(2).set(1);
    if (p >= 29 && id == 3) pref::Chapter(3).set(1);
    Refresh();
}

void ChapterBtn::Refresh() {
    if (id == 0) pref::Chapter(0).set(1);
    _mode = pref::Chapter(id).get();
    // Only a stored 1 unlocks; a missing flag or another value leaves the button locked and not
    // pressable.
    locked = _mode != 1;
    if (GameObject* l = LockImage.get()) l->setActive(locked);
    if (Button* b = _btn.get()) b->interactable = !locked;
}

// ---- level buttons ----

void LevelSelectBtn::onEnable() {
    // UpdateUI clears this flag but never sets it, so it is set again whenever the button is
    // enabled. Otherwise a level opened in one mode would stay open in another.
    locked = true;
    refreshLater();
}

void LevelSelectBtn::refreshLater() {
    // The order counts: both calls write OutlineImg and the last one wins. After enabling, the
    // outline therefore marks the level that progress has reached, not the one selected earlier.
    invoke("refresh", 0.1f, [this] {
        UpdateUI();
        UpdateOutlineCrntLevel();
    });
}

void LevelSelectBtn::UpdateUI() {
    const std::int32_t p = pref::uLevels(AppController::SelectedMode).get();
    // Progress p opens levels 0 to p: with 4, the buttons with ids 0 to 4 can be pressed, and they
    // are labelled 1 to 5.
    if (p >= id) locked = false;
    if (Button* b = _btn.get()) b->interactable = !locked;
    if (GameObject* l = _lockObj.get()) l->setActive(locked);
    if (Text* t = _LevelText.get()) t->text = std::to_string(id + 1);
    // The stored number is held between 0 and the number of star objects: a saved 5 on a button
    // with 3 stars lights all 3, and a negative value lights none.
    const std::int32_t s = std::clamp(pref::uStars(AppController::SelectedMode, id).get(), 0,
                                      static_cast<std::int32_t>(_stars.size()));
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (GameObject* star = _stars[i].get()) star->setActive(static_cast<std::int32_t>(i) < s);
    }
    setActive(OutlineImg, id == AppController::SelectedLevelId);
}

void LevelSelectBtn::UpdateOutlineCrntLevel() {
    const std::int32_t p = pref::uLevels(AppController::SelectedMode).get();
    setActive(OutlineImg, id == p);
    // Every level won: the last level stands for the current one, there is none past it.
    const std::int32_t last = levelCountOfMode(AppController::SelectedMode) - 1;
    // In a mode of 50 levels, progress 50 gives the briefing of id 49, while progress 7 gives that
    // of id 7.
    showBriefing(std::min(p, last));
}

void LevelSelectBtn::showBriefing(std::int32_t level) const {
    // The button supplies its own objective lists; the manager picks between them by mode and
    // writes the texts.
    useInstance(_LSM, "show a briefing", [&](LevelSelectionManager& m) {
        m.ShowBriefing(AppController::SelectedMode, level, _obj.get(),
                       _gunshipLevelObjective.get());
    });
}

void LevelSelectBtn::SelectLevel() {
    showBriefing(id);
    useInstance(_LSM, "select a level", [this](LevelSelectionManager& m) { m.SelectLevel(id); });
}

// ---- the screen ----

void LevelSelectionManager::start() {
    // StartBtn reads this to tell a deliberate choice from none at all.
    isclicked = false;
    if (!_mapBtns.empty()) {
        // Opening the screen selects the first mode button, so the mode of an earlier visit is
        // replaced and the selection sound plays.
        if (MapSelectBtn* first = _mapBtns.front().get()) SelectMap(*first);
    }
    if (!pref::TutorialDone().exists()) Tutorial();
}

void LevelSelectionManager::SelectMap(MapSelectBtn& _MSB) {
    playSound(sound::Btn2Sound);
    // Set before the loop, which compares each button with it so that one mode's outline replaces
    // the other's.
    AppController::SelectedMode = _MSB.id;
    for (const Ref<MapSelectBtn>& b : _mapBtns) {
        if (MapSelectBtn* m = b.get()) {
            if (Outline* o = m->_outline.get()) o->setEnabled(m->id == AppController::SelectedMode);
        }
    }
}

void LevelSelectionManager::MapNextBtn() {
    // Only the standard mode goes through the chapter panel; the others open the level strip
    // directly. Both paths refresh the level buttons for the mode just chosen.
    if (AppController::SelectedMode != kStandardMode) {
        initLevelsUiWithoutSpawning();
        setActive(_levelsPanel, true);
        setActive(_modePanel, false);
    } else {
        setActive(_chapterPanel, true);
        setActive(_modePanel, false);
        initLevelsUiWithoutSpawning();
    }
}

void LevelSelectionManager::initLevelsUiWithoutSpawning() {
    // A negative mode becomes a very large number in this cast, so the one range test below
    // rejects it as well.
    const auto mode = static_cast<std::size_t>(AppController::SelectedMode);
    MapSelectBtn* selected = mode < _mapBtns.size() ? _mapBtns[mode].get() : nullptr;
    if (!selected) {
        log::warn("LevelSelectionManager: no mode button for mode ", AppController::SelectedMode,
                  ": skipped refreshing the level buttons");
        return;
    }
    const std::int32_t n = selected->levelsToShow;
    ScrollRect* scroll = Scrollbar.get();
    // Ten levels are shown without scrolling, from the left end of the strip.
    if (n == 10 && scroll) {
        scroll->horizontal = false;
        scroll->setHorizontalNormalizedPosition(0.f);
    }
    // Twenty levels can be scrolled. Blocks 2 and 3 are hidden, and the content gets a fixed size
    // to match the shorter strip.
    if (n == 20) {
        if (scroll) scroll->horizontal = true;
        for (std::size_t i : {std::size_t{2}, std::size_t{3}}) {
            if (i < _levelsBlock.size()) setActive(_levelsBlock[i], false);
        }
        if (RectTransform* c = _content.get()) c->setSize({1270.f, 671.f});
    }
    for (std::size_t k = 0; k < _levelselctBtns.size(); ++k) {
        if (LevelSelectBtn* b = _levelselctBtns[k].get()) {
            // The id must be in place before UpdateUI, which derives lock, label, stars and
            // outline from it. Ids are positions in the list and start at 0.
            b->id = static_cast<std::int32_t>(k);
            b->UpdateUI();
            b->_LSM = Ref<LevelSelectionManager>(this);
        }
    }
}

void LevelSelectionManager::SelectChapter(ChapterBtn& _cb) {
    playSound(sound::Btn2Sound);
    AppController::SelectedChapter = _cb.id;
}

void LevelSelectionManager::ChapterNextBtn(ChapterBtn& _cb) {
    setActive(_chapterPanel, false);
    setActive(_levelsPanel, true);
    playSound(sound::Btn2Sound);
    AppController::SelectedChapter = _cb.id;
    // Runs after SelectedChapter is set, since the scroll position is taken from it.
    UpdateSlider();
}

void LevelSelectionManager::UpdateSlider() {
    ScrollRect* scroll = Scrollbar.get();
    if (!scroll) return;
    // Dragging is switched off and the strip is placed by code instead. The clamp keeps the index
    // inside the four positions: chapter 1 moves to 0.3375154, and a chapter of 7 would use the
    // last entry.
    scroll->horizontal = false;
    const int c = std::clamp(AppController::SelectedChapter, 0, 3);
    scroll->setHorizontalNormalizedPosition(kChapterScroll[c]);
}

void LevelSelectionManager::SelectLevel(std::int32_t _id) {
    // From here on StartBtn keeps the pressed level instead of working one out from progress.
    isclicked = true;
    playSound(sound::Btn1Sound);
    AppController::SelectedLevelId = _id;
    for (const Ref<LevelSelectBtn>& b : _levelselctBtns) {
        if (LevelSelectBtn* l = b.get()) setActive(l->OutlineImg, l->id == _id);
    }
}

void LevelSelectionManager::StartBtn() {
    // Tells the shop it was opened on the way to a mission, so it shows its next and back buttons
    // rather than the home button.
    MainManager::_fromMainMenu = false;
    const std::int32_t p = pref::uLevels(AppController::SelectedMode).get();
    // Without progress only level 0 is open, so it is chosen whatever was pressed. Otherwise a
    // pressed level stands, and without a press progress decides: 7 starts id 7.
    if (p == 0) {
        AppController::SelectedLevelId = 0;
    } else if (!isclicked) {
        // Every level won and nothing pressed: the last level, never one past it.
        AppController::SelectedLevelId =
            std::min(p, levelCountOfMode(AppController::SelectedMode) - 1);
    }
    if (Loading* l = _loading.get()) l->LoadScene(scene::kWeaponShop);
}

void LevelSelectionManager::BackBtn() {
    useInstance(AdsManager::instance, "show a video ad", [](AdsManager& ads) { ads.ShowVideo(); });
    // Goes straight to the world, so this way back shows no loading panel.
    world().loadScene(scene::kMainMenu);
    playSound(sound::Btn3Sound);
}

void LevelSelectionManager::BackBtn1() {
    for (std::size_t k = 0; k < _levelselctBtns.size(); ++k) {
        const auto m = static_cast<std::int32_t>(k);
        if (pref::uLevels(m - 1).get() >= 2) pref::Mode(m).set(1);
    }
    playSound(sound::Btn3Sound);
}

void LevelSelectionManager::Tutorial() {
    for (const Ref<GameObject>& f : _fingerImages) setActive(f, true);
}

void LevelSelectionManager::ShowBriefing(std::int32_t mode, std::int32_t level,
                                         const LevelObjectives* standard,
                                         const LevelObjectives* gunship) {
    std::string heading, text;
    switch (mode) {
        case kZombieMode:
            heading = "Zombie Elimination";
            text = "Kill All the Zombies To Surive the World";
            break;
        case kPrisonMode:
            heading = "Prison Escape";
            text = "Stop All the Prisoners Before they Escape From Prison";
            break;
        default: {
            // The gunship mode has its own list, and other modes reaching this branch use the
            // standard one. A null list is treated like a level without an entry: the texts keep
            // what they showed before.
            const LevelObjectives* source = mode == kGunshipMode ? gunship : standard;
            const ObjectiveInfo* entry = source ? source->find(level) : nullptr;
            if (!entry) {
                log::warn("LevelSelectionManager: no briefing for level ", level, " of mode ",
                          mode);
                return;
            }
            heading = entry->HeadObjectiveText;
            text = entry->ObjectiveText;
        }
    }
    if (Text* t = ShortHeadingText.get()) t->text = heading;
    if (Text* t = BreifDiscriptiontext.get()) t->text = text;
}

}  // namespace lw
