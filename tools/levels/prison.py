"""Prison missions: stop the break-out. Prisoners appear around their spawners' centres inside
the walls and run for the escape point; the player shoots from a guard tower."""

import math

from forge import Level, clear_line, clear_around, block, crate, fence, wall, truck, tower, lamp, warehouse, car, rock

GREY = {"top": "#6a7682", "horizon": "#b9bdb8", "sun": [0.3, -0.8, 0.5],
        "light": "#f0ece0", "ambient": 0.5, "fog": 0.001}
EVENING = {"top": "#3a4668", "horizon": "#d49a6a", "sun": [-0.8, -0.3, 0.5],
           "light": "#ffc08a", "ambient": 0.45, "fog": 0.0011, "strength": 0.5}
NIGHT = {"top": "#141c30", "horizon": "#4a5470", "sun": [0.3, -0.8, 0.5],
         "light": "#b0bcd8", "ambient": 0.6, "fog": 0.0008, "strength": 0.42}

FIELDS = ("#6f7a52", "#7a7658", "#67714a", "#80765a", "#5f6e4c")
YARD = ("#8e8a80", "#7f7c74", "#96918a", "#84807a")
# (number, place, sky, distance, targets, waves, speed, prize, gems)
PLAN = [
    (1, "exercise yard", GREY, 60, 5, [[1], [2]], 2.0, 300, 0),
    (2, "laundry court", GREY, 80, 6, [[1], [2]], 2.2, 340, 0),
    (3, "kitchen block", EVENING, 100, 8, [[2]], 2.4, 380, 1),
    (4, "workshop lane", GREY, 120, 10, [[2], [3]], 2.6, 420, 0),
    (5, "east wall", EVENING, 140, 12, [[2], [3]], 2.8, 460, 1),
    (6, "visitors' gate", GREY, 160, 14, [[3]], 3.0, 500, 0),
    (7, "water tower yard", EVENING, 180, 16, [[3], [4]], 3.2, 540, 1),
    (8, "quarry works", GREY, 200, 18, [[3], [4]], 3.4, 580, 0),
    (9, "harbour pens", NIGHT, 220, 20, [[4]], 3.6, 620, 2),
    (10, "main gate riot", NIGHT, 250, 25, [[4], [5]], 3.8, 1000, 5),
]

HEADS = {1: "Yard Time", 2: "Wash Day", 3: "Kitchen Riot", 4: "Workshop Lane",
         5: "Over The East Wall", 6: "Visiting Hours", 7: "Tower Yard", 8: "Hard Labour",
         9: "The Pens", 10: "Main Gate"}
TEXTS = {
    1: "Prisoners are breaking out of the exercise yard for the gap in the fence. Stop five.",
    2: "A break-out from the laundry court. Six will run for the service door. None gets out.",
    3: "The kitchen block has rioted. Eight run for the loading bay, two at a time.",
    4: "Ten break out along the workshop lane for the yard gate. Watch every gap.",
    5: "A ladder is up on the east wall. Twelve will run for it. Stop every one.",
    6: "Fourteen run for the visitors' gate, three at a time, and they are quick.",
    7: "Sixteen break across the water tower yard for the hole in the wall.",
    8: "Eighteen prisoners from the quarry works run for the open road.",
    9: "Twenty break out of the harbour pens for the boats. It is dark. Take your time.",
    10: "A full riot at the main gate: twenty-five, fast, in groups of five. Hold the line.",
}


