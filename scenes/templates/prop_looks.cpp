#include "scenes/templates/prop_looks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace lw::templates {
namespace {

Colour shade(Colour c, float f) {
    return {std::min(1.f, c.r * f), std::min(1.f, c.g * f), std::min(1.f, c.b * f), c.a};
}

Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// A small hash of the seed: the same prop gets the same pieces on every run.
float chance(std::uint32_t seed, std::uint32_t salt) {
    std::uint32_t h = seed * 747796405u + salt * 2891336453u + 1u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000u);
}

const Colour kGlass{0.13f, 0.16f, 0.21f, 1.f};
const Colour kDarkWood{0.3f, 0.21f, 0.14f, 1.f};
const Colour kCream{0.93f, 0.9f, 0.82f, 1.f};
const Colour kTyre{0.08f, 0.08f, 0.09f, 1.f};
const Colour kSteel{0.62f, 0.64f, 0.66f, 1.f};
const Colour kHeadlamp{1.f, 0.95f, 0.78f, 1.f};
const Colour kTailLamp{0.85f, 0.1f, 0.08f, 1.f};

}  // namespace

// Where the pieces go: axis-aligned ones are further renderers on the prop itself (no object of
// their own to keep); turned ones hang on a child object.
class Dresser {
  public:
    Dresser(GameObject& prop, Vec3 size, Colour colour, std::uint32_t seed)
        : m_prop(prop), m_seed(seed), s(size), c(colour) {}

    // What the look leaves to chance, a number in [0, 1) for each salt: the same for the same
    // seed.
    float chance(std::uint32_t salt) const { return lw::templates::chance(m_seed, salt); }

    MeshRenderer& part(MeshKind kind, Vec3 size, Vec3 centre, Colour colour, bool shadow = false,
                       float roughness = 0.85f) {
        MeshRenderer& r = m_prop.addComponent<MeshRenderer>(kind, size, colour, centre);
        r.castsShadow = shadow;
        r.material.roughness = roughness;
        return r;
    }
    // The prop's box as it is.
    void body(bool shadow = true) { part(MeshKind::Box, s, Vec3(0.f, 0.5f * s.y, 0.f), c, shadow); }

    // The way the prop is long: along z when it is longer that way (or as long, unless a square
    // one is to run along x), else along x.
    struct LongSide {
        bool alongZ;
        float length, width;
    };
    LongSide longSide(bool squareAlongZ = true) const {
        const bool alongZ = squareAlongZ ? s.z >= s.x : s.z > s.x;
        return {alongZ, alongZ ? s.z : s.x, alongZ ? s.x : s.z};
    }
    // A box laid along the long side: its size and centre given as (along it, up, across it).
    MeshRenderer& lengthwise(const LongSide& side, Vec3 size, Vec3 centre, Colour colour) {
        const auto turn = [&side](Vec3 v) { return side.alongZ ? Vec3(v.z, v.y, v.x) : v; };
        return part(MeshKind::Box, turn(size), turn(centre), colour);
    }

    // Pieces stacked up the prop, each `wide` of its width (and of `depth` across), from `lo` to
    // `hi` of its height, in the prop's colour shaded by `shade` and `tint`; they cast shadows.
    struct Band {
        float wide, lo, hi, shade;
    };
    void bands(MeshKind kind, std::initializer_list<Band> bands, float depth, float tint = 1.f) {
        for (const Band& b : bands) {
            part(kind, {b.wide * s.x, (b.hi - b.lo) * s.y, b.wide * depth},
                 {0.f, 0.5f * (b.lo + b.hi) * s.y, 0.f}, shade(c, b.shade * tint), true);
        }
    }

    GameObject& turned(Vec3 at, Vec3 degrees, Vec3 scale = Vec3(1.f)) {
        GameObject& o = m_prop.world()->createObject("Detail", &m_prop.transform());
        o.transform().setLocalPosition(at);
        o.transform().setLocalRotation(fromEuler(degrees));
        if (scale != Vec3(1.f)) o.transform().setLocalScale(scale);
        return o;
    }
    static MeshRenderer& on(GameObject& o, MeshKind kind, Vec3 size, Vec3 centre, Colour colour,
                            bool shadow = false) {
        MeshRenderer& r = o.addComponent<MeshRenderer>(kind, size, colour, centre);
        r.castsShadow = shadow;
        return r;
    }

  private:
    GameObject& m_prop;
    std::uint32_t m_seed;

  public:
    const Vec3 s;
    const Colour c;
};

