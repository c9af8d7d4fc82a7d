"""Scenery around a level's action: the rest of its place, so that a level does not stand on an
empty plain. Every piece keeps out of the lines of fire (firing position and cameras to every
target, path and volume) and off what the design already placed, and only props that stop
nothing stand in the play area of the zombie and prison levels.

    dress(L, style, eyes)

`style` names the kind of place (see STYLES); `eyes` are extra points the view starts from (the
intro cameras, the helicopter's route).
"""

import math

from forge import warehouse, block, container, pine, rock, lamp, car, tent


def _seg_dist(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    ll = dx * dx + dz * dz
    t = 0.0 if ll < 1e-9 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / ll))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


class Keep:
    """The ground plan of what must stay clear."""

    def __init__(self, heights=False):
        self.segments = []   # (ax, az, bx, bz, half width, a's height, b's height)
        self.circles = []    # (x, z, radius)
        # with heights, a piece whose top stays well under a line does not block it: the
        # helicopter shoots down from high above
        self.heights = heights

    def line(self, a, b, width=None):
        d = math.hypot(b[0] - a[0], b[2] - a[2])
        w = width if width is not None else 7.0 + 0.04 * d
        self.segments.append((a[0], a[2], b[0], b[2], w, a[1], b[1]))

    def spot(self, p, r):
        self.circles.append((p[0], p[2], r))

    def free(self, x, z, r, top=None):
        for cx, cz, cr in self.circles:
            if math.hypot(x - cx, z - cz) < cr + r:
                return False
        for ax, az, bx, bz, w, ay, by in self.segments:
            if _seg_dist(x, z, ax, az, bx, bz) < w + r:
                if self.heights and top is not None:
                    # the line's lowest height over the piece's footprint
                    dx, dz = bx - ax, bz - az
                    ll = dx * dx + dz * dz
                    t = 0.0 if ll < 1e-9 else ((x - ax) * dx + (z - az) * dz) / ll
                    reach = (r + w) / math.sqrt(ll) if ll > 1e-9 else 1.0
                    lo = max(0.0, min(1.0, t - reach))
                    hi = max(0.0, min(1.0, t + reach))
                    if min(ay + (by - ay) * lo, ay + (by - ay) * hi) > top + 4.0:
                        continue
                return False
        return True


def _targets(L):
    """Every point a target or a bystander stands on or walks to."""
    pts = []
    for e in L.enemies:
        p = e["position"]
        pts.append(p)
        if e["state"] == "gliding":
            pts.append([p[0], L.height(p[0], p[2]), p[2]])
        for q in e.get("path", {}).get("points", []):
            pts.append(q)
    for b in L.bystanders:
        pts.append(b["position"])
        pts.extend(b.get("route", []))
    for c in L.checkpoints:
        pts.append(c["position"])
    return pts


def keep_for(L, eyes, heights=False):
    k = Keep(heights)
    targets = _targets(L)
    if L.firing:
        k.spot(L.firing["position"], 14.0)
        for t in targets:
            k.line(L.firing["position"], t)
    for c in L.cameras:
        for t in [c["lookAt"]] + targets[:12]:
            k.line(c["position"], t, 6.0)
    for eye in eyes:
        for t in targets:
            k.line(eye, t, 6.0)
    for t in targets:
        k.spot(t, 7.0)
    goal = L.gate or L.escape
    for s in L.spawners:
        k.spot(s["position"], s["radius"] + 8.0)
        if L.firing:
            k.line(L.firing["position"], s["position"], s["radius"] + 8.0)
        if goal:
            # the way the zombies and prisoners go
            k.line(s["position"], goal["position"], s["radius"] + 12.0)
    if goal:
        k.spot(goal["position"], 25.0)
    for p in L.props:
        sx, sz = p["size"][0], p["size"][2]
        k.spot(p["position"], 0.5 * math.hypot(sx, sz) + 1.5)
    return k


# ---- the pieces --------------------------------------------------------------------------

def _outcrop(L, x, z, rng, colours):
    for _ in range(rng.randint(2, 5)):
        s = rng.uniform(3.0, 9.0)
        rock(L, x + rng.uniform(-4, 4), z + rng.uniform(-4, 4), s, rng.choice(colours),
             squash=rng.uniform(0.45, 0.8))
    return 8.0


