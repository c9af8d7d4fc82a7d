/*
 * Paints the menu's sprites from code and registers them by name in the sprite catalogue. Each
 * painter builds shapes from signed distance fields, joining them with |, cutting with - and
 * clipping with &, then fills them from back to front, so the order of the fills decides what
 * covers what. Positions are mostly fractions of the canvas, with y growing downwards, while
 * margins and outlines are often fixed pixels. registerMenuArt ties each painter to an id and a
 * canvas size, and the numbered painters index colour tables that bound the numbers it may pass.
 */
#include "scenes/art/menu_art.h"

#include <cmath>
#include <vector>

#include "platform/visual/sprite_catalog.h"

namespace lw::scenes {

namespace art {
// These builders are the one place where numbered ids are spelled, so registration and lookup
// agree: emblem(2) is "emblem-2".
std::string emblem(int mode) {
    return "emblem-" + std::to_string(mode);
}
std::string chapter(int c) {
    return "chapter-" + std::to_string(c);
}
std::string avatar(int a) {
    return "avatar-" + std::to_string(a);
}
std::string rifle(int w) {
    return "rifle-" + std::to_string(w);
}
// Derives the disc variant's id from a button face's id, which lets registerMenuArt add both from
// one table row.
std::string round(const std::string& face) {
    return face + "-round";
}
}  // namespace art

namespace {

using sdf::box;
using sdf::capsule;
using sdf::circle;
using sdf::ellipse;
using sdf::polygon;

Vec4 hex(unsigned c, float a = 1.f) {
    return hexColor(c, a);
}

// Both ends sit at x = 0, so the colour changes with y alone. The two heights are canvas pixels
// and need not match the shape's own edges.
Paint vertical(float top, unsigned a, float bottom, unsigned b) {
    return Paint::linear({0.f, top}, hex(a), {0.f, bottom}, hex(b));
}

void coin(SpriteCanvas& c) {
    const Vec2 m = c.size() * 0.5f;
    // Six pixels stay free around the disc for the shadow. On a 128 canvas r is 58, and the layers
    // below shrink with it: groove at 45, inner disc 38, star 29.
    const float r = m.x - 6.f;
    c.shadow(circle(m, r), {0.f, 4.f}, 6.f, hex(0x000000, 0.45f));
    c.fill(circle(m, r), Paint::radial(m - Vec2(r * 0.3f), hex(0xffe88a), r * 1.4f, hex(0xc9860c)));
    c.fill(sdf::ring(m, r * 0.78f, r * 0.08f), hex(0xa86a06, 0.8f));
    // The bright point lies to the lower right here and to the upper left on the outer disc. The
    // opposed gradients make the middle look sunk into the rim.
    c.fill(circle(m, r * 0.66f),
           Paint::radial(m + Vec2(r * 0.2f), hex(0xffc93c), r * 0.9f, hex(0xe7a317)));
    c.fill(sdf::star(m, r * 0.5f, r * 0.22f), hex(0xfff4c2));
    c.fill(sdf::ellipse(m - Vec2(r * 0.35f, r * 0.5f), {r * 0.35f, r * 0.14f}),
           hex(0xffffff, 0.5f));
}

void gem(SpriteCanvas& c) {
    const float w = c.size().x, h = c.size().y;
    // The facets below repeat these corners and meet at (0.5, 0.38), so moving a corner here means
    // moving it there too. The upper middle and lower left facets are not drawn: the base gradient
    // shows through as their colour.
    const std::vector<Vec2> outline = {{w * 0.28f, h * 0.16f},
                                       {w * 0.72f, h * 0.16f},
                                       {w * 0.92f, h * 0.38f},
                                       {w * 0.5f, h * 0.9f},
                                       {w * 0.08f, h * 0.38f}};
    c.shadow(polygon(outline), {0.f, 4.f}, 6.f, hex(0x000000, 0.45f));
    c.fill(polygon(outline), vertical(h * 0.16f, 0x7ff3ff, h * 0.9f, 0x1568c9));
    c.fill(polygon({{w * 0.28f, h * 0.16f}, {w * 0.5f, h * 0.38f}, {w * 0.08f, h * 0.38f}}),
           hex(0xb8fbff, 0.9f));
    c.fill(polygon({{w * 0.72f, h * 0.16f}, {w * 0.92f, h * 0.38f}, {w * 0.5f, h * 0.38f}}),
           hex(0x38a9f0, 0.9f));
    c.fill(polygon({{w * 0.5f, h * 0.38f}, {w * 0.92f, h * 0.38f}, {w * 0.5f, h * 0.9f}}),
           hex(0x1050a8, 0.7f));
    // Drawn last so that the bright edge covers the facets' outer borders.
    c.fill(polygon(outline).outlineBand(3.f), hex(0xe8feff, 0.9f));
}

void lock(SpriteCanvas& c) {
    const float w = c.size().x, h = c.size().y;
    const Vec2 top{w * 0.5f, h * 0.42f};
    // Only the ring's upper part is kept, and the legs carry it down. They are centred at 0.28 and
    // 0.72 of the width, which is 0.5 plus or minus the ring's radius of 0.22, and are 0.09 wide
    // like the ring. Changing one means changing the other.
    const Sdf shackle = sdf::ring(top, w * 0.22f, w * 0.09f) & box({0.f, 0.f}, {w, h * 0.46f});
    const Sdf legs = box({w * 0.235f, h * 0.4f}, {w * 0.325f, h * 0.55f}) |
                     box({w * 0.675f, h * 0.4f}, {w * 0.765f, h * 0.55f});
    const Sdf body = box({w * 0.16f, h * 0.5f}, {w * 0.84f, h * 0.92f}, w * 0.09f);
    c.shadow(body | shackle, {0.f, 4.f}, 6.f, hex(0x000000, 0.5f));
    // Filled before the body, which starts at 0.5 and hides the legs' ends at 0.55.
    c.fill(shackle | legs, vertical(h * 0.1f, 0xe9eef2, h * 0.55f, 0x8a949c));
    c.fill(body, vertical(h * 0.5f, 0xffd45c, h * 0.92f, 0xd08a12));
    c.fill(body.outlineBand(3.f), hex(0x8a5a08, 0.8f));
    c.fill(circle({w * 0.5f, h * 0.67f}, w * 0.075f) |
               box({w * 0.47f, h * 0.67f}, {w * 0.53f, h * 0.82f}, 2.f),
           hex(0x5a3a06));
}

// Both variants share one outline, so exchanging an empty star for a filled one does not shift it
// on screen.
void star(SpriteCanvas& c, bool filled) {
    // The centre sits 4 pixels below the middle. On a 128 canvas that is y = 68 with a radius of
    // 58.9, so the star begins no higher than about 9.
    const Vec2 m = c.size() * 0.5f + Vec2(0.f, 4.f);
    const float r = c.size().x * 0.46f;
    const Sdf s = sdf::star(m, r, r * 0.45f).grown(-2.f);
    c.shadow(s, {0.f, 3.f}, 5.f, hex(0x000000, 0.4f));
    if (filled) {
        c.fill(s, Paint::radial(m - Vec2(0.f, r * 0.4f), hex(0xfff3a0), r * 1.2f, hex(0xf0a010)));
        c.fill(s.outlineBand(4.f), hex(0xb86e00));
    } else {
        c.fill(s, hex(0x2a3344));
        c.fill(s.outlineBand(4.f), hex(0x56627a));
    }
}

void button(SpriteCanvas& c, unsigned top, unsigned bottom, unsigned rim) {
    const float w = c.size().x, h = c.size().y;
    const float r = h * 0.32f;
    // The rim is the same box moved down 6 pixels and painted first. On a height of 110 the face
    // ends at 102 and the rim at 108, which leaves a 6-pixel lip that reads as thickness.
    const Sdf face = box({4.f, 4.f}, {w - 4.f, h - 8.f}, r);
    c.fill(box({4.f, 10.f}, {w - 4.f, h - 2.f}, r), hex(rim));
    c.fill(face, vertical(4.f, top, h - 8.f, bottom));
    // The gloss is inset 10 pixels from the sides of the face and stops at 0.42 of the height,
    // with a smaller corner radius to suit its smaller box.
    c.fill(box({14.f, 10.f}, {w - 14.f, h * 0.42f}, r * 0.7f), hex(0xffffff, 0.16f));
    c.fill(face.outlineBand(2.f), hex(0xffffff, 0.25f));
}

// The same face as a disc, for round buttons: the rim shows under its lower edge.
void roundButton(SpriteCanvas& c, unsigned top, unsigned bottom, unsigned rim) {
    const float w = c.size().x;
    // The centre is raised 3 pixels to make room for the rim, which is drawn 5 lower. On a 128
    // canvas the face spans y 3 to 119 and the rim ends at 124, still inside.
    const Vec2 m{w * 0.5f, w * 0.5f - 3.f};
    const float r = w * 0.5f - 6.f;
    c.fill(circle(m + Vec2(0.f, 5.f), r), hex(rim));
    const Sdf face = circle(m, r);
    c.fill(face, vertical(m.y - r, top, m.y + r, bottom));
    c.fill(ellipse(m - Vec2(0.f, r * 0.45f), Vec2(r * 0.7f, r * 0.38f)), hex(0xffffff, 0.16f));
    c.fill(face.outlineBand(2.f), hex(0xffffff, 0.25f));
}

void panel(SpriteCanvas& c) {
    const float w = c.size().x, h = c.size().y;
    const Sdf p = box({6.f, 6.f}, {w - 6.f, h - 6.f}, 28.f);
    c.fill(p, vertical(0.f, 0x24344e, h, 0x141d2c));
    c.fill(p.outlineBand(4.f), hex(0x6b8bb8, 0.7f));
    c.fill(p.grown(-8.f).outlineBand(2.f), hex(0x000000, 0.35f));
}

void gear(SpriteCanvas& c) {
    const Vec2 m = c.size() * 0.5f;
    const float r = c.size().x * 0.3f;
    Sdf teeth = circle(m, r);
    for (int i = 0; i < 8; ++i) {
        // One tooth is built pointing up and turned about the centre in steps of 45 degrees. It
        // starts at 0.6 r, inside the hub disc, so no gap opens at its root. On a 128 canvas r is
        // 38.4 and the tips reach about 53 of the 64 pixels available.
        teeth = teeth | box(m + Vec2(-r * 0.22f, -r * 1.38f), m + Vec2(r * 0.22f, -r * 0.6f), 3.f)
                            .rotated(45.f * static_cast<float>(i), m);
    }
    // The hole is cut after the teeth are joined. Its radius of 0.42 r stays below the 0.6 r where
    // the teeth begin, so their roots do not touch it.
    const Sdf g = teeth - circle(m, r * 0.42f);
    c.shadow(g, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(g, vertical(0.f, 0xffffff, c.size().y, 0xc9d4e2));
}

// The width serves for both axes here and in the other icons that read only w, so they need a
// square canvas to keep their proportions.
void closeIcon(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf x = capsule({w * 0.25f, w * 0.25f}, {w * 0.75f, w * 0.75f}, w * 0.08f) |
                  capsule({w * 0.75f, w * 0.25f}, {w * 0.25f, w * 0.75f}, w * 0.08f);
    c.shadow(x, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(x, hex(0xffffff));
}

void home(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf roof = polygon({{w * 0.5f, w * 0.14f}, {w * 0.9f, w * 0.5f}, {w * 0.1f, w * 0.5f}});
    // The doorway runs to 0.9, past the walls' lower edge at 0.86, so that it opens at the bottom
    // without leaving a sliver. The walls start at 0.46, under the roof's edge at 0.5, which hides
    // the seam.
    const Sdf walls = box({w * 0.22f, w * 0.46f}, {w * 0.78f, w * 0.86f}, 4.f) -
                      box({w * 0.42f, w * 0.6f}, {w * 0.58f, w * 0.9f}, 3.f);
    c.shadow(roof | walls, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(roof | walls, hex(0xffffff));
}

void back(SpriteCanvas& c) {
    const float w = c.size().x;
    // The three strokes share the point (0.3, 0.5), where their round ends merge into the arrow's
    // tip.
    const Sdf a = capsule({w * 0.3f, w * 0.5f}, {w * 0.75f, w * 0.5f}, w * 0.08f) |
                  capsule({w * 0.3f, w * 0.5f}, {w * 0.5f, w * 0.28f}, w * 0.08f) |
                  capsule({w * 0.3f, w * 0.5f}, {w * 0.5f, w * 0.72f}, w * 0.08f);
    c.shadow(a, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(a, hex(0xffffff));
}

void play(SpriteCanvas& c) {
    const float w = c.size().x;
    // The corners' x values average (0.3 + 0.82 + 0.3) / 3 = 0.47 of the width. This puts the
    // triangle's weight near the middle although its box lies to the right.
    const Sdf t = polygon({{w * 0.3f, w * 0.2f}, {w * 0.82f, w * 0.5f}, {w * 0.3f, w * 0.8f}})
                      .grown(-2.f)
                      .grown(2.f);
    c.shadow(t, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(t, hex(0xffffff));
}

void cart(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf basket = polygon({{w * 0.22f, w * 0.3f},
                                {w * 0.86f, w * 0.3f},
                                {w * 0.76f, w * 0.62f},
                                {w * 0.3f, w * 0.62f}});
    // The sloping stroke ends on the basket's lower left corner at (0.3, 0.62), which ties the two
    // together.
    const Sdf handle = capsule({w * 0.08f, w * 0.2f}, {w * 0.2f, w * 0.2f}, w * 0.05f) |
                       capsule({w * 0.2f, w * 0.2f}, {w * 0.3f, w * 0.62f}, w * 0.05f);
    const Sdf wheels =
        circle({w * 0.36f, w * 0.78f}, w * 0.08f) | circle({w * 0.7f, w * 0.78f}, w * 0.08f);
    // Joined before shadowing, so the parts cast one shadow and none falls from one part onto
    // another.
    const Sdf all = basket | handle | wheels;
    c.shadow(all, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(all, hex(0xffffff));
}

void film(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf body = box({w * 0.1f, w * 0.26f}, {w * 0.68f, w * 0.74f}, w * 0.08f);
    // The lens starts at 0.66, just inside the body's right edge at 0.68, so the two join without
    // a gap.
    const Sdf lens = polygon({{w * 0.66f, w * 0.5f}, {w * 0.92f, w * 0.3f}, {w * 0.92f, w * 0.7f}});
    const Sdf play = polygon({{w * 0.3f, w * 0.38f}, {w * 0.5f, w * 0.5f}, {w * 0.3f, w * 0.62f}});
    c.shadow(body | lens, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    // The play mark is cut out rather than painted, so what lies behind the icon shows through it.
    // The shadow above is cast from the uncut shape.
    c.fill((body | lens) - play, hex(0xffffff));
}

void gift(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf boxShape = box({w * 0.16f, w * 0.42f}, {w * 0.84f, w * 0.88f}, 6.f);
    const Sdf lid = box({w * 0.1f, w * 0.3f}, {w * 0.9f, w * 0.46f}, 6.f);
    c.shadow(boxShape | lid, {0.f, 3.f}, 5.f, hex(0x000000, 0.45f));
    c.fill(boxShape, vertical(w * 0.42f, 0xff5a6e, w * 0.88f, 0xc0203a));
    c.fill(lid, vertical(w * 0.3f, 0xff7a8a, w * 0.46f, 0xd02a44));
    // Painted after box and lid, because it runs across both, from the lid's top at 0.3 to the
    // box's foot at 0.88.
    const Sdf ribbon = box({w * 0.44f, w * 0.3f}, {w * 0.56f, w * 0.88f});
    c.fill(ribbon, hex(0xffd34d));
    // The loops are centred at 0.22 with a radius of 0.1, so they dip to 0.32 and touch the lid.
    c.fill(sdf::ring({w * 0.38f, w * 0.22f}, w * 0.1f, w * 0.05f) |
               sdf::ring({w * 0.62f, w * 0.22f}, w * 0.1f, w * 0.05f),
           hex(0xffd34d));
}

void wheel(SpriteCanvas& c) {
    const Vec2 m = c.size() * 0.5f;
    const float r = c.size().x * 0.42f;
    c.shadow(circle(m, r), {0.f, 3.f}, 5.f, hex(0x000000, 0.45f));
    const unsigned colours[] = {0xe84a5f, 0xffd34d, 0x3fb8e8, 0x5fd068};
    for (int i = 0; i < 8; ++i) {
        // Angles start at the top and run clockwise: 0 gives (0, -1), which is up, and 90 degrees
        // gives (1, 0), to the right.
        const float a0 = glm::radians(45.f * static_cast<float>(i));
        const float a1 = glm::radians(45.f * static_cast<float>(i + 1));
        // The wedge is a triangle cut to the disc. Its outer edge is a straight chord, nearest the
        // centre at 1.2 x cos(22.5) = 1.11 r, so it clears the arc. With corners at r the chord
        // would pass at 0.92 r and leave gaps at the rim. Four colours over eight wedges give
        // opposite wedges the same one.
        c.fill(polygon({m, m + Vec2(std::sin(a0), -std::cos(a0)) * r * 1.2f,
                        m + Vec2(std::sin(a1), -std::cos(a1)) * r * 1.2f}) &
                   circle(m, r),
               hex(colours[i % 4]));
    }
    // The ring and hub come last, to cover the wedges' outer edges and the point where they meet.
    c.fill(sdf::ring(m, r, 6.f), hex(0xffffff));
    c.fill(circle(m, r * 0.16f), hex(0xffffff));
}

void thumb(SpriteCanvas& c) {
    const float w = c.size().x;
    const Sdf hand = box({w * 0.36f, w * 0.42f}, {w * 0.82f, w * 0.86f}, w * 0.1f) |
                     capsule({w * 0.44f, w * 0.44f}, {w * 0.56f, w * 0.16f}, w * 0.09f);
    // The cuff ends at 0.3 and the palm begins at 0.36; that gap alone separates them, since both
    // are filled in one white.
    const Sdf cuff = box({w * 0.14f, w * 0.44f}, {w * 0.3f, w * 0.86f}, 4.f);
    c.shadow(hand | cuff, {0.f, 3.f}, 4.f, hex(0x000000, 0.4f));
    c.fill(hand | cuff, hex(0xffffff));
}

void tick(SpriteCanvas& c) {
    const float w = c.size().x;
    // Both strokes end at (0.42, 0.74), which forms the rounded elbow of the mark.
    const Sdf t = capsule({w * 0.2f, w * 0.52f}, {w * 0.42f, w * 0.74f}, w * 0.09f) |
                  capsule({w * 0.42f, w * 0.74f}, {w * 0.82f, w * 0.28f}, w * 0.09f);
    // The disc must be filled first, as the backing for the white mark. On a 96 canvas its radius
    // is 46, leaving about 2 pixels at each side.
    c.fill(circle(c.size() * 0.5f, w * 0.48f), hex(0x27ae60));
    c.fill(t, hex(0xffffff));
}

void finger(SpriteCanvas& c) {
    const float w = c.size().x;
    // The finger's left side, 0.42 - 0.09 = 0.33, lines up with the left edge of the hand, so the
    // outline runs straight down. Its tip reaches 0.1 - 0.09 = 0.01 of the width, close to the
    // canvas edge.
    const Sdf f = capsule({w * 0.42f, w * 0.1f}, {w * 0.42f, w * 0.55f}, w * 0.09f) |
                  box({w * 0.33f, w * 0.45f}, {w * 0.82f, w * 0.92f}, w * 0.14f);
    c.shadow(f, {0.f, 4.f}, 6.f, hex(0x000000, 0.5f));
    c.fill(f, vertical(0.f, 0xffe3c8, w, 0xf0b68a));
    c.fill(f.outlineBand(3.f), hex(0x7a4a28));
}

// The rifle on the shop's buttons: a long-range rifle seen from the side, muzzle to the right.
void rifle(SpriteCanvas& c) {
    const float w = c.size().x, h = c.size().y;
    // Maps fractions to pixels on both axes, since this canvas is not square: on 512 x 160, p(0.5,
    // 0.5) is (256, 80). Corner radii given as plain numbers stay in pixels.
    auto p = [&](float x, float y) { return Vec2(x * w, y * h); };
    // The subtracted ellipse opens a hole through the stock behind the grip.
    const Sdf stock =
        polygon({p(0.02f, 0.42f), p(0.1f, 0.4f), p(0.3f, 0.46f), p(0.4f, 0.46f), p(0.42f, 0.66f),
                 p(0.34f, 0.64f), p(0.26f, 0.86f), p(0.04f, 0.9f), p(0.02f, 0.86f)}) -
        sdf::ellipse(p(0.2f, 0.66f), {w * 0.05f, h * 0.1f});
    const Sdf receiver = box(p(0.36f, 0.42f), p(0.62f, 0.6f), 4.f);
    const Sdf barrel =
        box(p(0.6f, 0.46f), p(0.98f, 0.54f), 2.f) | box(p(0.94f, 0.44f), p(0.99f, 0.56f), 2.f);
    // A tube, a wider bell at either end and two mounts. The mounts run from 0.28, inside the
    // tube, to 0.44, inside the receiver, so the scope does not float.
    const Sdf scope = box(p(0.36f, 0.16f), p(0.7f, 0.3f), h * 0.07f) |
                      box(p(0.3f, 0.12f), p(0.4f, 0.34f), 4.f) |
                      box(p(0.64f, 0.1f), p(0.76f, 0.36f), 4.f) |
                      box(p(0.43f, 0.28f), p(0.47f, 0.44f)) | box(p(0.57f, 0.28f), p(0.61f, 0.44f));
    const Sdf mag = box(p(0.46f, 0.58f), p(0.54f, 0.78f), 3.f);
    // The clip removes the top of the ring, which leaves a guard hanging below the receiver
    // instead of a full circle.
    const Sdf trigger =
        sdf::ring(p(0.4f, 0.66f), h * 0.06f, 3.f) & box(p(0.3f, 0.62f), p(0.5f, 0.8f));
    const Sdf bipod = capsule(p(0.78f, 0.54f), p(0.74f, 0.95f), 3.f) |
                      capsule(p(0.8f, 0.54f), p(0.86f, 0.95f), 3.f);
    // One shadow for the joined outline, then the parts are coloured one by one on top. Filling
    // the union at once would give them a single gradient.
    const Sdf all = stock | receiver | barrel | scope | mag | trigger | bipod;
    c.shadow(all, {0.f, 4.f}, 6.f, hex(0x000000, 0.5f));
    c.fill(stock, vertical(h * 0.4f, 0x5a6b48, h * 0.9f, 0x34402a));
    c.fill(receiver | mag | trigger | bipod, vertical(h * 0.42f, 0x4a4f57, h * 0.8f, 0x24272c));
    c.fill(barrel, vertical(h * 0.44f, 0x5b616b, h * 0.56f, 0x202328));
    c.fill(scope, vertical(h * 0.1f, 0x3a3f47, h * 0.36f, 0x121417));
    // The blue strip marks the glass at the scope's rear end and the pale one a highlight along
    // the tube. Both must follow the scope's fill.
    c.fill(box(p(0.3f, 0.15f), p(0.32f, 0.31f)), hex(0x6fc3ff, 0.9f));
    c.fill(box(p(0.4f, 0.18f), p(0.66f, 0.2f)), hex(0xffffff, 0.25f));
}

// Mode emblems: a target (standard), a biohazard-like claw mark (zombie), bars (prison), rotor
// (gunship), each on a shield.
void emblem(SpriteCanvas& c, int mode) {
    const float w = c.size().x;
    const Vec2 m{w * 0.5f, w * 0.5f};
    // Four entries, so mode must be 0 to 3. The switch below has a default, but the colour lookup
    // comes first and has none.
    const unsigned tops[] = {0x3a8fd8, 0x5aa02c, 0xd88a2a, 0x9a4ad8};
    const unsigned bottoms[] = {0x174a86, 0x2c5a10, 0x8a4a0c, 0x4a1a86};
    const Sdf shield = polygon({{w * 0.12f, w * 0.12f},
                                {w * 0.88f, w * 0.12f},
                                {w * 0.88f, w * 0.56f},
                                {w * 0.5f, w * 0.94f},
                                {w * 0.12f, w * 0.56f}})
                           .grown(-2.f);
    c.shadow(shield, {0.f, 4.f}, 6.f, hex(0x000000, 0.5f));
    c.fill(shield, vertical(w * 0.1f, tops[mode], w * 0.94f, bottoms[mode]));
    c.fill(shield.outlineBand(6.f), hex(0xffffff, 0.85f));
    const Vec4 ink = hex(0xffffff);
    // Slightly above the canvas middle, because the shield narrows to a point below and a mark
    // centred at 0.5 would look low.
    const Vec2 centre{w * 0.5f, w * 0.46f};
    switch (mode) {
        case 0:
            // The cross-hairs run from 0.14 to 0.3 of the width out from the centre. They cross
            // the outer ring at 0.2 and stay clear of the inner one at 0.09.
            c.fill(sdf::ring(centre, w * 0.2f, w * 0.045f) |
                       sdf::ring(centre, w * 0.09f, w * 0.04f) |
                       capsule(centre - Vec2(w * 0.3f, 0.f), centre - Vec2(w * 0.14f, 0.f), 3.f) |
                       capsule(centre + Vec2(w * 0.14f, 0.f), centre + Vec2(w * 0.3f, 0.f), 3.f) |
                       capsule(centre - Vec2(0.f, w * 0.3f), centre - Vec2(0.f, w * 0.14f), 3.f) |
                       capsule(centre + Vec2(0.f, w * 0.14f), centre + Vec2(0.f, w * 0.3f), 3.f),
                   ink);
            break;
        case 1: {
            // Three slanting strokes, the middle one longest, are joined and then filled once in
            // their own green instead of the common ink.
            Sdf claws = capsule(centre + Vec2(-w * 0.2f, -w * 0.2f),
                                centre + Vec2(-w * 0.06f, w * 0.22f), w * 0.035f);
            claws = claws | capsule(centre + Vec2(-w * 0.04f, -w * 0.24f),
                                    centre + Vec2(w * 0.06f, w * 0.24f), w * 0.035f);
            claws = claws | capsule(centre + Vec2(w * 0.12f, -w * 0.2f),
                                    centre + Vec2(w * 0.2f, w * 0.2f), w * 0.035f);
            c.fill(claws, hex(0xd7ff9a));
            break;
        }
        case 2: {
            // The two rails. The mixed signs put the first from 0.22 to 0.17 of the width above
            // the centre and the second the same distances below it.
            Sdf bars =
                box(centre - Vec2(w * 0.24f, w * 0.22f), centre + Vec2(w * 0.24f, -w * 0.17f),
                    3.f) |
                box(centre - Vec2(w * 0.24f, -w * 0.17f), centre + Vec2(w * 0.24f, w * 0.22f), 3.f);
            // Five uprights at -0.2, -0.1, 0, 0.1 and 0.2 of the width, each 0.04 wide and
            // reaching the outer edges of both rails.
            for (int i = -2; i <= 2; ++i) {
                const float x = static_cast<float>(i) * w * 0.1f;
                bars = bars | box(centre + Vec2(x - w * 0.02f, -w * 0.22f),
                                  centre + Vec2(x + w * 0.02f, w * 0.22f));
            }
            c.fill(bars, ink);
            break;
        }
        // Mode 3 arrives here. The short upright stroke runs from the rotor at -0.08 to the centre
        // line, ending inside the body, whose top is at -0.04, so the rotor stays attached.
        default: {
            const Sdf body =
                sdf::ellipse(centre + Vec2(0.f, w * 0.06f), {w * 0.17f, w * 0.1f}) |
                capsule(centre + Vec2(w * 0.1f, w * 0.06f), centre + Vec2(w * 0.32f, 0.f),
                        w * 0.03f) |
                capsule(centre + Vec2(-w * 0.28f, -w * 0.08f), centre + Vec2(w * 0.28f, -w * 0.08f),
                        w * 0.02f) |
                capsule(centre + Vec2(0.f, -w * 0.08f), centre + Vec2(0.f, 0.f), w * 0.02f) |
                capsule(centre + Vec2(-w * 0.12f, w * 0.2f), centre + Vec2(w * 0.1f, w * 0.2f),
                        w * 0.015f);
            c.fill(body, ink);
        }
    }
}

// Chapter cards: a landscape at four times of day, with the chapter's number.
void chapterCard(SpriteCanvas& c, int n) {
    const float w = c.size().x, h = c.size().y;
    // The tables have four entries, so n must be 0 to 3.
    const unsigned skyTop[] = {0x4a90d8, 0xf0a050, 0x6a5ab8, 0x1a2448};
    const unsigned skyLow[] = {0xbfe2f5, 0xffe0a0, 0xf08a7a, 0x3a4a78};
    const unsigned hills[] = {0x4a7a3a, 0x8a6a3a, 0x5a4a6a, 0x1a2a3a};
    const Sdf card = box({4.f, 4.f}, {w - 4.f, h - 4.f}, 22.f);
    c.shadow(card, {0.f, 5.f}, 8.f, hex(0x000000, 0.5f));
    c.fill(card, vertical(0.f, skyTop[n], h * 0.62f, skyLow[n]));
    // The disc moves right and down with the chapter: n = 0 puts it at 0.3 of the width and 0.24
    // of the height, n = 3 at 0.72 and 0.39. The last one is tinted pale and cool, to go with the
    // night sky.
    const Vec2 sun{w * (0.3f + 0.14f * static_cast<float>(n)),
                   h * (0.24f + 0.05f * static_cast<float>(n))};
    c.fill(circle(sun, w * 0.1f), hex(n == 3 ? 0xe8eef8 : 0xfff2c0));
    // The far ridge, at three quarters opacity, lets some sky through and so looks more distant
    // than the near one painted over it. Both polygons run to the canvas edges and are cut to the
    // card, which keeps its rounded corners.
    c.fill(polygon({{0.f, h * 0.62f},
                    {w * 0.3f, h * 0.42f},
                    {w * 0.55f, h * 0.58f},
                    {w * 0.8f, h * 0.38f},
                    {w, h * 0.54f},
                    {w, h},
                    {0.f, h}}) &
               card,
           hex(hills[n], 0.75f));
    c.fill(polygon({{0.f, h * 0.74f},
                    {w * 0.4f, h * 0.6f},
                    {w * 0.7f, h * 0.72f},
                    {w, h * 0.64f},
                    {w, h},
                    {0.f, h}}) &
               card,
           hex(hills[n]));
    // A watchtower on the ridge.
    c.fill(box({w * 0.66f, h * 0.46f}, {w * 0.7f, h * 0.66f}) |
               box({w * 0.62f, h * 0.42f}, {w * 0.74f, h * 0.47f}),
           hex(0x1a1410, 0.85f));
    // Darkens the lowest 22 percent of the card. The box has square corners, so the intersection
    // with the card supplies the round ones.
    c.fill(box({4.f, h * 0.78f}, {w - 4.f, h - 4.f}, 0.f) & card, hex(0x000000, 0.45f));
    c.fill(card.outlineBand(5.f), hex(0xffffff, 0.8f));
    // Counts from 1 on the card while n counts from 0. A single character is enough for the four
    // chapters.
    const std::string digit(1, static_cast<char>('1' + n));
    const float th = h * 0.2f;
    // Measured before drawing, because strokeText is placed by its left edge: half the width is
    // taken off the card's middle to centre the digit.
    const float tw = strokeTextWidth(digit, th, th * 0.2f);
    c.fill(strokeText(digit, {w * 0.5f - tw * 0.5f, h * 0.06f}, th, th * 0.2f), hex(0xffffff));
}

void avatar(SpriteCanvas& c, int a) {
    const float w = c.size().x;
    const Vec2 m{w * 0.5f, w * 0.5f};
    // Six entries in each table, so a must be 0 to 5. The remainder in the switch below does not
    // protect these lookups.
    const unsigned backs[] = {0x3a6ea8, 0xa84a3a, 0x4a8a4a, 0x8a5aa8, 0xa8863a, 0x3a8a8a};
    const unsigned skins[] = {0xf2c9a0, 0xc98a5a, 0x8a5a3a, 0xf0d0b0, 0xd9a070, 0x6a4030};
    const unsigned gear[] = {0x4a5a3a, 0x2a2a2a, 0x6a5a3a, 0x3a4a5a, 0x5a3a2a, 0x2a3a2a};
    const Sdf disc = circle(m, w * 0.46f);
    // The OR lifts the glow at the centre by setting one bit in each channel: 0xa84a3a becomes
    // 0xa86a3a. A channel that already has the bit keeps its value.
    c.fill(disc, Paint::radial(m - Vec2(0.f, w * 0.2f), hex(backs[a] | 0x202020), w * 0.6f,
                               hex(backs[a])));
    SpriteCanvas* k = &c;
    (void)k;
    const Sdf shoulders = sdf::ellipse({m.x, w * 0.98f}, {w * 0.36f, w * 0.26f});
    const Sdf head = sdf::ellipse({m.x, w * 0.46f}, {w * 0.17f, w * 0.2f});
    // Shoulders, neck, head: each covers the joint with the part before it, and the headgear goes
    // over them.
    c.fill(shoulders & disc, hex(gear[a]));
    c.fill(box({m.x - w * 0.07f, w * 0.58f}, {m.x + w * 0.07f, w * 0.74f}), hex(skins[a]));
    c.fill(head, hex(skins[a]));
    // Headgear by avatar: helmet, cap, beret, hood, boonie, balaclava.
    switch (a % 6) {
        case 0:
            c.fill(sdf::ellipse({m.x, w * 0.36f}, {w * 0.21f, w * 0.15f}) &
                       box({0.f, 0.f}, {w, w * 0.4f}),
                   hex(0x4a5a2a));
            break;
        case 1:
            c.fill(sdf::ellipse({m.x, w * 0.34f}, {w * 0.18f, w * 0.1f}) |
                       box({m.x - w * 0.02f, w * 0.32f}, {m.x + w * 0.28f, w * 0.37f}, 3.f),
                   hex(0x2a2a2a));
            break;
        case 2:
            c.fill(sdf::ellipse({m.x - w * 0.04f, w * 0.32f}, {w * 0.22f, w * 0.08f}),
                   hex(0xa82a2a));
            break;
        case 3:
            // The smaller ellipse is cut out of the larger one, so the hood surrounds the face and
            // leaves the skin already painted there in view.
            c.fill((sdf::ellipse({m.x, w * 0.48f}, {w * 0.24f, w * 0.28f}) -
                    sdf::ellipse({m.x, w * 0.5f}, {w * 0.14f, w * 0.17f})) &
                       disc,
                   hex(0x3a4a5a));
            break;
        case 4:
            c.fill(sdf::ellipse({m.x, w * 0.34f}, {w * 0.28f, w * 0.06f}) |
                       sdf::ellipse({m.x, w * 0.3f}, {w * 0.15f, w * 0.09f}),
                   hex(0x8a7a4a));
            break;
        default:
            // The mask is the head's own shape less a slot from 0.4 to 0.48 of the width, through
            // which the skin shows.
            c.fill(head - box({m.x - w * 0.14f, w * 0.4f}, {m.x + w * 0.14f, w * 0.48f}, 4.f),
                   hex(0x1a1a1a));
    }
    // Drawn after the headgear so that it cannot cover them. At 0.45 they sit below the helmet's
    // edge at 0.4 and inside the mask's slot.
    c.fill(circle({m.x - w * 0.06f, w * 0.45f}, w * 0.018f) |
               circle({m.x + w * 0.06f, w * 0.45f}, w * 0.018f),
           hex(0x1a1a1a));
    // Has to come last: it trims what was painted before it to the round portrait, including fills
    // that were not cut to the disc themselves.
    c.clipTo(disc);
}

void logo(SpriteCanvas& c) {
    const float w = c.size().x, h = c.size().y;
    const char* word = "LONGWATCH";
    // Stroke and spacing follow the letter height. On a canvas 200 high the letters are 124 tall,
    // with strokes of 24.8 and gaps of 6.2.
    const float th = h * 0.62f, weight = th * 0.2f, spacing = th * 0.05f;
    const float tw = strokeTextWidth(word, th, weight, spacing);
    const Vec2 at{(w - tw) * 0.5f, h * 0.12f};
    const Sdf letters = strokeText(word, at, th, weight, spacing);
    c.shadow(letters.grown(6.f), {0.f, 8.f}, 10.f, hex(0x000000, 0.6f));
    // The letters grown by 6 pixels make a dark border. It must be filled before the letters,
    // which then cover all but its edge.
    c.fill(letters.grown(6.f), hex(0x1a140c));
    c.fill(letters, Paint::linear({0.f, at.y}, hex(0xfff0b0), {0.f, at.y + th}, hex(0xe09a18)));
    c.fill(letters & box({0.f, 0.f}, {w, at.y + th * 0.45f}), hex(0xffffff, 0.25f));
    // A reticle over the O.
    const StrokeGlyph* l = strokeGlyph('L');
    // Glyph coordinates scale by the letter height less one stroke width, since half a stroke
    // sticks out on either side: 124 - 24.8 = 99.2.
    const float unit = th - weight;
    // Steps past the L and its gap to the middle of the second letter. Vertically this is 12.4 +
    // 49.6 = 62, half of the 124 letter height. It holds only while the word starts with L and O,
    // so another word needs another offset.
    const Vec2 o = at + Vec2(weight * 0.5f + l->advance * unit + spacing + 0.29f * unit,
                             weight * 0.5f + 0.5f * unit);
    c.fill(capsule(o - Vec2(0.f, unit * 0.28f), o + Vec2(0.f, unit * 0.28f), 2.5f) |
               capsule(o - Vec2(unit * 0.2f, 0.f), o + Vec2(unit * 0.2f, 0.f), 2.5f),
           hex(0xd0202a));
    c.fill(box({w * 0.2f, h * 0.86f}, {w * 0.8f, h * 0.9f}, 2.f), hex(0xe09a18, 0.8f));
}

}  // namespace

void registerMenuArt() {
    SpriteCatalog& s = sprites();
    // The logo stands for the whole set: once it is registered, a later call returns without
    // adding the sprites again.
    if (s.has(art::kLogo)) return;
    s.add(art::kCoin, 128, 128, coin);
    s.add(art::kGem, 128, 128, gem);
    s.add(art::kLock, 128, 128, lock);
    // The painter takes an extra flag, so a lambda fixes it and leaves the canvas as the only
    // argument. The numbered sprites below use the same pattern.
    s.add(art::kStar, 128, 128, [](SpriteCanvas& c) { star(c, true); });
    s.add(art::kStarEmpty, 128, 128, [](SpriteCanvas& c) { star(c, false); });
    struct Face {
        const char* id;
        unsigned top, bottom, rim;
    };
    // Each row gives two sprites that share its colours, a wide button and a disc, so a new colour
    // needs one row here.
    for (const Face& f : {Face{art::kButtonGreen, 0x6ee05a, 0x1e9a3a, 0x0f5a20},
                          Face{art::kButtonOrange, 0xffc04a, 0xe0700c, 0x8a3a04},
                          Face{art::kButtonBlue, 0x5ab8ff, 0x1a5ad0, 0x0c2a70},
                          Face{art::kButtonGrey, 0x8a96a8, 0x4a5466, 0x262c38},
                          Face{art::kButtonRed, 0xff6a52, 0xc8281c, 0x6e0e08},
                          Face{art::kButtonPurple, 0xc88af0, 0x8a3ec0, 0x4a1670}}) {
        // The row is captured by value, so the painter does not refer to the loop's temporary
        // list.
        s.add(f.id, 320, 110, [f](SpriteCanvas& c) { button(c, f.top, f.bottom, f.rim); });
        s.add(art::round(f.id), 128, 128,
              [f](SpriteCanvas& c) { roundButton(c, f.top, f.bottom, f.rim); });
    }
    s.add(art::kPanel, 256, 256, panel);
    s.add(art::kGear, 128, 128, gear);
    s.add(art::kClose, 128, 128, closeIcon);
    s.add(art::kHome, 128, 128, home);
    s.add(art::kBack, 128, 128, back);
    s.add(art::kPlay, 128, 128, play);
    s.add(art::kCart, 128, 128, cart);
    s.add(art::kFilm, 128, 128, film);
    s.add(art::kGift, 128, 128, gift);
    s.add(art::kWheel, 128, 128, wheel);
    s.add(art::kThumb, 128, 128, thumb);
    s.add(art::kTick, 96, 96, tick);
    s.add(art::kFinger, 128, 128, finger);
    s.add(art::kRifle, 512, 160, rifle);
    s.add(art::kLogo, 1024, 200, logo);
    // kModes must not exceed 4, the length of the colour tables in emblem.
    for (int m = 0; m < art::kModes; ++m) {
        s.add(art::emblem(m), 192, 192, [m](SpriteCanvas& c) { emblem(c, m); });
    }
    // The count matches the four skies and hills in chapterCard; more chapters need longer tables
    // first.
    for (int ch = 0; ch < 4; ++ch) {
        s.add(art::chapter(ch), 256, 320, [ch](SpriteCanvas& c) { chapterCard(c, ch); });
    }
    // kAvatars must not exceed 6, the length of the colour tables in avatar.
    for (int a = 0; a < art::kAvatars; ++a) {
        s.add(art::avatar(a), 160, 160, [a](SpriteCanvas& c) { avatar(c, a); });
    }
}

}  // namespace lw::scenes
