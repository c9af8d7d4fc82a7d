"""Gunship missions: the player rides a helicopter that circles each wave's part of the place.
Each wave has its own helicopter path and its own spawn points; the sizes add up to the
level's targets."""

import math

from forge import (Level, in_view, segment_hits_box, block, crate, rock, tree, pine, fence, wall, car, truck, tent, tower,
                   lamp, warehouse, container)
from standard_desert import mud_house, palm, dunes
from standard_mountain import chalet

DAY = {"top": "#5d93d6", "horizon": "#cfe2f2", "sun": [0.35, -0.85, 0.4],
       "light": "#fff6e6", "ambient": 0.42, "strength": 0.45}
HUMID = {"top": "#6a9ab8", "horizon": "#d8e4d0", "sun": [0.2, -0.9, 0.4],
         "light": "#fff8e8", "ambient": 0.45, "strength": 0.45}
SAND = {"top": "#6f9fd0", "horizon": "#e8d7b6", "sun": [0.3, -0.85, 0.4],
        "light": "#fff1d6", "ambient": 0.36, "fog": 0.0007, "strength": 0.38}
NIGHT = {"top": "#0f1a33", "horizon": "#3a4a6e", "sun": [0.3, -0.8, 0.5],
         "light": "#a8b8e0", "ambient": 0.6, "fog": 0.0007, "strength": 0.42}
DUSK = {"top": "#3b4a78", "horizon": "#c98060", "sun": [-0.9, -0.2, 0.4],
        "light": "#ffb27a", "ambient": 0.4, "fog": 0.0007, "strength": 0.42}

# (number, place, sky, distance, wave sizes, prize, gems)
PLAN = [
    (1, "coastal camp", DAY, 80, [2, 3], 300, 0),
    (2, "jungle river", HUMID, 100, [3, 3], 340, 0),
    (3, "mining town", DAY, 120, [2, 3, 3], 380, 1),
    (4, "island radar", DAY, 140, [3, 4, 3], 420, 0),
    (5, "oil platform", dict(DUSK, fog=0.0003), 160, [4, 4, 4], 460, 1),
    (6, "desert convoy", SAND, 180, [3, 4, 4, 3], 500, 0),
    (7, "mountain base", DAY, 200, [4, 4, 4, 4], 540, 1),
    (8, "port at night", NIGHT, 220, [4, 5, 4, 5], 580, 0),
    (9, "rebel city", DUSK, 250, [4, 5, 5, 6], 620, 2),
    (10, "fortress", DAY, 300, [4, 5, 5, 5, 6], 1000, 5),
]

# the helicopter's speed along its route (m/s), as the plan in content/README.md has it
SPEEDS = {1: 7.0, 2: 7.5, 3: 8.0, 4: 8.5, 5: 9.0, 6: 9.5, 7: 10.0, 8: 10.5, 9: 11.0, 10: 12.0}

HEADS = {1: "Beach Landing", 2: "Up The River", 3: "Boom Town", 4: "Radar Island",
         5: "Platform Sweep", 6: "Convoy Hunt", 7: "Mountain Base", 8: "Port Lights",
         9: "Rebel City", 10: "The Fortress"}
TEXTS = {
    1: "Rebels hold a camp on the beach. Clear it in two passes: two, then three.",
    2: "Two river camps in the jungle, three men each. The door gunner is you.",
    3: "The mining town is theirs. Three passes: the mine head, the main street, the depot.",
    4: "Clear the island's radar station in three passes before they call for help.",
    5: "The oil platform in three sweeps, four gunmen each. They shoot back.",
    6: "Catch the convoy in the desert: four groups along the road.",
    7: "The mountain base in four passes: gate, barracks, helipad, command.",
    8: "The port at night. Four passes over the docks, hard to see. Use the markers.",
    9: "Street by street through the rebel city: twenty gunmen in four passes.",
    10: "The fortress itself. Five passes, twenty-five defenders. Finish it.",
}


