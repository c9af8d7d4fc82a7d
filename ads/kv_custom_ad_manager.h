#pragma once
// Cross-promotion without an ad network: a banner that rotates through the promoted apps with a
// transition, and an icon that shows one fixed entry. Tapping either opens the app's store page
// through the device's safe address opener.

#include <memory>
#include <string>

#include "ads/ad_data.h"
#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/outline.h"

namespace lw {

// The store page prefix of a build without settings; scenes set the one of the build's settings.
inline constexpr std::string_view kDefaultStorePagePrefix = "https://store.example.invalid/app/";

class Kv_CustomAdManager : public Component {
  public:
    float _waitTime = 2.f;        // seconds of real time each ad is shown
    float _transitionTime = 1.f;  // seconds of real time of the transition to the next
    std::shared_ptr<const Kv_CustomAdData> _AdsData;
    bool _useCustomColor = true;
    Ref<Image> AdImg;
    Ref<Image> NextImg;
    Ref<Image> AdIcon;
    Ref<Image> NameBG;
    Ref<Text> NameText;
    Ref<Outline> _outline;
    Ref<Animator> _nextAnim;  // optional: plays the transition on "animate"
    std::string _storePagePrefix = std::string(kDefaultStorePagePrefix);
    std::string _link;
    int _i = 0;

    // The banner's button.
    void OpenAd();
    void ChangeAd();
    void LoadNextAd();

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    Routine rotate();
    bool m_reportedEmpty = false;
};

class Kv_CustomIconAdManager : public Component {
  public:
    std::shared_ptr<const Kv_CustomAdData> _AdsData;
    bool _useCustomColor = true;
    Ref<Image> AdImg;
    Ref<Image> AdIcon;
    std::string _storePagePrefix = std::string(kDefaultStorePagePrefix);
    std::string _link;
    int _i = 0;  // which entry this icon shows

    void OpenAd();
    void LoadAd();

  protected:
    void start() override;

  private:
    bool m_reportedEmpty = false;
};

}  // namespace lw
