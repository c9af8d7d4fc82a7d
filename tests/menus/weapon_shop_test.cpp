/*
 * Runs the weapon shop against a small weapon list and checks what it shows, sells, stores and
 * logs. The fixture builds the whole shop inactive, wires it and activates it in open(), so
 * preferences that should count as earlier progress must be written before that call. Tests then
 * press weapon buttons through show(), call the shop's own handlers and compare the visible
 * controls with the stored values. A weapon's position in the list serves as its id, its button
 * index and the number at the end of its preference keys.
 */
#include <gtest/gtest.h>

#include "menus/character_selection_manager.h"
#include "platform/engine/game_object.h"
#include "platform/visual/mesh_renderer.h"
#include "tests/menus/menus_fixture.h"

namespace lw {
namespace {

// A list of five weapons, one per way of unlocking, and the shop as a scene builds it.
std::shared_ptr<AllWeaponsData> fiveWeapons() {
    auto all = std::make_shared<AllWeaponsData>();
    auto add = [&](const char* name, UnlockType type, int price, int ads) {
        WeaponData w;
        w.itemName = name;
        w.itemDescription = std::string(name) + " description";
        w._unlockType = type;
        w.itemPrice = price;
        w.videoAdcount = ads;
        // The id is the list size before the push, so First gets 0 and ByReward gets 4. Taking it
        // after the push would shift every id by one and break the match with the buttons and with
        // keys such as uWeapon3.
        w._weaponId = static_cast<int>(all->_weapons.size());
        w._stats = {75.f, 30.f, 250.f, 150.f, 60.f};
        w._itemSprite = std::string("rifle-") + name;
        // The model is a name and a builder function, so nothing is created until the shop shows
        // the weapon. The built object carries the name, which a later test uses to tell which
        // model is on the stand.
        w._model = {name, [](GameObject& root) {
                        root.addComponent<MeshRenderer>(MeshKind::Box, Vec3(1.f), Colour{});
                    }};
        all->_weapons.push_back(std::move(w));
    };
    add("First", UnlockType::coins, 0, 0);
    // The non-zero prices and the ad count are what the purchase and ad tests work up to: 500
    // coins, 40 gems and 3 ads.
    add("ByCoins", UnlockType::coins, 500, 0);
    add("ByGems", UnlockType::gems, 40, 0);
    add("ByAds", UnlockType::videoAd, 0, 3);
    add("ByReward", UnlockType::reward, 0, 0);
    return all;
}

class WeaponShopTest : public test::MenusTest {
  protected:
    // The sound player and the currency store are set up before any shop opens. Both default
    // balances are zero, so a fresh install has nothing to spend.
    void SetUp() override {
        soundPlayer();
        CurrencyManager& c = currencyStore();
        c._CoinDefaultValue = 0;
        c._GemsDefaultValue = 0;
    }
    // Objects start inactive unless asked otherwise, so a control found active later was switched
    // on by the shop and not by this set-up.
    GameObject& child(GameObject& parent, const char* name, bool active = false) {
        GameObject& o = world->createObject(name, &parent.transform());
        o.setActive(active);
        return o;
    }
    Text& text(GameObject& parent, const char* name) {
        return child(parent, name, true).addComponent<Text>();
    }
    Image& bar(GameObject& parent, const char* name) {
        Image& i = child(parent, name, true).addComponent<Image>();
        i.type = ImageType::Filled;
        return i;
    }
    // The origin flag is static and outlives the world, so it is set afresh on each call, and
    // before activation, because the shop decides from it whether to offer home, or back and next.
    // The shop is left in the member that button() and show() use, so neither works before this
    // has run.
    CharacterSelectionManager& open(bool fromMenu) {
        MainManager::_fromMainMenu = fromMenu;
        GameObject& root = world->createObject("Shop");
        root.setActive(false);
        shop = &root.addComponent<CharacterSelectionManager>();
        shop->_weaponsdata = fiveWeapons();
        // Each button starts with its lock showing and its frame hidden. An owned weapon's missing
        // lock and a selected weapon's frame are therefore changes the shop has to make itself.
        shop->_characterbtnprefab = {"WeaponButton", [](GameObject& b) {
                                         WeaponBtn& w = b.addComponent<WeaponBtn>();
                                         GameObject& lock = createObject("Lock", &b.transform());
                                         GameObject& frame = createObject("Frame", &b.transform());
                                         frame.setActive(false);
                                         w._lock = Ref<GameObject>(&lock);
                                         w._OutlineImg = Ref<GameObject>(&frame);
                                         w._avatarImg = Ref<Image>(&b.addComponent<Image>());
                                     }};
        shop->_content = Ref<GameObject>(&child(root, "Content", true));
        shop->_selectBtn = Ref<GameObject>(&child(root, "Select"));
        shop->_selectedBtn = Ref<GameObject>(&child(root, "Selected"));
        shop->_unlockWithCoinsBtn = Ref<GameObject>(&child(root, "BuyCoins"));
        shop->_unlockWithGemsBtn = Ref<GameObject>(&child(root, "BuyGems"));
        shop->_unlockWithAdsBtn = Ref<GameObject>(&child(root, "WatchAds"));
        shop->_unlockWithRewardTip = Ref<GameObject>(&child(root, "RewardTip"));
        shop->_coinsPriceText = Ref<Text>(&text(root, "CoinsPrice"));
        shop->_gemsPriceText = Ref<Text>(&text(root, "GemsPrice"));
        shop->_adsCountText = Ref<Text>(&text(root, "AdsCount"));
        shop->_rewardTipText = Ref<Text>(&text(root, "Tip"));
        shop->_characterNameText = Ref<Text>(&text(root, "Name"));
        shop->_characterDescriptionText = Ref<Text>(&text(root, "Description"));
        shop->_homeBtn = Ref<GameObject>(&child(root, "Home"));
        shop->_NextBtn = Ref<GameObject>(&child(root, "Next"));
        shop->_backbtn = Ref<GameObject>(&child(root, "Back"));
        shop->_noCashCoinsDialogue = Ref<GameObject>(&child(root, "NoCoins"));
        shop->_noCashGemsDialogue = Ref<GameObject>(&child(root, "NoGems"));
        shop->_unlockedDialogue = Ref<GameObject>(&child(root, "Unlocked"));
        shop->DamageBarFillImage = Ref<Image>(&bar(root, "Damage"));
        shop->MagzineBarFillImage = Ref<Image>(&bar(root, "Magazine"));
        shop->FireRateBarFillImage = Ref<Image>(&bar(root, "FireRate"));
        shop->ScopeRangeBarFillImage = Ref<Image>(&bar(root, "Range"));
        shop->StabilityBarFillImage = Ref<Image>(&bar(root, "Stability"));
        shop->DamageValue = Ref<Text>(&text(root, "DamageValue"));
        shop->MagzineValue = Ref<Text>(&text(root, "MagazineValue"));
        shop->FireRateValue = Ref<Text>(&text(root, "FireRateValue"));
        shop->ScopeRangeValue = Ref<Text>(&text(root, "RangeValue"));
        shop->StabilityValue = Ref<Text>(&text(root, "StabilityValue"));
        // The stand starts without children, and the shown model is put under it, so counting its
        // children tells whether an old model was left behind.
        shop->_placeholder = Ref<GameObject>(&child(root, "Stand", true));
        shop->_point = Ref<GameObject>(&child(root, "CutPoint", true));
        shop->_fingerImg = Ref<GameObject>(&child(root, "Finger"));
        shop->_loading = Ref<Loading>(&loading());
        GameObject& turner = child(root, "Turner", true);
        turner.addComponent<ModelTurner>();
        shop->_rotatescript = Ref<GameObject>(&turner);
        // The turner is listed among the objects to switch off for the unlock cut scene, and
        // claimgunbtn is expected to have it active again.
        shop->_turnOffObjects.emplace_back(&turner);
        shop->_turnOnObjects.emplace_back(&child(root, "CutScene"));
        root.setActive(true);
        frames(1);
        return *shop;
    }
    // An unset reference counts as not shown, so a check for absence passes for it too.
    bool shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
    WeaponBtn& button(int w) { return *shop->_weaponBtns[static_cast<std::size_t>(w)].get(); }
    void show(int w) { button(w).OnSelectCharacter(); }