def build(number):
    (_, place, sky, dist, sizes, prize, gems) = PLAN[number - 1]
    L = Level("gunship", number, place)
    L.sky = sky
    L.helicopterSpeed = SPEEDS[number]
    rng = L.rng
    span = 260.0 + dist * 2.5 * len(sizes) ** 0.5
    L.ground((span * 2, span * 2), 65, GROUNDS[number], GROUND_COLOURS[number],
             centre=(0, 0), hills=40.0)
    if number in SEAS:
        L.sea(0.0, SEAS[number])
    # each wave's area: spaced round a ring so every pass shows a new part of the place
    ring = dist * 0.9 + 40.0 * (len(sizes) - 1)
    waves = []
    for w, size in enumerate(sizes):
        a = math.radians(360.0 * w / len(sizes) + 20.0)
        cx, cz = ring * math.sin(a), ring * math.cos(a)
        if len(sizes) == 1:
            cx, cz = 0.0, 0.0
        waves.append((cx, cz, size))
    DRESSING[number](L, rng, waves, dist)
    L.waves = []
    for w, (cx, cz, size) in enumerate(waves):
        # the helicopter circles the area at `dist` metres, 30-60 m up
        alt = L.height(cx, cz) + STAND_ON.get(number, 0.0) + 35.0 + number * 2.5
        path = []
        for s in range(9):
            a = math.radians(-80 + s * 20 + w * 40)
            # clockwise seen from above, so the right-hand door faces the area
            path.append((round(cx + dist * math.sin(a), 2), round(alt, 2),
                         round(cz + dist * math.cos(a), 2)))
        L.helicopterPaths.append(path)
        # the soldiers stand in the open, where most of the route sees them
        points = []
        for k in range(size):
            for attempt in range(200):
                a = rng.uniform(0, 2 * math.pi)
                r = min(rng.uniform(3, 12 + attempt * 0.2), MAX_RADIUS.get(number, 60.0))
                x, z = cx + r * math.sin(a), cz + r * math.cos(a)
                y = L.height(x, z) + STAND_ON.get(number, 0.0)
                head = (x, y + 1.65, z)
                seen = sum(in_view(L, p, head) for p in path)
                near = any(math.dist(head, L.enemies[i]["position"]) < 2.5
                           for ps in L.waves for i in ps) or any(
                    math.dist(head, L.enemies[i]["position"]) < 2.5 for i in points)
                if seen >= 6 and not near and not inside_prop(L, head):
                    break
            kind = "shoot" if (k + w) % 2 == 0 else "stand"
            L.enemy(kind, (x, y, z), "idle", yaw=rng.uniform(0, 360))
            points.append(len(L.enemies) - 1)
        L.waves.append(points)
    first = L.helicopterPaths[0][0]
    L.fire_from(first)
    c0 = waves[0]
    L.camera((c0[0] + dist * 1.4, L.height(c0[0], c0[1]) + 40, c0[1] - dist * 0.8),
             (c0[0], L.height(c0[0], c0[1]) + 2, c0[1]))
    L.head = HEADS[number]
    L.text = TEXTS[number]
    L.enemyToKill = sum(sizes)
    L.prize, L.gems = prize, gems
    return L


def inside_prop(L, p):
    """Whether a point is inside (or standing in) a solid prop."""
    for q in L.props:
        if q.get("solid") is False:
            continue
        lo = (p[0], p[1] - 1.6, p[2])
        if segment_hits_box(lo, p, q["position"], q["size"], q.get("rotation", [0, 0, 0])[1]):
            return True
    return False


def island(radius, height, falloff=60.0):
    def h(x, z):
        d = math.hypot(x, z)
        t = max(0.0, min(1.0, (d - radius) / falloff))
        return height * (1 - t * t * (3 - 2 * t)) - 6.0 * t + 1.5 * math.sin(x / 40) * math.cos(
            z / 55)
    return h


def hills(amp, scale):
    return lambda x, z: amp * math.sin(x / scale) * math.cos(z / (scale * 1.3)) + amp * 0.5


