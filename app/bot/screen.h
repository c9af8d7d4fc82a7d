#pragma once
// What a player sees of the interface: the buttons a finger can press right now. A button counts
// when its face is drawn, it is interactable, and a press at the middle of its face would reach
// it (nothing lies over it, no mask has cut it off).

#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace lw {
class World;
class GameObject;
class Button;
}  // namespace lw

namespace lw::bot {

struct OnScreenButton {
    GameObject* object = nullptr;
    Button* button = nullptr;
    Vec2 centre{0.f};  // screen pixels
};

std::vector<OnScreenButton> reachableButtons(World& world);

// The first reachable button of that name, inside `within` (an object or any of its
// descendants) when given.
std::optional<OnScreenButton> reachable(World& world, std::string_view name,
                                        const GameObject* within = nullptr);

// The first object of that name in the scene, inactive ones too.
GameObject* findObject(World& world, std::string_view name);
// `object` or one of its ancestors is `root`.
bool isWithin(const GameObject* object, const GameObject& root);

}  // namespace lw::bot
