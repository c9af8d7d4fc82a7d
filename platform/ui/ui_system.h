#pragma once
// The interface service: hit testing and pointer, wheel and keyboard dispatch for every canvas,
// and the list of what to draw, in drawing order, for the renderer.
//
// The window (or a test, or a bot) feeds pointer and keyboard input at any time; it is queued and
// dispatched at the next frame's input phase, so handlers always run inside a frame. Queries such
// as isPointerOverUi answer at once from the current layout.
//
// Drawing order: root canvases by sort order (equal orders in hierarchy order), and within a
// canvas parents before children and earlier siblings before later ones; what is drawn later lies
// on top and is hit first.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/geometry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/outline.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

namespace lw {

// One visible graphic, ready to draw.
struct DrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // set when the graphic is an Image
    const Text* text = nullptr;    // set when the graphic is a Text
    const GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    Affine2 localToScreen{1.f};  // maps localRect units to pixels
    Rect localRect;
    std::array<Vec2, 4> corners{};     // pixels: bottom-left, top-left, top-right, bottom-right
    Rect screenRect;                   // bounds of the corners
    float rotation = 0.f;              // degrees, counter-clockwise, from the transforms above
    Vec2 scale{1.f};                   // pixels per unit along the element's own axes
    Color color;                       // the graphic's colour x its selectable's tint, x alpha
    float alpha = 1.f;                 // the canvas groups' alpha alone (already in color.a)
    bool clipped = false;              // draw only inside clipRect
    Rect clipRect;                     // pixels
    const Outline* outline = nullptr;  // enabled outline effect on the same object
};

class UiSystem : public System {
  public:
    static constexpr SystemPhase kPhase = SystemPhase::Interface;
    // The pointer id used by tap and drag, apart from the mouse and fingers of the window.
    static constexpr int kScriptedPointer = -1;

    explicit UiSystem(World& world);
    void frameBegin() override;
    void sceneUnloaded() override;

    // ---- feeding: dispatched at the next input phase ----
    // Each returns whether the pointer is over the interface now (pointerDown) or went down
    // over it (pointerMove, pointerUp), so that the window leaves those drags to the interface.
    bool pointerDown(Vec2 position, int pointerId = 0);
    bool pointerMove(Vec2 position, int pointerId = 0);
    bool pointerUp(Vec2 position, int pointerId = 0);
    // The pointer went away (window lost focus): ends a drag, no click.
    void pointerCancel(int pointerId = 0);
    // Wheel notches at `position`; returns whether something there takes them.
    bool scroll(Vec2 position, Vec2 delta);
    // Typed text and editing keys for the focused input field.
    void textInput(std::string_view utf8);
    void key(EditKey editKey);
    // Down and up at one place.
    void tap(Vec2 position, int pointerId = kScriptedPointer);
    // Down at `from`, `steps` moves to `to`, up at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 4, int pointerId = kScriptedPointer);

    // ---- queries on the current layout ----
    bool isPointerOverUi(Vec2 position) const { return raycast(position) != nullptr; }
    bool pointerOnUi(int pointerId) const;
    // The topmost hit graphic's object, or null.
    GameObject* raycast(Vec2 position) const;
    // Every object with a hit graphic at `position`, topmost first.
    std::vector<GameObject*> raycastAll(Vec2 position) const;
    InputField* focusedInputField() const { return m_focus.get(); }
    // Pixels a pressed pointer must travel before it drags (and no longer clicks).
    float dragThreshold = 10.f;

    // ---- drawing ----
    // The visitor must not change the object hierarchy.
    void visit(const std::function<void(const DrawItem&)>& visitor) const;
    std::vector<DrawItem> drawList() const;
    // Active root canvases in drawing order.
    std::vector<Canvas*> rootCanvases() const;

    // ---- tests and bots ----
    // The first active, enabled button whose object has this name.
    Button* findButton(std::string_view objectName) const;
    // Clicks it at once (onClick runs inside this call); false, with a log line, when there is
    // no such button or it is not interactable.
    bool clickButton(std::string_view objectName);
    // Taps the middle of the button like a player would (dispatched at the next input phase):
    // of several of that name, the one a tap reaches. False, with a log line, when there is no
    // such button or something covers every one.
    bool tapButton(std::string_view objectName);

    // ---- used by the components ----
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void setFocus(InputField* field);
    void clearFocus(InputField* field);

  private:
    // The interface components of one object, sorted out once and kept while its component list
    // stays the same (checked by handle, so a replaced component is never mistaken for the old).
    struct Parts {
        std::vector<std::uint64_t> signature;
        const RectTransform* rect = nullptr;
        struct Drawn {
            const Graphic* graphic;
            const Image* image;
            const Text* text;
        };
        std::vector<Drawn> graphics;
        std::vector<Selectable*> selectables;
        std::vector<CanvasGroup*> groups;
        std::vector<Outline*> outlines;
        std::vector<RectMask*> masks;
        std::uint64_t lastWalk = 0;
    };
    struct Node {
        GameObject* object;
        const Parts* parts;
        const Canvas* canvas;
        ElementFrame frame;
        float alpha;
        bool interactable;
        bool blocksRaycasts;
        bool clipped;
        Rect clip;
    };
    struct Groups {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct PointerState {
        Vec2 position{0.f}, pressPosition{0.f};
        Ref<GameObject> pressed, downTarget, clickTarget, dragTarget;
        bool eligibleForClick = true;
        bool dragging = false;
    };
    struct Queued {
        enum class Kind { Down, Move, Up, Cancel, Scroll, Text, Key } kind;
        Vec2 position{0.f};
        Vec2 delta{0.f};
        int pointer = 0;
        std::string text;
        EditKey key = EditKey::Submit;
    };

    using NodeVisitor = std::function<void(const Node&)>;
    void walk(const NodeVisitor& visitor) const;
    void walkObject(GameObject& object, const ElementFrame& frame, Groups groups, bool clipped,
                    Rect clip, const Canvas* canvas, const NodeVisitor& visitor,
                    std::size_t& visited) const;
    const Parts& partsOf(const GameObject& object) const;
    Vec2 screenSize() const;
    PointerEvent eventFor(const PointerState& state, int pointerId, Vec2 delta) const;

    void dispatch(const Queued& q);
    void dispatchDown(Vec2 position, int pointerId);
    void dispatchMove(Vec2 position, int pointerId);
    void dispatchUp(Vec2 position, int pointerId);
    void dispatchCancel(int pointerId);
    void dispatchScroll(Vec2 position, Vec2 delta);

    World& m_world;
    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Queued> m_queue;
    std::map<int, PointerState> m_pointers;  // pointers held down over the interface
    std::map<int, bool> m_ownedByUi;         // as the feeding calls saw it
    Ref<InputField> m_focus;
    mutable std::size_t m_lastDrawCount = 0;
    mutable std::unordered_map<std::uint64_t, Parts> m_parts;  // by object handle
    mutable std::uint64_t m_walkCount = 0;
};

inline UiSystem& ui() {
    return World::current().system<UiSystem>();
}

}  // namespace lw