GROUNDS = {
    1: island(260, 4.0),
    2: lambda x, z: 3.0 + 4.0 * math.sin(x / 60) * math.cos(z / 80) -
    8.0 * math.exp(-((x - 30 * math.sin(z / 70)) / 22.0) ** 2),
    3: hills(6.0, 90.0),
    4: island(300, 8.0),
    5: lambda x, z: -20.0,
    6: dunes(amp=3.0, scale=110),
    7: lambda x, z: 20.0 + 25.0 * math.sin(x / 140) * math.cos(z / 160),
    8: island(600, 2.0, falloff=30.0),
    9: lambda x, z: 0.0,
    10: hills(5.0, 140.0),
}
GROUND_COLOURS = {1: "#d8c89a", 2: "#3f6a35", 3: "#9a8a6a", 4: "#6a7f4a", 5: "#203040",
                  6: "#d7b77c", 7: "#7a7560", 8: "#4a4a4a", 9: "#6a6660", 10: "#8a8060"}
SEAS = {1: "#2f7fa0", 2: "#3a5a40", 4: "#2a6a90", 5: "#3f78a0", 8: "#14263a"}
STAND_ON = {5: 21.0}
MAX_RADIUS = {5: 14.0}


def coastal(L, rng, waves, d):
    for cx, cz, _ in waves:
        for k in range(3):
            tent(L, cx + rng.uniform(-14, 14), cz + rng.uniform(-14, 14), 4, 6,
                 rng.choice(("#6a7a4a", "#8a7a5a")), yaw=rng.uniform(0, 90))
        crate(L, cx + 6, cz - 8, 1.2, "#5a6a3a")
        palm(L, cx - 16, cz + 10, 9)
        palm(L, cx + 18, cz + 4, 8)
    L.box((0, 1.0, -200), (6, 2, 20), "#7a6a4a")                               # a landing craft


def jungle(L, rng, waves, d):
    for cx, cz, _ in waves:
        L.box((cx, 2.0, cz), (10, 0.4, 8), "#6a4a2a")                           # stilt huts
        for dx in (-4, 4):
            for dz in (-3, 3):
                L.cyl((cx + dx, 1.0, cz + dz), 0.3, 2.0, "#5a3a1a")
        L.box((cx, 4.2, cz), (11, 0.3, 9), "#9a8a4a", roll=8)
        for k in range(14):
            tree(L, cx + rng.uniform(-60, 60), cz + rng.uniform(-60, 60), rng.uniform(10, 16),
                 crown="#2f5a2a")


def mining(L, rng, waves, d):
    for i, (cx, cz, _) in enumerate(waves):
        if i == 0:
            tower(L, cx, cz + 14, 18, 6, "#5a4a3a")                             # mine head
            L.cyl((cx, L.height(cx, cz + 14) + 20, cz + 14), 5, 1, "#3a3a3a", roll=90)
        for k in range(5):
            mud_house(L, cx + rng.uniform(-20, 20), cz + rng.uniform(-20, 20), 7, 6,
                      rng.uniform(3, 5), rng.choice(("#a8987a", "#8a7a5a")))
        truck(L, cx - 10, cz - 12, "#b8923a")


def radar(L, rng, waves, d):
    for i, (cx, cz, _) in enumerate(waves):
        y = L.height(cx, cz)
        if i == 1:
            L.ball((cx + 14, y + 8, cz + 14), 14, "#f0f2f4")
            L.cyl((cx + 14, y + 2, cz + 14), 12, 4, "#c9ced3")
        block(L, cx - 12, cz + 10, 14, 8, 4, "#8a9098")
        L.box((cx + 4, y + 10, cz - 12), (0.5, 20, 0.5), "#aaaaaa")
        for k in range(4):
            pine(L, cx + rng.uniform(-40, 40), cz + rng.uniform(-40, 40), 10)


def platform(L, rng, waves, d):
    for cx, cz, _ in waves:
        for dx in (-12, 12):
            for dz in (-12, 12):
                L.cyl((cx + dx, -5.0, cz + dz), 2.4, 32, "#6a625a")
        L.box((cx, 20.5, cz), (34, 1.0, 34), "#7a7068")
        L.box((cx - 8, 25, cz + 8), (10, 8, 10), "#c8c2b6")
        L.box((cx + 10, 32, cz - 6), (1.2, 22, 1.2), "#c8342b")                 # flare stack
        L.cyl((cx + 6, 22.5, cz + 10), 4, 3, "#d0a040")
        crate(L, cx - 10, cz - 10, 1.5, "#5a5a5a", y=21.0)


