/*
 * Drains the SDL event queue and routes it to the interface and to Input. The interface is asked
 * first: a press it takes stays with it until release, while other presses steer the view, fire or
 * zoom, so the flags set on press decide what later moves and releases do. Positions are turned
 * into drawable pixels with y up before they are passed on. suspend drops the pointer gestures in
 * progress, after which their late releases are ignored. Text input is matched to the focused
 * field once per pump, after the events.
 */
#include "platform/window/event_pump.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/cameras/camera.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

namespace lw {

// Letters, digits and function keys map by offset, so those Key values must run in the same
// unbroken order as SDL's: SDLK_3 becomes Alpha0 + 3. Keys without a match give nullopt, and key
// then passes nothing to Input.
std::optional<Key> keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button pauses too
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

namespace {

// Used only while a field has focus. Printable characters are absent because they arrive as
// SDL_TEXTINPUT.
std::optional<EditKey> editKeyFromSdl(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE:
            return EditKey::Backspace;
        case SDLK_DELETE:
            return EditKey::Delete;
        case SDLK_LEFT:
            return EditKey::Left;
        case SDLK_RIGHT:
            return EditKey::Right;
        case SDLK_HOME:
            return EditKey::Home;
        case SDLK_END:
            return EditKey::End;
        case SDLK_RETURN:
            return EditKey::Submit;
        case SDLK_KP_ENTER:
            return EditKey::Submit;
        case SDLK_ESCAPE:
            return EditKey::Cancel;
        default:
            return std::nullopt;
    }
}

}  // namespace

EventPump::EventPump(World& world, Window& window) : m_world(world), m_window(window) {
    // Sets the size at once rather than waiting for a first resize event.
    syncScreenSize();
}

void EventPump::syncScreenSize() {
    const glm::ivec2 px = m_window.drawableSize();
    if (px.x <= 0 || px.y <= 0) return;  // minimised
    Device& device = m_world.system<Device>();
    // Told only of real changes, since several window events can report the same size.
    if (device.screenWidth() != px.x || device.screenHeight() != px.y)
        device.setScreenSize(px.x, px.y);
    Camera::setDefaultScreenSize({px.x, px.y});
}

// Window coordinates may be coarser than pixels and run downwards. At a scale of 2 and a drawable
// height of 1600, y = 100 becomes 1600 - 200 = 1400.
Vec2 EventPump::toScreen(float x, float y) const {
    const Vec2 scale = m_window.pixelScale();
    const float h = static_cast<float>(m_window.drawableSize().y);
    return {x * scale.x, h - y * scale.y};
}

void EventPump::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // After the queue is empty, so a focus that moves within one batch causes at most one switch.
    syncTextInput();
}

void EventPump::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            m_world.requestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            suspend();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    syncScreenSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    suspend();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events; finger handles those, and without this
            // check a tap would count twice.
            if (e.button.which != SDL_TOUCH_MOUSEID) mouseDown(e.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) mouseUp(e.button);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) mouseMove(e.motion);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) wheel(e.wheel);
            break;
        case SDL_KEYDOWN:
            key(e.key, true);
            break;
        case SDL_KEYUP:
            key(e.key, false);
            break;
        case SDL_TEXTINPUT:
            if (m_world.system<UiSystem>().focusedInputField())
                m_world.system<UiSystem>().textInput(e.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger);
            break;
        default:
            break;
    }
}

void EventPump::mouseDown(const SDL_MouseButtonEvent& e) {
    const Vec2 p = toScreen(static_cast<float>(e.x), static_cast<float>(e.y));
    m_mouse = p;
    UiSystem& ui = m_world.system<UiSystem>();
    if (e.button == SDL_BUTTON_LEFT) {
        m_leftDown = true;
        m_leftTravel = 0.f;
        // Whoever takes the press keeps the whole drag, even when the pointer later leaves or
        // enters a widget.
        m_leftOnUi = ui.pointerDown(p, kMousePointer);
    } else if (e.button == SDL_BUTTON_RIGHT) {
        if (!ui.isPointerOverUi(p)) {
            m_world.system<Input>().pressButton(Input::kZoom);
            // Remembered so that mouseUp releases only a zoom that began here, wherever the
            // pointer is by then.
            m_rightZoom = true;
        }
    }
}

void EventPump::mouseUp(const SDL_MouseButtonEvent& e) {
    const Vec2 p = toScreen(static_cast<float>(e.x), static_cast<float>(e.y));
    m_mouse = p;
    // After suspend m_leftDown is false, so the release of an interrupted press neither clicks nor
    // fires.
    if (e.button == SDL_BUTTON_LEFT && m_leftDown) {
        m_leftDown = false;
        if (m_leftOnUi) {
            m_world.system<UiSystem>().pointerUp(p, kMousePointer);
        } else if (m_leftTravel < m_world.system<UiSystem>().dragThreshold) {
            // A click on the world, not the end of a look-around drag.
            m_world.system<Input>().tapButton(Input::kFire);
        }
    } else if (e.button == SDL_BUTTON_RIGHT && m_rightZoom) {
        m_rightZoom = false;
        m_world.system<Input>().releaseButton(Input::kZoom);
    }
}

