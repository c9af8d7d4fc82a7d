#include "scenes/templates/indicator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "actors/enemy_pointer.h"
#include "platform/device/device.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"

namespace lw::templates {

namespace {

// The distance sits under the marker; where that would run past the screen's bottom edge (a
// marker pinned there for a target below the view), it moves above the marker instead.
class DistanceBesideMarker : public Component {
  public:
    Ref<RectTransform> marker;
    Ref<RectTransform> distance;
    float gap = 0.f;  // from the marker's middle to the label's, in canvas units

  protected:
    void lateUpdate() override {
        RectTransform* m = marker.get();
        RectTransform* d = distance.get();
        if (!m || !d) return;
        const Rect face = m->screenRect();
        // Canvas units to pixels, from the marker's own size.
        const float scale = m->sizeDelta.y > 0.f ? face.height() / m->sizeDelta.y : 1.f;
        const float reach = (gap + d->sizeDelta.y * 0.5f) * scale;
        const bool below = face.center().y - reach >= 0.f;
        d->anchoredPosition = Vec2(0.f, below ? -gap : gap);
    }
};

void build(GameObject& root, const IndicatorOptions& o) {
    RectTransform& frame = root.addComponent<RectTransform>();
    frame.sizeDelta = Vec2(o.size * 3.f, o.size * 2.f);
    CanvasGroup& group = root.addComponent<CanvasGroup>();
    group.alpha = 0.f;  // fades in once wired

    RectTransform& marker = createUiObject("Marker", &root.transform());
    marker.sizeDelta = Vec2(o.size);
    Image& image = marker.gameObject().addComponent<Image>();
    image.shape = ImageShape::Ellipse;
    image.color = Color{0.9f, 0.15f, 0.1f, 0.85f};

    RectTransform& icon = createUiObject("Icon", &marker.transform());
    icon.sizeDelta = Vec2(o.size * 0.45f);
    Image& dot = icon.gameObject().addComponent<Image>();
    dot.shape = ImageShape::Ellipse;
    dot.color = Color{1.f, 1.f, 1.f, 0.95f};

    RectTransform& arrow = createUiObject("Arrow", &marker.transform());
    arrow.sizeDelta = Vec2(o.size * 0.5f, o.size * 0.2f);
    arrow.anchoredPosition = Vec2(o.size * 0.6f, 0.f);
    arrow.gameObject().addComponent<Image>().color = Color{1.f, 0.85f, 0.2f, 1.f};
    arrow.gameObject().setActive(false);

    RectTransform& distance = createUiObject("Distance", &marker.transform());
    distance.sizeDelta = Vec2(o.size * 3.f, o.size * 0.7f);
    distance.anchoredPosition = Vec2(0.f, -o.size * 0.9f);
    DistanceBesideMarker& side = root.addComponent<DistanceBesideMarker>();
    side.marker = &marker;
    side.distance = &distance;
    side.gap = o.size * 0.9f;
    Text& label = distance.gameObject().addComponent<Text>();
    label.fontSize = static_cast<int>(o.size * 0.5f);
    label.alignment = TextAnchor::MiddleCenter;
    label.wrap = false;
    // A dark shade under the white figure keeps it readable over sand, snow and sky.
    Outline& shade = distance.gameObject().addComponent<Outline>();
    shade.effectColor = Color{0.f, 0.f, 0.f, 0.6f};
    shade.effectDistance = {1.5f, -1.5f};

    WayPoint& wayPoint = root.addComponent<WayPoint>();
    wayPoint.Hide_Range = o.hideRange;
    wayPoint.UIWayPoint = &image;
    wayPoint.DistanceTxt = &label;
    wayPoint.Arrow = &arrow.gameObject();
    wayPoint.HideOnClamp = &icon.gameObject();
    wayPoint.Group = &group;
    wayPoint.offset = o.offset;
    WayPoint* self = &wayPoint;
    wayPoint.onClamp.subscribe(self, [self] { self->Clamping(); });
    wayPoint.setEnabled(false);
}

// A marker as the layout moves it: where it follows its target, and the box of its face and
// its distance about that place, in pixels.
struct Placed {
    WayPoint* marker;
    Vec2 at;
    Rect box{};                             // relative to `at`
    Vec2 pivot{0.f};                        // where the face's pivot is now
    std::optional<Affine2> parentToScreen;  // of the face's parent, when it has one
    float gap = 0.f;                        // kept between it and a panel, in pixels
    bool onRim = false;                     // moved onto the lens's rim
    Rect on() const { return {box.min + at, box.max + at}; }
};

bool meets(const Rect& box, const Vec2& centre, float radius) {
    return glm::distance(glm::clamp(centre, box.min, box.max), centre) < radius;
}

Rect unite(const Rect& a, const Rect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// The distance's box as wide as its figures, not its whole line: a label's rectangle is three
// markers wide, and neighbours a marker apart would push each other away for nothing.
Rect distanceBox(const Text& label, const Rect& r) {
    const RectTransform& t = *label.rectTransform();
    const float scale = t.sizeDelta.y > 0.f ? r.height() / t.sizeDelta.y : 1.f;
    const float wide = (0.62f * static_cast<float>(label.text.size()) + 0.5f) *
                       static_cast<float>(label.fontSize) * scale;
    const float half = 0.5f * std::min(r.width(), wide);
    const float mid = r.center().x;
    return {{mid - half, r.min.y}, {mid + half, r.max.y}};
}

Rect screenRectOf(const ElementFrame& f) {
    return bounds(mapCorners(f.toScreen, f.rect));
}

}  // namespace

void MarkerLayout::keepClear(RectTransform& hint, std::vector<Vec2> places) {
    m_hints.push_back({&hint, std::move(places)});
}

void MarkerLayout::keepOff(RectTransform& panel) {
    m_panels.push_back(&panel);
}

void MarkerLayout::layOut() {
    // Every marker's frame is worked out from this element's, laid out once for all of them.
    const Vec2 screenSize = device().screenSize();
    const ElementFrame here = frameOf(gameObject(), screenSize);
    std::vector<Placed> placed;
    for (Transform* child : transform().children()) {
        WayPoint* w = child->gameObject().getComponent<WayPoint>();
        if (!w || !w->enabled() || !child->gameObject().activeInHierarchy()) continue;
        Image* face = w->UIWayPoint.get();
        if (!face) continue;
        const CanvasGroup* group = w->Group.get();
        if (group && group->alpha < 0.02f) {
            w->shift = Vec2(0.f);
            continue;
        }
        RectTransform& r = *face->rectTransform();
        Placed p{w, w->followed(), {}, Vec2(0.f), std::nullopt};
        ElementFrame f;
        if (const Transform* up = r.transform().parent()) {
            const ElementFrame parent =
                frameWithin(here, gameObject(), up->gameObject(), screenSize);
            p.parentToScreen = parent.toScreen;
            f = frameWithin(parent, up->gameObject(), face->gameObject(), screenSize);
        } else {
            f = frameOf(face->gameObject(), screenSize);
        }
        p.pivot = applyPoint(f.toScreen, Vec2(0.f));
        const Rect faceRect = screenRectOf(f);
        Rect box = faceRect;
        if (const Text* label = w->DistanceTxt.get();
            label && label->gameObject().activeInHierarchy() && !label->text.empty()) {
            const ElementFrame lf =
                frameWithin(f, face->gameObject(), label->gameObject(), screenSize);
            box = unite(box, distanceBox(*label, screenRectOf(lf)));
        }
        p.box = {box.min - p.pivot, box.max - p.pivot};
        // A fifth of the marker's face between it and a panel's edge.
        p.gap = 0.2f * faceRect.height();
        placed.push_back(p);
    }

    // Out of the lens: onto its rim, on the target's side. Near the middle the side is the one it
    // had, so a target under the crosshair does not send its marker round the rim as the aim
    // trembles.
    std::vector<Rim> rims;
    std::optional<Lens> shownLens = lens ? lens() : std::nullopt;
    if (shownLens && !(shownLens->radius > 0.f)) shownLens.reset();
    if (const std::optional<Lens>& l = shownLens) {
        for (Placed& p : placed) {
            const Rect on = p.on();
            const float reach = 0.5f * std::max(on.width(), on.height());
            const Vec2 d = on.center() - l->centre;
            const float off = glm::length(d);
            if (off >= l->radius + reach) continue;
            float angle = 1.05f;  // up and to the right of the post above the crosshair
            for (const Rim& rim : m_rims) {
                if (rim.marker.get() == p.marker) angle = rim.angle;
            }
            if (off > 0.3f * l->radius) angle = std::atan2(d.y, d.x);
            rims.push_back({p.marker, angle});
            // The box's far corner stays inside the rim: the reach is the box's half diagonal.
            const float diagonal = 0.5f * glm::length(on.size());
            const Vec2 centre =
                l->centre + (l->radius - diagonal) * Vec2(std::cos(angle), std::sin(angle));
            p.at += centre - on.center();
            p.onRim = true;
        }
    }
    m_rims = std::move(rims);

    std::vector<Rect> panels;
    for (const Ref<RectTransform>& ref : m_panels) {
        const RectTransform* panel = ref.get();
        if (!panel || !panel->gameObject().activeInHierarchy()) continue;
        const CanvasGroup* group = panel->gameObject().getComponent<CanvasGroup>();
        if (group && group->alpha < 0.02f) continue;
        panels.push_back(panel->screenRect());
    }

    // On the screen: being pushed could take a marker pinned to an edge past it. Off the panels:
    // the nearest place whose box, with its gap, meets none of them. Each coordinate of that
    // place is either the marker's own or one that sets the box against a panel's side or the
    // screen's edge, so those are the only places tried.
    const Vec2 screen(static_cast<float>(device().screenWidth()),
                      static_cast<float>(device().screenHeight()));
    std::vector<float>& xs = m_xs;
    std::vector<float>& ys = m_ys;
    auto onScreen = [&screen, &panels, &shownLens, &xs, &ys](Placed& p) {
        const Vec2 low = -p.box.min, high = glm::max(low, screen - p.box.max);
        p.at = glm::clamp(p.at, low, high);
        if (panels.empty()) return;
        const Rect box{p.box.min - Vec2(p.gap), p.box.max + Vec2(p.gap)};
        auto offPanels = [&panels, &box](Vec2 at) {
            const Rect on{box.min + at, box.max + at};
            return std::none_of(panels.begin(), panels.end(),
                                [&on](const Rect& k) { return !on.intersect(k).empty(); });
        };
        if (offPanels(p.at)) return;
        xs.assign({p.at.x, low.x, high.x});
        ys.assign({p.at.y, low.y, high.y});
        for (const Rect& k : panels) {
            xs.insert(xs.end(), {k.min.x - box.max.x, k.max.x - box.min.x});
            ys.insert(ys.end(), {k.min.y - box.max.y, k.max.y - box.min.y});
        }
        // Heights off the screen are never places; they are dropped once, in order.
        std::erase_if(ys, [&](float y) { return y < low.y || y > high.y; });
        // A marker beside the lens does not go into it; one on its rim stays there anyway.
        const bool keepOutOfLens = shownLens && !p.onRim;
        std::optional<Vec2> best, bestInLens;
        float nearest = 0.f, nearestInLens = 0.f;
        for (float x : xs) {
            if (x < low.x || x > high.x) continue;
            // No place in this column is nearer than its sideways step alone.
            const float dx = x - p.at.x;
            if (best && std::sqrt(dx * dx) >= nearest) continue;
            for (float y : ys) {
                const Vec2 at(x, y);
                const float d = glm::distance(at, p.at);
                if ((best && d >= nearest) || !offPanels(at)) continue;
                if (keepOutOfLens &&
                    meets({p.box.min + at, p.box.max + at}, shownLens->centre, shownLens->radius)) {
                    if (!bestInLens || d < nearestInLens) {
                        bestInLens = at;
                        nearestInLens = d;
                    }
                    continue;
                }
                best = at;
                nearest = d;
            }
        }
        // Over the lens is still better than hidden under a panel.
        if (!best) best = bestInLens;
        if (best) p.at = *best;
    };
    // Apart: each overlapping pair moves away along the axis they overlap least on, half each,
    // and back onto the screen, so that two pinned in a corner part along its other edge.
    for (int pass = 0; pass < 8; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Rect a = placed[i].on(), b = placed[j].on();
                const Rect both = a.intersect(b);
                if (both.empty()) continue;
                const float ox = both.width(), oy = both.height();
                const Vec2 gap = b.center() - a.center();
                Vec2 push(0.f);
                if (ox < oy) {
                    push.x = (gap.x >= 0.f ? 0.5f : -0.5f) * (ox + 1.f);
                } else {
                    // A tie puts the later one under the earlier.
                    push.y = (gap.y > 0.f ? 0.5f : -0.5f) * (oy + 1.f);
                }
                placed[i].at -= push;
                placed[j].at += push;
                onScreen(placed[i]);
                onScreen(placed[j]);
                moved = true;
            }
        }
        if (!moved) break;
    }