def convoy(L, rng, waves, d):
    L.box((0, 0.1, 0), (10, 0.2, 1600), "#9a8060", solid=False, yaw=35)
    for cx, cz, _ in waves:
        for k in range(3):
            truck(L, cx + rng.uniform(-10, 10), cz + rng.uniform(-10, 10), "#6a6a4a",
                  yaw=rng.uniform(0, 360))
        rock(L, cx + 20, cz + 6, 6, "#a6875f")


def mountain_base(L, rng, waves, d):
    for i, (cx, cz, _) in enumerate(waves):
        y = L.height(cx, cz)
        if i == 0:
            wall(L, cx - 20, cz - 16, cx + 20, cz - 16, 4, 1, "#7a7a70")
            L.box((cx, y + 2, cz - 16), (6, 4, 1.2), "#5a4a2a")
        elif i == 1:
            for k in range(3):
                block(L, cx - 14 + k * 14, cz + 10, 10, 20, 4, "#6a6a5a")
        elif i == 2:
            L.cyl((cx, y + 0.3, cz), 20, 0.6, "#5a5a5a")
            L.box((cx + 3, y + 1.8, cz + 2), (3, 2.4, 9), "#3a4a3a")
        else:
            block(L, cx, cz + 12, 20, 14, 8, "#6a6a5a", roof="#4a4a40")
            L.box((cx + 8, y + 14, cz + 12), (0.4, 10, 0.4), "#aaaaaa")
        for k in range(6):
            pine(L, cx + rng.uniform(-50, 50), cz + rng.uniform(-50, 50), 11)


def port(L, rng, waves, d):
    for cx, cz, _ in waves:
        for k in range(6):
            container(L, cx + rng.uniform(-20, 20), L.height(cx, cz), cz + rng.uniform(-20, 20),
                      rng.choice(("#8a3a2a", "#2a4a7a", "#3a6a3a")), yaw=rng.choice((0, 90)))
        lamp(L, cx + 14, cz - 14, 10)
        lamp(L, cx - 14, cz + 14, 10)
    warehouse(L, 0, 0, 60, 30, 12, "#5a5a5a", "#3a3a3a")


def city(L, rng, waves, d):
    for cx, cz, _ in waves:
        for k in range(8):
            x, z = cx + rng.uniform(-60, 60), cz + rng.uniform(-60, 60)
            if math.hypot(x - cx, z - cz) < 20:
                continue
            block(L, x, z, rng.uniform(10, 18), rng.uniform(10, 18), rng.uniform(8, 24),
                  rng.choice(("#b8a890", "#9a8a78", "#c8b8a0")), windows="#3a3a3a")
        car(L, cx + 6, cz - 6, "#7a2a2a", yaw=rng.uniform(0, 180))
        L.box((cx, 0.05, cz), (30, 0.1, 30), "#5a5650", solid=False)


def fortress(L, rng, waves, d):
    for cx, cz, _ in waves:
        y = L.height(cx, cz)
        for side in (-1, 1):
            wall(L, cx - 24, cz + side * 24, cx + 24, cz + side * 24, 8, 2, "#9a8a6a")
            wall(L, cx + side * 24, cz - 24, cx + side * 24, cz + 24, 8, 2, "#9a8a6a")
        L.box((cx, y + 7, cz + 10), (10, 14, 10), "#8a7a5a")
    L.box((0, 15, 0), (30, 30, 30), "#8a7a5a")                                  # the keep


DRESSING = {1: coastal, 2: jungle, 3: mining, 4: radar, 5: platform, 6: convoy,
            7: mountain_base, 8: port, 9: city, 10: fortress}

LEVELS = [lambda n=n: build(n) for n in range(1, 11)]