namespace {

// Floors of windows cut by bands: a strip of glass through the walls for each column shows on
// both faces it crosses, and a band between two floors wraps all four walls, so a house of two
// floors and five columns is ten pieces, not forty.
void house(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const int floors = std::clamp(static_cast<int>(std::lround(s.y / 3.f)), 1, 6);
    const float floorH = s.y / static_cast<float>(floors);
    const float sill = std::min(0.9f, 0.3f * floorH);
    const float windowH = std::clamp(0.45f * floorH, 0.6f, 1.5f);
    const float y0 = sill;
    const float y1 = static_cast<float>(floors - 1) * floorH + sill + windowH;
    const float stripH = y1 - y0, stripY = 0.5f * (y0 + y1);
    const int nx = std::clamp(static_cast<int>(s.x / 3.2f), 1, 6);
    const int nz = std::clamp(static_cast<int>(s.z / 3.2f), 1, 6);
    const float gapX = s.x / static_cast<float>(nx), gapZ = s.z / static_cast<float>(nz);
    for (int i = 0; i < nx; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * gapX - 0.5f * s.x;
        d.part(MeshKind::Box, {std::min(1.1f, 0.45f * gapX), stripH, s.z + 0.08f}, {x, stripY, 0.f},
               kGlass, false, 0.25f);
    }
    for (int i = 0; i < nz; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * gapZ - 0.5f * s.z;
        d.part(MeshKind::Box, {s.x + 0.08f, stripH, std::min(1.1f, 0.45f * gapZ)}, {0.f, stripY, z},
               kGlass, false, 0.25f);
    }
    const Colour band = shade(d.c, 0.92f);
    for (int f = 0; f + 1 < floors; ++f) {
        const float lo = static_cast<float>(f) * floorH + sill + windowH;
        const float hi = static_cast<float>(f + 1) * floorH + sill;
        d.part(MeshKind::Box, {s.x + 0.12f, hi - lo, s.z + 0.12f}, {0.f, 0.5f * (lo + hi), 0.f},
               band);
    }
    const float plinth = std::min(0.45f, 0.5f * sill);
    d.part(MeshKind::Box, {s.x + 0.1f, plinth, s.z + 0.1f}, {0.f, 0.5f * plinth, 0.f},
           shade(d.c, 0.68f));
    if (y1 < s.y - 0.3f) {
        d.part(MeshKind::Box, {s.x + 0.2f, 0.22f, s.z + 0.2f}, {0.f, s.y - 0.11f, 0.f},
               shade(d.c, 0.8f));
    }
    // The door between the first two columns, in front of the glass of the ground floor.
    const float doorH = std::min(2.1f, floorH - 0.25f);
    const float doorX = nx > 1 ? gapX - 0.5f * s.x : 0.f;
    d.part(MeshKind::Box, {1.1f, doorH, 0.1f}, {doorX, 0.5f * doorH, 0.5f * s.z}, kDarkWood);
}

// A tower block: piers of its own colour between strips of glass from the ground floor to the
// roof, and a band every few floors. The glass sits nearer the wall than the lit floors the
// level may wrap round it, so those still show.
void block(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const float top = s.y - 1.f, bottom = std::min(3.f, 0.2f * s.y);
    const float h = top - bottom, y = 0.5f * (top + bottom);
    const int nx = std::clamp(static_cast<int>(s.x / 4.f), 2, 6);
    const int nz = std::clamp(static_cast<int>(s.z / 4.f), 2, 6);
    const float gapX = s.x / static_cast<float>(nx), gapZ = s.z / static_cast<float>(nz);
    const Colour glass = mix(kGlass, Colour{0.35f, 0.45f, 0.55f, 1.f}, 0.35f);
    for (int i = 0; i < nx; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * gapX - 0.5f * s.x;
        d.part(MeshKind::Box, {0.6f * gapX, h, s.z + 0.04f}, {x, y, 0.f}, glass, false, 0.2f);
    }
    for (int i = 0; i < nz; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * gapZ - 0.5f * s.z;
        d.part(MeshKind::Box, {s.x + 0.04f, h, 0.6f * gapZ}, {0.f, y, z}, glass, false, 0.2f);
    }
    const int bands = std::clamp(static_cast<int>(s.y / 10.5f), 1, 8);
    const float every = h / static_cast<float>(bands + 1);
    for (int b = 1; b <= bands; ++b) {
        d.part(MeshKind::Box, {s.x + 0.1f, 0.5f, s.z + 0.1f},
               {0.f, bottom + static_cast<float>(b) * every, 0.f}, shade(d.c, 1.15f));
    }
    d.part(MeshKind::Box, {s.x + 0.12f, bottom, s.z + 0.12f}, {0.f, 0.5f * bottom, 0.f},
           shade(d.c, 0.7f));
}

void stall(Dresser& d) {
    const Vec3 s = d.s;
    static const Colour cloths[] = {{0.72f, 0.2f, 0.16f, 1.f},
                                    {0.18f, 0.38f, 0.66f, 1.f},
                                    {0.85f, 0.68f, 0.2f, 1.f},
                                    {0.28f, 0.55f, 0.3f, 1.f},
                                    kCream};
    static const Colour goods[] = {{0.93f, 0.52f, 0.12f, 1.f}, {0.78f, 0.14f, 0.12f, 1.f},
                                   {0.45f, 0.66f, 0.2f, 1.f},  {0.94f, 0.82f, 0.25f, 1.f},
                                   {0.45f, 0.22f, 0.4f, 1.f},  {0.7f, 0.74f, 0.78f, 1.f}};
    const float board = 0.8f * s.y;
    d.part(MeshKind::Box, {s.x, board, s.z}, {0.f, 0.5f * board, 0.f}, d.c, true);
    d.part(MeshKind::Box, {s.x + 0.1f, 0.06f * s.y, s.z + 0.1f}, {0.f, board + 0.03f * s.y, 0.f},
           shade(d.c, 0.75f), true);
    const Colour cloth = cloths[static_cast<int>(d.chance(1) * 5.f) % 5];
    d.part(MeshKind::Box, {0.9f * s.x, 0.55f * board, s.z + 0.04f}, {0.f, 0.5f * board, 0.f},
           cloth);
    // Heaps of goods along the board, their tops at the prop's top.
    const float heap = s.y - board - 0.06f * s.y;
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * s.x / 3.f;
        const Colour g =
            goods[static_cast<int>(d.chance(10u + static_cast<std::uint32_t>(i)) * 6.f) % 6];
        d.part(MeshKind::Sphere, Vec3(std::min(0.28f * s.x, 0.8f * s.z)),
               {x, board + 0.06f * s.y + heap - 0.5f * std::min(0.28f * s.x, 0.8f * s.z), 0.f}, g,
               false, 0.7f);
    }
}

