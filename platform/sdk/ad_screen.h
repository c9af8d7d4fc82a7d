#pragma once
// Where ads appear. Banners get interface elements on a canvas of their own, anchored where the
// ad asked to be: the renderer draws them in the window, and headless runs lay them out unseen. A
// full-screen ad is either answered at once (headless: tests and longwatch-sim) or covers the
// screen with a clearly marked test advertisement that counts down in real time and is closed
// with its button (the window).
//
// Closing an ad early, from an input script or a bot: while the virtual button "Close Ad" is held,
// a full-screen ad on the screen closes at once, before its end, and a rewarded ad so closed pays
// nothing. Headless, an ad is on the screen only at the moment it is shown, so the script holds
// the button across that moment:
//
//     script.pressButton(2.f, "Close Ad").releaseButton(2.5f, "Close Ad");
//
// In the window the overlay's close button (the object "Close Ad") appears once the ad may be
// closed: a rewarded ad when its countdown has run out and the reward is earned, an interstitial
// at the end of its countdown, a skippable video after its skip delay.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/sdk/ad_types.h"

namespace lw {

class World;
class Canvas;
class RectTransform;
class Text;
class Image;
class GameObject;

// One full-screen ad to play out. The callbacks are made on the main thread, in order: opened,
// any clicks, rewardEarned (a rewarded ad that ran to its end), closed.
struct FullScreenShow {
    std::string format;         // "Interstitial", "Rewarded ad", "Video", ... shown on the ad
    std::string id;             // the ad unit or placement
    float seconds = 5.f;        // how long it runs
    float closableAfter = 5.f;  // from when its close button shows
    bool rewarded = false;
    std::function<void()> opened, clicked, rewardEarned;
    std::function<void(bool toTheEnd)> closed;
};

class AdOverlay;

class AdScreen {
  public:
    static constexpr std::string_view kCloseAdButton = "Close Ad";
    static constexpr std::string_view kOverlayName = "Test advertisement";
    static constexpr std::string_view kBannerCanvasName = "Ad banners";
    // Ad units: a layout 720 units high, as wide as the screen's aspect makes it.
    static constexpr float kUnitsHigh = 720.f;
    // Above every game canvas.
    static constexpr int kBannerSortOrder = 30000;
    static constexpr int kOverlaySortOrder = 30001;

    enum class Mode { Immediate, Interactive };

    explicit AdScreen(World& world);
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }

    // ---- full-screen ads ----
    void present(FullScreenShow show);
    // A full-screen ad covers the screen now (the window only; headless answers at once).
    bool showing() const;
    AdOverlay* overlay() const;

    // ---- banners ----
    // The screen's size in ad units.
    Vec2 screenUnits() const;
    // A banner element of `size` (width already resolved) at `position`; hidden until shown.
    int addBanner(const std::string& unitId, AdSize size, AdPosition position);
    void setBannerVisible(int key, bool visible);
    void removeBanner(int key);
    RectTransform* bannerElement(int key) const;
    int bannerCount() const { return static_cast<int>(m_banners.size()); }

  private:
    friend class AdOverlay;
    Canvas& canvasObject(std::string name, int sortOrder);
    bool closeHeld() const;

    World& m_world;
    Mode m_mode = Mode::Immediate;
    Ref<Canvas> m_bannerCanvas;
    Ref<AdOverlay> m_overlay;
    std::map<int, Ref<GameObject>> m_banners;
    int m_nextBanner = 0;
};

// The full-screen test advertisement of the window: a backdrop over everything, a marked band,
// what is advertised, a countdown dial, the close button.
class AdOverlay : public Component {
  public:
    AdOverlay(AdScreen& screen, FullScreenShow show);

    const FullScreenShow& show() const { return m_show; }
    float elapsed() const { return m_elapsed; }
    // Whole seconds left, as the countdown shows them.
    int secondsLeft() const;
    bool closable() const;
    bool rewardEarned() const { return m_earned; }
    bool closed() const { return m_closed; }
    // Ends the ad as the close button does (also before it may be closed: a closing script).
    void close();

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void build();
    void refresh();

    AdScreen& m_screen;
    FullScreenShow m_show;
    float m_elapsed = 0.f;
    bool m_earned = false;
    bool m_closed = false;
    Ref<Image> m_dial;
    Ref<Text> m_count, m_caption;
    Ref<GameObject> m_closeButton;
};

}  // namespace lw