def build(number):
    (_, place, sky, dist, targets, waves, speed, prize, gems) = PLAN[number - 1]
    L = Level("prison", number, place)
    L.sky = sky
    rng = L.rng
    # the fields around the compound; the yard inside has a floor of its own
    L.ground((dist * 4 + 240, dist * 4 + 240), 65, lambda x, z: 0.0,
             FIELDS[number % len(FIELDS)], centre=(0, dist * 0.8))
    L.flat = dist * 1.6 + 60.0
    L.relief = 10.0
    # the prison compound: outer walls around the yard, the player's tower at the near wall
    half_w = max(50.0, dist * 0.6)
    far = dist + 50.0
    wall_colour = "#a8a398" if number < 9 else "#7f7b72"
    wall(L, -half_w, 0, half_w, 0, 7.0, 1.2, wall_colour, base=0.0)
    wall(L, -half_w, far, half_w, far, 7.0, 1.2, wall_colour, base=0.0)
    wall(L, -half_w, 0, -half_w, far, 7.0, 1.2, wall_colour, base=0.0)
    wall(L, half_w, 0, half_w, far, 7.0, 1.2, wall_colour, base=0.0)
    for x in (-half_w, half_w):
        for z in (0, far):
            L.box((x, 5, z), (4, 10, 4), "#8a857a")
            # a guard's hut on each corner post
            L.box((x, 11.2, z), (4.6, 2.4, 4.6), "#6e6a60")
            L.box((x, 11.6, z), (4.7, 0.9, 4.7), "#2f3a44", solid=False)     # its windows
            L.box((x, 12.6, z), (5.4, 0.4, 5.4), "#4a463f")
    # wire along the tops of the walls
    for x0, z0, x1, z1 in ((-half_w, 0, half_w, 0), (-half_w, far, half_w, far),
                           (-half_w, 0, -half_w, far), (half_w, 0, half_w, far)):
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        L.cyl(((x0 + x1) / 2, 7.0, (z0 + z1) / 2), 0.7, length, "#9aa0a4", pitch=90, yaw=yaw,
              solid=False)
    # the yard's floor and its painted lines
    L.box((0, 0.03, far / 2), (2 * half_w - 1.4, 0.06, far - 1.4), YARD[number % len(YARD)],
          solid=False)
    for zl in (far * 0.3, far * 0.62):
        L.box((0, 0.07, zl), (2 * half_w - 12, 0.02, 0.4), "#d8d4c0", solid=False)
    L.box((-half_w * 0.55, 0.07, far / 2), (0.4, 0.02, far * 0.7), "#d8d4c0", solid=False)
    L.box((half_w * 0.55, 0.07, far / 2), (0.4, 0.02, far * 0.7), "#d8d4c0", solid=False)
    # floodlights along the side walls
    for x in (-half_w + 3, half_w - 3):
        for k in range(1, 4):
            lamp(L, x, far * k / 4, h=10.0, base=0.0)
    deck = tower(L, 0, 2, 12, 5, "#6a665e", deck="#5a564e")
    L.box((0, deck + 0.6, -0.3), (5, 1.0, 0.2), "#5a564e")          # the back rail
    L.fire_from((0.0, deck + 1.7, 4.2), pitch=6)
    # where they run: the escape point, at a different spot of the wall for each level
    ex, ez = ESCAPES[number](half_w, far, dist)
    L.escape = {"position": [round(ex, 2), 1.5, round(ez, 2)], "size": [6.0, 3.0, 6.0]}
    DRESSING[number](L, rng, dist, half_w, far, (ex, ez))
    # spawners around the cell blocks, about `dist` out from the tower
    count = max(w[0] for w in waves)
    for i in range(count):
        a = math.radians(-40 + 80 * (i + 0.5) / count)
        d = dist * rng.uniform(0.92, 1.05)
        L.spawners.append({"position": [round(d * math.sin(a), 2), 0.0,
                                        round(d * math.cos(a), 2)],
                           "radius": 10.0, "name": f"Spawner{i + 1}"})
    eye = L.firing["position"]
    for s in L.spawners:
        x, _, z = s["position"]
        clear_line(L, eye, (x, 1.6, z))
        clear_around(L, (x, 0.0, z), 3.0)
    furnish_yard(L, rng, half_w, far)
    L.waves = [[(k + j) % count for j in range(size)] for k, (size,) in enumerate(waves)]
    L.speed = speed
    L.head = HEADS[number]
    L.text = TEXTS[number]
    L.enemyToKill, L.prize, L.gems = targets, prize, gems
    L.camera((25, 18, -12), (0, 2, dist))
    return L


