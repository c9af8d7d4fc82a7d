#pragma once
// The splash and the main menu. The splash waits its moment and hands over to the menu; the menu
// starts its music, copies the saved weapon into the play selection, holds a first run behind the
// tutorial (the prize wheel shown, the other buttons off, a pointer at play) and hides the daily
// reward box when no reward waits.

#include <cstdint>
#include <string>
#include <vector>

#include "menus/loading.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/selectable.h"
#include "rewards/daily_reward_manager.h"

namespace lw {

class Splash : public Component {
  public:
    float waitTime = 1.f;  // seconds of game time
    Ref<Loading> _loading;

  protected:
    void start() override;

  private:
    Routine waitThenLoad();
};

class MainManager : public Component {
  public:
    Ref<GameObject> _startImg;
    Ref<GameObject> SpinWheel;
    std::vector<Ref<Button>> _buttons;
    // True while the weapon shop was opened from here; the level selection's start button clears
    // it. Lives for the process.
    static inline bool _fromMainMenu = false;
    Ref<Loading> _loadingScreen;
    Ref<GameObject> _settingsPanel;
    Ref<DailyRewardManager> _dailyManager;
    Ref<GameObject> _dailyRewardBox;
    // The store page the rate-us button opens (a build setting).
    std::string storePageAddress;

    void PlayBtn();
    void WeaponBtn();
    void Settingbtn();
    void DailyReward();
    void Rateus();
    void TutorialFn();

  protected:
    void start() override;

  private:
    void loadScene(int sceneNum);
};

// Shows its object exactly while a daily reward waits: the badge on the menu's daily button.
class DailyBadge : public Component {
  protected:
    void start() override { refresh(); }
    void update() override { refresh(); }

  private:
    void refresh();
};

}  // namespace lw
