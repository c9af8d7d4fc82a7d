"""Chapter 4: the city and the dam (500-1000 m, night, strong winds)."""

import math

from forge import Level, block, crate, rock, tree, fence, wall, car, truck, tower, lamp

# moonlit: a dim blue sun from high up and a dark sky, bright enough to pick out a figure
NIGHT = {"top": "#070d22", "horizon": "#2a3860", "sun": [0.3, -0.7, 0.6],
         "light": "#9fb4e0", "ambient": 0.55, "fog": 0.0005, "strength": 0.45}
CITY_NIGHT = {"top": "#0a1128", "horizon": "#4a3e5a", "sun": [-0.2, -0.8, 0.55],
              "light": "#c2c8e6", "ambient": 0.6, "fog": 0.0005, "strength": 0.42}
LIT = "#f2d27a"
CONCRETE = "#7b7e84"


def skyline(L, rng, x0, x1, z0, z1, n, hmin, hmax, keep_clear=(), lit=LIT):
    for _ in range(n):
        x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
        if any(abs(x - cx) < r and abs(z - cz) < r for cx, cz, r in keep_clear):
            continue
        w, d = rng.uniform(14, 30), rng.uniform(14, 30)
        h = rng.uniform(hmin, hmax)
        block(L, x, z, w, d, h, rng.choice(("#3b4250", "#4a4f5a", "#2f3542", "#555a63")),
              base=0.0, windows=lit if rng.random() < 0.7 else None)


def level31():
    L = Level("standard", 31, "rooftop helipad")
    L.sky = CITY_NIGHT
    L.ground((1200, 1200), 17, lambda x, z: 0.0, "#2a2c30", centre=(0, 300), hills=0.0)
    # the tower with the helipad, the player's tower, the city around
    block(L, 0, 560, 40, 40, 80, "#3d4555", base=0.0, windows=LIT)
    L.cyl((0, 80.4, 560), 26, 0.8, "#5a5f66")
    L.cyl((0, 80.85, 560), 16, 0.1, "#e8e8e8", solid=False)
    L.box((4, 82.2, 566), (3, 2.4, 9), "#1f2c44")                     # helicopter
    L.box((4, 83.8, 566), (12, 0.1, 0.4), "#111111", solid=False)
    L.box((4, 82.8, 573), (0.6, 0.6, 6), "#1f2c44")
    block(L, 0, -10, 30, 30, 70, "#454b57", base=0.0)
    skyline(L, L.rng, -300, 300, 100, 800, 40, 20, 60, keep_clear=((0, 560, 40), (0, 250, 30),
                                                                   (0, -10, 30)))
    L.fire_from((0.0, 71.6, -2.0), pitch=-1)
    L.enemy("shoot", (-8.0, 80.8, 548.0), "idle", yaw=180)
    L.enemy("shoot", (9.0, 80.8, 550.0), "idle", yaw=190)
    L.enemy("shoot", (-2.0, 80.8, 554.0), "idle", yaw=170)
    L.camera((60, 95, 500), (0, 82, 556))
    L.head = "Helipad"
    L.text = ("Three gunmen wait on the helipad for their pickup. They will fire back at the "
              "first shot. Across the city at night: 550 m.")
    L.enemyToKill, L.prize, L.gems = 3, 700, 0
    return L