// Stripes down the slab's short way, alternately its colour and cream.
void awning(Dresser& d) {
    const Vec3 s = d.s;
    d.body(true);
    const Dresser::LongSide side = d.longSide();
    const int stripes = std::clamp(static_cast<int>(side.length / 0.7f) | 1, 3, 11);
    const float w = side.length / static_cast<float>(stripes);
    for (int i = 1; i < stripes; i += 2) {
        const float at = (static_cast<float>(i) + 0.5f) * w - 0.5f * side.length;
        d.lengthwise(side, {w, s.y + 0.02f, side.width + 0.02f}, {at, 0.5f * s.y, 0.f}, kCream);
    }
}

void crate(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const Colour batten = shade(d.c, 0.7f);
    const float rim = 0.14f * s.y;
    d.part(MeshKind::Box, {s.x + 0.04f, rim, s.z + 0.04f}, {0.f, s.y - 0.5f * rim + 0.01f, 0.f},
           batten);
    d.part(MeshKind::Box, {s.x + 0.04f, rim, s.z + 0.04f}, {0.f, 0.5f * rim, 0.f}, batten);
    d.part(MeshKind::Box, {0.14f * s.x, s.y - 2.f * rim, s.z + 0.03f}, {0.f, 0.5f * s.y, 0.f},
           batten);
    d.part(MeshKind::Box, {s.x + 0.03f, s.y - 2.f * rim, 0.14f * s.z}, {0.f, 0.5f * s.y, 0.f},
           batten);
}

// Ribs across the long sides, rails along the top and the foot, and the locking bars of the
// doors at one end.
void container(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const Dresser::LongSide side = d.longSide(false);
    const float length = side.length, width = side.width;
    const Colour rib = shade(d.c, 0.8f);
    const int ribs = 6;
    for (int i = 0; i < ribs; ++i) {
        const float at = (static_cast<float>(i) + 0.5f) * length / ribs - 0.5f * length;
        d.lengthwise(side, {0.5f, s.y - 0.4f, width + 0.05f}, {at, 0.5f * s.y, 0.f}, rib);
    }
    const Colour rail = shade(d.c, 0.62f);
    d.lengthwise(side, {length + 0.04f, 0.16f, width + 0.04f}, {0.f, s.y - 0.07f, 0.f}, rail);
    d.lengthwise(side, {length + 0.04f, 0.22f, width + 0.04f}, {0.f, 0.11f, 0.f}, rail);
    for (float across : {-0.25f, 0.25f}) {
        d.lengthwise(side, {0.06f, s.y - 0.5f, 0.07f},
                     {0.5f * length + 0.02f, 0.5f * s.y, across * width},
                     Colour{0.55f, 0.56f, 0.58f, 1.f});
    }
}