    for (Placed& p : placed) {
        onScreen(p);
        p.marker->shift = p.at - p.marker->followed();
        RectTransform& r = *p.marker->UIWayPoint->rectTransform();
        if (p.parentToScreen) {
            r.setScreenPosition(p.at, *p.parentToScreen, p.pivot);
        } else {
            r.setScreenPosition(p.at);
        }
    }

    for (Hint& h : m_hints) {
        RectTransform* r = h.rect.get();
        if (!r || !r->gameObject().activeInHierarchy() || h.places.empty()) continue;
        auto covered = [&] {
            float area = 0.f;
            const Rect mine = r->screenRect();
            for (const Placed& p : placed) {
                const Rect both = mine.intersect(p.on());
                area += both.width() * both.height();  // nothing where they do not meet
            }
            return area;
        };
        float least = covered();
        if (least <= 0.f) continue;
        Vec2 best = r->anchoredPosition;
        for (const Vec2& place : h.places) {
            r->anchoredPosition = place;
            const float area = covered();
            if (area < least) {
                least = area;
                best = place;
            }
            if (area <= 0.f) break;
        }
        r->anchoredPosition = best;
    }
}

ObjectTemplate enemyIndicator(const IndicatorOptions& options) {
    return ObjectTemplate{"EnemyIndicator", [options](GameObject& root) { build(root, options); }};
}

}  // namespace lw::templates
