#pragma once
// Small builders for interface elements, in the design units of a 1280 x 720 canvas: a rectangle
// anchored at a point of its parent, an image, a text label and a button with a caption. Every
// button of the game wears one finish: a glossy face from the menus' art (art::kButton*) and a
// bold caption with a shade under it. Clicks reach components through weak handles, so a button
// outliving its target does nothing.

#include <functional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace lw::scenes {

inline constexpr Vec2 kCentre{0.5f, 0.5f};

// Anchored at `anchor` of the parent (pivot at its own centre), `position` away from it.
RectTransform& element(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);
// Covers the whole parent.
RectTransform& stretched(Transform& parent, std::string name);
Image& image(Transform& parent, std::string name, Vec2 position, Vec2 size, Color color,
             ImageShape shape = ImageShape::Rectangle, Vec2 anchor = kCentre);
Text& label(Transform& parent, std::string name, Vec2 position, Vec2 size, std::string text,
            int fontSize, Color color = Color::white(), bool bold = false,
            TextAnchor alignment = TextAnchor::MiddleCenter, Vec2 anchor = kCentre);
// The glossy face on a button's object: a rounded bar, or a disc with a pale rim when `round`.
Image& buttonFace(GameObject& button, std::string sprite, bool round = false);
// A button's caption, `size` the box it may fill (the face less its margins), shaded below.
Text& buttonCaption(Transform& button, Vec2 position, Vec2 size, std::string text, int fontSize);
// A button with a glossy face (a disc when it is square) and, unless `caption` is empty, its
// caption over it.
Button& button(Transform& parent, std::string name, Vec2 position, Vec2 size, std::string face,
               std::string caption, int fontSize, std::function<void()> onClick,
               Vec2 anchor = kCentre);
// The close button every panel wears in its top right corner: an orange face with a cross.
Button& closeButton(Transform& parent, Vec2 position, std::function<void()> onClick);

// Calls `member` on `target` while it lives.
template <class T>
std::function<void()> callOn(T& target, void (T::*member)()) {
    return [ref = Ref<T>(&target), member] {
        if (T* t = ref.get()) (t->*member)();
    };
}

// Shows or hides `object` while it lives.
std::function<void()> showOn(GameObject& object, bool shown);

// "#rrggbb" as a colour, for the few fixed colours of the panels.
Color rgb(unsigned hex, float alpha = 1.f);

}  // namespace lw::scenes
