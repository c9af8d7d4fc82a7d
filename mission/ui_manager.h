#pragma once
// The in-mission HUD: the panels, texts and images every other part of the mission reaches
// through UIManager::Instance, the blood splash that signals enemy fire and the fade to black.
// Every reference is scene wiring. The mission buttons are here too: pause and resume, restart,
// home, next level and the briefing's start button.

#include <vector>

#include "platform/engine/world.h"
#include "platform/ui/graphic.h"

namespace lw {

class Loading;

class UIManager : public Component {
  public:
    Ref<GameObject> _pausePanel;
    Ref<GameObject> UI;  // the in-play controls
    Ref<GameObject> LevelCompletePanel;
    Ref<GameObject> LevelFailedPanel;
    Ref<GameObject> ObjectivePanel;
    Ref<GameObject> Scope;
    Ref<Text> TotalToKill;
    Ref<Text> EnemyCounter;
    Ref<Text> HeadshotText;
    Ref<Text> TotalKillText;
    Ref<Text> LevelNumber;
    Ref<Loading> _loading;
    bool showsplashfade = true;  // a new blood splash may start
    Ref<Text> ObjectiveText;
    Ref<Text> LevelFailQuote;
    Ref<Text> TotalPrizeText;
    Ref<Text> TotalGemsText;
    Ref<Text> FailTotalPrizeTxt;
    Ref<Text> FailTotalGemText;
    Ref<Image> FadingImage;
    Ref<GameObject> BloodImage;
    Ref<GameObject> TutorialGameObject;
    std::vector<Ref<GameObject>> FireBtnsFinger;
    Ref<GameObject> ScopeFinger;
    Ref<GameObject> SliderFinger;
    Ref<GameObject> MovingImg;
    std::vector<Ref<GameObject>> FireBtn;
    Ref<GameObject> ZoomBtn;

    static inline Ref<UIManager> Instance;

    int i = 0;  // the level number shown

    void ActiveBtnAfterTutorial();
    // One splash cycle; it launches the next one on this HUD when it ends. Whoever hosts it, the
    // cycle's waits run on this HUD.
    Routine BloodSplash();
    // `fadeSpeed` is in alpha units per second of game time.
    Routine FadeBlackoutSquare(bool fadeToBlack, int fadeSpeed);

    // The mission buttons. Restart and home leave the scene from the pause menu, so they set the
    // time scale back to 1 first (it is engine-wide and survives the load).
    void Pausebtn();
    void resume();
    void RestartBtn();
    void HomeBtn();
    void NextBtn();
    // The briefing's start button: hands over from the intro to play.
    void changepriorityofcamera();

  protected:
    void start() override;

  private:
    // Through the loading overlay.
    void loadScene(int sceneNum);
    // From the splash shown to the next cycle.
    Routine finishBloodSplash();
};

}  // namespace lw
