#pragma once
// Probes of a screen as a player sees it, on the interface's current layout: nothing drawn past
// the screen's edge, and no two things a finger can reach (buttons not covered by something
// above them, and the texts beside them) lying over one another. Each problem is one line
// naming the objects by their path.

#include <string>
#include <vector>

namespace lw {
class GameObject;
class World;
}  // namespace lw

namespace lw::test {

std::vector<std::string> offScreen(const World& world);
std::vector<std::string> overlapping(const World& world);
// Buttons drawn and interactable that a tap at their middle misses although nothing lies over
// them: their face takes no taps.
std::vector<std::string> deadButtons(const World& world);
// The names of the buttons a tap can reach now, topmost first.
std::vector<std::string> reachableButtons(const World& world);
std::vector<const GameObject*> reachableButtonObjects(const World& world);

}  // namespace lw::test