def level32():
    L = Level("standard", 32, "highway overpass")
    L.sky = NIGHT
    L.wind = [3.0, 0.0, 0.0]
    L.ground((1300, 1300), 17, lambda x, z: 0.0, "#2c2e30", centre=(0, 300), hills=0.0)
    deck = 12.0
    L.box((0, deck, 600), (22, 1.2, 400), "#6c6f74")
    for z in range(420, 800, 40):
        L.box((0, deck / 2, z), (4, deck, 3), "#5b5e63")
    for side in (-1, 1):
        L.box((side * 10.8, deck + 1.0, 600), (0.4, 1.0, 400), "#8a8d92")
    for z in range(420, 800, 30):
        lamp(L, 10.4, z, 8, base=deck + 0.6)
    for x, z, c in ((-6, 580, "#c9c9c9"), (5, 612, "#8a1f1f"), (-3, 640, "#2a3a5a")):
        car(L, x, z, c, base=deck + 0.6)
    L.box((20, deck / 2 + 1, 660), (8, 1.0, 60), "#6c6f74", pitch=11)   # exit ramp
    skyline(L, L.rng, -400, 400, 200, 900, 30, 15, 45, keep_clear=((0, 600, 30), (20, 660, 20)))
    block(L, -20, -10, 24, 24, 30, "#454b57", base=0.0)
    L.fire_from((-20.0, 31.6, -10.0), pitch=-1)
    y = deck + 0.6
    L.enemy("walk", (-6.0, y, 590.0), "wander", path=[(-6, y, 590), (-6, y, 620), (-6, y, 590)],
            loop=True)
    L.enemy("walk", (6.0, y, 620.0), "wander", path=[(6, y, 620), (6, y, 596), (6, y, 620)],
            loop=True)
    L.enemy("walk", (0.0, y, 604.0), "wander", path=[(-8, y, 604), (8, y, 608), (-8, y, 604)],
            loop=True)
    L.enemy("run", (2.0, y, 600.0), "runningstate",
            path=[(2, y, 600), (8, y, 630), (18, y, 648), (20, 6, 680)])
    L.checkpoint((19.0, y + 1.5, 652.0), (8, 4, 4))
    L.camera((60, 30, 560), (0, y + 2, 610))
    L.head = "Off The Ramp"
    L.text = ("Three lookouts walk the stalled overpass, their boss will run for the exit "
              "ramp. He must not leave it. Wind 3 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 4, 720, 0
    return L


def level33():
    L = Level("standard", 33, "stadium stands")
    L.sky = CITY_NIGHT
    L.ground((1300, 1300), 17, lambda x, z: 0.0, "#2a2d2a", centre=(0, 320), hills=0.0)
    c = 640.0
    L.box((0, 0.05, c), (70, 0.1, 105), "#2f6b34", solid=False)        # the pitch
    # stands: tiers of tilted slabs round the pitch, the near side open to the player
    for side in (-1, 1):
        for tier in range(5):
            L.box((side * (42 + tier * 3), 1.5 + tier * 2.2, c), (3, 0.8, 110),
                  "#5a6470" if tier % 2 else "#4a5360")
    for tier in range(5):
        L.box((0, 1.5 + tier * 2.2, c + 56 + tier * 3), (90, 0.8, 3), "#52606e")
    for x in (-45, 45):
        for z in (c - 60, c + 60):
            L.box((x, 20, z), (1.5, 40, 1.5), "#888c92")
            L.box((x, 40.5, z), (6, 2, 1), "#fbf3c8", solid=False)        # floodlights
    block(L, 0, -12, 30, 20, 40, "#3d4452", base=0.0, windows=LIT)
    L.fire_from((0.0, 41.6, -4.0), pitch=-3)
    y = 1.5 + 2 * 2.2 + 0.4
    zt = c + 56 + 2 * 3
    L.enemy("hold", (-10.0, y, zt), "hostage", yaw=180)
    L.person("hostage", (-9.7, y, zt - 0.9), yaw=180)
    L.enemy("hold", (12.0, y, zt), "hostage", yaw=190)
    L.person("hostage", (12.3, y, zt - 0.9), yaw=190)
    L.enemy("stand", (-2.0, 0.0, c + 20), "idle", yaw=180)
    L.enemy("stand", (6.0, 0.0, c + 10), "idle", yaw=190)
    yb = 1.5 + 1 * 2.2 + 0.4
    for x in (-24, 3, 26):
        L.person("civilian", (x, yb, c + 56 + 3), yaw=180)
    L.camera((30, 30, c - 40), (0, 4, c + 40))
    L.head = "Night Match"
    L.text = ("Two gunmen hold hostages in the far stand, two more on the pitch. Three "
              "spectators are still in their seats. Clear shots only.")
    L.enemyToKill, L.prize, L.gems = 4, 740, 1
    return L


def level34():
    L = Level("standard", 34, "construction tower")
    L.sky = NIGHT
    L.wind = [-4.0, 0.0, 0.0]
    L.ground((1300, 1300), 17, lambda x, z: 0.0, "#33322f", centre=(0, 320), hills=0.0)
    c = 650.0
    # a tower under construction: floor slabs on columns, a tower crane
    for floor in range(12):
        y = floor * 4.0
        L.box((0, y + 4.0, c), (30, 0.5, 30), "#8a8c8e")
        for dx in (-13, 0, 13):
            for dz in (-13, 0, 13):
                L.box((dx, y + 2.0, c + dz), (0.7, 4.0, 0.7), "#9a9c9e")
    L.box((20, 35, c + 20), (2, 70, 2), "#d6a21e")
    L.box((10, 70.5, c + 20), (50, 1.4, 1.4), "#d6a21e")
    L.box((28, 69.0, c + 20), (5, 3, 3), "#aaaaaa")
    fence(L, -40, c - 40, 40, c - 40, 2.5, "#5c6a5c")
    skyline(L, L.rng, -400, 400, 250, 900, 30, 15, 50, keep_clear=((0, c, 45), (0, 300, 40)))
    block(L, 10, -10, 24, 24, 44, "#3e4350", base=0.0, windows=LIT)
    L.fire_from((10.0, 45.6, -4.0), pitch=-1)
    for x, z, alt in ((-6, c - 6, 90), (8, c + 4, 110), (0, c - 10, 130)):
        L.enemy("glide", (x, alt, z), "gliding")
    L.camera((70, 60, c - 60), (0, 60, c))
    L.head = "Night Jump"
    L.text = ("Three jumpers are coming down onto the unfinished tower's roof. Get them in the "
              "air. Wind 4 m/s from the right drifts them as they fall.")
    L.enemyToKill, L.prize, L.gems = 3, 760, 0
    return L


def level35():
    L = Level("standard", 35, "embassy garden")
    L.sky = NIGHT
    L.ground((1400, 1400), 17, lambda x, z: 0.0, "#2f3a2c", centre=(0, 350), hills=0.0)
    c = 700.0
    block(L, 0, c + 30, 60, 24, 16, "#d9d4c8", base=0.0, roof="#6e6a64", windows=LIT)
    for x in range(-24, 25, 8):
        L.cyl((x, 6, c + 16.5), 1.0, 12, "#ecebe6")                   # portico columns
    wall(L, -50, c - 40, 50, c - 40, 3.0, 0.8, "#bdb6a8", base=0.0)
    wall(L, -50, c - 40, -50, c + 45, 3.0, 0.8, "#bdb6a8", base=0.0)
    wall(L, 50, c - 40, 50, c + 45, 3.0, 0.8, "#bdb6a8", base=0.0)
    for x in (-30, -18, 18, 30):
        L.box((x, 0.6, c), (8, 1.2, 2), "#2e5a2e")                     # hedges
    L.cyl((0, 0.5, c), 8, 1.0, "#9e9a92")
    L.cyl((0, 1.5, c), 1.2, 2.0, "#bcb8b0")                            # fountain
    for x, z in ((-40, c - 20), (40, c - 20), (-40, c + 10), (40, c + 10)):
        tree(L, x, z, 9, crown="#2a4a2a")
    block(L, -10, -10, 26, 26, 36, "#444a56", base=0.0, windows=LIT)
    L.fire_from((-10.0, 37.6, -4.0), pitch=-1)
    L.enemy("brief", (-20.0, 0.0, c + 12), "wander",
            path=[(-20, 0, c + 12), (-10, 0, c + 8), (0.8, 0, c + 6.2)])
    L.person("briefcaseHostage", (1.4, 0.0, c + 7.0), yaw=220)
    L.enemy("shoot", (-12.0, 0.0, c + 16.0), "idle", yaw=180)
    L.enemy("shoot", (14.0, 0.0, c + 14.0), "idle", yaw=190)
    L.camera((60, 20, c - 60), (0, 2, c + 10))
    L.head = "Diplomatic Bag"
    L.text = ("A courier crosses the embassy garden to take a case from a hostage. Two gunmen "
              "cover him from the portico and shoot back.")
    L.enemyToKill, L.prize, L.gems = 3, 780, 1
    return L


def level36():
    L = Level("standard", 36, "train yard")
    L.sky = NIGHT
    L.wind = [5.0, 0.0, 0.0]
    L.ground((1500, 1500), 17, lambda x, z: 0.0, "#3a3631", centre=(0, 380), hills=0.0)
    c = 750.0
    for x in range(-40, 41, 8):
        L.box((x - 0.75, 0.1, c), (0.12, 0.2, 500), "#7a7a7a", solid=False)
        L.box((x + 0.75, 0.1, c), (0.12, 0.2, 500), "#7a7a7a", solid=False)
    rng = L.rng
    for x in (-40, -24, -8, 16, 32):
        for k in range(rng.randint(2, 4)):
            z = c - 80 + rng.uniform(0, 160)
            if abs(z - c) < 12:
                continue
            L.box((x, 2.2, z), (3, 3.6, 16), rng.choice(("#6a3a2a", "#3a4a5a", "#5a5a3a")))
    for z in (c - 60, c + 60):
        L.box((0, 8, z), (90, 0.8, 0.8), "#666a70")                     # signal gantries
        for x in (-45, 45):
            L.box((x, 4, z), (0.8, 8, 0.8), "#666a70")
    block(L, 60, c + 120, 30, 14, 10, "#4c4a46", base=0.0, windows=LIT)
    block(L, 20, -10, 24, 24, 40, "#444a56", base=0.0)
    L.fire_from((20.0, 41.6, -4.0), pitch=-1)
    for x in (-32, 0, 8, 24):
        L.enemy("walk", (x, 0.0, c - 10), "wander",
                path=[(x, 0, c - 10), (x, 0, c + 14), (x, 0, c - 10)], loop=True)
    for x in (-16, 12):
        L.enemy("run", (x, 0.0, c - 4), "runningstate",
                path=[(x, 0, c - 4), (x, 0, c + 40), (x * 0.2 + 40, 0, c + 100)])
    L.checkpoint((36.0, 1.5, c + 92), (20, 3, 6))
    L.camera((-70, 26, c - 80), (0, 2, c))
    L.head = "Yard Break"
    L.text = ("Four armed men walk the tracks; two will run for the yard's far exit. Six "
              "targets, 750 m, wind 5 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 6, 800, 0
    return L


def level37():
    L = Level("standard", 37, "river bridge towers")
    L.sky = NIGHT
    L.wind = [-6.0, 0.0, 0.0]

    def h(x, z):
        return -8.0 if 300 < z < 1000 else 3.0
    L.ground((1600, 1600), 49, h, "#2d2f2c", centre=(0, 500), hills=0.0)
    L.sea(-2.0, "#14263a")
    # a suspension bridge along the line of sight, its two towers 800 m out
    for z in (780, 840):
        for x in (-14, 14):
            L.box((x, 25, z), (3, 56, 3), "#7e858c")
        L.box((0, 50, z), (31, 3, 3), "#7e858c")
        L.box((0, 30, z), (31, 2, 2.5), "#7e858c")
    L.box((0, 12, 810), (26, 1.5, 700), "#5a5f66")
    for x in (-13, 13):
        L.box((x, 32, 810), (0.4, 0.4, 700), "#b0b5ba", solid=False)
    skyline(L, L.rng, -500, 500, -200, 250, 30, 20, 60, keep_clear=((0, -10, 30),))
    block(L, 0, -10, 26, 26, 44, "#444a56", base=3.0, windows=LIT)
    L.fire_from((0.0, 48.6, -4.0), pitch=-0.5)
    L.enemy("shoot", (-10.0, 51.5, 778.5), "idle", yaw=180)
    L.enemy("shoot", (10.0, 51.5, 778.5), "idle", yaw=190)
    L.enemy("shoot", (-6.0, 31.0, 838.5), "idle", yaw=180)
    L.enemy("shoot", (7.0, 31.0, 838.5), "idle", yaw=170)
    L.camera((80, 60, 720), (0, 45, 800))
    L.head = "Bridge Towers"
    L.text = ("Four spotters on the bridge towers, each one shoots back. 800 m over the river "
              "with a 6 m/s wind from the right. Mind the drop.")
    L.enemyToKill, L.prize, L.gems = 4, 820, 0
    return L


def level38():
    L = Level("standard", 38, "dam crest")
    L.sky = NIGHT
    L.wind = [6.0, 0.0, 0.0]

    def h(x, z):
        valley = 0.002 * x * x
        if z > 870:
            return min(60.0, valley + 20)
        return min(80.0, valley)
    L.ground((1600, 1600), 65, h, "#3a3d36", centre=(0, 500), hills=0.0)
    # the dam: a long wall across the valley, the reservoir high behind it
    crest = 62.0
    L.box((0, crest / 2, 860), (300, crest, 14), "#9a9a94")
    L.box((0, crest + 0.6, 860), (300, 1.2, 10), "#6a6b6e")
    L.box((0, 55, 1000), (600, 0.2, 260), "#1a3048", solid=False)     # the reservoir
    for x in range(-140, 141, 20):
        lamp(L, x, 856, 6, base=crest + 1.2)
    block(L, 0, 860, 12, 8, 6, "#c7c2b7", base=crest + 1.2, roof="#5c5a55", windows=LIT)
    L.box((-60, crest - 20, 853), (10, 40, 1.0), "#7e7e78", solid=False)  # spillway
    L.box((0, 20, 10), (20, 40, 20), "#50545a")                        # the player's mast
    L.fire_from((0.0, 41.6, 10.0), pitch=-2.0)
    y = crest + 1.2
    L.enemy("walk", (-40.0, y, 858.0), "wander",
            path=[(-40, y, 858), (-10, y, 858), (-40, y, 858)], loop=True)
    L.enemy("walk", (40.0, y, 862.0), "wander",
            path=[(40, y, 862), (12, y, 862), (40, y, 862)], loop=True)
    L.enemy("stand", (-12.0, y, 855.0), "idle", yaw=180)
    L.enemy("stand", (14.0, y, 856.0), "idle", yaw=190)
    L.enemy("hold", (8.0, y, 855.0), "hostage", yaw=180)
    L.person("hostage", (8.3, y, 854.1), yaw=180)
    L.person("civilian", (-4.0, y, 856.0), yaw=170)     # two engineers by the control house
    L.person("civilian", (3.0, y, 856.5), yaw=200)
    L.camera((60, crest + 20, 800), (0, crest + 2, 858))
    L.head = "Dam Crest"
    L.text = ("Saboteurs hold the dam's crest road and an engineer. Two more engineers stand "
              "near them. 850 m, wind 6 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 5, 840, 1
    return L


def level39():
    L = Level("standard", 39, "power station")
    L.sky = NIGHT
    L.wind = [-7.0, 0.0, 0.0]
    L.ground((1700, 1700), 17, lambda x, z: 0.0, "#34332f", centre=(0, 520), hills=0.0)
    c = 900.0
    for x in (-60, 60):
        L.cyl((x, 30, c + 70), 40, 60, "#8d8f91")                      # cooling towers
    L.cyl((0, 60, c + 90), 6, 120, "#7b7d80")                          # chimney
    block(L, 0, c + 30, 70, 30, 22, "#6b6e74", base=0.0, roof="#4a4c50", windows=LIT)
    L.box((0, 0.8, c), (120, 1.6, 20), "#5f5e5a")                      # coal yard
    fence(L, -80, c - 30, 80, c - 30, 3.0, "#6b7a6b")
    L.box((40, 1.5, c - 30), (10, 3, 1), "#a33a2f")                    # gate
    truck(L, 20, c - 10, "#5a6a3a", yaw=90)
    block(L, -10, -10, 28, 28, 46, "#444a56", base=0.0, windows=LIT)
    L.fire_from((-10.0, 47.6, -4.0), pitch=-1)
    for x in (14, 22):
        L.enemy("run", (x, 0.0, c - 8), "runningstate",
                path=[(x, 0, c - 8), (34, 0, c - 22), (40, 0, c - 44)])
    L.checkpoint((40.0, 1.5, c - 31), (12, 3, 4))
    L.enemy("hold", (-10.0, 1.6, c), "hostage", yaw=180)
    L.person("hostage", (-9.7, 1.6, c - 0.9), yaw=180)
    L.enemy("shoot", (-30.0, 1.6, c + 4), "idle", yaw=180)
    L.enemy("shoot", (0.0, 22.8, c + 16), "idle", yaw=190)
    L.enemy("glide", (-20.0, 110, c - 10), "gliding")
    L.camera((-90, 40, c - 80), (0, 4, c))
    L.head = "Power Cut"
    L.text = ("Two men run for the gate, one holds a worker, two gunners shoot back, one jumps "
              "in. 900 m, wind 7 m/s from the right.")
    L.enemyToKill, L.prize, L.gems = 6, 860, 2
    return L


def level40():
    L = Level("standard", 40, "palace courtyard")
    L.sky = NIGHT
    L.wind = [7.0, 0.0, 0.0]
    L.ground((1800, 1800), 17, lambda x, z: 0.0, "#3a3730", centre=(0, 560), hills=0.0)
    c = 1000.0
    block(L, 0, c + 50, 100, 30, 20, "#d8cdb4", base=0.0, roof="#7a6a50", windows=LIT)
    L.ball((0, 26, c + 50), 20, "#c9a63f")                             # the great dome
    for x in (-40, 40):
        L.cyl((x, 18, c + 50), 8, 36, "#d8cdb4")
        L.ball((x, 37, c + 50), 8, "#c9a63f")
    for side in (-1, 1):
        L.box((side * 50, 6, c), (12, 12, 70), "#cfc3a8")              # wings
        for z in range(-30, 31, 10):
            L.cyl((side * 43, 4, c + z), 1.0, 8, "#ece6d6")            # colonnade
    L.box((0, 0.05, c), (80, 0.1, 70), "#a89c86", solid=False)
    L.cyl((0, 0.6, c), 10, 1.2, "#9e9a92")
    L.cyl((0, 2.0, c), 1.5, 3.0, "#bcb8b0")
    wall(L, -56, c - 36, 56, c - 36, 3.0, 1.2, "#bfb39a", base=0.0)
    L.box((0, 2.0, c - 36), (10, 4, 1.4), "#4a3a22")                   # gate
    block(L, 0, -10, 30, 30, 80, "#444a56", base=0.0, windows=LIT)
    L.fire_from((0.0, 81.6, 4.6), pitch=-3)
    L.enemy("hold", (-14.0, 0.0, c - 6), "hostage", yaw=180)
    L.person("hostage", (-13.7, 0.0, c - 6.9), yaw=180)
    L.enemy("brief", (20.0, 0.0, c + 20), "wander",
            path=[(20, 0, c + 20), (12, 0, c + 8), (6.8, 0, c - 3.8)])
    L.person("briefcaseHostage", (7.4, 0.0, c - 3.0), yaw=220)
    L.enemy("run", (-4.0, 0.0, c + 10), "runningstate",
            path=[(-4, 0, c + 10), (-2, 0, c - 14), (0, 0, c - 50)])
    L.checkpoint((0.0, 1.5, c - 36), (10, 3, 4))
    L.enemy("shoot", (-44.0, 12.2, c - 10), "idle", yaw=170)
    L.enemy("shoot", (44.0, 12.2, c - 4), "idle", yaw=190)
    L.enemy("glide", (-10.0, 120, c), "gliding")
    L.enemy("glide", (16.0, 140, c + 10), "gliding")
    L.camera((90, 40, c - 90), (0, 6, c))
    L.head = "The Palace"
    L.text = ("Everything at once: a hostage, a courier, a runner for the gate, two gunners on "
              "the wings, two jumpers. 1000 m, wind 7 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 7, 2000, 10
    return L


LEVELS = [level31, level32, level33, level34, level35, level36, level37, level38, level39,
          level40]
