#pragma once
// Window events put on SDL's queue as a player's mouse, fingers and keys would send them, for
// tests that pump them into the game through the program's EventPump. Each call pushes one event
// stamped with the current time; a refused push fails the test. Header-only, so the shared
// support library needs no SDL; the tests that use it link the window library.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace lw::test {

inline void push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&e) != 1) ADD_FAILURE() << "SDL refused an event: " << SDL_GetError();
}

// Everything still queued is dropped, so a test starts from a quiet window.
inline void flushEvents() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Positions are window points from the top left.
inline void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

inline void mouseMove(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    push(e);
}

inline void wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
}

inline void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    push(e);
}

inline void textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    push(e);
}

// Finger positions and motion are fractions of the window (0..1).
inline void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0.f, float dy = 0.f) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    push(e);
}

}  // namespace lw::test
