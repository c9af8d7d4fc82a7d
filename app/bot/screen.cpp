/*
 * Walks the interface's draw items and, for each, climbs to the nearest button above it; the
 * button is kept when that item is its tinted face and a raycast at the face's middle lands inside
 * it. Lookup by name filters this list, while the plain object search walks the scene tree and
 * does not depend on what is drawn.
 */
#include "app/bot/screen.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/ui/ui_system.h"

namespace lw::bot {

namespace {

// Depth first, an object before its children, so the first match in tree order wins.
GameObject* findIn(Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t.gameObject();
    for (Transform* c : t.children()) {
        if (GameObject* o = findIn(*c, name)) return o;
    }
    return nullptr;
}

}  // namespace

// A null object, such as a raycast that hit nothing, is within no root.
bool isWithin(const GameObject* object, const GameObject& root) {
    for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

GameObject* findObject(World& world, std::string_view name) {
    for (GameObject* root : world.roots()) {
        if (GameObject* o = findIn(root->transform(), name)) return o;
    }
    return nullptr;
}

std::vector<OnScreenButton> reachableButtons(World& world) {
    UiSystem& ui = world.system<UiSystem>();
    std::vector<OnScreenButton> found;
    ui.visit([&](const DrawItem& d) {
        // The face may be drawn by a child of the button's object.
        for (const Transform* up = &d.object->transform(); up; up = up->parent()) {
            Button* b = up->gameObject().getComponent<Button>();
            if (!b) continue;
            // Only the nearest button counts: a label or icon that is not its tinted face ends the
            // climb here.
            if (b->tintedGraphic() != d.graphic || !b->isInteractable()) break;
            const Vec2 centre = d.screenRect.center();
            // The hit may be a child of the button, hence the test against its whole subtree.
            if (!isWithin(ui.raycast(centre), up->gameObject())) break;
            GameObject* object = &up->gameObject();
            const bool known =
                std::any_of(found.begin(), found.end(),
                            [object](const OnScreenButton& o) { return o.object == object; });
            if (!known) found.push_back({object, b, centre});
            break;
        }
    });
    return found;
}

std::optional<OnScreenButton> reachable(World& world, std::string_view name,
                                        const GameObject* within) {
    for (const OnScreenButton& b : reachableButtons(world)) {
        if (b.object->name() != name) continue;
        if (within && !isWithin(b.object, *within)) continue;
        return b;
    }
    return std::nullopt;
}

}  // namespace lw::bot
