/*
 * Checks that the settings panel, its toggle button, the sliders and the player profile keep
 * stored preferences, the mixer, the device and the pictures on screen in step. Panels and
 * profiles are built inactive, wired up and then activated, since activation is what loads the
 * saved values; a test that needs certain saved values therefore writes them before building.
 * After that the tests call the same handlers a button would call and read the outcome back from
 * the preferences and the live objects.
 */
#include <gtest/gtest.h>

#include "menus/avatars_sel.h"
#include "menus/settings_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"
#include "tests/menus/menus_fixture.h"

namespace lw {
namespace {

class SettingsTest : public test::MenusTest {
  protected:
    void SetUp() override { soundPlayer(); }
    AudioMixer& mixer() { return world->system<AudioSystem>().mixer(); }
    // The mixer's answer is dereferenced directly, so the name must be a parameter the mixer has.
    float volume(const char* parameter) { return *mixer().getFloat(parameter); }

    // The object stays inactive until its references are set, because activating it runs the code
    // that uses them. Preferences have to be written before this call to count as saved earlier.
    // Pass true for a panel that puts itself away after its first frame.
    SettingsManager& panel(bool turnOff = false) {
        GameObject& root = world->createObject("SettingsPanel");
        root.setActive(false);
        SettingsManager& s = root.addComponent<SettingsManager>();
        s._OnBtnSprite = "on";
        s._OffBtnSprite = "off";
        // The order of the images carries meaning: for the two switches the first stands for on
        // and the second for off, and for quality the position is the level, 0 to 5.
        auto images = [&](int n, std::vector<Ref<Image>>& into) {
            for (int i = 0; i < n; ++i) {
                into.emplace_back(
                    &world->createObject("Choice", &root.transform()).addComponent<Image>());
            }
        };
        images(2, s.sfxImage);
        images(2, s.musicImage);
        images(6, s.QualityImage);
        Slider& slider =
            world->createObject("Sensitivity", &root.transform()).addComponent<Slider>();
        // The range is set before activation loads the saved sensitivity. The values the tests
        // use, 3, 5.25 and 7.5, lie inside 1 to 10, so clamping cannot alter them.
        slider.setMinValue(1.f);
        slider.setMaxValue(10.f);
        s.senstivitySlider = Ref<Slider>(&slider);
        s._mixer = &mixer();
        s._cg = Ref<CanvasGroup>(&root.addComponent<CanvasGroup>());
        s.turnOff = turnOff;
        root.setActive(true);
        return s;
    }
    // Gives one digit per image, 1 where it carries the on sprite, so "001000" means that the
    // third of six is lit and the others are not. One string compare thus also catches a second
    // image left lit.
    static std::string highlighted(const std::vector<Ref<Image>>& images) {
        std::string out;
        for (const Ref<Image>& i : images) out += i->sprite == "on" ? '1' : '0';
        return out;
    }
};

TEST_F(SettingsTest, AFreshInstallAppliesAndStoresTheDefaults) {
    SettingsManager& s = panel();
    EXPECT_EQ(world->system<Device>().qualityLevel(), 2);
    EXPECT_EQ(highlighted(s.QualityImage), "001000");
    EXPECT_EQ(highlighted(s.sfxImage), "10");
    EXPECT_EQ(highlighted(s.musicImage), "10");
    EXPECT_EQ(volume("SfxVolume"), 0.f);
    EXPECT_EQ(volume("MusicVolume"), 0.f);
    EXPECT_EQ(s.senstivitySlider->value(), 3.f);
    // No setting is stored as -1, so a match proves the default was written to the preferences and
    // not just used for the display.
    EXPECT_EQ(prefs().getInt("Quality", -1), 2);
    EXPECT_EQ(prefs().getInt("Sfx", -1), 1);
    EXPECT_EQ(prefs().getInt("Music", -1), 1);
}

TEST_F(SettingsTest, TheSwitchesStoreTheirStateAsTheyFlipIt) {
    SettingsManager& s = panel();
    struct Step {
        // A member pointer lets one table drive both switches through the same checks.
        void (SettingsManager::*flip)();
        const char* key;
        const char* parameter;
        int stored;
        float dB;
        const char* images;
    };
    // The rows depend on their order. They run on one panel, so each switch starts from on, goes
    // to 0 at -80 dB in its first row and returns to 1 at 0 dB in its second.
    const Step steps[] = {
        {&SettingsManager::SwithcSFX, "Sfx", "SfxVolume", 0, -80.f, "01"},
        {&SettingsManager::SwithcSFX, "Sfx", "SfxVolume", 1, 0.f, "10"},
        {&SettingsManager::SwithcMusic, "Music", "MusicVolume", 0, -80.f, "01"},
        {&SettingsManager::SwithcMusic, "Music", "MusicVolume", 1, 0.f, "10"},
    };
    for (const Step& step : steps) {
        (s.*step.flip)();
        EXPECT_EQ(prefs().getInt(step.key, -1), step.stored) << step.key;
        EXPECT_EQ(volume(step.parameter), step.dB) << step.key;
        // The key is wrapped in a string because comparing two char pointers would compare
        // addresses and not text.
        EXPECT_EQ(highlighted(std::string(step.key) == "Sfx" ? s.sfxImage : s.musicImage),
                  step.images);
    }
}

TEST_F(SettingsTest, AStoredTwoReadsAsOnButTheSwitchTurnsItOnAgain) {
    // A 2 tells the two readings apart: loading asks whether the value is 0, while the switch asks
    // whether it is 1.
    prefs().setInt("Sfx", 2);
    GameObject* root = nullptr;
    {
        SettingsManager& s = panel();
        root = &s.gameObject();
        EXPECT_EQ(volume("SfxVolume"), 0.f) << "not 0, so on";
        EXPECT_EQ(prefs().getInt("Sfx", -1), 1) << "and saved again as 1";
    }
    // Loading has just rewritten the 2 as 1, so it is put back before the flip. With 1 stored the
    // switch would turn the sound off instead.
    prefs().setInt("Sfx", 2);
    root->getComponent<SettingsManager>()->SwithcSFX();
    EXPECT_EQ(prefs().getInt("Sfx", -1), 1) << "not 1, so the switch turns it on";
    EXPECT_EQ(volume("SfxVolume"), 0.f);
}

TEST_F(SettingsTest, EnablingThePanelReappliesTheSavedValuesWithoutChangingThem) {
    prefs().setInt("Quality", 4);
    prefs().setInt("Music", 0);
    prefs().setFloat("Senstivity", 7.5f);
    SettingsManager& s = panel();
    s.gameObject().setActive(false);
    // Quality and music volume are changed while the panel is inactive, so the 4 and the -80 dB
    // read later can only have come from enabling it again.
    world->system<Device>().setQualityLevel(0);
    mixer().setFloat("MusicVolume", 0.f);
    s.gameObject().setActive(true);
    EXPECT_EQ(world->system<Device>().qualityLevel(), 4);
    EXPECT_EQ(volume("MusicVolume"), -80.f);
    EXPECT_EQ(s.senstivitySlider->value(), 7.5f);
    EXPECT_EQ(prefs().getInt("Quality", -1), 4);
    EXPECT_EQ(prefs().getInt("Music", -1), 0);
    EXPECT_EQ(prefs().getFloat("Senstivity", -1.f), 7.5f);

    s.SetQuality(1);
    EXPECT_EQ(highlighted(s.QualityImage), "010000");
    EXPECT_EQ(prefs().getInt("Quality", -1), 1);
    // SetSenstivity takes its value from the slider, so the slider has to be moved first.
    s.senstivitySlider->setValue(5.25f);
    s.SetSenstivity();
    EXPECT_EQ(prefs().getFloat("Senstivity", -1.f), 5.25f);
}

TEST_F(SettingsTest, APanelBuiltActiveHidesAfterItsFirstFrame) {
    SettingsManager& s = panel(true);
    // The group starts fully transparent so that the alpha of 1 read after the frame must be the
    // panel's own doing. The panel ends hidden by being inactive, with its group left visible and
    // usable for the next opening.
    s._cg->alpha = 0.f;
    frames(1);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_EQ(s._cg->alpha, 1.f);
    EXPECT_TRUE(s._cg->interactable);
    EXPECT_EQ(prefs().getInt("Quality", -1), 2) << "the saved settings were applied on the way";
}

TEST_F(SettingsTest, TheToggleButtonOpensAndClosesThePanel) {
    GameObject& panelObject = world->createObject("Panel");
    panelObject.setActive(false);
    GameObject& b = world->createObject("Toggle");
    SettingsBtn& t = b.addComponent<SettingsBtn>();
    t._panel = Ref<GameObject>(&panelObject);
    t._btnImage = Ref<Image>(&b.addComponent<Image>());
    t._closeBtnSprite = "close";
    t._settingBtnSprite = "gear";
    // The button's picture shows what the next press will do: close while the panel is open, the
    // gear while it is closed.
    t.OnSettingsBtn();
    EXPECT_TRUE(panelObject.activeSelf());
    EXPECT_EQ(t._btnImage->sprite, "close");
    t.OnSettingsBtn();
    EXPECT_FALSE(panelObject.activeSelf());
    EXPECT_EQ(t._btnImage->sprite, "gear");
}

TEST_F(SettingsTest, TheSliderTicksOnlyForTwoDimensionalTriggersTaggedTik) {
    GameObject& handle = world->createObject("Handle");
    handle.addComponent<SliderTikSound>();
    // Kinematic bodies hold the handle and the notch where they are created, in the same place, so
    // the triggers overlap without either being moved.
    handle.addComponent<Rigidbody>().setIsKinematic(true);
    Collider& mine = handle.addComponent<BoxCollider>(Vec3(1.f));
    mine.setIs2D(true);
    mine.setTrigger(true);
    struct Case {
        const char* tag;
        bool twoD;
        std::size_t ticks;
    };
    std::size_t expected = 0;
    // The second case has the wrong tag and the third the right tag on a collider that is not 2D,
    // so each fails on one condition alone. The play count is a running total, which is why the
    // expected number stays at 1 after the first case.
    for (const Case c : {Case{"Tik", true, 1}, Case{"Untagged", true, 0}, Case{"Tik", false, 0}}) {
        GameObject& notch = world->createObject("Notch");
        notch.setTag(c.tag);
        notch.addComponent<Rigidbody>().setIsKinematic(true);
        Collider& col = notch.addComponent<BoxCollider>(Vec3(1.f));
        col.setIs2D(c.twoD);
        col.setTrigger(true);
        frames(3, 0.02f);
        expected += c.ticks;
        EXPECT_EQ(plays("Tik"), expected) << c.tag << " " << c.twoD;
        // The old notch is removed and a frame is run before the next is made, so that it cannot
        // add a tick to the following case.
        world->destroy(notch);
        frames(1, 0.02f);
    }
}

TEST_F(SettingsTest, TheSimpleSliderKnowsWhileItIsDragged) {
    // Screen and canvas share one size, so pointer positions can be read as canvas units. A slider
    // 300 by 40 centred on 400 by 200 covers x from 50 to 350 and y from 80 to 120, which takes in
    // both the press at x 100 and the move to x 200.
    world->system<Device>().setScreenSize(400, 200);
    RectTransform& canvas = createUiObject("Canvas");
    canvas.gameObject().addComponent<Canvas>().referenceResolution = {400.f, 200.f};
    RectTransform& r = createUiObject("Slider", &canvas.transform());
    r.sizeDelta = {300.f, 40.f};
    r.gameObject().addComponent<Image>();
    Slider& slider = r.gameObject().addComponent<Slider>();
    UISimpleSlider& watch = r.gameObject().addComponent<UISimpleSlider>();
    watch.slider = Ref<Slider>(&slider);
    frames(1);
    UiSystem& ui = world->system<UiSystem>();
    ui.pointerDown({100.f, 100.f});
    frames(1);
    ui.pointerMove({200.f, 100.f});
    frames(1);
    EXPECT_TRUE(watch.IsBeingDragged());
    ui.pointerUp({200.f, 100.f});
    frames(1);
    EXPECT_FALSE(watch.IsBeingDragged());
}

class ProfileTest : public test::MenusTest {
  protected:
    // The name box starts closed, so finding it open later means the profile opened it. Avatars
    // and borders are filled in one loop because they are matched by index. One frame runs after
    // activation, so the start-up work is done before a test looks.
    AvatarsSel& profile() {
        GameObject& root = world->createObject("Profile");
        root.setActive(false);
        AvatarsSel& p = root.addComponent<AvatarsSel>();
        GameObject& box = world->createObject("NameBox", &root.transform());
        box.setActive(false);
        p.ChangenameBox = Ref<GameObject>(&box);
        for (int i = 0; i < 6; ++i) {
            p.Avatars.push_back("avatar-" + std::to_string(i));
            p.avatarBorders.emplace_back(
                &world->createObject("Border", &root.transform()).addComponent<Image>());
        }
        p.NameInput = Ref<InputField>(
            &world->createObject("Input", &root.transform()).addComponent<InputField>());
        p.profileImage1 =
            Ref<Image>(&world->createObject("Picture", &root.transform()).addComponent<Image>());
        p.nameText1 =
            Ref<Text>(&world->createObject("Name", &root.transform()).addComponent<Text>());
        root.setActive(true);
        frames(1);
        return p;
    }
    // Writes G for a border coloured green and w for one that is not, so "wwwGww" is avatar 3
    // framed alone.
    static std::string framed(const AvatarsSel& p) {
        std::string out;
        for (const Ref<Image>& b : p.avatarBorders) out += b->color == Color::green() ? 'G' : 'w';
        return out;
    }
};

TEST_F(ProfileTest, AFreshInstallFramesTheFirstAvatarAndAsksForANameOnce) {
    AvatarsSel& p = profile();
    EXPECT_EQ(framed(p), "Gwwwww");
    EXPECT_EQ(p.nameText1->text, "");
    EXPECT_EQ(p.profileImage1->sprite, "avatar-0");
    EXPECT_TRUE(p.ChangenameBox->activeSelf());
    EXPECT_EQ(prefs().getInt("firstTime", 0), 2);
    // The first profile is fully gone before the second is built, while the preferences stay. The
    // second one therefore finds the stored 2 in firstTime, as a later start of the game would.
    world->destroy(p.gameObject());
    frames(1);
    AvatarsSel& again = profile();
    EXPECT_FALSE(again.ChangenameBox->activeSelf()) << "the next start does not ask again";
}

TEST_F(ProfileTest, AnEmptyNameIsSavedAsGuestAndAChosenAvatarShowsAfterSaving) {
    AvatarsSel& p = profile();
    // Choosing stores the index and moves the frame at once, but the profile picture waits for
    // SaveName.
    p.SelectAvatar(3);
    EXPECT_EQ(framed(p), "wwwGww");
    EXPECT_EQ(prefs().getInt("SelectedAvatar", -1), 3);
    EXPECT_EQ(AvatarsSel::selectedAvatar, 3);
    EXPECT_EQ(p.profileImage1->sprite, "avatar-0") << "the picture changes when saved";
    p.NameInput->setText("");
    p.SaveName();
    EXPECT_EQ(prefs().getString("PlayerName", "-"), "Guest");
    EXPECT_EQ(p.nameText1->text, "Guest");
    EXPECT_EQ(p.profileImage1->sprite, "avatar-3");

    p.NameInput->setText("Marksman");
    p.SaveName();
    EXPECT_EQ(p.nameText1->text, "Marksman");
    // Text typed but never saved is dropped: ChangeName fills the field from the stored name
    // again.
    p.NameInput->setText("scribble");
    p.ChangeName();
    EXPECT_EQ(p.NameInput->text(), "Marksman") << "editing starts from the saved name";
}

}  // namespace
}  // namespace lw