def furnish_yard(L, rng, half_w, far, count=26):
    """Benches, planters, sheds and hoops about the yard, off the prisoners' ways to the escape
    and off the lines from the tower to where they appear."""
    from dressing import Keep
    k = Keep()
    eye, esc = L.firing["position"], L.escape["position"]
    k.spot(eye, 14.0)
    k.spot(esc, 14.0)
    for s in L.spawners:
        k.spot(s["position"], s["radius"] + 5.0)
        k.line(eye, s["position"], s["radius"] + 5.0)
        k.line(s["position"], esc, s["radius"] + 8.0)
    for p in L.props:
        sx, sz = p["size"][0], p["size"][2]
        if max(sx, sz) < 70:          # the walls, floor and wire bound the yard instead
            k.spot(p["position"], 0.5 * math.hypot(sx, sz) + 1.5)
    placed = 0
    for _ in range(800):
        if placed >= count:
            break
        x, z = rng.uniform(-half_w + 5, half_w - 5), rng.uniform(5, far - 5)
        if not k.free(x, z, 4.0):
            continue
        kind = rng.random()
        yaw = rng.choice((0, 90)) + rng.uniform(-5, 5)
        if kind < 0.3:
            for i in (-1, 1):       # a pair of benches
                L.box((x + i * 1.2, 0.45, z), (0.5, 0.1, 2.4), "#6b5236", yaw=yaw, solid=False)
                L.box((x + i * 1.2, 0.22, z), (0.4, 0.44, 2.0), "#4a4a4a", yaw=yaw, solid=False)
            r = 3.0
        elif kind < 0.5:
            L.box((x, 0.4, z), (1.6, 0.8, 5.0), "#7d776c", yaw=yaw, solid=False)   # planter
            L.box((x, 0.9, z), (1.3, 0.4, 4.6), "#4e6b3a", yaw=yaw, solid=False)
            r = 3.0
        elif kind < 0.65:
            L.cyl((x, 1.8, z), 0.15, 3.6, "#5a5a5a", solid=False)                # a hoop
            L.box((x, 3.5, z + 0.3), (1.8, 1.1, 0.08), "#e8e4da", solid=False)
            L.box((x, 1.0, z + 8), (12, 0.02, 0.2), "#d8d4c0", solid=False)
            r = 5.0
        elif kind < 0.85:
            w, d = rng.uniform(4, 7), rng.uniform(3, 5)
            block(L, x, z, w, d, 3.0, rng.choice(("#9a958a", "#8a8a80", "#a39a88")),
                  base=0.0, roof="#5a564e")                                   # a shed
            r = 0.5 * math.hypot(w, d) + 1.0
        else:
            for i in range(rng.randint(2, 4)):
                crate(L, x + rng.uniform(-1.5, 1.5), z + rng.uniform(-1.5, 1.5), 1.1,
                      rng.choice(("#8a6a3f", "#7b5d36", "#6a6a5a")), y=0.0, yaw=rng.uniform(0, 90))
            r = 3.0
        k.spot((x, 0, z), r)
        placed += 1


