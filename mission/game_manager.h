#pragma once
// The mission controller: switches on the selected mode and weapon rig at scene start and owns the
// mission's end — the prize, the saved progress and the result panels.
//
// The mission-end routines are not run by the controller itself: a reporter creates one from
// GameManager::Instance and hosts it on its own component, so it lives as long as that
// component's object stays active.

#include <string_view>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

class GameManager : public Component {
  public:
    std::vector<Ref<GameObject>> _gameModes;  // indexed by mode number; all inactive in the scene
    std::vector<Ref<GameObject>> Characters;  // one weapon rig per weapon index; all inactive
    Ref<GameObject> MainCamera;               // the intro camera rig
    Ref<GameObject> Player;
    int HeadCount = 0;
    bool IsGameCompleted = false;
    bool hasfired = false;
    int TotalCoins = 0;
    int TotalGems = 0;

    static inline Ref<GameManager> Instance;

    bool CanContine = true;

    Routine _levelCompleteCo();
    Routine _levelCompleteCoforzombie();
    Routine _levelCompleteCoforprison();
    Routine _levelCompleteCoforGunshipMode();
    Routine _levelFailed();

    void Reward2x();
    void Reward3x();
    Routine For2xReward();
    Routine For3xReward();

    // The weapon rig of the play selection, or null (with a log line) when the scene has none.
    GameObject* activeCharacter() const;

  protected:
    void start() override;

  private:
    struct CompleteVariant;
    Routine levelComplete(const CompleteVariant& variant);
    Routine multiplyPrize(int factor);
    void _checkLevelCompletePref();
};

}  // namespace lw
