/*
 * Checks a laid-out interface by flattening it into the rectangles that are visibly drawn and
 * testing those against the screen, one another and the tap routing. Each probe starts from
 * seen(), which walks the UiSystem's draw items, cuts them by their masks and credits a button's
 * face to the button's object. Whether a finger gets through is then asked of raycast() at the
 * middle of the visible rectangle. Nothing is kept between calls, and without a UiSystem the
 * results are empty.
 */
#include "tests/menu_scenes/layout_probe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/device/device.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace lw::test {
namespace {

// Slack in favour of passing: within() lets an edge stick out by this much, and the overlap tests
// ignore a shared strip no thicker than it. On a 1280 wide screen a right edge at 1280.8 passes
// and one at 1281.5 is reported.
constexpr float kTolerance = 1.f;  // pixels of rounding

std::string pathOf(const GameObject& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string describe(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - kTolerance && inner.min.y >= outer.min.y - kTolerance &&
           inner.max.x <= outer.max.x + kTolerance && inner.max.y <= outer.max.y + kTolerance;
}

bool overlaps(const Rect& a, const Rect& b) {
    const Rect i = a.intersect(b);
    return i.width() > kTolerance && i.height() > kTolerance;
}

struct Seen;
bool overlaps(const Seen& a, const Seen& b);

// Compares identity, not names, and starts at the object itself, so an object is under itself. A
// null object, as from a raycast that hit nothing, is under nothing.
bool isUnder(const GameObject* o, const GameObject& ancestor) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}

// The search starts at the object itself and stops at the nearest button, so with nested buttons
// the inner one is the owner.
const GameObject* buttonAbove(const GameObject* o) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject().getComponent<Button>()) return &t->gameObject();
    }
    return nullptr;
}

// What is drawn where, without what a mask cuts away entirely.
struct Seen {
    const GameObject* object;
    Rect rect;  // on the screen, cut by its mask
    // True only for the face of an interactable button; labels and icons on it, or a disabled
    // button's face, are entries with this false.
    bool isButton;
    bool isText;
    std::array<Vec2, 4> corners;  // the turned rectangle, when no mask cuts it
    bool turned;
};

// A round image reaches no farther than its circle, however it is turned.
Rect roundBounds(const DrawItem& d) {
    const Vec2 c = (d.corners[0] + d.corners[2]) * 0.5f;
    // Corners 1 and 3 both adjoin corner 0, so these lengths are the two sides. The longer one is
    // the diameter: a 100 by 60 image gets radius 50, hence a 100 by 100 box around its centre.
    const float r = std::max(glm::length(d.corners[1] - d.corners[0]),
                             glm::length(d.corners[3] - d.corners[0])) *
                    0.5f;
    return {c - Vec2(r), c + Vec2(r)};
}

// Oriented rectangles overlap unless an edge's normal separates them (by more than rounding).
bool quadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    for (const std::array<Vec2, 4>* q : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 e = (*q)[(i + 1) % 4] - (*q)[i];
            const Vec2 n{-e.y, e.x};
            const float len = glm::length(n);
            // A collapsed edge has no normal and would divide by zero below.
            if (len <= 0.f) continue;
            float aMin = 1e30f, aMax = -1e30f, bMin = 1e30f, bMax = -1e30f;
            for (const Vec2& p : a) {
                // Dividing by the normal's length gives the projection in pixels, so the tolerance
                // means the same for long and short edges.
                aMin = std::min(aMin, glm::dot(p, n) / len);
                aMax = std::max(aMax, glm::dot(p, n) / len);
            }
            for (const Vec2& p : b) {
                bMin = std::min(bMin, glm::dot(p, n) / len);
                bMax = std::max(bMax, glm::dot(p, n) / len);
            }
            // With a spanning 0 to 10 and b 9.5 to 20, 10 is not above 9.5 + 1, so this axis
            // separates them; one such axis is enough.
            if (aMax <= bMin + kTolerance || bMax <= aMin + kTolerance) return false;
        }
    }
    return true;
}

std::vector<Seen> seen(const World& world) {
    std::vector<Seen> out;
    const UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return out;
    ui->visit([&](const DrawItem& d) {
        if (d.color.a <= 0.01f) return;
        Rect r = d.image && d.image->shape == ImageShape::Ellipse ? roundBounds(d) : d.screenRect;
        if (d.clipped) {
            r = r.intersect(d.clipRect);
            if (r.empty()) return;
        }
        // A button's face may be a child of the button's object (its target graphic).
        const GameObject* owner = buttonAbove(d.object);
        const Button* b = owner ? owner->getComponent<Button>() : nullptr;
        // Only the graphic the button tints stands for it; a label on the button stays an entry
        // under its own object.
        const bool face = b && d.image && b->tintedGraphic() == d.graphic;
        // The corners describe the uncut shape, so a clipped item is judged by its cut rectangle
        // even when it is rotated.
        const bool turned = std::abs(d.rotation) > 0.01f && !d.clipped;
        out.push_back({face ? owner : d.object, r, face && b->isInteractable(), d.text != nullptr,
                       d.corners, turned});
    });
    return out;
}