void wall(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const Dresser::LongSide side = d.longSide();
    const float length = side.length, thick = side.width;
    const float coping = std::min(0.25f, 0.1f * s.y);
    d.lengthwise(side, {length + 0.1f, coping, thick + 0.14f},
                 {0.f, s.y - 0.5f * coping + 0.02f, 0.f}, shade(d.c, 0.78f));
    const float plinth = std::min(0.4f, 0.2f * s.y);
    d.lengthwise(side, {length + 0.02f, plinth, thick + 0.08f}, {0.f, 0.5f * plinth, 0.f},
                 shade(d.c, 0.72f));
    const int piers = std::clamp(static_cast<int>(length / 5.f), 1, 12);
    const float every = length / static_cast<float>(piers);
    for (int i = 0; i <= piers; ++i) {
        const float at = static_cast<float>(i) * every - 0.5f * length;
        const float lo = std::clamp(at, -0.5f * length + 0.25f, 0.5f * length - 0.25f);
        d.lengthwise(side, {0.5f, s.y - coping, thick + 0.16f}, {lo, 0.5f * (s.y - coping), 0.f},
                     shade(d.c, 0.9f));
    }
}

void fence(Dresser& d) {
    const Vec3 s = d.s;
    d.body(false);
    const Dresser::LongSide side = d.longSide();
    const Colour rail = shade(d.c, 1.18f);
    for (float y : {0.04f, 0.5f * s.y, s.y - 0.04f}) {
        d.lengthwise(side, {side.length, 0.08f, 0.08f}, {0.f, y, 0.f}, rail);
    }
}

// Long along z: the body to the bow's widest, a square turned half a right angle for the bow,
// each with a dark stripe at the waterline and a wooden deck on top.
void hull(Dresser& d) {
    const Vec3 s = d.s;
    const float bowSide = s.x * 0.7071f;
    const float bodyLength = std::max(0.2f * s.z, s.z - 0.5f * s.x);
    const float bodyZ = -0.5f * s.z + 0.5f * bodyLength;
    const Colour boot{0.14f, 0.14f, 0.16f, 1.f}, deck{0.55f, 0.42f, 0.28f, 1.f};
    const float bootY = 0.32f * s.y, bootH = 0.12f * s.y;
    d.part(MeshKind::Box, {s.x, s.y, bodyLength}, {0.f, 0.5f * s.y, bodyZ}, d.c, true);
    d.part(MeshKind::Box, {s.x + 0.04f, bootH, bodyLength + 0.04f}, {0.f, bootY, bodyZ}, boot);
    d.part(MeshKind::Box, {s.x + 0.06f, 0.1f, bodyLength + 0.06f}, {0.f, s.y - 0.03f, bodyZ}, deck);
    d.part(MeshKind::Box, {s.x + 0.03f, 0.06f, bodyLength + 0.03f}, {0.f, 0.8f * s.y, bodyZ},
           kCream);
    GameObject& bow = d.turned({0.f, 0.f, 0.5f * s.z - 0.5f * s.x}, {0.f, 45.f, 0.f});
    Dresser::on(bow, MeshKind::Box, {bowSide, s.y, bowSide}, {0.f, 0.5f * s.y, 0.f}, d.c, true);
    Dresser::on(bow, MeshKind::Box, {bowSide + 0.03f, bootH, bowSide + 0.03f}, {0.f, bootY, 0.f},
                boot);
    Dresser::on(bow, MeshKind::Box, {bowSide + 0.05f, 0.1f, bowSide + 0.05f},
                {0.f, s.y - 0.03f, 0.f}, deck);
}

void cabin(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const float band = 0.32f * s.y, y = 0.62f * s.y;
    d.part(MeshKind::Box, {s.x + 0.06f, band, 0.8f * s.z}, {0.f, y, 0.f}, kGlass, false, 0.25f);
    d.part(MeshKind::Box, {0.8f * s.x, band, s.z + 0.06f}, {0.f, y, 0.f}, kGlass, false, 0.25f);
    d.part(MeshKind::Box, {s.x + 0.3f, 0.14f, s.z + 0.3f}, {0.f, s.y - 0.03f, 0.f},
           shade(d.c, 0.75f), true);
}

