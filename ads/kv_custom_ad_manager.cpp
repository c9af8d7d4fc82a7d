/*
 * Shows promoted apps in two forms: a banner that steps through the list and an icon that stays on
 * one entry. The banner's routine alternates ChangeAd, which fills the visible parts and advances
 * the index, with LoadNextAd, which prepares the following picture and triggers the transition.
 * Both components remember the link of the app on show, and OpenAd uses that link.
 */
#include "ads/kv_custom_ad_manager.h"

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lw {

namespace {

// One line per component, not one per rotation step.
bool hasAds(const std::shared_ptr<const Kv_CustomAdData>& data, const Component& who,
            bool& reported) {
    if (data && !data->_ads.empty()) return true;
    if (!reported) log::warn("promotion '", who.name(), "': no promoted apps to show");
    reported = true;
    return false;
}

// Any index outside the list becomes 0: with three ads, 3 and -1 both give 0. Entry 0 must exist,
// so callers test hasAds first.
int inRange(int i, const Kv_CustomAdData& data) {
    return i < 0 || i >= static_cast<int>(data._ads.size()) ? 0 : i;
}

void open(const std::string& prefix, const std::string& link) {
    device().openUrl(prefix + link);  // refused with a log line unless a plain web address
}

}  // namespace

// ---- the rotating banner ----

void Kv_CustomAdManager::onEnable() {
    startRoutine(rotate());
}

void Kv_CustomAdManager::onDisable() {
    // Without this, enabling the banner again would start a second rotation beside the first.
    stopAllRoutines();
}

// Endless until onDisable stops it. With the default times one round takes 2 + 1 = 3 seconds.
Routine Kv_CustomAdManager::rotate() {
    for (;;) {
        ChangeAd();
        co_await WaitForSecondsRealtime(_waitTime);
        LoadNextAd();
        co_await WaitForSecondsRealtime(_transitionTime);
    }
}

void Kv_CustomAdManager::ChangeAd() {
    if (!hasAds(_AdsData, *this, m_reportedEmpty)) return;
    _i = inRange(_i, *_AdsData);
    const AdData& ad = _AdsData->_ads[static_cast<std::size_t>(_i)];
    if (Image* img = AdImg.get()) showPicture(*img, ad._bannerSprite);
    if (Text* text = NameText.get()) text->text = ad._name;
    // Stays unchanged through LoadNextAd, so a tap during the transition still opens the current
    // app.
    _link = ad._link;
    if (_useCustomColor) {
        if (Outline* o = _outline.get()) o->effectColor = ad._color;
        if (Image* bg = NameBG.get()) bg->color = ad._color;
        if (Image* icon = AdIcon.get()) icon->color = ad._color;
    }
    // May now equal the list size; inRange wraps it at the next use.
    ++_i;
}

void Kv_CustomAdManager::LoadNextAd() {
    if (!hasAds(_AdsData, *this, m_reportedEmpty)) return;
    // Reads _i without advancing it, so the next ChangeAd shows this same entry.
    const AdData& next = _AdsData->_ads[static_cast<std::size_t>(inRange(_i, *_AdsData))];
    if (Image* img = NextImg.get()) showPicture(*img, next._bannerSprite);
    if (Animator* anim = _nextAnim.get()) anim->setTrigger("animate");
}

void Kv_CustomAdManager::OpenAd() {
    open(_storePagePrefix, _link);
}

// ---- the icon ----

void Kv_CustomIconAdManager::start() {
    LoadAd();
}

void Kv_CustomIconAdManager::LoadAd() {
    if (!hasAds(_AdsData, *this, m_reportedEmpty)) return;
    // The index is corrected but not advanced, so repeated calls show the same entry.
    _i = inRange(_i, *_AdsData);
    const AdData& ad = _AdsData->_ads[static_cast<std::size_t>(_i)];
    if (Image* img = AdImg.get()) showPicture(*img, ad._bannerSprite);
    _link = ad._link;
    if (_useCustomColor) {
        if (Image* icon = AdIcon.get()) icon->color = ad._color;
    }
}

void Kv_CustomIconAdManager::OpenAd() {
    open(_storePagePrefix, _link);
}

}  // namespace lw
