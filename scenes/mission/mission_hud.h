#pragma once
// The mission's HUD, laid out for a landscape screen: a 1280 x 720 reference that follows the
// screen's height from 16:9 on and its width below that, every element anchored to the corner or
// edge it belongs to, so that the layout holds from 4:3 to 20:9 without overlaps and clear of the
// scope's lens. The indicator canvas's layout keeps the targets' markers off its panels and
// buttons. It carries the UIManager with every element, the briefing panel and its typewriter, the
// pause, level-complete (with its reveal) and level-failed panels, the loading overlay, the scope
// overlay, the gate's health bar and the indicator canvas.

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace lw {

class Button;
class CompletedPanelCo;
class Image;
class Loading;
class RectTransform;
class Slider;
class Text;
class TypeWriterEffect;
class UIManager;

struct MissionHud {
    UIManager* hud = nullptr;
    TypeWriterEffect* typewriter = nullptr;
    CompletedPanelCo* reveal = nullptr;
    Loading* loading = nullptr;
    Text* ammo = nullptr;
    Slider* zoomBar = nullptr;
    Text* zoomLabel = nullptr;
    Text* briefingTitle = nullptr;  // the briefing panel's heading
    GameObject* scopeOverlay = nullptr;
    Slider* gateBar = nullptr;  // shown in zombie missions
    RectTransform* indicatorCanvas = nullptr;
    // The buttons by their object names, for scripts and tests ("StartBtn", "PauseBtn", ...).
    std::vector<Button*> buttons;
    // The in-play elements that must never overlap each other, for the layout check.
    std::vector<RectTransform*> playLayout;
};

struct HudOptions {
    std::vector<std::string> tips;  // the loading overlay's
    bool gateBar = false;
    int rewardOffers = 2;  // the reveal's offer buttons: double and triple prize
};

MissionHud buildMissionHud(World& world, const HudOptions& options);

// The button named `name` among the active ones of the world's interface; null when none is.
Button* findButton(World& world, std::string_view name);

}  // namespace lw