// The tent is a box rolled onto an edge: poles along its two upper edges (one of them is the
// ridge whichever way it rolled) and a dark flap on the end facing +z.
void tent(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const Colour pole = shade(d.c, 0.55f);
    for (float side : {-0.5f, 0.5f}) {
        d.part(MeshKind::Box, {0.1f, 0.1f, s.z + 0.2f}, {side * s.x, s.y, 0.f}, pole);
    }
    d.part(MeshKind::Box, {0.5f * s.x, 0.5f * s.y, 0.06f}, {0.f, 0.5f * s.y, 0.5f * s.z},
           shade(d.c, 0.35f));
}

// A squashed lump the shape of the prop's box with two slabs of rock turned through it, their
// edges showing as ridges: it reads as stone, not as a ball.
void rock(Dresser& d) {
    const Vec3 s = d.s;
    GameObject& lump = d.turned({0.f, 0.5f * s.y, 0.f}, {0.f, d.chance(1) * 360.f, 0.f},
                                Vec3(1.f, s.y / s.x, s.z / s.x));
    Dresser::on(lump, MeshKind::Sphere, Vec3(0.92f * s.x), Vec3(0.f), d.c, true);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const float f = 0.85f + 0.25f * d.chance(20u + i);
        const Vec3 tilt{-25.f + 50.f * d.chance(30u + i), 360.f * d.chance(40u + i),
                        -25.f + 50.f * d.chance(50u + i)};
        const Vec3 off{(d.chance(60u + i) - 0.5f) * 0.16f * s.x,
                       (0.45f + 0.1f * d.chance(70u + i)) * s.y,
                       (d.chance(80u + i) - 0.5f) * 0.16f * s.z};
        GameObject& slab = d.turned(off, tilt);
        Dresser::on(slab, MeshKind::Box, {0.62f * s.x, 0.5f * s.y, 0.55f * s.z}, Vec3(0.f),
                    shade(d.c, f), true);
    }
}

// Clumps of leaves: the crown in three overlapping balls of slightly different greens, each
// squashed as the prop's box is (a low bush is a low crown).
void crown(Dresser& d) {
    const Vec3 s = d.s;
    const float turn = d.chance(1) * 6.2832f;
    d.part(MeshKind::Sphere, 0.8f * s, {0.f, 0.45f * s.y, 0.f}, shade(d.c, 0.9f), true);
    for (int i = 0; i < 2; ++i) {
        const float a = turn + static_cast<float>(i) * 3.1416f;
        d.part(MeshKind::Sphere, 0.55f * s,
               {0.22f * s.x * std::sin(a), (0.55f + 0.1f * static_cast<float>(i)) * s.y,
                0.22f * s.z * std::cos(a)},
               shade(d.c, i == 0 ? 1.12f : 1.0f), true);
    }
}

// A tier of boughs: three rings narrowing to the top, the lowest darkest in its own shade, so the
// pine's tiers read as a cone of branches rather than a stack of balls.
void pine(Dresser& d) {
    const Vec3 s = d.s;
    const float tint = 0.94f + 0.12f * d.chance(1);
    d.bands(MeshKind::Sphere,
            {{1.f, 0.f, 0.5f, 0.78f}, {0.74f, 0.28f, 0.76f, 0.92f}, {0.44f, 0.56f, 1.f, 1.08f}},
            s.z, tint);
}

// Three lengths of bark tapering upwards with a darker ring where they meet, and the knob the
// leaves grow from at the top.
void trunk(Dresser& d) {
    const Vec3 s = d.s;
    d.bands(MeshKind::Cylinder,
            {{1.f, 0.f, 0.4f, 0.86f}, {0.86f, 0.4f, 0.74f, 1.f}, {0.74f, 0.74f, 1.f, 1.1f}}, s.x);
    for (float at : {0.4f, 0.74f}) {
        d.part(MeshKind::Cylinder, {s.x + 0.05f, std::min(0.08f, 0.02f * s.y), s.x + 0.05f},
               {0.f, at * s.y, 0.f}, shade(d.c, 0.6f));
    }
    const float knob = std::min(0.9f * s.x, 0.2f * s.y);
    d.part(MeshKind::Sphere, {1.4f * s.x, knob, 1.4f * s.x}, {0.f, s.y - 0.5f * knob, 0.f},
           shade(d.c, 0.8f), true);
}

// A palm's leaf from the trunk (-z) to its tip (+z): a rib along it and leaflets either side,
// widest a third of the way out.
void frond(Dresser& d) {
    const Vec3 s = d.s;
    d.part(MeshKind::Box, {std::min(0.08f, 0.2f * s.x), 0.5f * s.y, s.z}, {0.f, 0.5f * s.y, 0.f},
           shade(d.c, 0.62f));
    const float widths[] = {0.7f, 1.f, 0.82f, 0.5f};
    const float step = s.z / 4.f;
    for (int i = 0; i < 4; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) * step - 0.5f * s.z;
        d.part(MeshKind::Sphere, {widths[i] * s.x, 0.8f * s.y, 1.2f * step}, {0.f, 0.5f * s.y, z},
               shade(d.c, i % 2 == 0 ? 1.f : 1.12f), true);
    }
}

