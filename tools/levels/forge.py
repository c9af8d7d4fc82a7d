"""Level forge: builds the game's levels from short designs.

A design is a Python function that places terrain, props built from the renderer's shapes, the
firing position, cameras, enemies, bystanders and check volumes on a Level. The forge writes each
level as one JSON file in the level format of content/levels (see content/README.md).
"""

import math
import random


def hexcol(c):
    return c if c.startswith("#") else "#" + c


class Level:
    def __init__(self, mode, number, place):
        self.mode = mode          # "standard", "zombie", "prison", "gunship"
        self.number = number      # 1-based, as the player sees it
        self.place = place
        self.rng = random.Random(f"{mode}-{number}")
        self.props = []
        self.enemies = []
        self.bystanders = []
        self.checkpoints = []
        self.cameras = []
        self.terrain = None
        self.water = None
        self.sky = {"top": "#6f9fd8", "horizon": "#c9dcef", "sun": [0.4, -0.8, 0.45],
                    "light": "#fff4e0", "ambient": 0.45}
        self.fog = None
        self.wind = [0.0, 0.0, 0.0]
        self.firing = None
        self.head = ""
        self.text = ""
        self.enemyToKill = 0
        self.prize = 0
        self.gems = 0
        # zombie / prison / gunship
        self.waves = []
        self.spawners = []
        self.gate = None
        self.escape = None
        self.speed = None
        self.helicopterPaths = []
        self.flat = None      # a flat play area of this radius instead of the shaped ground
        self.relief = 0.0

    # ---- terrain -------------------------------------------------------------------------
    def ground(self, size, resolution, height_fn, colour, centre=(0.0, 0.0), hills=0.0):
        """A height field `size` = (x extent, z extent) metres, sampled `resolution` square.
        `hills` raises a ring of hills of about that height beyond the play area, so the
        horizon is not a flat line."""
        sx, sz = size
        cx, cz = centre
        if hills:
            inner, outer = 0.3 * min(sx, sz), 0.5 * min(sx, sz)
            base_fn = height_fn

            def height_fn(x, z):
                d = math.hypot(x - cx, z - cz)
                t = min(1.0, max(0.0, (d - inner) / (outer - inner)))
                rise = t * t * (3 - 2 * t)
                wave = (0.55 + 0.25 * math.sin(x / 83.0 + 1.3) * math.cos(z / 97.0)
                        + 0.2 * math.sin((x + 2 * z) / 41.0))
                return base_fn(x, z) + hills * rise * wave
        heights = []
        for r in range(resolution):
            z = cz - sz / 2 + r * sz / (resolution - 1)
            for c in range(resolution):
                x = cx - sx / 2 + c * sx / (resolution - 1)
                heights.append(round(height_fn(x, z), 2))
        self.terrain = {"size": [sx, sz], "centre": [cx, cz], "resolution": resolution,
                        "heights": heights, "colour": hexcol(colour)}
        self._height_fn = height_fn

    def height(self, x, z):
        return self._height_fn(x, z) if self.terrain else 0.0

    def sea(self, level, colour="#2f6f8f", size=(4000, 4000), centre=(0, 0)):
        self.water = {"height": level, "colour": hexcol(colour), "size": list(size),
                      "centre": list(centre)}

    # ---- props ---------------------------------------------------------------------------
    def prop(self, shape, pos, size, colour, yaw=0.0, pitch=0.0, roll=0.0, solid=True,
             tag=None, look=None):
        """`look` dresses the shape as a house, a stall, a rock... (see content/README.md); it
        changes what is drawn, never what the prop stops."""
        p = {"shape": shape, "position": [round(v, 3) for v in pos],
             "size": [round(v, 3) for v in size], "colour": hexcol(colour)}
        if yaw or pitch or roll:
            p["rotation"] = [round(pitch, 2), round(yaw, 2), round(roll, 2)]
        if not solid:
            p["solid"] = False
        if tag:
            p["tag"] = tag
        if look:
            p["look"] = look
        self.props.append(p)
        return p

    def box(self, pos, size, colour, **kw):
        return self.prop("box", pos, size, colour, **kw)

    def cyl(self, pos, diameter, height, colour, **kw):
        return self.prop("cylinder", pos, (diameter, height, diameter), colour, **kw)

    def ball(self, pos, diameter, colour, **kw):
        return self.prop("sphere", pos, (diameter, diameter, diameter), colour, **kw)

    def on_ground(self, x, z):
        return self.height(x, z)

    # ---- people and markers --------------------------------------------------------------
    def fire_from(self, pos, yaw=0.0, pitch=0.0):
        self.firing = {"position": [round(v, 3) for v in pos], "rotation": [pitch, yaw, 0.0]}

    def camera(self, pos, look_at):
        self.cameras.append({"position": [round(v, 3) for v in pos],
                             "lookAt": [round(v, 3) for v in look_at]})

    def enemy(self, kind, pos, state, yaw=None, path=None, can_shoot=None, speed=None,
              name=None, loop=False):
        e = {"kind": kind, "position": [round(v, 3) for v in pos], "state": state}
        if yaw is not None:
            e["yaw"] = round(yaw, 1)
        if path:
            e["path"] = {"points": [[round(v, 3) for v in p] for p in path], "loop": loop}
        if can_shoot is not None:
            e["canShoot"] = can_shoot
        if speed:
            e["speed"] = speed
        if name:
            e["name"] = name
        self.enemies.append(e)
        return e

    def person(self, kind, pos, yaw=None, route=None):
        b = {"kind": kind, "position": [round(v, 3) for v in pos]}
        if yaw is not None:
            b["yaw"] = round(yaw, 1)
        if route:
            b["route"] = [[round(v, 3) for v in p] for p in route]
        self.bystanders.append(b)
        return b

    def checkpoint(self, pos, size):
        self.checkpoints.append({"position": [round(v, 3) for v in pos],
                                 "size": [round(v, 3) for v in size]})

    def face(self, frm, to):
        """Yaw in degrees turning +Z towards `to` (clockwise seen from above is positive)."""
        dx, dz = to[0] - frm[0], to[2] - frm[2]
        return round(math.degrees(math.atan2(dx, dz)), 1)


