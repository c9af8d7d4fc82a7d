/*
 * Builds the level selection screen as an object tree in a test world, then calls the manager's
 * and buttons' handlers directly, as presses would. Saved progress goes into prefs first, build()
 * creates the objects that read it, and the checks look at button state, the static AppController
 * selections and the active scene index. The world owns the objects while the fixture keeps raw
 * pointers to them, so those pointers die with the world. build() appends to the fixture's lists,
 * so a test that builds more than once calls fresh() before each build.
 */
#include <gtest/gtest.h>

#include "menus/level_selection_manager.h"
#include "platform/engine/game_object.h"
#include "tests/menus/menus_fixture.h"

namespace lw {
namespace {

// The level selection as a scene builds it: four mode buttons, four chapter buttons and a strip
// of level buttons in blocks of ten, each with a lock, an outline frame and three stars.
class LevelSelectionTest : public test::MenusTest {
  protected:
    void SetUp() override { soundPlayer(); }

    template <class T>
    static Ref<T> ref(T& t) {
        return Ref<T>(&t);
    }
    // The object is switched off only after creation, which is harmless here because it has no
    // components yet.
    GameObject& child(GameObject& parent, const std::string& name, bool active = true) {
        GameObject& o = world->createObject(name, &parent.transform());
        o.setActive(active);
        return o;
    }

    // `levels` is the number of level buttons made, while `modeOneLevels` only sets what mode 1
    // claims to show. The two are independent: build(40, 20) makes forty buttons of which mode 1
    // should show twenty.
    void build(int levels = 40, int modeOneLevels = 10) {
        GameObject& root = world->createObject("LevelSelection");
        modePanel = &child(root, "ModePanel");
        chapterPanel = &child(root, "ChapterPanel", false);
        levelsPanel = &child(root, "LevelsPanel", false);
        // The references are filled in after addComponent returns. The first frame runs at the end
        // of build(), so whatever the manager does in that frame finds them set.
        manager = &root.addComponent<LevelSelectionManager>();
        manager->_modePanel = ref(*modePanel);
        manager->_chapterPanel = ref(*chapterPanel);
        manager->_levelsPanel = ref(*levelsPanel);
        manager->_loading = ref(loading());
        for (int m = 0; m < 4; ++m) {
            GameObject& o =
                world->createObject("Mode" + std::to_string(m), &modePanel->transform());
            GameObject& lock = child(o, "Lock");
            o.addComponent<Image>();
            Image& fill = child(o, "Fill").addComponent<Image>();
            Text& pct = child(o, "Percent").addComponent<Text>();
            Outline& outline = o.addComponent<Outline>();
            Button& b = o.addComponent<Button>();
            // The button's fields are set before its creation step runs: built inactive.
            o.setActive(false);
            MapSelectBtn& mb = o.addComponent<MapSelectBtn>();
            mb.id = m;
            mb.levelsToShow = m == 0 ? 40 : (m == 1 ? modeOneLevels : 10);
            mb._lockObj = ref(lock);
            mb._percentageFillImage = ref(fill);
            mb._percentageText = ref(pct);
            mb._outline = ref(outline);
            mb._btn = ref(b);
            mapBtns.push_back(&mb);
            manager->_mapBtns.emplace_back(&mb);
            pending.push_back(&o);
        }
        for (int c = 0; c < 4; ++c) {
            GameObject& o =
                world->createObject("Chapter" + std::to_string(c), &chapterPanel->transform());
            o.setActive(false);
            Button& b = o.addComponent<Button>();
            GameObject& lock = child(o, "Lock");
            ChapterBtn& cb = o.addComponent<ChapterBtn>();
            cb.id = c;
            cb._btn = ref(b);
            cb.LockImage = ref(lock);
            chapterBtns.push_back(&cb);
            pending.push_back(&o);
        }
        GameObject& viewport = child(*levelsPanel, "Viewport");
        // With a 1000 wide viewport over 4000 wide content there are 3000 units to scroll, which
        // gives the normalized position a real range to move through.
        viewport.addComponent<RectTransform>().sizeDelta = {1000.f, 600.f};
        RectTransform& content = child(viewport, "Content").addComponent<RectTransform>();
        content.sizeDelta = {4000.f, 600.f};
        ScrollRect& scroll = viewport.addComponent<ScrollRect>();
        scroll.content = ref(content);
        manager->Scrollbar = ref(scroll);
        manager->_content = ref(content);
        for (int k = 0; k < levels; ++k) {
            // A new block opens at k = 0, 10, 20 and 30, so forty levels give Block0 to Block3.
            // The one made at k = 0 guarantees that back() below has an element.
            if (k % 10 == 0) {
                manager->_levelsBlock.emplace_back(
                    &child(content.gameObject(), "Block" + std::to_string(k / 10)));
            }
            GameObject& block = *manager->_levelsBlock.back().get();
            GameObject& o = child(block, "Level" + std::to_string(k));
            Button& b = o.addComponent<Button>();
            // The levels panel is inactive, so this button is not live yet and its fields can be
            // set after addComponent without switching its own object off. No id is assigned here,
            // unlike for the mode and chapter buttons.
            LevelSelectBtn& lb = o.addComponent<LevelSelectBtn>();
            lb._btn = ref(b);
            lb._LevelText = ref(child(o, "Number").addComponent<Text>());
            lb.OutlineImg = ref(child(o, "Outline", false));
            lb._lockObj = ref(child(o, "Lock"));
            for (int s = 0; s < 3; ++s) lb._stars.emplace_back(&child(o, "Star", false));
            // Every level button gets both briefing lists, whichever mode is opened later; the
            // heading shown tells which list was used.
            lb._obj = objectives;
            lb._gunshipLevelObjective = gunship;
            levelBtns.push_back(&lb);
            manager->_levelselctBtns.emplace_back(&lb);
        }
        manager->ShortHeadingText = ref(child(root, "Heading").addComponent<Text>());
        manager->BreifDiscriptiontext = ref(child(root, "Briefing").addComponent<Text>());
        finger = &child(root, "Finger", false);
        manager->_fingerImages.emplace_back(finger);
        // Held back until here so that each button wakes with its own fields set and the manager's
        // lists complete. The chapter buttons still sleep after this, since their panel is
        // inactive until MapNextBtn opens it.
        for (GameObject* o : pending) o->setActive(true);
        frames(1);
    }
    // Opens the levels panel of `mode` (through the chapter panel for mode 0) and waits for the
    // level buttons' delayed refresh.
    void openLevels(int mode, int chapter = 0) {
        manager->SelectMap(*mapBtns[static_cast<std::size_t>(mode)]);
        manager->MapNextBtn();
        // Only mode 0 has the chapter step; for the other modes MapNextBtn already leads to the
        // levels panel.
        if (mode == 0) manager->ChapterNextBtn(*chapterBtns[static_cast<std::size_t>(chapter)]);
        seconds(0.2f);
    }

