#pragma once
// The level selection: the mode (map) panel, the chapter panel of the standard mode and the strip
// of level buttons with the chosen level's briefing. Modes, chapters and levels unlock from the
// saved progress "uLevels" + mode; this screen writes the unlock flags "Mode" + m and "Chapter" +
// c, and the play selection before it hands over to the weapon shop.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/loading.h"
#include "mission/level_objectives.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace lw {

class LevelSelectionManager;

class MapSelectBtn : public Component {
  public:
    std::int32_t id = 0;  // mode number
    std::int32_t levelsToShow = 10;
    Ref<GameObject> _lockObj;
    Ref<GameObject> _percentageObj;
    Ref<Image> _percentageFillImage;
    Ref<Text> _percentageText;
    Ref<Outline> _outline;
    Ref<Button> _btn;
    Ref<GameObject> _text;  // optional, hidden once the mode is unlocked
    bool locked = true;
    std::int32_t _mode = 0;

    // Lock state, progress display and outline from the saved state and the selection.
    void Refresh();

  protected:
    void awake() override;
    void start() override;

  private:
    void unlockByProgress();
};

class ChapterBtn : public Component {
  public:
    Ref<Button> _btn;
    std::int32_t _mode = 0;
    bool locked = true;
    Ref<GameObject> LockImage;
    std::int32_t id = 0;  // chapter 0 to 3

    void Refresh();

  protected:
    void awake() override;
};

class LevelSelectBtn : public Component {
  public:
    std::int32_t id = 0;
    std::shared_ptr<const LevelObjectives> _obj;
    std::shared_ptr<const LevelObjectives> _gunshipLevelObjective;
    Ref<GameObject> _lockObj;
    std::vector<Ref<GameObject>> _stars;
    Ref<Text> _LevelText;
    Ref<Outline> _outline;
    Ref<Button> _btn;
    Ref<GameObject> OutlineImg;
    bool locked = true;
    Ref<LevelSelectionManager> _LSM;

    void SelectLevel();
    void UpdateUI();
    void UpdateOutlineCrntLevel();

  protected:
    void onEnable() override;

  private:
    void refreshLater();
    void showBriefing(std::int32_t level) const;
};

class LevelSelectionManager : public Component {
  public:
    Ref<GameObject> _modePanel;
    Ref<GameObject> _levelsPanel;
    Ref<GameObject> _chapterPanel;
    std::vector<Ref<MapSelectBtn>> _mapBtns;  // element m is the button of mode m
    ObjectTemplate _levelBtn;
    ObjectTemplate _adBtn;
    Ref<RectTransform> _content;
    Ref<ScrollRect> Scrollbar;
    Ref<Loading> _loading;
    std::vector<Ref<LevelSelectBtn>> _levelselctBtns;
    std::vector<Ref<GameObject>> _levelsBlock;
    bool isclicked = false;
    std::vector<Ref<GameObject>> _fingerImages;
    Ref<Text> BreifDiscriptiontext;
    Ref<Text> ShortHeadingText;

    // The strip's normalised positions of the four chapters.
    static constexpr float kChapterScroll[4] = {0.f, 0.3375154f, 0.6713488f, 1.000005f};

    void SelectMap(MapSelectBtn& _MSB);
    void MapNextBtn();
    void SelectChapter(ChapterBtn& _cb);
    void ChapterNextBtn(ChapterBtn& _cb);
    void SelectLevel(std::int32_t _id);
    void StartBtn();
    void BackBtn();
    void BackBtn1();
    void Tutorial();
    void initLevelsUiWithoutSpawning();
    void UpdateSlider();

    // The briefing of `level` of `mode` into the two texts.
    void ShowBriefing(std::int32_t mode, std::int32_t level, const LevelObjectives* standard,
                      const LevelObjectives* gunship);

  protected:
    void start() override;
};

}  // namespace lw
