#pragma once
// Turns the window's events into the game's input. Everything goes through the same calls a test
// or a bot would make, so that what a player does and what a test does reach the game alike:
//
// - pointer presses on the interface go to UiSystem (buttons, sliders, scroll views, fields);
// - a mouse drag or a finger that starts off the interface looks around ("Mouse X"/"Mouse Y" via
//   Input::feedLook); a left click that did not drag fires ("Fire"), the right button holds
//   "Zoom", the wheel feeds "Mouse ScrollWheel" (0.1 per notch) unless the interface takes it;
// - keys go to Input (which binds Space, R and Z to "Fire", "Reload" and "Zoom"; Escape is read
//   as a key for pause), except while an input field has the focus, when editing keys and text go
//   to the field;
// - the window's size goes to the device and the cameras; closing asks the world to quit;
//   minimising, losing focus or going to the background tell the world it is suspended (the
//   saved state flushes) and let go of every held input.

#include <SDL2/SDL_events.h>

#include <map>
#include <optional>

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/input/keys.h"

namespace lw {

class World;
class Window;

class EventPump {
  public:
    static constexpr int kMousePointer = 0;
    static constexpr float kWheelStep = 0.1f;  // "Mouse ScrollWheel" per notch

    EventPump(World& world, Window& window);

    // Handles every pending window event.
    void pump();
    void handle(const SDL_Event& event);
    // Tells the device and the cameras the drawable size; done at construction and on resizes.
    void syncScreenSize();

    // Keys as they are pressed (after Input has them): the program's own keys, such as F3.
    Event<Key> keyPressed;

    // Window points (y down) to interface pixels (y up).
    Vec2 toScreen(float x, float y) const;

  private:
    struct Finger {
        int pointer;
        bool onUi;
        bool looks;
    };
    void mouseDown(const SDL_MouseButtonEvent& e);
    void mouseUp(const SDL_MouseButtonEvent& e);
    void mouseMove(const SDL_MouseMotionEvent& e);
    void wheel(const SDL_MouseWheelEvent& e);
    void key(const SDL_KeyboardEvent& e, bool down);
    void finger(const SDL_TouchFingerEvent& e);
    void suspend();
    void syncTextInput();

    World& m_world;
    Window& m_window;
    bool m_leftDown = false, m_leftOnUi = false, m_rightZoom = false;
    float m_leftTravel = 0.f;
    Vec2 m_mouse{0.f};
    std::map<SDL_FingerID, Finger> m_fingers;
    int m_nextFingerPointer = 1;
    bool m_textInput = false;
};

// The game's key for an SDL key code, if it has one.
std::optional<Key> keyFromSdl(SDL_Keycode code);

}  // namespace lw