# ---- lines of sight -----------------------------------------------------------------------

def segment_hits_box(p0, p1, centre, size, yaw):
    c, s = math.cos(math.radians(-yaw)), math.sin(math.radians(-yaw))

    def local(p):
        x, y, z = p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]
        return (x * c + z * s, y, -x * s + z * c)
    a, b = local(p0), local(p1)
    t0, t1 = 0.0, 1.0
    for i in range(3):
        h = size[i] / 2
        d = b[i] - a[i]
        if abs(d) < 1e-9:
            if a[i] < -h or a[i] > h:
                return False
            continue
        u0, u1 = (-h - a[i]) / d, (h - a[i]) / d
        if u0 > u1:
            u0, u1 = u1, u0
        t0, t1 = max(t0, u0), min(t1, u1)
        if t0 > t1:
            return False
    return t1 > 0.0 and t0 < 0.995


def blocking_props(L, eye, target, margin=0.0):
    out = []
    for p in L.props:
        if p.get("solid") is False:
            continue
        rot = p.get("rotation", [0, 0, 0])
        # a turned prop is tested by a box that holds it
        size = p["size"] if not (rot[0] or rot[2]) else [max(p["size"])] * 3
        size = [s + 2 * margin for s in size]
        if segment_hits_box(eye, target, p["position"], size, rot[1]):
            out.append(p)
    return out


def ground_blocks(L, eye, target, steps=120):
    for i in range(1, steps):
        t = i / steps
        x = eye[0] + (target[0] - eye[0]) * t
        y = eye[1] + (target[1] - eye[1]) * t
        z = eye[2] + (target[2] - eye[2]) * t
        if L.height(x, z) > y - 0.3:
            return True
    return False


def clear_line(L, eye, target):
    """Takes away the dressing that stands between `eye` and `target`."""
    for p in blocking_props(L, eye, target, margin=1.5):
        L.props.remove(p)


def clear_around(L, centre, radius):
    """Takes away the solid dressing within `radius` of `centre` (on the ground plane)."""
    for p in list(L.props):
        if p.get("solid") is False:
            continue
        yaw = math.radians(-p.get("rotation", [0, 0, 0])[1])
        dx, dz = centre[0] - p["position"][0], centre[2] - p["position"][2]
        lx = dx * math.cos(yaw) + dz * math.sin(yaw)
        lz = -dx * math.sin(yaw) + dz * math.cos(yaw)
        ox = max(0.0, abs(lx) - p["size"][0] / 2)
        oz = max(0.0, abs(lz) - p["size"][2] / 2)
        if math.hypot(ox, oz) < radius:
            L.props.remove(p)


def in_view(L, eye, target):
    return not blocking_props(L, eye, target) and not ground_blocks(L, eye, target)


# ---- shared pieces of scenery ------------------------------------------------------------