// One axle across the body's width: the tyres show as discs a little proud of both sides, with
// their hubs on them.
void axle(Dresser& d, float width, float wheel, float z) {
    GameObject& a = d.turned({0.f, 0.5f * wheel, z}, {0.f, 0.f, 90.f});
    Dresser::on(a, MeshKind::Cylinder, {wheel, width + 0.04f, wheel}, Vec3(0.f), kTyre, true);
    Dresser::on(a, MeshKind::Cylinder, {0.5f * wheel, width + 0.07f, 0.5f * wheel}, Vec3(0.f),
                kSteel);
}

// A pair of lamps on the end face at z, lit.
void lamps(Dresser& d, float z, float y, float apart, Vec3 size, Colour colour) {
    for (float side : {-1.f, 1.f}) {
        d.part(MeshKind::Box, size, {side * apart, y, z}, colour).material.emission = 1.f;
    }
}

// A car's lower body, front at +z: wheels in the foot of the box, bumpers and lamps at both
// ends and a dark sill between the wheels.
void car(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const float wheel = std::min(0.8f * s.y, 0.17f * s.z);
    for (float z : {0.31f, -0.31f}) axle(d, s.x, wheel, z * s.z);
    d.part(MeshKind::Box, {s.x + 0.02f, 0.16f * s.y, 0.5f * s.z}, {0.f, 0.1f * s.y, 0.f},
           shade(d.c, 0.45f));
    for (float end : {-1.f, 1.f}) {
        d.part(MeshKind::Box, {s.x + 0.04f, 0.2f * s.y, 0.12f},
               {0.f, 0.3f * s.y, end * (0.5f * s.z - 0.04f)}, Colour{0.16f, 0.16f, 0.17f, 1.f});
    }
    lamps(d, 0.5f * s.z + 0.01f, 0.62f * s.y, 0.33f * s.x, {0.28f * s.x, 0.14f * s.y, 0.04f},
          kHeadlamp);
    lamps(d, -0.5f * s.z - 0.01f, 0.62f * s.y, 0.36f * s.x, {0.2f * s.x, 0.12f * s.y, 0.04f},
          kTailLamp);
}

// The glass of a car's upper body, with dark pillars at its corners, a roof and a belt line.
void glasshouse(Dresser& d) {
    const Vec3 s = d.s;
    d.part(MeshKind::Box, s, {0.f, 0.5f * s.y, 0.f},
           mix(d.c, Colour{0.45f, 0.55f, 0.66f, 1.f}, 0.3f), true, 0.15f);
    const Colour trim{0.11f, 0.11f, 0.12f, 1.f};
    d.part(MeshKind::Box, {s.x + 0.02f, 0.16f * s.y, s.z + 0.02f}, {0.f, 0.92f * s.y, 0.f}, trim);
    d.part(MeshKind::Box, {s.x + 0.03f, 0.1f * s.y, s.z + 0.03f}, {0.f, 0.05f * s.y, 0.f}, trim);
    for (float x : {-1.f, 1.f}) {
        for (float z : {-1.f, 0.f, 1.f}) {
            d.part(MeshKind::Box, {0.1f, s.y, 0.1f},
                   {x * (0.5f * s.x - 0.04f), 0.5f * s.y, z * (0.5f * s.z - 0.05f)}, trim);
        }
    }
}

// A lorry's cab, facing +z: windscreen and side windows, a grille, a bumper and lamps, the roof
// cap and the front wheels.
void cab(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    d.part(MeshKind::Box, {0.86f * s.x, 0.34f * s.y, 0.06f}, {0.f, 0.72f * s.y, 0.5f * s.z}, kGlass,
           false, 0.2f);
    d.part(MeshKind::Box, {s.x + 0.06f, 0.3f * s.y, 0.42f * s.z}, {0.f, 0.72f * s.y, 0.18f * s.z},
           kGlass, false, 0.2f);
    d.part(MeshKind::Box, {0.56f * s.x, 0.24f * s.y, 0.06f}, {0.f, 0.36f * s.y, 0.5f * s.z},
           Colour{0.14f, 0.14f, 0.15f, 1.f});
    d.part(MeshKind::Box, {s.x + 0.06f, 0.1f * s.y, 0.16f}, {0.f, 0.1f * s.y, 0.5f * s.z - 0.05f},
           shade(kSteel, 0.8f));
    lamps(d, 0.5f * s.z + 0.02f, 0.36f * s.y, 0.38f * s.x, {0.14f * s.x, 0.1f * s.y, 0.04f},
          kHeadlamp);
    d.part(MeshKind::Box, {s.x + 0.06f, 0.06f, s.z + 0.06f}, {0.f, s.y - 0.03f, 0.f},
           shade(d.c, 0.78f));
    axle(d, s.x, std::min(0.45f * s.y, 0.45f * s.z), 0.05f * s.z);
}

