/*
 * Builds the interface pieces the panels are assembled from. Fixed-size pieces go through
 * element(), which creates and places the object; image() and label() add a graphic that ignores
 * taps, and button() stacks a face, a Button and an optional caption on one element. The returned
 * references point at components living on the new objects, so callers can adjust them afterwards.
 */
#include "scenes/panels/ui_kit.h"

#include "platform/ui/outline.h"
#include "scenes/art/menu_art.h"

#include "platform/engine/game_object.h"

namespace lw::scenes {

RectTransform& element(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    RectTransform& r = createUiObject(std::move(name), &parent);
    // With both anchors on one point, sizeDelta is the element's actual size and does not follow
    // the parent's.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = kCentre;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

RectTransform& stretched(Transform& parent, std::string name) {
    RectTransform& r = createUiObject(std::move(name), &parent);
    r.stretchToParent();
    return r;
}

Image& image(Transform& parent, std::string name, Vec2 position, Vec2 size, Color color,
             ImageShape shape, Vec2 anchor) {
    Image& i =
        element(parent, std::move(name), anchor, position, size).gameObject().addComponent<Image>();
    i.color = color;
    i.shape = shape;
    if (shape == ImageShape::RoundedRectangle) i.cornerRadius = 14.f;
    // Off so that pictures laid over a button do not take its taps. A graphic that must block or
    // receive taps has to turn this on or be added without this helper.
    i.raycastTarget = false;
    return i;
}

Text& label(Transform& parent, std::string name, Vec2 position, Vec2 size, std::string text,
            int fontSize, Color color, bool bold, TextAnchor alignment, Vec2 anchor) {
    Text& t =
        element(parent, std::move(name), anchor, position, size).gameObject().addComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.alignment = alignment;
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

Image& buttonFace(GameObject& button, std::string sprite, bool round) {
    Image& face = button.addComponent<Image>();
    // An empty sprite name skips art::round and stays empty, leaving the plain shape.
    face.sprite = round && !sprite.empty() ? art::round(sprite) : std::move(sprite);
    if (round) {
        face.shape = ImageShape::Ellipse;  // for the hit test, and a disc without a sprite
        Outline& rim = button.addComponent<Outline>();
        rim.effectColor = rgb(0xffffff, 0.5f);
        rim.effectDistance = {2.f, -2.f};
    }
    return face;
}

Text& buttonCaption(Transform& button, Vec2 position, Vec2 size, std::string text, int fontSize) {
    Text& t =
        label(button, "Caption", position, size, std::move(text), fontSize, Color::white(), true);
    Outline& shade = t.gameObject().addComponent<Outline>();
    shade.effectColor = rgb(0x000000, 0.45f);
    shade.effectDistance = {0.f, -2.f};
    return t;
}

Button& button(Transform& parent, std::string name, Vec2 position, Vec2 size, std::string face,
               std::string caption, int fontSize, std::function<void()> onClick, Vec2 anchor) {
    RectTransform& r = element(parent, std::move(name), anchor, position, size);
    // Anything no wider than it is tall becomes a disc: 72 x 72 is round, 280 x 84 is a bar.
    const bool round = size.x <= size.y;
    buttonFace(r.gameObject(), std::move(face), round);
    Button& b = r.gameObject().addComponent<Button>();
    // An empty handler is not subscribed, since calling an empty std::function throws; the caller
    // can still subscribe to the returned button.
    if (onClick) b.onClick.subscribe(std::move(onClick));
    if (!caption.empty()) {
        // The face's light top sits a little above the middle: so does the caption.
        const Vec2 margins = round ? Vec2(size.x * 0.22f) : Vec2(24.f, 16.f);
        // A 280 x 84 bar leaves a caption box of 256 x 68; a 100-unit disc loses 22 each way and
        // leaves 78 x 78.
        buttonCaption(r.transform(), {0.f, 3.f}, size - margins, std::move(caption), fontSize);
    }
    return b;
}

Button& closeButton(Transform& parent, Vec2 position, std::function<void()> onClick) {
    constexpr float kSize = 72.f;
    // The empty caption makes button() skip the text, so the font size of 0 is never used.
    Button& b = button(parent, "CloseBtn", position, {kSize, kSize}, art::kButtonOrange, "", 0,
                       std::move(onClick));
    Image& cross = image(b.transform(), "Icon", {0.f, 0.f}, Vec2(kSize * 0.62f), Color::white());
    cross.sprite = art::kClose;
    cross.raycastTarget = false;
    return b;
}

std::function<void()> showOn(GameObject& object, bool shown) {
    // The value of shown is fixed when the handler is made, so opening and closing take two
    // handlers.
    return [ref = Ref<GameObject>(&object), shown] {
        if (GameObject* o = ref.get()) o->setActive(shown);
    };
}

Color rgb(unsigned hex, float alpha) {
    // Each channel is one byte scaled to 0..1: 0xf5c542 gives 245, 197 and 66, or about 0.96, 0.77
    // and 0.26. Bits above the low 24 are dropped, so opacity comes from alpha alone.
    return {static_cast<float>((hex >> 16) & 0xff) / 255.f,
            static_cast<float>((hex >> 8) & 0xff) / 255.f, static_cast<float>(hex & 0xff) / 255.f,
            alpha};
}

}  // namespace lw::scenes
