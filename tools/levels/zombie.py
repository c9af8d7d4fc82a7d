"""Zombie missions: hold the gate. Zombies are scattered on the navigation surface around their
spawners' centres and walk to the gate; the player shoots from above it."""

import math

from forge import (Level, clear_line, clear_around, block, crate, rock, tree, pine, fence, wall, car, truck, tent, tower,
                   lamp, warehouse)
from standard_desert import mud_house

OVERCAST = {"top": "#55606b", "horizon": "#a7aaa3", "sun": [0.3, -0.7, 0.6],
            "light": "#d8d6c8", "ambient": 0.48, "fog": 0.0016}
BLOODY = {"top": "#3a2f3a", "horizon": "#b0705a", "sun": [-0.7, -0.3, 0.6],
          "light": "#f0b090", "ambient": 0.45, "fog": 0.0014, "strength": 0.5}
GLOOM = {"top": "#1d2430", "horizon": "#5b6470", "sun": [0.2, -0.8, 0.5],
         "light": "#aab4c0", "ambient": 0.55, "fog": 0.0018, "strength": 0.42}

# (number, place, sky, ground colour, distance, targets, waves, speed, gate health, prize, gems)
PLAN = [
    (1, "farm gate", OVERCAST, "#6b7a45", 60, 6, [[1], [2]], 1.2, 100, 300, 0),
    (2, "churchyard", GLOOM, "#4f5f3f", 70, 8, [[1], [2]], 1.4, 100, 340, 0),
    (3, "school fence", OVERCAST, "#6f6a5f", 80, 10, [[2], [3]], 1.5, 100, 380, 1),
    (4, "fuel station", BLOODY, "#6a655c", 90, 12, [[2], [3]], 1.7, 120, 420, 0),
    (5, "hospital car park", GLOOM, "#4a4c50", 100, 14, [[2], [3], [4]], 1.8, 120, 460, 1),
    (6, "motel court", BLOODY, "#6d6250", 110, 16, [[3], [4]], 2.0, 140, 500, 0),
    (7, "quarry road", OVERCAST, "#8a8274", 120, 18, [[3], [4]], 2.2, 140, 540, 1),
    (8, "rail crossing", GLOOM, "#54524a", 130, 20, [[3], [4], [5]], 2.3, 160, 580, 0),
    (9, "army depot", OVERCAST, "#6b6a50", 140, 24, [[4], [5]], 2.5, 180, 620, 2),
    (10, "last bridge", BLOODY, "#4d5650", 150, 30, [[4], [5], [6]], 2.8, 200, 1000, 5),
]

HEADS = {
    1: "Hold The Farm Gate",
    2: "Night At The Churchyard",
    3: "School's Out",
    4: "Running On Empty",
    5: "Code Black",
    6: "No Vacancy",
    7: "Quarry Road",
    8: "Level Crossing",
    9: "The Depot",
    10: "The Last Bridge",
}
TEXTS = {
    1: "They are coming across the fields. Keep them off the farm gate until all six are down.",
    2: "The dead rise among the graves. Eight of them. Do not let them break the lych gate.",
    3: "The school fence is all that stands between them and the shelter. Drop ten.",
    4: "Walkers stagger out of the fuel station. Twelve of them, and the gate is weak.",
    5: "Fourteen come from the hospital car park in bigger groups. Hold the barrier.",
    6: "The motel court fills with them, sixteen, and they are quicker now.",
    7: "Eighteen down the quarry road, fast. Pick the closest first.",
    8: "Twenty over the rail crossing, in groups of up to five. The gate must hold.",
    9: "The army depot's gate: twenty-four of them, and they run.",
    10: "Thirty at the last bridge into town. Everything you have. Hold it.",
}


def spawner_positions(n, dist, spread, rng):
    """n centres on an arc `dist` metres ahead, spread over `spread` degrees."""
    out = []
    for i in range(n):
        a = math.radians(-spread / 2 + spread * (i + 0.5) / n + rng.uniform(-4, 4))
        d = dist * rng.uniform(0.9, 1.08)
        out.append((d * math.sin(a), d * math.cos(a)))
    return out


