#include "scenes/templates/indicator.h"

#include "actors/enemy_pointer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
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

}  // namespace

ObjectTemplate enemyIndicator(const IndicatorOptions& options) {
    return ObjectTemplate{"EnemyIndicator", [options](GameObject& root) { build(root, options); }};
}

}  // namespace lw::templates
