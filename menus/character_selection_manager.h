#pragma once
// The weapon shop: a button per weapon, the shown weapon turning on its stand with its five stat
// bars, and the panel that selects an owned weapon or unlocks a locked one by coins, gems or
// watched rewarded ads (reward-only weapons show how to get them). Opened from the main menu it
// only browses (home button); opened from the level selection it leads into the mission.

#include <cstdint>
#include <memory>
#include <vector>

#include "ads/reward_targets.h"
#include "menus/loading.h"
#include "menus/weapon_data.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"
#include "platform/ui/selectable.h"

namespace lw {

class CharacterSelectionManager;

class WeaponBtn : public Component {
  public:
    Ref<Image> _avatarImg;
    Ref<GameObject> _OutlineImg;
    Ref<Text> _name;
    std::int32_t _id = 0;
    Ref<GameObject> _lock;
    const ItemInfo* _item = nullptr;  // the shop's weapon list outlives its buttons
    bool isLocked = true;             // true: owned (the lock icon shows when false)
    Ref<Outline> _outline;
    Ref<CharacterSelectionManager> _CSM;

    void UpdateUI();
    void OnSelectCharacter();
};

class CharacterSelectionManager : public Component, public WatchedAdTarget {
  public:
    std::shared_ptr<const AllWeaponsData> _weaponsdata;
    ObjectTemplate _characterbtnprefab;  // its root carries a WeaponBtn
    Ref<GameObject> _content;
    std::vector<Ref<WeaponBtn>> _weaponBtns;
    std::int32_t _selectedid = 0;
    std::int32_t CurrentAdWatched = 0;
    Ref<GameObject> _selectBtn, _selectedBtn;
    Ref<GameObject> _unlockWithCoinsBtn;
    Ref<Text> _coinsPriceText;
    Ref<GameObject> _unlockWithGemsBtn;
    Ref<Text> _gemsPriceText;
    Ref<GameObject> _unlockWithAdsBtn;
    Ref<Text> _adsCountText;
    Ref<GameObject> _unlockWithRewardTip;
    Ref<Text> _rewardTipText;
    Ref<Text> _characterNameText, _characterDescriptionText;
    Ref<GameObject> _homeBtn, _NextBtn, _backbtn;
    Ref<GameObject> _noCashCoinsDialogue, _noCashGemsDialogue;
    Ref<GameObject> _unlockedDialogue;
    Ref<Image> DamageBarFillImage, MagzineBarFillImage, FireRateBarFillImage,
        ScopeRangeBarFillImage, StabilityBarFillImage;
    Ref<Text> DamageValue, MagzineValue, FireRateValue, ScopeRangeValue, StabilityValue;
    Ref<GameObject> _rotatescript;  // its turning component is switched back on after the cut
    std::vector<Ref<GameObject>> _turnOnObjects, _turnOffObjects;
    Ref<GameObject> _point;
    Ref<GameObject> _currentunlockgun;
    Ref<GameObject> _fingerImg;
    Ref<Loading> _loading;
    Ref<GameObject> _placeholder;
    Ref<GameObject> _currentweapon;

    void SelectWeapon();
    void UnlockBtn(std::int32_t type);
    void CheckWatchedAdofSpecificWeapon() override;
    void claimgunbtn();
    void Next();
    void NextBtn();
    void BackBtn();
    void HomeBtn();
    void Tutorial();

    void TrySelect(std::int32_t _id);
    void UpdateUI();
    void UpdateStatFillImg();
    const WeaponData* shown() const;
    WeaponBtn* buttonOf(std::int32_t w) const;

  protected:
    void start() override;

  private:
    void initUi();
    void startUnlockCutScene();
    Routine unlockCutScene();
};

// Turns its object about the vertical axis: the rifle on the shop's stand.
class ModelTurner : public Component {
  public:
    float degreesPerSecond = 30.f;

  protected:
    void update() override;
};

}  // namespace lw
