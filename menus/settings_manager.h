#pragma once
// The settings panel: sound effects and music on or off through the mixer's exposed volumes, the
// graphics quality level and the aim sensitivity, each applied at once and saved. The panel
// applies the saved settings every time it is enabled; built active and hidden after its first
// frame, it applies them as soon as its scene loads. A toggle button opens and closes it.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/slider.h"

namespace lw {

class AudioMixer;

class SettingsManager : public Component {
  public:
    std::string _OnBtnSprite;
    std::string _OffBtnSprite;
    std::vector<Ref<Image>> sfxImage;      // 0 "on", 1 "off"
    std::vector<Ref<Image>> musicImage;    // 0 "on", 1 "off"
    std::vector<Ref<Image>> QualityImage;  // one per quality level
    Ref<Slider> senstivitySlider;
    AudioMixer* _mixer = nullptr;  // the world's mixer, which outlives every panel
    std::string _ac;               // a clip name the scene sets; unused here
    Ref<CanvasGroup> _cg;
    bool turnOff = false;

    // Mixer volumes of the two switches.
    static constexpr float kOnDb = 0.f;
    static constexpr float kOffDb = -80.f;

    void SetQuality(int q);
    void SwithcSFX();
    void SwithcMusic();
    void SetSenstivity();

    void Init();
    void SetSFX(bool sfx);
    void SetMusic(bool music);
    void SetHighlight(const std::vector<Ref<Image>>& _btns, int i);

  protected:
    void onEnable() override { Init(); }
    void start() override;

  private:
    Routine hideAtEndOfFrame();
    void setVolume(std::string_view parameter, float dB);
};

class SettingsBtn : public Component {
  public:
    Ref<GameObject> _panel;
    std::string _closeBtnSprite;
    std::string _settingBtnSprite;
    Ref<Image> _btnImage;
    bool isPanelActive = false;

    void OnSettingsBtn();
};

// Plays "Tik" when a 2D trigger tagged "Tik" enters it (the slider's notches as its handle
// passes them).
class SliderTikSound : public Component {
  public:
    void onTriggerEnter(Collider& other) override;
};

// Knows whether its slider is being dragged.
class UISimpleSlider : public Component, public BeginDragHandler, public EndDragHandler {
  public:
    Ref<Slider> slider;
    bool isBeingDragged = false;

    bool IsBeingDragged() const { return isBeingDragged; }
    void onBeginDrag(const PointerEvent&) override { isBeingDragged = true; }
    void onEndDrag(const PointerEvent&) override { isBeingDragged = false; }
};

}  // namespace lw