    // A new world and screen, for cases of a table that each need their own saved state.
    void fresh() {
        // The old world is destroyed before the new one is made, so the two never overlap. Its
        // scenes, sound player and objects go with it, hence the scenes and player made again
        // below and the cleared lists, whose pointers would dangle. AppController's selections are
        // static and survive this, so a caller resets those it depends on.
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1});
        for (int i = 0; i <= 4; ++i)
            world->scenes().add(i, {"s", nullptr, [](World&, const std::shared_ptr<void>&) {}});
        mapBtns.clear();
        chapterBtns.clear();
        levelBtns.clear();
        pending.clear();
        soundPlayer();
    }

    // The prefix and index are written into each text, so a heading such as "gunship head 9"
    // proves both which list was read and at which position.
    static std::shared_ptr<LevelObjectives> briefings(const char* prefix, int n) {
        auto o = std::make_shared<LevelObjectives>();
        for (int i = 0; i < n; ++i) {
            o->LevelsObjects.push_back({std::string(prefix) + " brief " + std::to_string(i),
                                        std::string(prefix) + " head " + std::to_string(i)});
        }
        return o;
    }

    std::shared_ptr<LevelObjectives> objectives = briefings("standard", 40);
    std::shared_ptr<LevelObjectives> gunship = briefings("gunship", 10);
    GameObject *modePanel = nullptr, *chapterPanel = nullptr, *levelsPanel = nullptr;
    GameObject* finger = nullptr;
    LevelSelectionManager* manager = nullptr;
    // Filled in creation order, so for modes and chapters the index is also the id.
    std::vector<MapSelectBtn*> mapBtns;
    std::vector<ChapterBtn*> chapterBtns;
    std::vector<LevelSelectBtn*> levelBtns;
    std::vector<GameObject*> pending;
};

