/*
 * Runs the weapon shop from the saved ownership flags. On start it makes one button per weapon
 * record and shows the current choice; a press on a button goes through TrySelect, which swaps the
 * model on the stand and has the panel redrawn from the flags. _selectedid is the shared state:
 * selecting, unlocking and counting ads act on the weapon it names, which need not be the one
 * saved as selected. The purchase path and the ad path both write the ownership flag first, then
 * start the timed cut scene and end with a redraw.
 */
#include "menus/character_selection_manager.h"

#include <charconv>
#include <string>

#include "ads/ads_manager.h"
#include "core/analytics_events.h"
#include "core/app_controller.h"
#include "core/currency_manager.h"
#include "core/pref_keys.h"
#include "menus/main_manager.h"
#include "menus/scene_numbers.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instance.h"
#include "platform/engine/log.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/pref_store.h"

namespace lw {

namespace {

// An empty handle is skipped, so callers can switch a panel part without testing for it first.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void setText(const Ref<Text>& text, std::string value) {
    if (Text* t = text.get()) t->text = std::move(value);
}

// The shortest text that reads back as the same float: 30 gives "30" and 37.5 gives "37.5", with
// no trailing zeros. The buffer is long enough for the shortest form of a float, so the error code
// is not examined.
std::string floatText(float value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

void fill(const Ref<Image>& bar, float amount) {
    if (Image* i = bar.get()) i->setFillAmount(amount);
}

}  // namespace

// ---- weapon buttons ----

void WeaponBtn::UpdateUI() {
    if (Image* a = _avatarImg.get(); a && _item) a->sprite = _item->_itemSprite;
    if (Text* n = _name.get(); n && _item) n->text = _item->itemName;
    // A missing entry reads as 0. Weapon 3 without an entry is therefore neither 1 nor at least 3,
    // and its lock icon stays on.
    const std::int32_t owned = prefs().getInt(pref::uWeapon(_id).name, 0);
    isLocked = owned == 1;
    // Button 0 needs this on a first run, because initUi draws the buttons before start has
    // written that weapon's flag.
    if (owned >= _id) isLocked = true;  // weapon 0 always counts as owned
    if (GameObject* l = _lock.get()) l->setActive(!isLocked);
}

void WeaponBtn::OnSelectCharacter() {
    CharacterSelectionManager* shop = _CSM.get();
    if (!shop) {
        log::warn("WeaponBtn ", _id, ": pressed before the shop set it up");
        return;
    }
    // The redraw inside TrySelect can show _NextBtn but never hides it, so it is hidden here for a
    // weapon that is not owned. While browsing from the main menu it stays hidden for owned
    // weapons too.
    setActive(shop->_NextBtn, pref::uWeapon(_id).get() && !MainManager::_fromMainMenu);
    shop->TrySelect(_id);
    // TrySelect redraws the panel but not the stat bars. They need this call, made after
    // _selectedid has changed.
    shop->UpdateStatFillImg();
}

// ---- the shop ----

void CharacterSelectionManager::start() {
    // The order matters: TrySelect outlines the chosen button, so the buttons must exist by then,
    // and weapon 0 must be flagged as owned before the panel is drawn, or a first run would show
    // it as locked.
    initUi();
    pref::uWeapon(0).set(true);
    TrySelect(AppController::selectedweapon);
    UpdateStatFillImg();
    if (MainManager::_fromMainMenu) {
        setActive(_homeBtn, true);
        setActive(_NextBtn, false);
        setActive(_backbtn, false);
    } else {
        setActive(_homeBtn, false);
        setActive(_NextBtn, true);
        setActive(_backbtn, true);
    }
    if (!pref::TutorialDone().exists()) Tutorial();
}

void CharacterSelectionManager::initUi() {
    // A missing list or template leaves _weaponBtns empty. start still carries on, since shown and
    // buttonOf answer null in that case and their callers test for it.
    if (!_weaponsdata) {
        log::warn("CharacterSelectionManager: no weapon list: no buttons");
        return;
    }
    if (!_characterbtnprefab) {
        log::warn("CharacterSelectionManager: no button template: no buttons");
        return;
    }
    const auto& weapons = _weaponsdata->_weapons;
    for (std::size_t w = 0; w < weapons.size(); ++w) {
        GameObject& copy =
            world().instantiate(_characterbtnprefab, transform().position(), transform().rotation(),
                                _content ? &_content->transform() : nullptr);
        // With a local scale of 1 the button's size on screen follows from its parent alone.
        copy.transform().setLocalScale(Vec3(1.f));
        WeaponBtn* b = copy.getComponent<WeaponBtn>();
        if (!b) {
            log::warn("CharacterSelectionManager: the button template has no WeaponBtn");
            world().destroy(copy);
            continue;
        }
        // The id is the record's position in the list and must be set before UpdateUI, which looks
        // up the saved flag by it. Buttons are appended in the same order, which is what lets
        // buttonOf use an id as an index.
        b->_id = static_cast<std::int32_t>(w);
        b->_item = &weapons[w];
        b->_CSM = Ref<CharacterSelectionManager>(this);
        b->UpdateUI();
        _weaponBtns.emplace_back(b);
    }
}

const WeaponData* CharacterSelectionManager::shown() const {
    return _weaponsdata ? _weaponsdata->find(_selectedid) : nullptr;
}

WeaponBtn* CharacterSelectionManager::buttonOf(std::int32_t w) const {
    // Ids outside the list are refused before indexing: with 5 buttons, -1 and 5 both give null.
    // The handle itself can also yield null, so callers test the result either way.
    if (w < 0 || w >= static_cast<std::int32_t>(_weaponBtns.size())) return nullptr;
    return _weaponBtns[static_cast<std::size_t>(w)].get();
}

void CharacterSelectionManager::TrySelect(std::int32_t _id) {
    // Set first, because shown and the redraw at the end both read it.
    _selectedid = _id;
    for (const Ref<WeaponBtn>& r : _weaponBtns) {
        if (WeaponBtn* b = r.get()) setActive(b->_OutlineImg, b->_id == _id);
    }
    if (GameObject* old = _currentweapon.get()) world().destroy(*old);
    // Cleared even when no new model follows, so the handle does not go on naming the destroyed
    // one.
    _currentweapon = {};
    const WeaponData* w = shown();
    if (w && w->_model && _placeholder) {
        Transform& at = _placeholder->transform();
        _currentweapon =
            Ref<GameObject>(&world().instantiate(w->_model, at.position(), at.rotation(), &at));
    }
    UpdateUI();
}

void CharacterSelectionManager::UpdateUI() {
    const WeaponData* item = shown();
    if (!item) {
        log::warn("CharacterSelectionManager: no weapon ", _selectedid, " to show");
        return;
    }
    const std::int32_t w = _selectedid;
    setText(_characterNameText, item->itemName);
    setText(_characterDescriptionText, item->itemDescription);
    // All six are hidden first. The branches below then only show what applies, and nothing of the
    // previously shown weapon is left on.
    for (const Ref<GameObject>* o : {&_unlockWithGemsBtn, &_unlockWithAdsBtn, &_unlockWithRewardTip,
                                     &_unlockWithCoinsBtn, &_selectedBtn, &_selectBtn}) {
        setActive(*o, false);
    }
    // An owned weapon gets either the selected mark or the select button, and the return skips
    // prices and unlock buttons.
    if (pref::uWeapon(w).get()) {
        if (!MainManager::_fromMainMenu) setActive(_NextBtn, true);
        setActive(pref::SelectedWeapon().get() == w ? _selectedBtn : _selectBtn, true);
        return;
    }
    setText(_coinsPriceText, std::to_string(item->itemPrice));
    setText(_gemsPriceText, std::to_string(item->itemPrice));
    // Watched ads against needed ads, for example "1/3".
    setText(_adsCountText,
            std::to_string(pref::AdtoWatch(w).get()) + "/" + std::to_string(item->videoAdcount));
    switch (item->_unlockType) {
        case UnlockType::coins:
            setActive(_unlockWithCoinsBtn, true);
            break;
        case UnlockType::gems:
            setActive(_unlockWithGemsBtn, true);
            break;
        case UnlockType::reward:
            setActive(_unlockWithRewardTip, true);
            setText(_rewardTipText, item->_unlockTip);
            break;
        case UnlockType::videoAd:
            setActive(_unlockWithAdsBtn, true);
            break;
    }
}

void CharacterSelectionManager::UpdateStatFillImg() {
    const WeaponData* item = shown();
    if (!item) return;
    const Kv_WeaponStats& s = item->_stats;
    // Each bar shows the stat as a share of a fixed full value: a damage of 75 fills 75 / 150 =
    // 0.5, and a range of 250 fills 250 / 500 = 0.5. The texts show the undivided numbers.
    fill(DamageBarFillImage, s._damage / 150.f);
    fill(MagzineBarFillImage, s._magCapacity / 150.f);
    fill(ScopeRangeBarFillImage, s._range / 500.f);
    fill(FireRateBarFillImage, s._fireRate / 150.f);
    fill(StabilityBarFillImage, s._Stability / 150.f);
    setText(DamageValue, floatText(s._damage));
    setText(MagzineValue, floatText(s._magCapacity));
    setText(ScopeRangeValue, floatText(s._range));
    setText(FireRateValue, floatText(s._fireRate));
    setText(StabilityValue, floatText(s._Stability));
}

void CharacterSelectionManager::SelectWeapon() {
    // Expects an owned weapon, the only kind UpdateUI shows _selectBtn for. The choice goes both
    // to the store and to AppController, which start reads when the shop opens again; the redraw
    // then swaps the select button for the selected mark.
    pref::SelectedWeapon().set(_selectedid);
    AppController::selectedweapon = pref::SelectedWeapon().get();
    prefs().flush();
    UpdateUI();
}

void CharacterSelectionManager::UnlockBtn(std::int32_t type) {
    const WeaponData* item = shown();
    WeaponBtn* button = buttonOf(_selectedid);
    if (!item || !button || !button->_item) {
        log::warn("CharacterSelectionManager: weapon ", _selectedid, " has no record to unlock");
        return;
    }
    const std::int32_t w = _selectedid;
    // Type 0 pays with coins and type 2 with gems; another value changes nothing and only redraws.
    if (type == 0 || type == 2) {
        const bool coins = type == 0;
        const std::optional<std::int32_t> balance =
            useInstance(CurrencyManager::instance, "read the balance for a purchase",
                        [coins](CurrencyManager& c) { return coins ? c.GetCoins() : c.GetGems(); });
        // Without a readable balance nothing is bought or unlocked.
        if (!balance) {
            UpdateUI();
            return;
        }
        // A balance equal to the price is enough: 500 coins buy a weapon priced 500, while 499
        // open the dialogue for too little money.
        if (item->itemPrice > *balance) {
            setActive(coins ? _noCashCoinsDialogue : _noCashGemsDialogue, true);
        } else {
            // Written before the closing UpdateUI, which then takes its owned branch and puts the
            // select button in place of the unlock button.
            pref::uWeapon(w).set(true);
            analytics().logEvent(coins ? event::GunUnlockedbyCoins(w)
                                       : event::GunUnlockedbyGems(w));
            setActive(button->_lock, false);
            useInstance(CurrencyManager::instance, "pay for a weapon",
                        [coins, price = item->itemPrice](CurrencyManager& c) {
                            if (coins) {
                                c.SubtractCoins(price);
                            } else {
                                c.SubtractGems(price);
                            }
                        });
            startUnlockCutScene();
        }
    }
    UpdateUI();
}

void CharacterSelectionManager::CheckWatchedAdofSpecificWeapon() {
    const WeaponData* item = shown();
    if (!item) return;
    const std::int32_t w = _selectedid;
    // The count is kept per weapon and flushed at once, so ads already watched still count after a
    // restart. With 2 stored and 3 needed, this call stores 3, shows "3/3" and unlocks the weapon.
    CurrentAdWatched = pref::AdtoWatch(w).get() + 1;
    pref::AdtoWatch(w).set(CurrentAdWatched);
    prefs().flush();
    setText(_adsCountText,
            std::to_string(CurrentAdWatched) + "/" + std::to_string(item->videoAdcount));
    if (CurrentAdWatched >= item->videoAdcount) {
        pref::uWeapon(w).set(true);
        analytics().logEvent(event::GunUnlockedbyVideoAds(w));
        if (WeaponBtn* b = buttonOf(w)) setActive(b->_lock, false);
        startUnlockCutScene();
    }
    UpdateUI();
}

void CharacterSelectionManager::startUnlockCutScene() {
    // Off before on: an object in both lists ends up active. claimgunbtn puts both lists back.
    for (const Ref<GameObject>& o : _turnOffObjects) setActive(o, false);
    for (const Ref<GameObject>& o : _turnOnObjects) setActive(o, true);
    startRoutine(unlockCutScene());
}

Routine CharacterSelectionManager::unlockCutScene() {
    // The objects just switched on have 3 seconds to themselves before the model appears at
    // _point. The weapon is looked up after the wait, so it is the one shown at that moment.
    co_await WaitForSeconds(3.f);
    if (GameObject* old = _currentunlockgun.get()) world().destroy(*old);
    _currentunlockgun = {};
    const WeaponData* w = shown();
    if (w && w->_model && _point) {
        Transform& at = _point->transform();
        _currentunlockgun =
            Ref<GameObject>(&world().instantiate(w->_model, at.position(), at.rotation(), &at));
    }
    // The dialogue follows one second after the model, about 4 seconds after the unlock.
    co_await WaitForSeconds(1.f);
    setActive(_unlockedDialogue, true);
}

void CharacterSelectionManager::claimgunbtn() {
    // Ends the cut scene: the stand's turning component is enabled again and the two object lists
    // return to their state before startUnlockCutScene.
    if (GameObject* r = _rotatescript.get()) {
        if (ModelTurner* t = r->getComponent<ModelTurner>()) t->setEnabled(true);
    }
    for (const Ref<GameObject>& o : _turnOffObjects) setActive(o, true);
    for (const Ref<GameObject>& o : _turnOnObjects) setActive(o, false);
}

void CharacterSelectionManager::Next() {
    // Tested before the ad, so no interstitial is requested when the mission cannot be loaded.
    if (!_loading) return;
    useInstance(AdsManager::instance, "show an interstitial",
                [](AdsManager& ads) { ads.ShowInter(); });
    _loading->LoadScene(scene::kMission);
}

void CharacterSelectionManager::NextBtn() {
    if (Loading* l = _loading.get()) l->LoadScene(scene::kWeaponShop);
}

void CharacterSelectionManager::BackBtn() {
    // The ad is requested before the load starts. HomeBtn leads to the same scene without one.
    useInstance(AdsManager::instance, "show a video ad", [](AdsManager& ads) { ads.ShowVideo(); });
    if (Loading* l = _loading.get()) l->LoadScene(scene::kMainMenu);
}

void CharacterSelectionManager::HomeBtn() {
    if (Loading* l = _loading.get()) l->LoadScene(scene::kMainMenu);
}

void CharacterSelectionManager::Tutorial() {
    setActive(_fingerImg, true);
}

void ModelTurner::update() {
    // Scaling by the frame time keeps the speed independent of the frame rate: at 30 degrees per
    // second, a frame of 0.02 s turns the model by 0.6 degrees.
    transform().rotate(kUp, degreesPerSecond * Time::deltaTime(), Space::World);
}

}  // namespace lw