def warehouse(L, x, z, w, d, h, wall, roof, yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    L.box((x, y + h / 2, z), (w, h, d), wall, yaw=yaw, look="house")
    # a low-pitched roof as two tilted slabs
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for side in (-1, 1):
        ox = side * w / 4
        L.box((x + ox * c, y + h + 0.6, z - ox * s), (w / 2 + 0.3, 0.3, d + 0.4), roof,
              yaw=yaw, roll=-side * 12)
    return y + h


def block(L, x, z, w, d, h, colour, yaw=0.0, base=None, roof=None, windows=None, look=None):
    """A flat-roofed building, optionally with window bands and a parapet; dressed as a tower
    block when tall, else as a house, unless `look` says otherwise."""
    y = L.height(x, z) if base is None else base
    if look is None:
        look = "block" if h >= 15 else "house"
    L.box((x, y + h / 2, z), (w, h, d), colour, yaw=yaw, look=look)
    if roof:
        L.box((x, y + h + 0.4, z), (w + 0.3, 0.8, d + 0.3), roof, yaw=yaw)
    if windows:
        floors = int(h // 3.5)
        for f in range(floors):
            L.box((x, y + 2.0 + f * 3.5, z), (w + 0.06, 1.1, d + 0.06), windows, yaw=yaw,
                  solid=False)
    return y + h


def container(L, x, y, z, colour, yaw=0.0):
    L.box((x, y + 1.3, z), (12.2, 2.6, 2.45), colour, yaw=yaw, look="container")


def crate(L, x, z, s, colour="#8a6a3f", y=None, yaw=0.0):
    base = L.height(x, z) if y is None else y
    L.box((x, base + s / 2, z), (s, s, s), colour, yaw=yaw, look="crate")


def tree(L, x, z, h, crown="#3f6b35", trunk="#5b4127", base=None):
    y = L.height(x, z) if base is None else base
    L.cyl((x, y + h * 0.3, z), 0.35 + h * 0.02, h * 0.6, trunk)
    L.ball((x, y + h * 0.72, z), h * 0.55, crown, solid=False, look="crown")


def pine(L, x, z, h, crown="#2f5a3a", base=None):
    y = L.height(x, z) if base is None else base
    L.cyl((x, y + h * 0.2, z), 0.4, h * 0.4, "#4a3522", look="trunk")
    for i, f in enumerate((0.9, 0.65, 0.4)):
        L.prop("sphere", (x, y + h * (0.35 + i * 0.2), z), (h * 0.35 * f * 1.6, h * 0.3,
                                                            h * 0.35 * f * 1.6), crown,
               solid=False, look="pine")


def rock(L, x, z, s, colour="#8c8378", base=None, squash=0.6):
    y = L.height(x, z) if base is None else base
    L.prop("sphere", (x, y + s * squash * 0.3, z), (s, s * squash, s * 0.9), colour, look="rock")


def lamp(L, x, z, h=6.0, base=None):
    y = L.height(x, z) if base is None else base
    L.cyl((x, y + h / 2, z), 0.18, h, "#3b3b40")
    L.box((x, y + h, z), (0.9, 0.2, 0.3), "#e8e2b0", solid=False)


def fence(L, x0, z0, x1, z1, h=2.0, colour="#7c7c78", post_every=3.0, base=None):
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    n = max(1, int(length // post_every))
    for i in range(n + 1):
        t = i / n
        x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
        y = L.height(x, z) if base is None else base
        L.cyl((x, y + h / 2, z), 0.12, h, colour)
    mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
    y = L.height(mx, mz) if base is None else base
    L.box((mx, y + h * 0.55, mz), (0.05, h * 0.8, length), colour, yaw=yaw, solid=False,
          look="fence")


def wall(L, x0, z0, x1, z1, h, t, colour, base=None):
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
    y = L.height(mx, mz) if base is None else base
    L.box((mx, y + h / 2, mz), (t, h, length), colour, yaw=yaw, look="wall")


def car(L, x, z, colour, yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    L.box((x, y + 0.75, z), (1.8, 0.8, 4.3), colour, yaw=yaw, look="car")
    L.box((x, y + 1.4, z), (1.6, 0.6, 2.2), "#2b3440", yaw=yaw, look="glasshouse")


def truck(L, x, z, colour, yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    L.box((x + 3.0 * s, y + 1.5, z + 3.0 * c), (2.4, 2.2, 2.2), colour, yaw=yaw, look="cab")
    L.box((x - 1.2 * s, y + 1.9, z - 1.2 * c), (2.5, 2.8, 6.0), "#c9c3b5", yaw=yaw,
          look="cargo")


def tent(L, x, z, w, d, colour, yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    L.box((x, y + 0.9, z), (w * 0.72, w * 0.72, d), colour, yaw=yaw, roll=45, look="tent")


def tower(L, x, z, h, top_w, colour, deck="#6b5a45", base=None):
    """Four legs and a deck: a watch tower, a water tower's frame."""
    y = L.height(x, z) if base is None else base
    for dx in (-1, 1):
        for dz in (-1, 1):
            L.box((x + dx * top_w * 0.4, y + h / 2, z + dz * top_w * 0.4), (0.3, h, 0.3), colour,
                  look="leg")
    L.box((x, y + h, z), (top_w, 0.3, top_w), deck, look="deck")
    return y + h + 0.15