TEST_F(LevelSelectionTest, AFreshInstallOpensOnlyTheFirstModeChapterAndLevel) {
    build();
    EXPECT_EQ(AppController::SelectedMode, 0);
    EXPECT_TRUE(finger->activeSelf()) << "the tutorial pointer";
    for (MapSelectBtn* m : mapBtns) {
        EXPECT_EQ(m->locked, m->id != 0) << m->id;
        EXPECT_EQ(m->_btn->interactable, m->id == 0) << m->id;
        EXPECT_EQ(m->_lockObj->activeSelf(), m->id != 0) << m->id;
        EXPECT_EQ(m->_percentageText->text, "0") << m->id;
        EXPECT_EQ(m->_outline->enabled(), m->id == 0) << m->id;
    }
    // The first mode's flag is not set by the test: building the screen has to save it.
    EXPECT_EQ(prefs().getInt("Mode0", 0), 1);
    manager->MapNextBtn();  // the chapter buttons are made as their panel opens
    EXPECT_TRUE(chapterPanel->activeSelf());
    for (ChapterBtn* c : chapterBtns) {
        EXPECT_EQ(c->locked, c->id != 0) << c->id;
        EXPECT_EQ(c->LockImage->activeSelf(), c->id != 0) << c->id;
        EXPECT_EQ(c->_btn->interactable, c->id == 0) << c->id;
    }
    // Walks the whole path again from the mode choice, although the chapter panel is already open,
    // and then waits out the level buttons' refresh.
    openLevels(0);
    for (LevelSelectBtn* l : levelBtns) {
        EXPECT_EQ(l->locked, l->id != 0) << l->id;
        EXPECT_EQ(l->_btn->interactable, l->id == 0) << l->id;
        EXPECT_EQ(l->OutlineImg->activeSelf(), l->id == 0) << l->id;
        EXPECT_EQ(l->_LevelText->text, std::to_string(l->id + 1));
    }
    EXPECT_EQ(manager->ShortHeadingText->text, "standard head 0");
    manager->StartBtn();
    // Checked before the load settles: the choice must be stored as soon as start is pressed, not
    // when the next scene arrives.
    EXPECT_EQ(AppController::SelectedLevelId, 0);
    settleLoads();
    EXPECT_EQ(world->activeSceneIndex(), 2) << "on to the weapon shop";
}