def cell_block(L, x, z, w, d, h, colour="#b5afa2"):
    block(L, x, z, w, d, h, colour, base=0.0, roof="#6a665e", look="wall")
    for i in range(int(w // 3)):
        L.box((x - w / 2 + 1.5 + i * 3, h * 0.7, z - d / 2 - 0.05), (0.8, 0.8, 0.1), "#2a2a2a",
              solid=False)


ESCAPES = {
    1: lambda hw, far, d: (hw * 0.6, far - 2),
    2: lambda hw, far, d: (-hw + 2, d * 0.5),
    3: lambda hw, far, d: (hw - 2, d * 0.45),
    4: lambda hw, far, d: (-hw * 0.5, far - 2),
    5: lambda hw, far, d: (hw - 2, d * 0.6),
    6: lambda hw, far, d: (-hw + 2, d * 0.4),
    7: lambda hw, far, d: (hw * 0.4, far - 2),
    8: lambda hw, far, d: (-hw + 2, d * 0.7),
    9: lambda hw, far, d: (hw - 2, d * 0.5),
    10: lambda hw, far, d: (16.0, 4.0),
}


def yard(L, rng, d, hw, far, esc):
    cell_block(L, 0, far - 14, 60, 16, 9)
    L.box((0, 0.05, d * 0.6), (30, 0.1, 20), "#6a6f5a", solid=False)
    for x in (-8, 8):
        L.box((x, 1.6, d * 0.6), (0.2, 3.2, 0.2), "#cccccc")
    L.box((0, 3.0, d * 0.6), (16, 0.1, 0.1), "#cccccc")
    fence(L, esc[0] - 10, far - 3, esc[0] + 10, far - 3, 4.0)


def laundry(L, rng, d, hw, far, esc):
    cell_block(L, 10, far - 16, 50, 18, 8, "#bcb6a8")
    for i in range(6):
        L.box((-20 + i * 6, 2.5, d * 0.5), (0.05, 0.05, 14), "#dddddd", solid=False)
        L.box((-20 + i * 6, 1.8, d * 0.5), (0.05, 1.2, 12), "#e8e6df", solid=False)
    block(L, esc[0] + 8, esc[1], 8, 10, 5, "#9a958a", base=0.0, roof="#5a564e")


def kitchen(L, rng, d, hw, far, esc):
    block(L, -12, d + 10, 40, 22, 10, "#b5a890", base=0.0, roof="#5a564e")
    L.cyl((-20, 14, d + 10), 1.2, 8, "#7a7a7a")
    truck(L, esc[0] - 8, esc[1], "#e8e8e8", yaw=90)
    for i in range(8):
        crate(L, rng.uniform(-20, 20), rng.uniform(d * 0.4, d * 0.8), 1.0, "#8a7a5a")


def workshop(L, rng, d, hw, far, esc):
    for i, x in enumerate((-30, 0, 30)):
        warehouse(L, x, far - 20, 22, 16, 7, "#8d8a80", "#55524c", base=0.0)
    for i in range(6):
        L.box((rng.uniform(-30, 30), 1.0, rng.uniform(d * 0.5, d * 0.9)), (3, 2, 2), "#6a6a5a")


def east_wall(L, rng, d, hw, far, esc):
    cell_block(L, -20, d * 0.9, 30, 14, 12)
    cell_block(L, -20, d * 0.5, 30, 14, 12)
    L.box((esc[0] - 1.5, 3.5, esc[1]), (0.3, 7.4, 1.2), "#8a6a3a", roll=-20)   # the ladder


def visitors(L, rng, d, hw, far, esc):
    block(L, esc[0] + 14, esc[1], 20, 14, 6, "#c8c2b2", base=0.0, roof="#6a6458",
          windows="#3a4a5a")
    for i in range(4):
        car(L, rng.uniform(-20, 20), rng.uniform(d * 0.4, d * 0.7), "#6a7a8a", yaw=90)
    cell_block(L, 10, far - 16, 60, 18, 10)


def water_tower(L, rng, d, hw, far, esc):
    deck = tower(L, -10, d * 0.8, 18, 7, "#7a7066", deck="#5a5048", base=0.0)
    L.cyl((-10, deck + 3.5, d * 0.8), 6, 7, "#a8a49a")
    cell_block(L, 25, far - 16, 40, 16, 9)
    L.box((esc[0], 1.2, esc[1] + 1.5), (4, 2.4, 0.6), "#4a4a4a", solid=False)   # the hole


def quarry(L, rng, d, hw, far, esc):
    for i in range(8):
        rock(L, rng.uniform(-hw + 10, hw - 10), rng.uniform(d * 0.5, far - 10),
             rng.uniform(5, 10), "#a09a8a", squash=0.8)
    truck(L, 20, d * 0.7, "#d8a83a", yaw=30)
    L.box((-20, 4, far - 20), (4, 8, 24), "#7a5a3a", pitch=25)


def pens(L, rng, d, hw, far, esc):
    L.sea(-3.0, "#1a2a3a")
    for i in range(5):
        cell_block(L, -40 + i * 20, far - 18, 16, 14, 6, "#8a8478")
    for i in range(3):
        L.box((esc[0] + 10, -1.0, esc[1] - 10 + i * 8), (3, 1.6, 7), "#5a3a2a", look="hull")
    for x in range(-40, 41, 20):
        lamp(L, x, d * 0.6)


def main_gate(L, rng, d, hw, far, esc):
    for i in range(4):
        cell_block(L, -45 + i * 30, far - 16, 24, 16, 12)
    for i in range(6):
        car(L, rng.uniform(-30, 30), rng.uniform(d * 0.3, d * 0.8), "#3a3a3a",
            yaw=rng.uniform(0, 180))
    for x in range(-40, 41, 20):
        lamp(L, x, d * 0.5)
    L.box((esc[0], 3.0, esc[1] - 1.5), (8, 6, 0.4), "#4a3a2a", solid=False)      # the gate


DRESSING = {1: yard, 2: laundry, 3: kitchen, 4: workshop, 5: east_wall, 6: visitors,
            7: water_tower, 8: quarry, 9: pens, 10: main_gate}

LEVELS = [lambda n=n: build(n) for n in range(1, 11)]