void EventPump::mouseMove(const SDL_MouseMotionEvent& e) {
    const Vec2 p = toScreen(static_cast<float>(e.x), static_cast<float>(e.y));
    m_mouse = p;
    if (!m_leftDown) return;
    if (m_leftOnUi) {
        m_world.system<UiSystem>().pointerMove(p, kMousePointer);
        return;
    }
    const Vec2 scale = m_window.pixelScale();
    // SDL's y grows downwards, so its sign is flipped to match toScreen.
    const Vec2 delta{static_cast<float>(e.xrel) * scale.x, -static_cast<float>(e.yrel) * scale.y};
    // Sums the path, not the distance from the start: 5 pixels out and 5 back count as 10, so a
    // drag that returns to its start still counts as movement.
    m_leftTravel += glm::length(delta);
    m_world.system<Input>().feedLook(delta);
}

void EventPump::wheel(const SDL_MouseWheelEvent& e) {
    float notches = e.preciseY;
    // Undoes the system's reversed scrolling, so a notch means the same either way.
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    if (notches == 0.f) return;
    // Wheel events are placed by the last known mouse position; what the interface doesn't use
    // becomes an axis.
    if (m_world.system<UiSystem>().scroll(m_mouse, {0.f, notches})) return;
    m_world.system<Input>().feedAxis("Mouse ScrollWheel", notches * kWheelStep);
}

void EventPump::key(const SDL_KeyboardEvent& e, bool down) {
    const std::optional<Key> k = keyFromSdl(e.keysym.sym);
    Input& input = m_world.system<Input>();
    if (!down) {
        // Releases pass even while a field has focus, or a key held when the focus came would stay
        // down.
        if (k) input.releaseKey(*k);
        return;
    }
    UiSystem& ui = m_world.system<UiSystem>();
    if (ui.focusedInputField()) {
        // Typing a name must not reload or fire; editing keys repeat while held.
        if (std::optional<EditKey> edit = editKeyFromSdl(e.keysym.sym)) ui.key(*edit);
        return;
    }
    // Input sees one press per hold; repeats matter only to the editing above.
    if (e.repeat || !k) return;
    input.pressKey(*k);
    keyPressed.invoke(*k);
}

void EventPump::finger(const SDL_TouchFingerEvent& e) {
    const glm::ivec2 px = m_window.drawableSize();
    // SDL gives finger positions as 0..1 from the top, so y is flipped before scaling to pixels.
    const Vec2 p{e.x * static_cast<float>(px.x), (1.f - e.y) * static_cast<float>(px.y)};
    UiSystem& ui = m_world.system<UiSystem>();
    if (e.type == SDL_FINGERDOWN) {
        bool someoneLooks = false;
        for (const auto& [id, f] : m_fingers) someoneLooks |= f.looks;
        Finger f{m_nextFingerPointer++, false, false};
        f.onUi = ui.pointerDown(p, f.pointer);
        // One finger at a time looks around. The role is fixed on touch, so when that finger
        // lifts, another already down doesn't take over.
        f.looks = !f.onUi && !someoneLooks;
        m_fingers[e.fingerId] = f;
        return;
    }
    auto it = m_fingers.find(e.fingerId);
    // Fingers forgotten by suspend end here.
    if (it == m_fingers.end()) return;
    Finger& f = it->second;
    if (e.type == SDL_FINGERMOTION) {
        if (f.onUi) {
            ui.pointerMove(p, f.pointer);
        } else if (f.looks) {
            m_world.system<Input>().feedLook(
                {e.dx * static_cast<float>(px.x), -e.dy * static_cast<float>(px.y)});
        }
        return;
    }
    if (f.onUi) ui.pointerUp(p, f.pointer);
    m_fingers.erase(it);
}

void EventPump::suspend() {
    m_world.notifySuspended();
    m_world.system<Input>().releaseAll();
    UiSystem& ui = m_world.system<UiSystem>();
    // Must come before the state is cleared, as the flags and finger list say which pointers the
    // interface still holds.
    if (m_leftDown && m_leftOnUi) ui.pointerCancel(kMousePointer);
    for (const auto& [id, f] : m_fingers) {
        if (f.onUi) ui.pointerCancel(f.pointer);
    }
    m_fingers.clear();
    m_leftDown = m_leftOnUi = m_rightZoom = false;
}

void EventPump::syncTextInput() {
    // Phones show their keyboard only while text input is on.
    const bool want = m_world.system<UiSystem>().focusedInputField() != nullptr;
    // Runs after every pump, so SDL is called only when the wish changes.
    if (want == m_textInput) return;
    m_textInput = want;
    if (want) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace lw
