#pragma once
// The mission controller: switches on the selected mode and weapon rig at scene start and owns the
// mission's end — the prize, the saved progress and the result panels.
//
// The mission-end routines are not run by the controller itself: a reporter creates one from
// GameManager::Instance and hosts it on its own component, so it lives as long as that
// component's object stays active.
//
// A mission is decided once: the first of these routines to run settles it as won or lost, and a
// later report of either kind is ignored with a log line (a gate breaking after the win, a
// weapon shot empty by the winning shot, a win reported after a loss).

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
    bool IsGameCompleted = false;  // the mission has been won: set by the won-mission routines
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

    // Stars for a won mission by accuracy (enemies down per shot fired): 3 from three in four,
    // 2 from two in five, else 1. A mission won without a shot earns 3.
    static int starsFor(int shotsFired, int hits);
    int kills() const { return m_kills; }

    enum class Outcome { Open, Won, Lost };
    // Open until the first won or lost report settles the mission.
    Outcome outcome() const { return m_outcome; }

  protected:
    void start() override;

    // The mission has been won or lost; reports from now on are ignored.
    bool decided() const { return m_outcome != Outcome::Open; }

  private:
    struct CompleteVariant;

    // Settles the mission on the first report; false (with a log line) when it is settled already.
    bool decide(Outcome outcome);
    Routine levelComplete(const CompleteVariant& variant);
    Routine multiplyPrize(int factor);
    void _checkLevelCompletePref();

    Outcome m_outcome = Outcome::Open;
    int m_kills = 0;  // enemies down this mission: the hits of the stars' accuracy
};

}  // namespace lw
