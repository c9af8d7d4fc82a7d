#pragma once
// Keyboard keys as the game names them, independent of any window library; the window maps its own
// key codes onto these.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lw {

// clang-format off
enum class Key : std::uint8_t {
    None,
    Space, Escape, Return, Tab, Backspace, Delete, Insert,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// "Space", "Escape", "R", "0", "F1", ... ("None" for Key::None).
std::string_view keyName(Key key);
// The key of a name as keyName writes it, ignoring case; nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace lw
