#pragma once
// The pieces every menu scene is made of: the services a scene brings (sound player, currency
// store, ad controller, analytics on the first scene), the interface canvas laid out for a
// landscape phone, buttons with their faces, pressed state and sound, panels, the loading overlay
// and the bar along the top with the balances.
//
// Layout: the canvas keeps 720 units of height on every screen and grows in width with the
// screen's shape, from 1280 units at 16:9 to 1560 at 20:9. Elements hang from the corner or the
// edge they belong to, so a wider screen moves them apart instead of off the edge.

#include <functional>
#include <string>
#include <vector>

#include "menus/loading.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "scenes/art/menu_art.h"
#include "scenes/menus/menu_content.h"
#include "scenes/panels/ui_kit.h"

namespace lw::scenes {

inline constexpr Vec2 kTopLeft{0.f, 1.f};
inline constexpr Vec2 kTop{0.5f, 1.f};
inline constexpr Vec2 kTopRight{1.f, 1.f};
inline constexpr Vec2 kLeft{0.f, 0.5f};
inline constexpr Vec2 kRight{1.f, 0.5f};
inline constexpr Vec2 kBottomLeft{0.f, 0.f};
inline constexpr Vec2 kBottom{0.5f, 0.f};
inline constexpr Vec2 kBottomRight{1.f, 0.f};

// The canvas units of the narrowest screen the layout is made for.
inline constexpr Vec2 kDesignSize{1280.f, 720.f};

// The sound player, the currency store, the ad controller (with or without a banner) and, on the
// first scene of a run, the analytics service. Registers the interface art.
void addSceneServices(World& world, const MenuContent& content, bool hasBanner);

// A root canvas over the whole screen: 1280x720 units of layout, more of them sideways on a
// screen wider than 16:9 and up and down on a narrower one.
Transform& menuCanvas(World& world, std::string name, int sortOrder = 0);

struct ButtonLook {
    std::string face = art::kButtonGreen;  // sprite
    std::string caption;
    int fontSize = 34;
    std::string icon;        // sprite drawn left of the caption (or alone, centred)
    std::string clickSound;  // empty when the button's operation plays its own
};

// A button with its face, caption and icon, sinking while pressed.
Button& menuButton(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                   const ButtonLook& look, std::function<void()> onClick);
// A round icon button (close, settings, back, home).
Button& roundButton(Transform& parent, std::string name, Vec2 anchor, Vec2 position, float size,
                    std::string icon, std::string face, std::string clickSound,
                    std::function<void()> onClick);

// A picture from the sprite catalog.
Image& picture(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
               std::string sprite, Color tint = Color::white());

// A card with a rim: the look of the menus' boxes.
Image& card(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
            Color fill = rgb(0x16223a, 0.94f), Color rim = rgb(0x6b8bb8, 0.85f));

// A modal panel over the whole screen: a dimmed backdrop that takes every tap, a card in the
// middle with a title and a close button that hides the panel. Returns the card; the panel's
// root is the card's parent.
struct ModalPanel {
    GameObject* root = nullptr;
    Transform* card = nullptr;
    Button* close = nullptr;
};
ModalPanel modalPanel(Transform& canvas, std::string name, Vec2 size, std::string title,
                      bool startOpen);

// A bar: a dark track and a filled image over it (Filled, horizontal from the left).
Image& statBar(Transform& parent, std::string name, Vec2 position, Vec2 size, Color fill,
               Vec2 anchor = kCentre);

// The loading overlay on its own canvas above everything: the logo, a tip, the bar and the
// percentage. Hidden until a load starts.
Loading& loadingOverlay(World& world, const MenuContent& content);

// The balances at the top right, their right edge `rightEdge` units left of the corner: coins
// and gems with their icons, following the store's events.
void balances(Transform& canvas, float rightEdge);

}  // namespace lw::scenes