def _scrub(L, x, z, rng, colour):
    y = L.height(x, z)
    s = rng.uniform(1.0, 2.4)
    L.prop("sphere", (x, y + s * 0.2, z), (s, s * 0.55, s * 0.9), colour, solid=False,
           look="crown")
    return 2.0


def _broadleaf(L, x, z, rng, crowns):
    y = L.height(x, z)
    h = rng.uniform(6.0, 11.0)
    L.cyl((x, y + h * 0.3, z), 0.3 + h * 0.03, h * 0.6, "#5b4127")
    L.ball((x, y + h * 0.72, z), h * rng.uniform(0.5, 0.65), rng.choice(crowns), solid=False,
           look="crown")
    return 4.0


def _palm(L, x, z, rng):
    y = L.height(x, z)
    h = rng.uniform(6.0, 10.0)
    lean = rng.uniform(-6, 6)
    L.cyl((x, y + h / 2, z), 0.35, h, "#7a5c3a", roll=lean, look="trunk")
    top = (x - math.sin(math.radians(lean)) * h, y + h, z)
    for a in range(0, 360, 60):
        r = math.radians(a + rng.uniform(-10, 10))
        L.box((top[0] + 1.6 * math.sin(r), top[1] - 0.3, top[2] + 1.6 * math.cos(r)),
              (0.7, 0.12, 3.6), rng.choice(("#4f7a33", "#5d8a3a", "#44702c")), yaw=a,
              pitch=20, solid=False, look="frond")
    return 3.0


def _pines(L, x, z, rng, crown, n):
    for _ in range(n):
        px, pz = x + rng.uniform(-9, 9), z + rng.uniform(-9, 9)
        pine(L, px, pz, rng.uniform(7.0, 15.0), crown=crown, base=L.height(px, pz) - 0.6)
    return 12.0


def _house(L, x, z, rng, walls, roofs):
    w, d = rng.uniform(7, 12), rng.uniform(6, 10)
    yaw = rng.choice((0, 90)) + rng.uniform(-8, 8)
    warehouse(L, x, z, w, d, rng.uniform(3.5, 6.0), rng.choice(walls), rng.choice(roofs), yaw=yaw,
              base=L.height(x, z) - 0.4)
    return 0.5 * math.hypot(w, d) + 1.0


def _mud_house(L, x, z, rng, colours):
    w, d, h = rng.uniform(5, 10), rng.uniform(5, 9), rng.uniform(3, 5)
    c = rng.choice(colours)
    yaw = rng.uniform(-20, 20)
    y = L.height(x, z) - 0.4
    L.box((x, y + h / 2, z), (w, h, d), c, yaw=yaw, look="house")
    L.box((x, y + h + 0.3, z), (w + 0.2, 0.6, d + 0.2), "#9c7148", yaw=yaw)
    if rng.random() < 0.5:
        L.box((x + w * 0.2, y + h + 1.2, z), (w * 0.4, 1.6, d * 0.5), c, yaw=yaw)
    return 0.5 * math.hypot(w, d) + 1.0


def _ruin(L, x, z, rng, colour):
    yaw = rng.uniform(0, 180)
    y = L.height(x, z) - 0.3
    length = rng.uniform(6, 14)
    L.box((x, y + 1.2, z), (0.8, rng.uniform(1.6, 3.5), length), colour, yaw=yaw, look="wall")
    L.box((x + 2.5, y + 0.8, z), (0.8, rng.uniform(1.0, 2.5), length * 0.5), colour,
          yaw=yaw + 90, look="wall")
    return length * 0.5 + 1.0


def _cabin(L, x, z, rng):
    w, d = rng.uniform(6, 9), rng.uniform(5, 8)
    yaw = rng.uniform(-30, 30)
    warehouse(L, x, z, w, d, rng.uniform(3.0, 4.0), rng.choice(("#6b4a2f", "#7a5535",
                                                                "#5a3e28")),
              "#e8ecef", yaw=yaw, base=L.height(x, z) - 0.3)
    return 0.5 * math.hypot(w, d) + 1.0


