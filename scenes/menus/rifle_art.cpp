#include "scenes/menus/rifle_art.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/sprite_catalog.h"
#include "scenes/art/menu_art.h"
#include "scenes/templates/rifle_model.h"

namespace lw::scenes {

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 160;
constexpr float kMargin = 14.f;

// One part of a model as the side view shows it: its outline in model metres (z forward, y up),
// how near it lies to the viewer and its colour.
struct SidePart {
    std::vector<Vec2> outline;  // convex, for boxes and cylinders
    Vec2 centre{0.f};
    float radius = 0.f;  // > 0: a sphere
    float depth = 0.f;   // x of its centre: the right side (+x) faces the viewer
    Vec4 colour{1.f};
};

std::vector<Vec2> hull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0.f) --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0.f) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

std::vector<SidePart> sideView(World& world, const templates::WeaponSpec& spec) {
    GameObject& root = world.instantiate(templates::rifleModel(spec));
    std::vector<SidePart> parts;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>()) {
        const Mat4& m = r->transform().localToWorld();
        SidePart part;
        part.colour = r->material.color;
        const Vec3 centre = Vec3(m * Vec4(r->offset, 1.f));
        part.depth = centre.x;
        if (r->mesh == MeshKind::Sphere) {
            part.centre = {centre.z, centre.y};
            part.radius = 0.5f * r->size.x * glm::length(Vec3(m[0]));
        } else {
            // Cylinders and capsules stand along their own Y, as wide as their diameter.
            const bool round = r->mesh == MeshKind::Cylinder || r->mesh == MeshKind::Capsule;
            const Vec3 half = 0.5f * (round ? Vec3(r->size.x, r->size.y, r->size.x) : r->size);
            std::vector<Vec2> corners;
            for (int i = 0; i < 8; ++i) {
                const Vec3 local =
                    r->offset + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                     (i & 4) ? half.z : -half.z);
                const Vec3 p = Vec3(m * Vec4(local, 1.f));
                corners.emplace_back(p.z, p.y);
            }
            part.outline = hull(std::move(corners));
        }
        parts.push_back(std::move(part));
    }
    world.destroyImmediate(root);
    std::stable_sort(parts.begin(), parts.end(),
                     [](const SidePart& a, const SidePart& b) { return a.depth < b.depth; });
    return parts;
}

struct Bounds {
    Vec2 min{1e9f}, max{-1e9f};
    void add(Vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

Bounds boundsOf(const std::vector<SidePart>& parts) {
    Bounds b;
    for (const SidePart& p : parts) {
        for (Vec2 v : p.outline) b.add(v);
        if (p.radius > 0.f) {
            b.add(p.centre - Vec2(p.radius));
            b.add(p.centre + Vec2(p.radius));
        }
    }
    return b;
}

// Model metres to canvas pixels (y down), `scale` pixels a metre, the model centred.
struct Placement {
    float scale;
    Vec2 modelCentre;
    Vec2 at(Vec2 model) const {
        const Vec2 d = (model - modelCentre) * scale;
        return {0.5f * kWidth + d.x, 0.5f * kHeight - d.y};
    }
};

// The union of many small shapes, skipping those whose box lies farther than the nearest found
// so far: a rifle has some thirty parts, and a chain of unions would ask every one each pixel.
Sdf unionOf(const std::vector<Sdf>& shapes) {
    auto all = std::make_shared<const std::vector<Sdf>>(shapes);
    Box2 box{Vec2(1e9f), Vec2(-1e9f)};
    for (const Sdf& s : shapes) {
        box.min = glm::min(box.min, s.bounds.min);
        box.max = glm::max(box.max, s.bounds.max);
    }
    return {[all](Vec2 p) {
                float best = 1e9f;
                for (const Sdf& s : *all) {
                    const Vec2 out =
                        glm::max(glm::max(s.bounds.min - p, p - s.bounds.max), Vec2(0.f));
                    if (glm::length(out) >= best) continue;
                    best = std::min(best, s.distance(p));
                }
                return best;
            },
            box};
}

void draw(SpriteCanvas& c, const std::vector<SidePart>& parts, const Placement& place) {
    std::vector<Sdf> shapes;
    for (const SidePart& p : parts) {
        Sdf s;
        if (p.radius > 0.f) {
            s = sdf::circle(place.at(p.centre), p.radius * place.scale);
        } else {
            std::vector<Vec2> pts;
            for (Vec2 v : p.outline) pts.push_back(place.at(v));
            s = sdf::polygon(std::move(pts));
        }
        shapes.push_back(std::move(s));
    }
    if (shapes.empty()) return;
    const Sdf all = unionOf(shapes);
    // A pale rim and a soft shadow keep dark rifles readable on the shop's dark cards.
    c.shadow(all, {0.f, 4.f}, 6.f, hexColor(0x000000, 0.55f));
    c.fill(all.grown(2.5f), hexColor(0xd8e0ec, 0.6f));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Vec4 base = parts[i].colour;
        const Box2& box = shapes[i].bounds;
        const Vec4 light = glm::mix(base, Vec4(1.f), 0.3f);
        const Vec4 dark = Vec4(Vec3(base) * 0.7f, 1.f);
        c.fill(shapes[i],
               Paint::linear({0.f, box.min.y}, Vec4(Vec3(light), 1.f), {0.f, box.max.y}, dark));
    }
}

}  // namespace

void registerRifleArt(World& world, const templates::WeaponList& list) {
    SpriteCatalog& catalog = sprites();
    bool missing = false;
    for (std::size_t w = 0; w < list.weapons.size(); ++w)
        missing |= !catalog.has(art::rifle(static_cast<int>(w)));
    if (!missing) return;
    std::vector<std::vector<SidePart>> views;
    float longest = 0.f, tallest = 0.f;
    for (const templates::WeaponSpec& spec : list.weapons) {
        views.push_back(sideView(world, spec));
        const Bounds b = boundsOf(views.back());
        longest = std::max(longest, b.max.x - b.min.x);
        tallest = std::max(tallest, b.max.y - b.min.y);
    }
    if (longest <= 0.f || tallest <= 0.f) return;
    // One scale for all: the longest (or tallest) rifle fills the picture.
    const float scale =
        std::min((kWidth - 2.f * kMargin) / longest, (kHeight - 2.f * kMargin) / tallest);
    for (std::size_t w = 0; w < views.size(); ++w) {
        const std::string id = art::rifle(static_cast<int>(w));
        if (catalog.has(id)) continue;
        const Bounds b = boundsOf(views[w]);
        const Placement place{scale, 0.5f * (b.min + b.max)};
        auto parts = std::make_shared<const std::vector<SidePart>>(std::move(views[w]));
        catalog.add(id, kWidth, kHeight,
                    [parts, place](SpriteCanvas& c) { draw(c, *parts, place); });
    }
}

}  // namespace lw::scenes
