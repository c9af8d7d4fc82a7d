/*
 * Turns each gesture into a Touch record and sends it down a single path. The public methods fill
 * in just the fields their kind uses, feed stamps and keeps the record, and apply hands it to
 * Input or to UiSystem.
 */
#include "app/bot/finger.h"

#include <utility>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace lw::bot {

const char* touchKindName(Touch::Kind kind) {
    switch (kind) {
        case Touch::Kind::Look:
            return "look";
        case Touch::Kind::Press:
            return "press";
        case Touch::Kind::Release:
            return "release";
        case Touch::Kind::Tap:
            return "tap";
        case Touch::Kind::ScreenTap:
            return "screen-tap";
        case Touch::Kind::ScreenDrag:
            return "screen-drag";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new kind is left out.
    return "?";
}

// The list is borrowed, so it must outlive this object; null means no touch is kept.
Finger::Finger(World& world, std::vector<Touch>* kept) : m_world(world), m_kept(kept) {}

void Finger::look(Vec2 pixels) {
    // No movement leaves no record, so a still view adds nothing to the kept list.
    if (pixels == Vec2(0.f)) return;
    Touch t;
    t.kind = Touch::Kind::Look;
    t.a = pixels;
    feed(std::move(t));
}

void Finger::press(std::string_view button) {
    Touch t;
    t.kind = Touch::Kind::Press;
    // Copied, since a kept touch may outlive the caller's text.
    t.button = std::string(button);
    feed(std::move(t));
}

void Finger::release(std::string_view button) {
    Touch t;
    t.kind = Touch::Kind::Release;
    t.button = std::string(button);
    feed(std::move(t));
}

void Finger::tap(std::string_view button) {
    Touch t;
    t.kind = Touch::Kind::Tap;
    t.button = std::string(button);
    feed(std::move(t));
}

void Finger::tapScreen(Vec2 at) {
    Touch t;
    t.kind = Touch::Kind::ScreenTap;
    t.a = at;
    feed(std::move(t));
}

void Finger::dragScreen(Vec2 from, Vec2 to, int steps) {
    Touch t;
    t.kind = Touch::Kind::ScreenDrag;
    t.a = from;
    t.b = to;
    t.steps = steps;
    feed(std::move(t));
}

void Finger::feed(Touch touch) {
    // Fed when frameCount() is 41, a touch is stamped 42.
    touch.frame = m_world.frameCount() + 1;
    apply(m_world, touch);
    // Moved from last, because apply still reads it.
    if (m_kept) m_kept->push_back(std::move(touch));
}

// Ignores touch.frame and records nothing, so the caller must pick the right moment.
void Finger::apply(World& world, const Touch& touch) {
    Input& input = world.system<Input>();
    switch (touch.kind) {
        case Touch::Kind::Look:
            input.feedLook(touch.a);
            break;
        case Touch::Kind::Press:
            input.pressButton(touch.button);
            break;
        case Touch::Kind::Release:
            input.releaseButton(touch.button);
            break;
        case Touch::Kind::Tap:
            input.tapButton(touch.button);
            break;
        case Touch::Kind::ScreenTap:
            world.system<UiSystem>().tap(touch.a);
            break;
        case Touch::Kind::ScreenDrag:
            world.system<UiSystem>().drag(touch.a, touch.b, touch.steps);
            break;
    }
}

}  // namespace lw::bot