// A lorry's load: the box on a dark chassis, ribs round it, a rail along the top, the door seam
// and tail lamps at the back (-z) and two axles under the back half.
void cargo(Dresser& d) {
    const Vec3 s = d.s;
    const float chassis = 0.2f * s.y;
    d.part(MeshKind::Box, {s.x, s.y - chassis, s.z}, {0.f, chassis + 0.5f * (s.y - chassis), 0.f},
           d.c, true);
    d.part(MeshKind::Box, {0.8f * s.x, chassis, s.z}, {0.f, 0.5f * chassis, 0.f},
           Colour{0.13f, 0.13f, 0.14f, 1.f}, true);
    const int ribs = std::clamp(static_cast<int>(s.z / 1.4f), 2, 8);
    for (int i = 0; i <= ribs; ++i) {
        const float z = static_cast<float>(i) * s.z / static_cast<float>(ribs) - 0.5f * s.z;
        const float at = std::clamp(z, -0.5f * s.z + 0.06f, 0.5f * s.z - 0.06f);
        d.part(MeshKind::Box, {s.x + 0.05f, s.y - chassis, 0.12f},
               {0.f, chassis + 0.5f * (s.y - chassis), at}, shade(d.c, 0.84f));
    }
    d.part(MeshKind::Box, {s.x + 0.06f, 0.1f, s.z + 0.06f}, {0.f, s.y - 0.05f, 0.f},
           shade(d.c, 0.7f));
    d.part(MeshKind::Box, {0.04f, s.y - chassis - 0.2f, 0.04f},
           {0.f, chassis + 0.5f * (s.y - chassis), -0.5f * s.z - 0.02f}, shade(d.c, 0.5f));
    lamps(d, -0.5f * s.z - 0.02f, 0.5f * chassis, 0.4f * s.x, {0.12f * s.x, 0.5f * chassis, 0.04f},
          kTailLamp);
    const float wheel = std::min(1.8f * chassis + 0.2f, 0.16f * s.z);
    for (float z : {-0.22f, -0.37f}) axle(d, 0.9f * s.x, wheel, z * s.z);
}

// A tower's leg: a post on a concrete foot with iron bands every three metres up it.
void leg(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const float foot = std::min(0.5f, 0.1f * s.y);
    d.part(MeshKind::Box, {s.x + 0.3f, foot, s.z + 0.3f}, {0.f, 0.5f * foot, 0.f},
           Colour{0.6f, 0.59f, 0.56f, 1.f});
    const int bands = std::clamp(static_cast<int>(s.y / 3.f), 1, 8);
    for (int i = 1; i <= bands; ++i) {
        const float y = static_cast<float>(i) * s.y / static_cast<float>(bands + 1);
        d.part(MeshKind::Box, {s.x + 0.08f, 0.14f, s.z + 0.08f}, {0.f, y, 0.f}, shade(d.c, 0.62f));
    }
}

// A tower's deck: beams round its edge under planks laid across it, every other one paler.
void deck(Dresser& d) {
    const Vec3 s = d.s;
    d.body();
    const int planks = std::clamp(static_cast<int>(s.x / 0.45f), 2, 24);
    const float w = s.x / static_cast<float>(planks);
    for (int i = 0; i < planks; i += 2) {
        const float x = (static_cast<float>(i) + 0.5f) * w - 0.5f * s.x;
        d.part(MeshKind::Box, {0.86f * w, 0.04f, s.z}, {x, s.y + 0.01f, 0.f}, shade(d.c, 1.16f));
    }
    const Colour beam = shade(d.c, 0.62f);
    for (float end : {-1.f, 1.f}) {
        d.part(MeshKind::Box, {s.x + 0.06f, 0.7f * s.y, 0.18f},
               {0.f, 0.35f * s.y, end * (0.5f * s.z - 0.06f)}, beam);
        d.part(MeshKind::Box, {0.18f, 0.7f * s.y, s.z + 0.06f},
               {end * (0.5f * s.x - 0.06f), 0.35f * s.y, 0.f}, beam);
    }
}