// A button is reachable when a tap at its middle lands on it (or on something of its own).
bool reachable(const UiSystem& ui, const Seen& s) {
    return isUnder(ui.raycast(s.rect.center()), *s.object);
}

bool overlaps(const Seen& a, const Seen& b) {
    // The upright rectangles are a cheap first test, and final when neither item is turned. A
    // slanted ribbon's bounding box can cover a button in its empty corner; there the corner test
    // tells them apart.
    if (!overlaps(a.rect, b.rect)) return false;
    if (!a.turned && !b.turned) return true;
    return quadsOverlap(a.corners, b.corners);
}

}  // namespace

std::vector<std::string> offScreen(const World& world) {
    std::vector<std::string> problems;
    const Vec2 screen = const_cast<World&>(world).system<Device>().screenSize();
    const Rect whole{{0.f, 0.f}, screen};
    for (const Seen& s : seen(world)) {
        if (!within(s.rect, whole))
            problems.push_back(pathOf(*s.object) + " reaches past the screen: " + describe(s.rect));
    }
    return problems;
}

std::vector<std::string> deadButtons(const World& world) {
    std::vector<std::string> problems;
    const UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return problems;
    for (const Seen& s : seen(world)) {
        if (!s.isButton || reachable(*ui, s)) continue;
        const GameObject* hit = ui->raycast(s.rect.center());
        // A hit on nothing, or on something the button lies in, means the tap fell through its
        // face. Any other hit means the button is covered, as by a dialog, which does not make it
        // dead.
        if (!hit || isUnder(s.object, *hit))
            problems.push_back(pathOf(*s.object) + " takes no taps at " + describe(s.rect));
    }
    return problems;
}

std::vector<const GameObject*> reachableButtonObjects(const World& world) {
    std::vector<const GameObject*> out;
    const UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return out;
    std::vector<Seen> all = seen(world);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->isButton && reachable(*ui, *it)) out.push_back(it->object);
    }
    return out;
}

std::vector<std::string> reachableButtons(const World& world) {
    std::vector<std::string> names;
    for (const GameObject* o : reachableButtonObjects(world)) names.push_back(o->name());
    return names;
}

std::vector<std::string> overlapping(const World& world) {
    std::vector<std::string> problems;
    const UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return problems;
    std::vector<Seen> buttons, texts;
    for (const Seen& s : seen(world)) {
        if (s.isButton && reachable(*ui, s)) buttons.push_back(s);
        // Texts take no taps: what a tap at a text's middle reaches must be something it lies
        // on (its card, button or panel), else something is drawn over it.
        if (s.isText) {
            const GameObject* hit = ui->raycast(s.rect.center());
            if (!hit || isUnder(s.object, *hit)) texts.push_back(s);
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            if (isUnder(buttons[i].object, *buttons[j].object) ||
                isUnder(buttons[j].object, *buttons[i].object))
                continue;
            if (overlaps(buttons[i], buttons[j])) {
                problems.push_back(pathOf(*buttons[i].object) + " " + describe(buttons[i].rect) +
                                   " overlaps " + pathOf(*buttons[j].object) + " " +
                                   describe(buttons[j].rect));
            }
        }
    }
    // A text lies over no button but its own, and over no other text of another owner.
    for (const Seen& t : texts) {
        const GameObject* own = buttonAbove(t.object);
        for (const Seen& b : buttons) {
            if (b.object == own || isUnder(b.object, *t.object)) continue;
            if (own && isUnder(b.object, *own)) continue;
            if (overlaps(t, b)) {
                problems.push_back("text " + pathOf(*t.object) + " " + describe(t.rect) +
                                   " overlaps " + pathOf(*b.object) + " " + describe(b.rect));
            }
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const GameObject* a = texts[i].object->transform().parent()
                                      ? &texts[i].object->transform().parent()->gameObject()
                                      : nullptr;
            const GameObject* b = texts[j].object->transform().parent()
                                      ? &texts[j].object->transform().parent()->gameObject()
                                      : nullptr;
            // Only siblings inside a button are exempt, such as a name and a price under one
            // button. Texts sharing a plain panel as parent are still compared, and so are one
            // button's labels that hang under different parents.
            if (a && a == b && buttonAbove(texts[i].object)) continue;  // one button's labels
            if (overlaps(texts[i], texts[j])) {
                problems.push_back("text " + pathOf(*texts[i].object) + " " +
                                   describe(texts[i].rect) + " overlaps text " +
                                   pathOf(*texts[j].object) + " " + describe(texts[j].rect));
            }
        }
    }
    return problems;
}

}  // namespace lw::test