def build(number):
    (_, place, sky, colour, dist, targets, waves, speed, gate, prize, gems) = PLAN[number - 1]
    L = Level("zombie", number, place)
    L.sky = sky
    rng = L.rng
    roll = 1.0 + number * 0.3
    L.ground((dist * 4 + 200, dist * 4 + 200), 65, lambda x, z: 0.0, colour, centre=(0, dist))
    L.flat = dist * 1.7 + 40.0
    L.relief = 6.0 + number
    # the gate the player guards: a wall across the approach with a gate in it, a platform above
    wall(L, -40, 6, -3.2, 6, 4.0, 1.0, "#6f6d68", base=0.0)
    wall(L, 3.2, 6, 40, 6, 4.0, 1.0, "#6f6d68", base=0.0)
    L.gate = {"position": [0.0, 1.75, 6.0], "size": [6.4, 3.5, 0.4], "health": gate,
              "colour": "#6a4a2a", "trigger": [8.0, 4.0, 3.0]}
    L.box((0, 6.0, 3.0), (10, 0.4, 6), "#5b4a3a")                       # firing platform
    for x in (-4.5, 4.5):
        L.box((x, 3.0, 1.0), (0.5, 6.0, 0.5), "#5b4a3a")
    L.fire_from((0.0, 7.8, 2.0), pitch=6)
    # the place itself
    dressing = DRESSING[number]
    dressing(L, rng, dist)
    # the spawners: as many centres as the biggest wave has, on the far side
    count = max(w[0] for w in waves)
    centres = spawner_positions(count, dist, SPREAD.get(number, 70 + number * 3), rng)
    for i, (x, z) in enumerate(centres):
        L.spawners.append({"position": [round(x, 2), 0.0, round(z, 2)], "radius": 12.0,
                           "name": f"Spawner{i + 1}"})
    # wave k holds the first (size) spawners, rotated so each wave uses different ones
    eye = L.firing["position"]
    for s in L.spawners:
        x, _, z = s["position"]
        clear_line(L, eye, (x, 1.6, z))
        clear_around(L, (x, 0.0, z), 3.0)
    L.waves = []
    for k, (size,) in enumerate(waves):
        L.waves.append([(k + j) % count for j in range(size)])
    L.speed = speed
    L.head = HEADS[number]
    L.text = TEXTS[number]
    L.enemyToKill, L.prize, L.gems = targets, prize, gems
    L.camera((20, 14, -10), (0, 2, dist))
    return L


def farm(L, rng, dist):
    warehouse(L, -30, -14, 16, 24, 6, "#8a3a2a", "#4a4a4a", base=0.0)        # barn
    L.cyl((24, 7, -12), 6, 14, "#c9c9c9")                                     # silo
    for i in range(8):
        L.box((-60 + i * 15, 0.6, dist + 40), (0.2, 1.2, 14), "#6b5236", yaw=90)
    for x, z in ((-30, dist * 0.6), (34, dist * 0.5), (10, dist + 30)):
        L.box((x, 0.7, z), (1.6, 1.4, 1.6), "#d8c070")                        # hay bales
    truck(L, 28, 20, "#5d7a3a")
    tree(L, -20, dist * 0.8, 9)
    tree(L, 40, dist * 1.1, 8)


def churchyard(L, rng, dist):
    block(L, -24, -16, 12, 24, 10, "#8f8a80", base=0.0, roof="#3a3a3a")
    L.box((-24, 16, -24), (5, 12, 5), "#8f8a80")
    L.box((-24, 23, -24), (3, 2, 3), "#3a3a3a")
    for i in range(30):
        x, z = rng.uniform(-45, 45), rng.uniform(15, dist * 0.8)
        if abs(x) < 6:
            continue
        L.box((x, 0.5, z), (0.7, 1.0, 0.2), "#9a9892")                      # headstones
    for x, z in ((-30, dist), (30, dist * 0.9), (0, dist + 20)):
        tree(L, x, z, 10, crown="#2e3a2a")


def school(L, rng, dist):
    block(L, 0, -26, 50, 16, 8, "#b8a07a", base=0.0, roof="#6a4a3a", windows="#3a4a5a")
    for x in (-20, 20):
        L.box((x, 1.5, dist * 0.5), (0.2, 3, 8), "#c83a2a")                  # goal frames
    L.box((0, 0.05, dist * 0.5), (50, 0.1, 30), "#5a7a3a", solid=False)
    fence(L, -45, 14, 45, 14, 2.0)
    L.cyl((30, 2.5, 30), 0.2, 5, "#aaaaaa")                                  # swings
    L.box((30, 5, 30), (4, 0.2, 0.2), "#aaaaaa")


def fuel_station(L, rng, dist):
    L.box((0, 5.5, dist * 0.55), (24, 0.8, 12), "#e8e8e8")                    # canopy
    for x in (-9, 9):
        L.box((x, 2.7, dist * 0.55), (0.6, 5.4, 0.6), "#d8d8d8")
    for x in (-4, 4):
        L.box((x, 0.8, dist * 0.55), (1.0, 1.6, 0.6), "#c83a2a")              # pumps
    block(L, 24, dist * 0.6, 14, 10, 4, "#dcdcdc", base=0.0, roof="#c83a2a")
    car(L, -14, dist * 0.4, "#3a5a8a", yaw=30)
    car(L, 4, dist * 0.7, "#8a8a8a", yaw=-60)
    L.cyl((-30, 1.5, dist * 0.8), 3, 3, "#5a5a5a", pitch=90)                   # tank