TEST_F(LevelSelectionTest, ModesAndChaptersUnlockAtTheirExactThresholds) {
    struct Case {
        const char* key;
        int progress;
        const char* flag;
        bool unlocked;
    };
    // Pairs of rows sit on either side of a limit. A mode opens at four levels won in the mode
    // before it, so 3 fails and 4 passes. Chapter c opens at 10 * c - 1 levels won in mode 0, that
    // is 9, 19 and 29.
    const Case cases[] = {
        {"uLevels0", 3, "Mode1", false},    {"uLevels0", 4, "Mode1", true},
        {"uLevels1", 3, "Mode2", false},    {"uLevels1", 4, "Mode2", true},
        {"uLevels2", 4, "Mode3", true},     {"uLevels0", 8, "Chapter1", false},
        {"uLevels0", 9, "Chapter1", true},  {"uLevels0", 18, "Chapter2", false},
        {"uLevels0", 19, "Chapter2", true}, {"uLevels0", 28, "Chapter3", false},
        {"uLevels0", 29, "Chapter3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.progress) + " " + c.flag);
        // Each case has its own store, installed before anything reads prefs, so a flag saved by
        // one row cannot unlock something in the next.
        auto saved = PrefStore::openInMemory();
        ScopedPrefs scoped(*saved);
        fresh();
        prefs().setInt(c.key, c.progress);
        build();
        manager->MapNextBtn();  // opens the chapter panel, which makes its buttons
        EXPECT_EQ(prefs().getInt(c.flag, 0) == 1, c.unlocked);
        const std::string flag = c.flag;
        // The last character is the index: "Chapter2" gives '2' - '0' = 2. This holds for single
        // digits only.
        const int n = flag.back() - '0';
        const bool locked = flag.rfind("Mode", 0) == 0
                                ? mapBtns[static_cast<std::size_t>(n)]->locked
                                : chapterBtns[static_cast<std::size_t>(n)]->locked;
        EXPECT_EQ(locked, !c.unlocked);
        // The world goes before `scoped` and `saved` leave scope, so none of its objects can
        // outlive the store they use.
        world.reset();
    }
}

TEST_F(LevelSelectionTest, TheSecondBackActionOpensAModeOnceThePreviousHasTwoLevelsWon) {
    prefs().setInt("uLevels0", 2);
    build();
    EXPECT_TRUE(mapBtns[1]->locked) << "the mode button itself waits for more than three";
    // This handler has a lower limit than the buttons: two wins in mode 0 are enough to save
    // Mode1. Mode 1 has no wins, so Mode2 stays unsaved.
    manager->BackBtn1();
    EXPECT_EQ(prefs().getInt("Mode1", 0), 1);
    EXPECT_EQ(prefs().getInt("Mode2", 0), 0);
    EXPECT_EQ(plays("Btn3Sound"), 1u);
}

TEST_F(LevelSelectionTest, ModeProgressIsOutOfFiftyForEveryMode) {
    prefs().setInt("uLevels0", 40);
    prefs().setInt("uLevels1", 10);
    prefs().setInt("uLevels2", 5);
    build();
    // The share is wins / 50 whatever the mode's own length: 40 gives 80, 10 gives 20 and 5 gives
    // 10.
    EXPECT_EQ(mapBtns[0]->_percentageText->text, "80");
    EXPECT_FLOAT_EQ(mapBtns[0]->_percentageFillImage->fillAmount(), 0.8f);
    EXPECT_EQ(mapBtns[1]->_percentageText->text, "20") << "a ten-level mode all won shows 20";
    EXPECT_EQ(mapBtns[2]->_percentageText->text, "10");
}

TEST_F(LevelSelectionTest, TheStartButtonsChoiceOfLevel) {
    struct Case {
        const char* what;
        int mode;
        int progress;
        int pressed;  // -1: nothing pressed
        int chosen;
        const char* heading;  // the briefing shown before start
    };
    // A press wins over progress. Without one the choice is the first level not yet won, whose
    // index equals the number won, held to the last level: 12 gives 12, but 40 of 40 gives 39 and
    // 10 of 10 gives 9. Mode 1 shows one fixed heading instead of a numbered one.
    const Case cases[] = {
        {"nothing won", 0, 0, -1, 0, "standard head 0"},
        {"twelve won", 0, 12, -1, 12, "standard head 12"},
        {"twelve won, level 5 pressed", 0, 12, 5, 5, "standard head 5"},
        {"every level won", 0, 40, -1, 39, "standard head 39"},
        {"every gunship level won", 3, 10, -1, 9, "gunship head 9"},
        {"every zombie level won", 1, 10, -1, 9, "Zombie Elimination"},
        {"nothing won but a press", 0, 0, 0, 0, "standard head 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto saved = PrefStore::openInMemory();
        ScopedPrefs scoped(*saved);
        fresh();
        // All modes are opened by flag, so mode 3 can be entered without any progress in the modes
        // before it.
        for (int m = 0; m < 4; ++m) prefs().setInt("Mode" + std::to_string(m), 1);
        prefs().setInt("uLevels" + std::to_string(c.mode), c.progress);
        // Static, so the previous case's choice would otherwise carry over.
        AppController::SelectedLevelId = 0;
        build(c.mode == 0 ? 40 : 10);
        openLevels(c.mode);
        if (c.pressed >= 0) levelBtns[static_cast<std::size_t>(c.pressed)]->SelectLevel();
        EXPECT_EQ(manager->ShortHeadingText->text, c.heading);
        manager->StartBtn();
        EXPECT_EQ(AppController::SelectedLevelId, c.chosen);
        world.reset();
    }
}

TEST_F(LevelSelectionTest, ChaptersScrollTheStripWithDraggingOff) {
    // 35 wins is past the last chapter's limit of 29, so all four chapters are open.
    prefs().setInt("uLevels0", 35);
    build();
    for (int c = 0; c < 4; ++c) {
        manager->ChapterNextBtn(*chapterBtns[static_cast<std::size_t>(c)]);
        EXPECT_EQ(AppController::SelectedChapter, c);
        EXPECT_FALSE(manager->Scrollbar->horizontal);
        // Table entries above 1 are expected to stop at the end of the strip, hence the min.
        EXPECT_NEAR(manager->Scrollbar->horizontalNormalizedPosition(),
                    std::min(1.f, LevelSelectionManager::kChapterScroll[c]), 1e-4f)
            << c;
    }
    EXPECT_TRUE(levelsPanel->activeSelf());
    EXPECT_FALSE(chapterPanel->activeSelf());
}

TEST_F(LevelSelectionTest, ATwentyLevelModeShowsTwoBlocksAndDrags) {
    prefs().setInt("Mode1", 1);
    build(40, 20);
    openLevels(1);
    EXPECT_TRUE(manager->Scrollbar->horizontal);
    EXPECT_TRUE(manager->_levelsBlock[1]->activeSelf());
    EXPECT_FALSE(manager->_levelsBlock[2]->activeSelf());
    EXPECT_FALSE(manager->_levelsBlock[3]->activeSelf());
    // build() made the content 4000 by 600, so this size can only come from opening the mode.
    EXPECT_EQ(manager->_content->size(), Vec2(1270.f, 671.f));
    EXPECT_TRUE(levelsPanel->activeSelf());
    EXPECT_FALSE(modePanel->activeSelf());
    EXPECT_EQ(manager->ShortHeadingText->text, "Zombie Elimination");
}

TEST_F(LevelSelectionTest, LevelButtonsRefreshATenthOfASecondAfterEnablingAndShowStars) {
    // Three wins open levels 0 to 3 and leave 4 locked. In the star keys the last digit is the
    // level: the 2 under uStars01 belongs to levelBtns[1].
    prefs().setInt("uLevels0", 3);
    prefs().setInt("uStars01", 2);
    prefs().setInt("uStars02", 5);  // more than the icons: all three
    build();
    // The steps are spelled out because openLevels() would wait 0.2 seconds and skip the moment
    // before the refresh.
    manager->SelectMap(*mapBtns[0]);
    manager->MapNextBtn();
    manager->ChapterNextBtn(*chapterBtns[0]);
    for (LevelSelectBtn* l : levelBtns) EXPECT_TRUE(l->locked) << "until the delayed refresh";
    seconds(0.05f);
    EXPECT_TRUE(levelBtns[1]->locked);
    // 0.15 seconds have now passed in total, beyond the 0.1 second delay; the check at 0.05 was
    // still short of it.
    seconds(0.1f);
    EXPECT_FALSE(levelBtns[3]->locked);
    EXPECT_TRUE(levelBtns[4]->locked);
    EXPECT_TRUE(levelBtns[3]->OutlineImg->activeSelf()) << "the first level not yet won";
    auto starsShown = [](LevelSelectBtn* l) {
        int n = 0;
        for (const Ref<GameObject>& s : l->_stars) n += s->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(starsShown(levelBtns[0]), 0);
    EXPECT_EQ(starsShown(levelBtns[1]), 2);
    EXPECT_EQ(starsShown(levelBtns[2]), 3);
    // The press moves the outline from level 3 to level 1 and changes the briefing at once, with
    // no further wait.
    levelBtns[1]->SelectLevel();
    EXPECT_TRUE(manager->isclicked);
    EXPECT_EQ(AppController::SelectedLevelId, 1);
    EXPECT_TRUE(levelBtns[1]->OutlineImg->activeSelf());
    EXPECT_FALSE(levelBtns[3]->OutlineImg->activeSelf());
    EXPECT_EQ(manager->BreifDiscriptiontext->text, "standard brief 1");
    EXPECT_EQ(plays("Btn1Sound"), 1u);
}

TEST_F(LevelSelectionTest, BackGoesStraightToTheMenuAndStartClearsTheShopsMenuFlag) {
    build();
    MainManager::_fromMainMenu = true;
    manager->_loading = {};  // without an overlay start only chooses
    manager->StartBtn();
    EXPECT_FALSE(MainManager::_fromMainMenu);
    frames(2);
    // An index of -1 means that no scene has been loaded in this world, so start left it alone.
    EXPECT_EQ(world->activeSceneIndex(), -1) << "nothing loaded";
    manager->BackBtn();
    frames(1);
    EXPECT_EQ(world->activeSceneIndex(), 1) << "loaded at once, no overlay";
    EXPECT_EQ(plays("Btn3Sound"), 1u);
}

}  // namespace
}  // namespace lw