    CharacterSelectionManager* shop = nullptr;
};

TEST_F(WeaponShopTest, AFreshInstallOwnsAndSelectsTheFirstWeaponAndLocksTheRest) {
    open(false);
    ASSERT_EQ(shop->_weaponBtns.size(), 5u);
    EXPECT_EQ(prefs().getInt("uWeapon0", 0), 1);
    EXPECT_EQ(shop->_selectedid, 0);
    // The first weapon is already the selected one, so its marker takes the place of the select
    // button.
    EXPECT_TRUE(shown(shop->_selectedBtn)) << "the selected marker";
    EXPECT_FALSE(shown(shop->_selectBtn));
    EXPECT_TRUE(shown(button(0)._OutlineImg));
    EXPECT_TRUE(shop->_currentweapon) << "the model on its stand";
    EXPECT_TRUE(shown(shop->_fingerImg)) << "the first-run pointer";
    for (int w = 1; w < 5; ++w) EXPECT_TRUE(shown(button(w)._lock)) << w;
    EXPECT_FALSE(shown(button(0)._lock));

    struct Case {
        int weapon;
        // Points at the shop's own reference, so the loop below can recognise the expected control
        // by address, without comparing names.
        const Ref<GameObject>* control;
        const char* count;
    };
    // The ad text is written as watched over needed even for weapons that take no ads, hence 0/0
    // for the others.
    const Case cases[] = {{1, &shop->_unlockWithCoinsBtn, "0/0"},
                          {2, &shop->_unlockWithGemsBtn, "0/0"},
                          {3, &shop->_unlockWithAdsBtn, "0/3"},
                          {4, &shop->_unlockWithRewardTip, "0/0"}};
    for (const Case& c : cases) {
        show(c.weapon);
        for (const Ref<GameObject>* o :
             {&shop->_unlockWithCoinsBtn, &shop->_unlockWithGemsBtn, &shop->_unlockWithAdsBtn,
              &shop->_unlockWithRewardTip, &shop->_selectBtn, &shop->_selectedBtn}) {
            // Exactly one of the six controls may be up. For weapon 1 that is the coin button, and
            // the other five must be hidden.
            EXPECT_EQ(shown(*o), o == c.control) << "weapon " << c.weapon << " " << (*o)->name();
        }
        EXPECT_EQ(shop->_adsCountText->text, c.count);
        EXPECT_FALSE(shown(shop->_NextBtn)) << "a locked weapon cannot go on";
    }
    EXPECT_EQ(shop->_rewardTipText->text, "Can be unlocked through rewards");
    EXPECT_EQ(shop->_characterNameText->text, "ByReward");
}

TEST_F(WeaponShopTest, APurchaseWithExactlyEnoughSucceedsAndOneShortChangesNothing) {
    struct Case {
        const char* what;
        int weapon;
        // This number goes to UnlockBtn: 0 pays in coins and 2 in gems. The last row passes 1 for
        // the gem weapon, which must leave the balance and the lock alone and raise neither
        // dialogue.
        int type;
        const char* balanceKey;
        int balance;
        bool bought;
        int left;
        const char* event;
    };
    const Case cases[] = {
        {"coins, exactly enough", 1, 0, "coins", 500, true, 0, "GunUnlockedbyCoins1"},
        {"coins, one short", 1, 0, "coins", 499, false, 499, nullptr},
        {"gems, exactly enough", 2, 2, "Crystals", 40, true, 0, "GunUnlockedbyGems2"},
        {"gems, one short", 2, 2, "Crystals", 39, false, 39, nullptr},
        {"gem price asked in coins does nothing", 2, 1, "Crystals", 40, false, 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own empty preference store and its own world, so a purchase or
        // balance from one row cannot leak into the next. SetUp does not run again inside the
        // loop, which is why the sound player and the currency store are made anew here.
        auto saved = PrefStore::openInMemory();
        ScopedPrefs scoped(*saved);
        world.reset();
        world = std::make_unique<World>(WorldConfig{.seed = 1});
        analyticsRecorder.clearRecorded();
        soundPlayer();
        currencyStore();
        prefs().setInt("firstTimeUpdate", 1);
        // The balance is stored before the shop opens, as if it had been earned earlier.
        prefs().setInt(c.balanceKey, c.balance);
        open(false);
        show(c.weapon);
        shop->UnlockBtn(c.type);
        EXPECT_EQ(prefs().getInt("uWeapon" + std::to_string(c.weapon), 0) == 1, c.bought);
        EXPECT_EQ(prefs().getInt(c.balanceKey, -1), c.left);
        EXPECT_EQ(shown(button(c.weapon)._lock), !c.bought);
        const bool shortOfCoins = !c.bought && c.type == 0;
        const bool shortOfGems = !c.bought && c.type == 2;
        EXPECT_EQ(shown(shop->_noCashCoinsDialogue), shortOfCoins);
        EXPECT_EQ(shown(shop->_noCashGemsDialogue), shortOfGems);
        EXPECT_EQ(events(),
                  c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        if (c.bought) {
            EXPECT_TRUE(shown(shop->_selectBtn)) << "owned now, ready to select";
            // The dialogue appears at the end of the cut scene, so 4.2 seconds are run to get past
            // it before looking.
            seconds(4.2f);
            EXPECT_TRUE(shown(shop->_unlockedDialogue)) << "the cut scene ends on its panel";
            EXPECT_TRUE(shop->_currentunlockgun);
            shop->claimgunbtn();
            EXPECT_TRUE(shop->_rotatescript->activeSelf());
        }
        // The world goes before the end of the loop body destroys the scoped preferences and then
        // the store, so no object in it outlives the store it was using.
        world.reset();
    }
}

TEST_F(WeaponShopTest, AThreeAdWeaponUnlocksAtTheThirdWatchedAd) {
    open(false);
    show(3);
    const char* counts[] = {"1/3", "2/3", "3/3"};
    for (int i = 0; i < 3; ++i) {
        shop->CheckWatchedAdofSpecificWeapon();
        EXPECT_EQ(prefs().getInt("AdtoWatch3", 0), i + 1);
        EXPECT_EQ(shop->CurrentAdWatched, i + 1);
        // After the third ad the weapon is owned, so the checks for the locked state apply to the
        // first two only.
        if (i < 2) {
            EXPECT_EQ(shop->_adsCountText->text, counts[i]);
            EXPECT_EQ(prefs().getInt("uWeapon3", 0), 0);
            EXPECT_TRUE(shown(shop->_unlockWithAdsBtn));
        }
    }
    EXPECT_EQ(prefs().getInt("uWeapon3", 0), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"GunUnlockedbyVideoAds3"});
    EXPECT_FALSE(shown(button(3)._lock));
    EXPECT_TRUE(shown(shop->_selectBtn));
}

TEST_F(WeaponShopTest, OpenedFromTheMainMenuTheShopNeverShowsNext) {
    // Ownership is written before opening. With an owned weapon on view, a hidden next button can
    // be put down to the way the shop was entered and not to a lock.
    prefs().setInt("uWeapon1", 1);
    open(true);
    EXPECT_TRUE(shown(shop->_homeBtn));
    EXPECT_FALSE(shown(shop->_backbtn));
    EXPECT_FALSE(shown(shop->_NextBtn));
    show(1);  // owned
    EXPECT_FALSE(shown(shop->_NextBtn));
    shop->SelectWeapon();
    EXPECT_FALSE(shown(shop->_NextBtn));
    show(0);
    EXPECT_FALSE(shown(shop->_NextBtn));
}

TEST_F(WeaponShopTest, OnTheWayToAMissionSelectingStoresTheWeaponForIt) {
    prefs().setInt("uWeapon1", 1);
    open(false);
    EXPECT_TRUE(shown(shop->_NextBtn));
    EXPECT_TRUE(shown(shop->_backbtn));
    EXPECT_FALSE(shown(shop->_homeBtn));
    show(1);
    EXPECT_TRUE(shown(shop->_selectBtn));
    shop->SelectWeapon();
    EXPECT_EQ(prefs().getInt("SelectedWeapon", 0), 1);
    EXPECT_EQ(AppController::selectedweapon, 1);
    EXPECT_TRUE(shown(shop->_selectedBtn));
    // Looking at a locked weapon hides next but does not undo the selection, so going back to
    // weapon 1 brings the button up again.
    show(2);
    EXPECT_FALSE(shown(shop->_NextBtn)) << "a locked weapon hides next";
    show(1);
    EXPECT_TRUE(shown(shop->_NextBtn));
    shop->Next();
    // Next only starts the move to another scene, so the load has to finish before the active
    // index is read.
    settleLoads();
    EXPECT_EQ(world->activeSceneIndex(), 4);
}

TEST_F(WeaponShopTest, TheStatBarsAndTheModelFollowTheShownWeapon) {
    open(false);
    // The expected fills fit the stats 75, 30, 250, 150 and 60 when a full range bar means 500 and
    // the other full bars mean 150: 75/150 is 0.5, 250/500 is 0.5 and 60/150 is 0.4.
    EXPECT_FLOAT_EQ(shop->DamageBarFillImage->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(shop->MagzineBarFillImage->fillAmount(), 0.2f);
    EXPECT_FLOAT_EQ(shop->ScopeRangeBarFillImage->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(shop->FireRateBarFillImage->fillAmount(), 1.f);
    EXPECT_FLOAT_EQ(shop->StabilityBarFillImage->fillAmount(), 0.4f);
    EXPECT_EQ(shop->DamageValue->text, "75");
    EXPECT_EQ(shop->ScopeRangeValue->text, "250");
    // Kept just to compare addresses. The object behind it is gone after the switch, so the
    // pointer must not be followed.
    GameObject* first = shop->_currentweapon.get();
    show(2);
    frames(1);
    EXPECT_FALSE(shop->_currentweapon.get() == first);
    EXPECT_EQ(shop->_currentweapon->name(), "ByGems");
    EXPECT_EQ(shop->_placeholder->transform().children().size(), 1u) << "the old model is gone";
}

TEST_F(WeaponShopTest, AButtonPressedBeforeTheShopSetItUpOnlyWarns) {
    GameObject& o = world->createObject("Loose");
    WeaponBtn& b = o.addComponent<WeaponBtn>();
    // The capture has to exist before the press to catch the warning.
    test::LogCapture log;
    b.OnSelectCharacter();
    EXPECT_TRUE(log.contains("WeaponBtn"));
}

}  // namespace
}  // namespace lw