// A crag seen from far off: a broad lump with shoulders of rock round it in other shades and a
// few faces of stone turned through them, all inside the box the crag fills.
void crag(Dresser& d) {
    const Vec3 s = d.s;
    d.part(MeshKind::Sphere, 0.92f * s, {0.f, 0.46f * s.y, 0.f}, d.c, true);
    const float turn = d.chance(1) * 6.2832f;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const float a = turn + 2.0944f * static_cast<float>(i);
        const float high = 0.45f + 0.25f * d.chance(10u + i);
        d.part(
            MeshKind::Sphere, {0.5f * s.x, high * s.y, 0.5f * s.z},
            {0.22f * s.x * std::sin(a), 0.5f * high * s.y + 0.04f * s.y, 0.22f * s.z * std::cos(a)},
            shade(d.c, 0.82f + 0.3f * d.chance(20u + i)), true);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        const float a = turn + 1.0472f + 2.0944f * static_cast<float>(i);
        const Vec3 at{0.1f * s.x * std::sin(a), (0.42f + 0.1f * d.chance(30u + i)) * s.y,
                      0.1f * s.z * std::cos(a)};
        const Vec3 tilt{-15.f + 30.f * d.chance(40u + i), 360.f * d.chance(50u + i),
                        -15.f + 30.f * d.chance(60u + i)};
        GameObject& face = d.turned(at, tilt);
        Dresser::on(face, MeshKind::Box, {0.36f * s.x, 0.46f * s.y, 0.3f * s.z}, Vec3(0.f),
                    shade(d.c, 0.75f + 0.4f * d.chance(70u + i)), true);
    }
}

// Every look, in the order messages name them.
constexpr PropLook kLooks[] = {
    {"house", MeshKind::Box, house},    // walls: rows of windows, floor bands, a door, a cornice
    {"block", MeshKind::Box, block},    // a tall block: glass strips between piers, bands
    {"stall", MeshKind::Box, stall},    // a market counter: a cloth front, a board, heaps of goods
    {"awning", MeshKind::Box, awning},  // a slab of cloth in stripes
    {"crate", MeshKind::Box, crate},    // a wooden crate: rims and a cross of battens
    {"container", MeshKind::Box, container},  // a shipping container: ribs, rails, doors at one end
    {"wall", MeshKind::Box, wall},            // a wall: coping on top, piers along it
    {"fence", MeshKind::Box, fence},          // a fence's panel: rails along it
    {"hull", MeshKind::Box, hull},            // a boat: pointed bow, waterline stripe, deck
    {"cabin", MeshKind::Box, cabin},          // a wheelhouse or a hut: windows and a roof cap
    {"tent", MeshKind::Box, tent},            // a ridge tent: poles along its edges, a door flap
    {"rock", MeshKind::Sphere, rock},         // a rough lump of a few faces
    {"crown", MeshKind::Sphere, crown},       // a tree's crown: clumps of leaves
    {"pine", MeshKind::Sphere, pine},         // a tier of a pine's boughs, darker underneath
    {"trunk", MeshKind::Cylinder, trunk},     // a tree's trunk: tapering bands of bark, a knob
    {"frond", MeshKind::Box, frond},          // a palm's leaf: a rib and leaflets, its tip at +z
    {"car", MeshKind::Box, car},              // a car's body: wheels, bumpers, lamps
    {"glasshouse", MeshKind::Box, glasshouse},  // a car's upper body: glass, pillars, a roof
    {"cab", MeshKind::Box, cab},                // a lorry's cab: windscreen at +z, grille, wheels
    {"cargo", MeshKind::Box, cargo},            // a lorry's load box: ribs, chassis, rear wheels
    {"leg", MeshKind::Box, leg},                // a tower's leg: a foot, bands up the post
    {"deck", MeshKind::Box, deck},              // a tower's deck: planks on a rim of beams
    {"crag", MeshKind::Sphere, crag},           // a ridge of rock for landmarks far off
};

}  // namespace

std::span<const PropLook> propLooks() {
    return kLooks;
}

const PropLook* propLookFromName(std::string_view name) {
    for (const PropLook& look : kLooks) {
        if (look.name == name) return &look;
    }
    return nullptr;
}

std::string propLookNames() {
    std::string out;
    for (const PropLook& look : kLooks) {
        if (!out.empty()) out += ", ";
        out += look.name;
    }
    return out;
}

void dressProp(GameObject& prop, const PropLook& look, Vec3 size, Colour colour,
               std::uint32_t seed) {
    Dresser d(prop, size, colour, seed);
    look.dress(d);
}

}  // namespace lw::templates