def hospital(L, rng, dist):
    block(L, 0, dist + 40, 70, 24, 20, "#dcdfe2", base=0.0, roof="#8a8f94", windows="#4a6a8a")
    for i in range(12):
        car(L, -40 + (i % 6) * 14, dist * 0.45 + (i // 6) * 18,
            rng.choice(("#c9c9c9", "#3a3a3a", "#8a2a2a", "#2a4a6a")), yaw=rng.choice((0, 180)))
    L.box((-38, 2.0, dist * 0.6), (2.2, 2.6, 6), "#f0f0f0")                    # ambulance
    for x in range(-40, 41, 20):
        lamp(L, x, dist * 0.3)


def motel(L, rng, dist):
    for i in range(8):
        block(L, -35 + i * 10, dist + 20, 9.5, 10, 4, rng.choice(("#c98f6a", "#c9a76a")),
              base=0.0, roof="#6a4a3a")
    L.box((0, 0.05, dist * 0.5), (20, 0.1, 10), "#3f8fb0", solid=False)      # pool
    L.box((30, 6, dist * 0.4), (0.5, 12, 0.5), "#777777")                     # sign
    L.box((30, 12, dist * 0.4), (6, 2.5, 0.4), "#d84a6a")
    car(L, -20, dist * 0.7, "#a84a3a", yaw=90)


def quarry(L, rng, dist):
    for x, z, s in ((-30, dist * 0.5, 8), (32, dist * 0.7, 10), (-20, dist * 1.1, 12),
                    (20, dist * 0.3, 6), (44, dist * 1.0, 9)):
        rock(L, x, z, s, "#a09888", squash=0.8)
    L.box((0, 0.05, dist * 0.6), (10, 0.1, dist * 1.2), "#8a8070", solid=False)
    truck(L, -12, dist * 0.8, "#d8a83a", yaw=20)
    L.box((30, 4, dist + 20), (4, 8, 20), "#8a6a3a", pitch=25)                # conveyor


def rail(L, rng, dist):
    for dx in (-0.75, 0.75):
        L.box((dx + 0.0, 0.1, dist * 0.55), (300, 0.15, 0.12), "#8a8a8a", yaw=90, solid=False)
    for x in range(-140, 141, 3):
        L.box((x, 0.05, dist * 0.55), (0.25, 0.1, 2.6), "#4a3a2a", solid=False)
    for x in (-6, 6):
        L.box((x, 1.8, dist * 0.55 - 3), (0.2, 3.6, 0.2), "#dddddd")
        L.box((x, 3.4, dist * 0.55 - 3), (0.8, 0.8, 0.1), "#c83a2a", solid=False)
    for i in range(3):
        L.box((-40 + i * 18, 2.2, dist * 0.55), (16, 3.6, 3), "#6a3a2a", yaw=90)  # wagons
    block(L, 30, dist * 0.8, 10, 8, 5, "#b8a890", base=0.0, roof="#5a4a3a")


def depot(L, rng, dist):
    for i in range(4):
        warehouse(L, -45 + i * 30, dist + 30, 24, 16, 7, "#6b6a4a", "#4a4a3a", base=0.0)
    for x, z in ((-20, dist * 0.5), (20, dist * 0.6)):
        truck(L, x, z, "#5a6a3a", yaw=rng.uniform(-40, 40))
    for i in range(10):
        crate(L, rng.uniform(-40, 40), rng.uniform(20, dist * 0.9), 1.2, "#5a6a3a")
    tower(L, 36, 20, 8, 4, "#5a5a4a")


def bridge(L, rng, dist):
    # the approach road over a river: from the far bank the zombies come along the bridge deck
    L.river = (24.0, dist - 16.0)
    # the river: water the zombies cannot walk, the deck over it they can
    L.box((0, 0.1, dist * 0.5 + 4), (400, 0.2, dist - 40), "#2f4a4a")
    L.box((0, 0.45, dist * 0.5), (14, 0.5, dist - 20), "#6a6a6a", tag="walkable")
    for side in (-1, 1):
        L.box((side * 7, 0.7, dist * 0.5), (0.4, 1.4, dist - 20), "#8a8a8a")
    for z in range(40, int(dist - 20), 30):
        L.box((0, -4.0, z), (12, 7, 3), "#5a5a5a")
    for i in range(4):
        car(L, rng.uniform(-4, 4), rng.uniform(30, dist - 30), "#7a7a7a", yaw=rng.uniform(-30, 30),
            base=0.0)


SPREAD = {10: 16}

DRESSING = {1: farm, 2: churchyard, 3: school, 4: fuel_station, 5: hospital, 6: motel,
            7: quarry, 8: rail, 9: depot, 10: bridge}

LEVELS = [lambda n=n: build(n) for n in range(1, 11)]