def _tower_block(L, x, z, rng, lit):
    w, d, h = rng.uniform(16, 30), rng.uniform(16, 30), rng.uniform(25, 90)
    base = L.height(x, z) - 0.5
    block(L, x, z, w, d, h, rng.choice(("#3b4250", "#4a4f5a", "#2f3542", "#555a63",
                                         "#4b4440")), base=base, roof="#23262c")
    if rng.random() < 0.8:
        # a few lit floors, not every one: far off they read as windows all the same
        colour = rng.choice(lit)
        floors = int(h // 3.5)
        for f in sorted(rng.sample(range(1, floors), min(6, floors - 1))):
            L.box((x, base + 2.0 + f * 3.5, z), (w + 0.06, 1.1, d + 0.06), colour, solid=False)
    if rng.random() < 0.4:
        L.cyl((x + w * 0.25, L.height(x, z) + h + 3.0, z), 0.3, 6.0, "#8a8f99")
        L.ball((x + w * 0.25, L.height(x, z) + h + 6.2, z), 0.7, "#ff4a3a", solid=False)
    return 0.5 * math.hypot(w, d) + 2.0


def _boat(L, x, z, rng, hulls, water):
    length = rng.uniform(7, 16)
    yaw = rng.uniform(0, 180)
    c = rng.choice(hulls)
    L.box((x, water + 0.4, z), (length * 0.32, 1.6, length), c, yaw=yaw, look="hull")
    dx, dz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    L.box((x - dx * length * 0.12, water + 1.8, z - dz * length * 0.12),
          (length * 0.22, 1.3, length * 0.28), "#ece8de", yaw=yaw, look="cabin")
    if rng.random() < 0.5:
        L.cyl((x + dx * length * 0.1, water + 4.0, z + dz * length * 0.1), 0.15, 5.0, "#d8d4c8",
              solid=False)
    return length * 0.5 + 2.0


def _buoy(L, x, z, rng, water):
    c = rng.choice(("#d9452b", "#e8c23a", "#2f9e4f"))
    L.cyl((x, water + 0.3, z), 1.0, 1.4, c, solid=False)
    L.cyl((x, water + 1.6, z), 0.25, 1.4, "#3a3a3a", solid=False)
    return 1.5


def _stack(L, x, z, rng, colours):
    yaw = rng.choice((0, 90))
    y = L.height(x, z)
    for lvl in range(rng.randint(1, 3)):
        container(L, x, y + lvl * 2.6, z, rng.choice(colours), yaw=yaw)
    return 7.0


def _bale(L, x, z, rng):
    y = L.height(x, z)
    L.cyl((x, y + 0.75, z), 1.6, 1.5, "#c9a94e", roll=90, yaw=rng.uniform(0, 180))
    return 1.6


def _pylon(L, x, z, rng):
    y = L.height(x, z)
    L.box((x, y + 11, z), (1.0, 22, 1.0), "#7d8288")
    L.box((x, y + 20, z), (9.0, 0.4, 0.4), "#7d8288")
    L.box((x, y + 16, z), (7.0, 0.4, 0.4), "#7d8288")
    return 5.0


def _wreck(L, x, z, rng):
    car(L, x, z, rng.choice(("#6d3b2a", "#3e4a52", "#5a5a48", "#7a6a4a")),
        yaw=rng.uniform(0, 360), base=L.height(x, z) - 0.2)
    return 3.5


def _lamp(L, x, z, rng):
    lamp(L, x, z, h=rng.uniform(6, 8))
    return 1.0


def _tent(L, x, z, rng, colours):
    tent(L, x, z, rng.uniform(3, 5), rng.uniform(4, 6), rng.choice(colours),
         yaw=rng.uniform(0, 180))
    return 4.0


def _mesa(L, x, z, rng, colours):
    y = L.height(x, z) - 2.0
    w, h = rng.uniform(30, 70), rng.uniform(18, 45)
    c = rng.choice(colours)
    L.cyl((x, y + h / 2, z), w, h, c, solid=False)
    L.cyl((x + rng.uniform(-5, 5), y + h + 2.5, z + rng.uniform(-5, 5)), w * 0.7, 5.0,
          rng.choice(colours), solid=False)
    return w * 0.5 + 4.0


def _crag(L, x, z, rng, colours, cap=None):
    y = L.height(x, z) - 3.0
    for i in range(rng.randint(2, 4)):
        s = rng.uniform(25, 55)
        # low and broad, sunk to half its height: a ridge of rock, not a ball
        L.prop("sphere", (x + rng.uniform(-14, 14), y - s * 0.2, z + rng.uniform(-14, 14)),
               (s * 1.4, s * rng.uniform(0.5, 0.8), s * 1.1), rng.choice(colours), solid=False,
               look="crag")
    if cap:
        L.prop("sphere", (x, y + 8, z), (26, 10, 22), cap, solid=False)
    return 40.0


def _town(L, x, z, rng, walls, roofs):
    for _ in range(rng.randint(3, 6)):
        _house(L, x + rng.uniform(-22, 22), z + rng.uniform(-22, 22), rng, walls, roofs)
    return 32.0


def _skyscraper(L, x, z, rng, lit):
    w, d, h = rng.uniform(24, 40), rng.uniform(24, 40), rng.uniform(90, 180)
    base = L.height(x, z) - 0.5
    block(L, x, z, w, d, h, rng.choice(("#2f3542", "#3b4250", "#4a4f5a")), base=base,
          roof="#1c1f25")
    colour = rng.choice(lit)
    floors = int(h // 3.5)
    for f in sorted(rng.sample(range(1, floors), min(7, floors - 1))):
        L.box((x, base + 2.0 + f * 3.5, z), (w + 0.06, 1.1, d + 0.06), colour, solid=False)
    L.ball((x, base + h + 1.0, z), 1.2, "#ff4a3a", solid=False)
    return 0.5 * math.hypot(w, d) + 3.0


# ---- the kinds of place ------------------------------------------------------------------
# Each is a list of (weight, piece(L, x, z, rng) -> footprint radius) for dry land, and for
# water when the place has a sea.

SANDSTONE = ("#b78a5a", "#a8774b", "#c89b68", "#9a6a45")
GREYSTONE = ("#8c8378", "#7a746c", "#9a948a", "#6e6a64")
SNOWSTONE = ("#6e6f72", "#7d7f84", "#5d5f63")
WALLS = ("#d8cdb8", "#c9b9a0", "#e3dccd", "#b8a58c", "#a9b4b8")
ROOFS = ("#7a3b2e", "#5a6b70", "#8a4a32", "#4a4f55")
HULLS = ("#c2483b", "#2f6e9b", "#e0c04a", "#e8e4da", "#3f7f58")
BOXES = ("#b33a2e", "#2f6db3", "#3f8f4a", "#d19a2a", "#7a7f86", "#1f7f86")
CROWNS = ("#3f6b35", "#4d7a3a", "#35602f", "#5a8040")
JUNGLE = ("#2c5a2a", "#356b2e", "#24502a", "#3f7a34")
LIT = ("#f2d27a", "#e9c46a", "#cfd8e8")

STYLES = {
    "harbour": [
        (3, lambda L, x, z, g: _house(L, x, z, g, WALLS, ROOFS)),
        (2, lambda L, x, z, g: _stack(L, x, z, g, BOXES)),
        (3, lambda L, x, z, g: _broadleaf(L, x, z, g, CROWNS)),
        (1, lambda L, x, z, g: _outcrop(L, x, z, g, GREYSTONE)),
        (1, _lamp),
    ],
    "desert": [
        (5, lambda L, x, z, g: _outcrop(L, x, z, g, SANDSTONE)),
        (2, lambda L, x, z, g: _scrub(L, x, z, g, g.choice(("#7d7a45", "#6a6b3c", "#8a8150")))),
        (1, _palm),
        (2, lambda L, x, z, g: _mud_house(L, x, z, g, ("#b98d5c", "#c49a68", "#a97f52"))),
        (1, lambda L, x, z, g: _ruin(L, x, z, g, "#b08a60")),
        (1, _wreck),
    ],
    "snow": [
        (6, lambda L, x, z, g: _pines(L, x, z, g, g.choice(("#2f5a3a", "#2a4f36", "#36624a")),
                                      g.randint(2, 4))),
        (3, lambda L, x, z, g: _outcrop(L, x, z, g, SNOWSTONE)),
        (1, _cabin),
        (1, _pylon),
    ],
    "city": [
        (6, lambda L, x, z, g: _tower_block(L, x, z, g, LIT)),
        (1, _lamp),
        (1, _wreck),
    ],
    "country": [
        (5, lambda L, x, z, g: _broadleaf(L, x, z, g, CROWNS)),
        (2, lambda L, x, z, g: _house(L, x, z, g, WALLS, ROOFS)),
        (2, _bale),
        (1, _wreck),
        (1, _pylon),
        (1, lambda L, x, z, g: _outcrop(L, x, z, g, GREYSTONE)),
    ],
    "jungle": [
        (8, lambda L, x, z, g: _broadleaf(L, x, z, g, JUNGLE)),
        (3, _palm),
        (1, lambda L, x, z, g: _tent(L, x, z, g, ("#4f5a3a", "#6b5a3a"))),
        (1, lambda L, x, z, g: _outcrop(L, x, z, g, GREYSTONE)),
    ],
    "rock": [
        (5, lambda L, x, z, g: _outcrop(L, x, z, g, GREYSTONE + SANDSTONE[:2])),
        (3, lambda L, x, z, g: _scrub(L, x, z, g, "#6a6b3c")),
        (1, _pylon),
        (1, _wreck),
        (1, lambda L, x, z, g: _ruin(L, x, z, g, "#8a7d6a")),
    ],
}
# Big pieces for the edge of the place: what makes its horizon.
LANDMARKS = {
    "harbour": [(2, lambda L, x, z, g: _town(L, x, z, g, WALLS, ROOFS)),
                (1, lambda L, x, z, g: _crag(L, x, z, g, ("#6f7a5a", "#7d8466")))],
    "desert": [(1, lambda L, x, z, g: _mesa(L, x, z, g, ("#b8804f", "#a86f45", "#c99462")))],
    "snow": [(3, lambda L, x, z, g: _crag(L, x, z, g, SNOWSTONE, cap="#eef2f5")),
             (1, lambda L, x, z, g: _pines(L, x, z, g, "#2a4f36", 6))],
    "city": [(1, lambda L, x, z, g: _skyscraper(L, x, z, g, LIT))],
    "country": [(2, lambda L, x, z, g: _town(L, x, z, g, WALLS, ROOFS)),
                (2, lambda L, x, z, g: _pines(L, x, z, g, "#35602f", 6))],
    "jungle": [(1, lambda L, x, z, g: _crag(L, x, z, g, ("#3f6a35", "#4d7a3a")))],
    "rock": [(1, lambda L, x, z, g: _crag(L, x, z, g, GREYSTONE)),
             (1, lambda L, x, z, g: _mesa(L, x, z, g, ("#8a7d6a", "#9a8a72")))],
}
def _sandbags(L, x, z, rng):
    y = L.height(x, z)
    yaw = rng.uniform(0, 180)
    L.box((x, y + 0.45, z), (0.9, 0.9, rng.uniform(3, 6)), rng.choice(("#a8966a", "#9a8a60")),
          yaw=yaw)
    return 3.0


def _crates(L, x, z, rng):
    y = L.height(x, z)
    for _ in range(rng.randint(2, 4)):
        s = rng.uniform(0.8, 1.3)
        L.box((x + rng.uniform(-1.5, 1.5), y + s / 2, z + rng.uniform(-1.5, 1.5)), (s, s, s),
              rng.choice(("#8a6a3f", "#7b5d36", "#5a6a3a")), yaw=rng.uniform(0, 90), look="crate")
    return 2.5


# Low pieces for under the helicopter's lines of fire.
LOW = [(3, _sandbags), (3, _crates), (2, _wreck),
       (3, lambda L, x, z, g: _scrub(L, x, z, g, "#6a6b3c"))]

# How much a piece's footing may rise over 8 m: pines and rocks stand on mountainsides.
SLOPE = {"snow": 6.0, "rock": 3.0, "jungle": 3.0}
WATER = [
    (3, lambda L, x, z, g: _boat(L, x, z, g, HULLS, L.water["height"])),
    (2, lambda L, x, z, g: _buoy(L, x, z, g, L.water["height"])),
]


def _in_areas(L, x, z, margin=6.0):
    """Inside an area the game fills with trees of its own."""
    for x0, z0, x1, z1 in getattr(L, "keep_areas", ()):
        if x0 - margin < x < x1 + margin and z0 - margin < z < z1 + margin:
            return True
    return False


def _pick(rng, table):
    total = sum(w for w, _ in table)
    v = rng.uniform(0, total)
    for w, f in table:
        v -= w
        if v <= 0:
            return f
    return table[-1][1]


def _span(L):
    t = L.terrain
    cx, cz = t["centre"]
    sx, sz = t["size"]
    return cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2


# The tallest a piece of each kind of place stands (a tower block, a pine on its rock).
TALLEST = {"city": 95.0, "snow": 16.0}


def dress(L, style, eyes=(), count=90, water_count=14, budget=320, heights=False):
    """Places about `count` pieces of the style on land and `water_count` on the sea, in at
    most `budget` props."""
    if not L.terrain or style not in STYLES:
        return
    keep = keep_for(L, eyes, heights)
    rng = L.rng
    x0, z0, x1, z1 = _span(L)
    # the action's middle: where the pieces crowd; they thin out towards the edges
    pts = [e["position"] for e in L.enemies] or [[0, 0, 0]]
    mx = sum(p[0] for p in pts) / len(pts)
    mz = sum(p[2] for p in pts) / len(pts)
    reach = max(math.hypot(p[0] - mx, p[2] - mz) for p in pts) + 60.0
    if L.firing:
        f = L.firing["position"]
        reach = max(reach, math.hypot(f[0] - mx, f[2] - mz) + 30.0)
    edge = 0.5 * max(x1 - x0, z1 - z0)
    near = min(reach + 90.0, edge)
    flat = L.flat or 0.0
    placed_land, placed_water, tries = 0, 0, 0
    start = len(L.props)
    budget = min(budget, 500 - start)   # a level holds at most 512 props
    while (placed_land < count or (L.water and placed_water < water_count)) and tries < 4000 \
            and len(L.props) - start < budget:
        tries += 1
        a = rng.uniform(0, 2 * math.pi)
        d = near * rng.uniform(0.08, 1.0)
        x, z = mx + d * math.sin(a), mz + d * math.cos(a)
        if not (x0 + 10 < x < x1 - 10 and z0 + 10 < z < z1 - 10):
            continue
        # beyond the zombies' and prisoners' flat ground the game raises hills of its own
        if flat and math.hypot(x, z) > flat - 4.0:
            continue
        h = L.height(x, z)
        wet = L.water is not None and h < L.water["height"] - 1.0
        if wet:
            if placed_water >= water_count:
                continue
            table = WATER
        else:
            if placed_land >= count:
                continue
            if L.water is not None and h < L.water["height"] + 0.3:
                continue   # the shore line
            # not on a steep slope: a piece would float on one side
            slope = SLOPE.get(style, 1.5)
            if abs(L.height(x + 4, z) - L.height(x - 4, z)) > slope or \
                    abs(L.height(x, z + 4) - L.height(x, z - 4)) > slope:
                continue
            table = STYLES[style]
        if _in_areas(L, x, z):
            continue
        if not keep.free(x, z, 8.0, h + TALLEST.get(style, 13.0)):
            # under the helicopter's lines only what stands lower than a man's head twice over
            if not (keep.heights and not wet and keep.free(x, z, 4.0, h + 3.5)):
                continue
            table = LOW
        before = len(L.props)
        radius = _pick(rng, table)(L, x, z, rng)
        keep.spot((x, 0, z), radius)
        if wet:
            placed_water += 1
        else:
            placed_land += 1
    _landmarks(L, style, keep, mx, mz, max(near + 40.0, 0.55 * edge), 0.92 * edge,
               budget - (len(L.props) - start))


def _landmarks(L, style, keep, mx, mz, inner, outer, budget, count=12):
    """A ring of big pieces towards the edge of the ground, outside the action."""
    if style not in LANDMARKS or budget <= 0 or inner >= outer:
        return
    rng = L.rng
    x0, z0, x1, z1 = _span(L)
    start, placed = len(L.props), 0
    for _ in range(600):
        if placed >= count or len(L.props) - start >= budget:
            break
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(inner, outer)
        x, z = mx + d * math.sin(a), mz + d * math.cos(a)
        if not (x0 + 20 < x < x1 - 20 and z0 + 20 < z < z1 - 20):
            continue
        if L.flat and math.hypot(x, z) > L.flat - 30.0:
            continue
        if L.water is not None and L.height(x, z) < L.water["height"] + 0.5:
            continue
        if not keep.free(x, z, 35.0, L.height(x, z) + 190.0) or _in_areas(L, x, z, 35.0):
            continue
        keep.spot((x, 0, z), _pick(rng, LANDMARKS[style])(L, x, z, rng))
        placed += 1
