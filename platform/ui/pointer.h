#pragma once
// Pointer notifications. A component takes part by also deriving from one or more of the handler
// interfaces below; the interface system finds the first object, from the one hit up the parent
// chain, that has an active and enabled component with the interface, and calls every such
// component on that object in component order.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lw {

class GameObject;

struct PointerEvent {
    Vec2 position{0.f};       // screen pixels, origin bottom-left, y up
    Vec2 delta{0.f};          // movement since the previous notification of this pointer
    Vec2 pressPosition{0.f};  // where the pointer went down
    Vec2 scrollDelta{0.f};    // wheel notches (scroll only); +y away from the user
    int pointerId = 0;        // mouse button or finger
    bool dragging = false;
    Ref<GameObject> pressedObject;  // the object the pointer went down on (the hit graphic)
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

// Delivered to the object that received the pointer-down, wherever the pointer is released.
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

// Down and up on the same object with no drag in between.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent& event) = 0;
};

// The object that gets a drag is the first up the chain with a DragHandler; begin and end go to
// that object's BeginDragHandler and EndDragHandler components.
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent& event) = 0;
};

class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEvent& event) = 0;
};

class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEvent& event) = 0;
};

}  // namespace lw
