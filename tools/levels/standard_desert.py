"""Chapter 2: the desert outpost (150-450 m, the first real wind)."""

import math

from forge import Level, block, crate, rock, fence, wall, car, truck, tent, tower

SUN = {"top": "#4f86c9", "horizon": "#f1dcb4", "sun": [0.3, -0.9, 0.3],
       "light": "#fff1d6", "ambient": 0.38, "fog": 0.0006, "strength": 0.4}
HAZE = {"top": "#7aa0c8", "horizon": "#eed6ae", "sun": [-0.5, -0.7, 0.5],
        "light": "#ffe6c0", "ambient": 0.42, "fog": 0.0008, "strength": 0.45}
SAND = "#d7b77c"
MUD = "#b98d5c"
MUD_DARK = "#9c7148"


def dunes(base=0.0, amp=3.0, scale=90.0, seed=0.0):
    def h(x, z):
        return (base + amp * math.sin(x / scale + seed) * math.cos(z / (scale * 1.3) + seed * 2)
                + amp * 0.4 * math.sin((x + z) / (scale * 0.45) + seed))
    return h


def bump(x0, z0, height, radius):
    return lambda x, z: height * math.exp(-((x - x0) ** 2 + (z - z0) ** 2) / (2 * radius ** 2))


def flat_near(h, x0, z0, radius, level):
    """`h` flattened to `level` within `radius` of (x0, z0), blended over the next radius."""
    def f(x, z):
        d = math.hypot(x - x0, z - z0)
        if d < radius:
            return level
        t = min(1.0, (d - radius) / radius)
        return level + (h(x, z) - level) * t
    return f


def mud_house(L, x, z, w, d, h, colour=MUD, yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    L.box((x, y + h / 2, z), (w, h, d), colour, yaw=yaw, look="house")
    L.box((x, y + h + 0.3, z), (w + 0.2, 0.6, d + 0.2), MUD_DARK, yaw=yaw)
    return y + h + 0.6


def palm(L, x, z, h, base=None):
    y = L.height(x, z) if base is None else base
    L.cyl((x, y + h / 2, z), 0.45, h, "#8a6a44", look="trunk")
    for a in range(0, 360, 72):
        r = math.radians(a)
        L.box((x + 1.6 * math.sin(r), y + h - 0.2, z + 1.6 * math.cos(r)), (0.5, 0.15, 3.4),
              "#4f7a33", yaw=a, pitch=18, solid=False, look="frond")


def level11():
    L = Level("standard", 11, "water tower")
    L.sky = SUN
    L.wind = [-2.0, 0.0, 0.0]
    h = flat_near(dunes(amp=2.5), 0, 180, 40, 0.0)
    g = bump(-10, -10, 12, 25)
    L.ground((800, 800), 65, lambda x, z: h(x, z) + g(x, z), SAND, centre=(0, 150), hills=45.0)
    # the water tower on its frame, with a catwalk round the tank
    deck = tower(L, 0, 180, 16, 8, "#7c6f61", deck="#6a5f52", base=0.0)
    L.cyl((0, deck + 4.0, 180), 7.0, 8.0, "#c7c3b7")
    L.cyl((0, deck + 8.4, 180), 7.4, 0.8, "#8f8b80")
    L.cyl((0, deck + 0.1, 180), 9.6, 0.2, "#5a5048")                # catwalk ring
    L.cyl((3, 8.0, 180), 0.5, 16, "#6e6e6e")                       # down pipe
    # the pump station and trucks below
    block(L, 14, 176, 8, 6, 4, "#cdbb98", base=0.0, roof="#8d7a5e")
    truck(L, -14, 170, "#6d7b4a", yaw=20, base=0.0)
    for x, z, s in ((-30, 190, 5), (25, 200, 4), (-6, 214, 3.5), (38, 160, 6)):
        rock(L, x, z, s, "#a6875f")
    top = L.height(-10, -10)
    L.fire_from((-10.0, top + 1.6, -10.0), pitch=-3)
    L.enemy("stand", (-3.2, deck + 0.2, 176.0), "idle", yaw=200)
    L.enemy("stand", (3.4, deck + 0.2, 176.5), "idle", yaw=160)
    L.camera((30, 24, 150), (0, deck + 2, 180))
    L.head = "Tower Lookouts"
    L.text = ("Two lookouts on the water tower's catwalk watch the road. A steady wind blows "
              "from the right at 2 m/s: hold into it.")
    L.enemyToKill, L.prize, L.gems = 2, 300, 0
    return L


def level12():
    L = Level("standard", 12, "market street")
    L.sky = SUN
    L.ground((800, 800), 33, lambda x, z: 0.0, "#c9a978", centre=(0, 160), hills=45.0)
    # a long street of mud-brick houses with awnings; the player at its head, up a tower
    rng = L.rng
    for side in (-1, 1):
        for i, z in enumerate(range(120, 300, 14)):
            w = rng.uniform(9, 12)
            hgt = rng.choice((5, 6, 8, 9))
            mud_house(L, side * 13, z, w, 12, hgt, rng.choice((MUD, "#c9a27a", "#a87f56")),
                      base=0.0)
            if i % 2 == 0:
                L.box((side * 7.8, 2.8, z), (1.6, 0.1, 8), rng.choice(
                    ("#b8412e", "#2f6f9f", "#d9b13b", "#5f8f3e")), roll=side * 12, solid=False,
                    look="awning")
    for z in (176, 214, 236):
        L.box((rng.uniform(-3, 3), 0.5, z), (2.2, 1.0, 1.2), "#8a6b46", look="stall")
        crate(L, rng.uniform(-4, 4), z + 2, 0.6, "#b59a6a", y=0.0)
    mud_house(L, 0, -8, 8, 8, 20, "#c7a173", base=0.0)
    L.fire_from((0.0, 21.4, -6.0), pitch=-3)
    L.enemy("walk", (-3.0, 0.0, 180.0), "wander",
            path=[(-3, 0, 180), (-3, 0, 226), (-3, 0, 180)], loop=True)
    L.enemy("walk", (2.5, 0.0, 222.0), "wander",
            path=[(2.5, 0, 222), (2.5, 0, 186), (2.5, 0, 222)], loop=True)
    L.enemy("walk", (4.0, 0.0, 200.0), "wander",
            path=[(4, 0, 200), (-4, 0, 204), (4, 0, 200)], loop=True)
    L.person("civilian", (-1.0, 0.0, 198.0), yaw=90)
    L.person("civilian", (1.5, 0.0, 212.0), yaw=250)
    L.camera((0, 12, 150), (0, 1.5, 205))
    L.head = "Busy Street"
    L.text = ("Three armed men stroll through the market. Shoppers walk among them: make sure "
              "only your target is in the line of fire.")
    L.enemyToKill, L.prize, L.gems = 3, 320, 0
    return L


def level13():
    L = Level("standard", 13, "radio mast")
    L.sky = HAZE
    ridge = bump(0, -20, 18, 40)
    L.ground((800, 800), 65, lambda x, z: dunes(amp=2.0)(x, z) + ridge(x, z) +
             bump(0, 250, 6, 30)(x, z), SAND, centre=(0, 150), hills=45.0)
    base = L.height(0, 250)
    # a lattice mast with a platform 20 m up; guy wires
    for dx in (-1, 1):
        for dz in (-1, 1):
            L.box((dx * 1.2, base + 22, 250 + dz * 1.2), (0.25, 44, 0.25), "#c43b2f")
    for y in range(4, 44, 4):
        L.box((0, base + y, 250), (2.6, 0.15, 2.6), "#d9d9d9", solid=False)
    L.box((0, base + 20.0, 250), (6, 0.3, 6), "#5b5b5b")
    for side in (-1, 1):
        L.box((side * 3, base + 20.6, 250), (0.1, 1.0, 6), "#8b8b8b", solid=False)
    block(L, 10, 244, 7, 5, 3.5, "#d8d0bf", roof="#9c8f78")
    for a in (0, 120, 240):
        r = math.radians(a)
        L.box((14 * math.sin(r), base + 16, 250 + 14 * math.cos(r)), (0.06, 0.06, 36),
              "#444444", yaw=a, pitch=52, solid=False)
    top = L.height(0, -20)
    L.fire_from((0.0, top + 1.6, -20.0), pitch=1)
    L.enemy("shoot", (-1.8, base + 20.2, 248.2), "idle", yaw=190)
    L.enemy("shoot", (1.9, base + 20.2, 248.0), "idle", yaw=170)
    L.camera((30, base + 18, 220), (0, base + 20, 250))
    L.head = "Mast Gunners"
    L.text = ("Two gunners guard the radio mast from its platform. They shoot back at once, "
              "so the second shot must follow the first quickly.")
    L.enemyToKill, L.prize, L.gems = 2, 340, 0
    return L


def level14():
    L = Level("standard", 14, "caravan camp")
    L.sky = SUN
    L.ground((800, 800), 65, flat_near(dunes(amp=3.0, seed=1.3), 0, 260, 45, 0.0), SAND,
             centre=(0, 150), hills=45.0)
    for i, (x, z) in enumerate(((-18, 250), (-6, 276), (14, 270), (22, 248), (-24, 272))):
        tent(L, x, z, 5, 7, ("#e3dac6", "#8a3b2c", "#d7c29a")[i % 3], yaw=i * 30, base=0.0)
    truck(L, -16, 236, "#a8a08a", yaw=80, base=0.0)
    truck(L, 30, 262, "#6f7b4e", yaw=-30, base=0.0)
    for x, z in ((0, 262), (2, 263)):
        L.box((x, 0.3, z), (0.6, 0.2, 0.6), "#5b3a1f", solid=False)    # campfire logs
    for x, z in ((8, 286), (12, 288)):
        L.box((x, 1.0, z), (1.0, 2.0, 2.6), "#9b7c54")               # camels
        L.box((x, 2.3, z + 1.2), (0.5, 0.8, 0.6), "#9b7c54")
    top = L.height(-40, 0) + 6.0
    L.box((-40, top - 3.0, 0), (6, 6, 6), "#b49a70")                  # rock outcrop
    L.fire_from((-40.0, top + 1.6, 0.0), pitch=-1)
    # a courier brings the case from the truck to the woman waiting by the fire
    L.enemy("brief", (-6.0, 0.0, 242.0), "wander",
            path=[(-6, 0, 242), (-2, 0, 252), (1.2, 0, 260.2)])
    L.person("briefcaseHostage", (1.8, 0.0, 261.0), yaw=210)
    L.enemy("stand", (10.0, 0.0, 258.0), "idle", yaw=220)
    L.camera((20, 8, 230), (0, 1.5, 258))
    L.head = "The Hand-Over"
    L.text = ("A courier carries the ransom case to a woman held at the camp fire. A guard "
              "watches. Stop the courier before he reaches her, and keep clear of her.")
    L.enemyToKill, L.prize, L.gems = 2, 360, 1
    return L


def level15():
    L = Level("standard", 15, "dry riverbed")
    L.sky = HAZE
    L.wind = [3.0, 0.0, 0.0]

    def h(x, z):
        # a wadi winding away from the player
        centre = 20.0 * math.sin(z / 90.0)
        d = abs(x - centre)
        channel = -7.0 * math.exp(-(d / 30.0) ** 2)
        return 4.0 + channel + dunes(amp=1.5)(x, z) + bump(-30, 0, 30, 45)(x, z)
    L.ground((900, 900), 97, h, "#c7a670", centre=(0, 200), hills=45.0)
    for z in range(240, 360, 22):
        cx = 20.0 * math.sin(z / 90.0)
        rock(L, cx + L.rng.uniform(8, 14), z, L.rng.uniform(3, 6), "#9d8058")
        rock(L, cx - L.rng.uniform(8, 14), z + 8, L.rng.uniform(3, 6), "#9d8058")
    # a ruined pump house above the bank the player shoots from
    y0 = L.height(-30, 0)
    L.box((-30, y0 + 2, 0), (8, 4, 6), "#b89b72")
    L.fire_from((-30.0, y0 + 5.6, 0.0), pitch=-1)
    cx = lambda z: 20.0 * math.sin(z / 90.0)
    floor = lambda z: L.height(cx(z), z)
    L.enemy("walk", (cx(290) - 3, floor(290), 290.0), "wander",
            path=[(cx(290) - 3, floor(290), 290), (cx(310) - 3, floor(310), 310),
                  (cx(290) - 3, floor(290), 290)], loop=True)
    L.enemy("walk", (cx(300) + 3, floor(300), 300.0), "wander",
            path=[(cx(300) + 3, floor(300), 300), (cx(280) + 3, floor(280), 280),
                  (cx(300) + 3, floor(300), 300)], loop=True)
    run = [(cx(z), floor(z), z) for z in (296, 320, 345, 370)]
    L.enemy("run", run[0], "runningstate", path=run)
    L.checkpoint((cx(360), floor(360) + 1.5, 360.0), (16, 4, 4))
    L.camera((cx(260) + 30, floor(260) + 14, 260), (cx(300), floor(300) + 1, 300))
    L.head = "Down The Wadi"
    L.text = ("Two scouts walk the dry riverbed; their leader will run down it for the hills. "
              "Stop him before the bend. Wind 3 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 3, 380, 0
    return L


def level16():
    L = Level("standard", 16, "mud-brick fort")
    L.sky = SUN
    L.ground((900, 900), 65, flat_near(dunes(amp=2.0, seed=0.7), 0, 320, 50, 0.0), SAND,
             centre=(0, 180), hills=45.0)
    # the fort: four walls with a walkway, corner towers and a gate
    c, half, hgt = 320.0, 22.0, 8.0
    for side in (-1, 1):
        wall(L, -half, c + side * half, half, c + side * half, hgt, 2.0, MUD, base=0.0)
        wall(L, side * half, c - half, side * half, c + half, hgt, 2.0, MUD, base=0.0)
    for dx in (-1, 1):
        for dz in (-1, 1):
            L.box((dx * half, 5.5, c + dz * half), (5, 11, 5), MUD_DARK)
    L.box((0, 3.0, c - half - 0.2), (5, 6, 2.2), "#4b3522")           # gate
    mud_house(L, 6, c + 6, 12, 10, 6, base=0.0)
    L.box((-6, 7.0, c), (0.2, 14, 0.2), "#777777")                   # flag pole
    L.box((-5.0, 13.0, c), (2.0, 1.2, 0.05), "#2f5f2f", solid=False)
    y0 = L.height(-20, -10) + 10.0
    L.box((-20, y0 / 2, -10), (8, y0, 8), "#b08d60")                  # a ruined tower
    L.fire_from((-20.0, y0 + 1.6, -10.0), pitch=-1)
    L.enemy("stand", (-8.0, hgt, c - half), "idle", yaw=180)
    L.enemy("stand", (10.0, hgt, c - half), "idle", yaw=170)
    L.enemy("shoot", (-half, 11.0, c - half), "idle", yaw=200)
    L.enemy("shoot", (half, 11.0, c - half), "idle", yaw=160)
    L.camera((40, 20, 270), (0, 9, c - half))
    L.head = "Fort Walls"
    L.text = ("Four defenders on the fort's front wall: two sentries, and two gunners on the "
              "corner towers who shoot back. Take the towers first.")
    L.enemyToKill, L.prize, L.gems = 4, 400, 0
    return L


def level17():
    L = Level("standard", 17, "airstrip")
    L.sky = SUN
    L.ground((900, 900), 33, lambda x, z: 0.0, "#cdb283", centre=(0, 200), hills=45.0)
    L.box((0, 0.04, 300), (30, 0.08, 600), "#55524c", solid=False)    # runway
    for z in range(40, 600, 30):
        L.box((0, 0.1, z), (0.6, 0.04, 12), "#e8e6df", solid=False)
    L.box((45, 6.0, 300), (30, 12, 40), "#a3a7aa")                    # hangar
    L.box((45, 12.6, 300), (31, 1.2, 41), "#7f8487")
    L.box((-4, 1.6, 320), (12, 1.2, 3), "#e4e4e0")                   # light plane
    L.box((-4, 1.6, 320), (2, 1.6, 9), "#e4e4e0")
    L.cyl((-30, 4, 280), 0.15, 8, "#cccccc")                         # windsock pole
    L.box((-30, 7.8, 281.5), (0.8, 0.8, 2.5), "#e86b2b", solid=False)
    tower(L, -20, 0, 12, 5, "#8a8d92")
    L.fire_from((-20.0, 14.6, 0.0), pitch=-1)
    L.enemy("stand", (6.0, 0.0, 300.0), "idle", yaw=190)
    # two jumpers drop in over the strip
    L.enemy("glide", (-8.0, 70.0, 310.0), "gliding")
    L.enemy("glide", (12.0, 90.0, 296.0), "gliding")
    L.camera((30, 20, 250), (0, 20, 300))
    L.head = "Drop Zone"
    L.text = ("A marker waits on the airstrip for two parachutists. Shoot the jumpers on the way "
              "down, then the man on the ground.")
    L.enemyToKill, L.prize, L.gems = 3, 420, 0
    return L


def level18():
    L = Level("standard", 18, "oasis village")
    L.sky = SUN
    L.ground((900, 900), 65, flat_near(dunes(amp=3.0, seed=2.1), 0, 280, 50, 0.0), SAND,
             centre=(0, 160), hills=45.0)
    L.box((-10, 0.05, 288), (24, 0.1, 16), "#3f8fa6", solid=False)    # the pool
    for x, z in ((-24, 282), (-20, 296), (4, 296), (6, 280), (-14, 300), (-26, 270)):
        palm(L, x, z, L.rng.uniform(7, 10), base=0.0)
    for i, (x, z) in enumerate(((14, 270), (20, 286), (-32, 290), (12, 300))):
        mud_house(L, x, z, 8, 7, 4 + i % 2 * 2, base=0.0)
    y0 = L.height(30, -10)
    L.box((30, y0 + 3, -10), (10, 6, 10), "#b4946a")
    L.fire_from((30.0, y0 + 7.6, -10.0), pitch=-1)
    L.enemy("hold", (2.0, 0.0, 276.0), "hostage", yaw=200)
    L.person("hostage", (2.4, 0.0, 275.1), yaw=200)
    L.enemy("hold", (-16.0, 0.0, 278.0), "hostage", yaw=160)
    L.person("hostage", (-15.6, 0.0, 277.1), yaw=160)
    L.camera((10, 8, 250), (-6, 1.5, 277))
    L.head = "Two At The Well"
    L.text = ("Bandits hold two villagers at the oasis. Each keeps his hostage close. Wait "
              "for a clear head, and make both shots count.")
    L.enemyToKill, L.prize, L.gems = 2, 440, 1
    return L


def level19():
    L = Level("standard", 19, "checkpoint road")
    L.sky = HAZE
    L.wind = [-4.0, 0.0, 0.0]

    def h(x, z):
        # a road along a valley floor between two ridges
        t = min(1.0, max(0.0, (abs(x) - 20.0) / 110.0))
        return 2.0 + (38.0 + dunes(amp=1.5, seed=0.4)(x, z)) * t * t * (3 - 2 * t)
    L.ground((900, 900), 65, h, "#c3a271", centre=(0, 250), hills=45.0)
    L.box((0, h(0, 0) + 0.05, 300), (9, 0.1, 600), "#5a564f", solid=False)
    for z in range(100, 600, 16):
        L.box((0, h(0, 0) + 0.12, z), (0.2, 0.04, 6), "#ded9cc", solid=False)
    yb = h(0, 0)
    # the road block far up the road, the runners' van short of it
    L.box((0, yb + 0.6, 392), (8, 1.2, 1.0), "#c9342b")
    for x in (-6, 6):
        L.box((x, yb + 1.2, 392), (3, 2.4, 3), "#a88c62")              # sandbags
    L.box((-9, yb + 1.5, 396), (3, 3, 3), "#dcd6c8")                  # hut
    truck(L, 2.5, 336, "#e8e3d6", base=yb)
    car(L, -3.0, 344, "#4b6a8a", base=yb)
    ys = h(-60, 0)
    L.box((-60, ys + 2.5, 0), (6, 5, 6), "#9c8362")
    L.fire_from((-60.0, ys + 6.6, 0.0), pitch=-1)
    for i, (x, z) in enumerate(((1.0, 340), (-1.5, 346), (3.0, 350))):
        L.enemy("run", (x, yb, z), "runningstate",
                path=[(x, yb, z), (x * 0.5, yb, z + 24), (0, yb, 400)])
    L.checkpoint((0.0, yb + 1.5, 388.0), (12, 3, 4))
    L.camera((-30, yb + 14, 320), (0, yb + 1, 360))
    L.head = "Road Block"
    L.text = ("Three men will run from the van for the road block ahead. None of them may reach "
              "it. A strong wind blows from the right: 4 m/s.")
    L.enemyToKill, L.prize, L.gems = 3, 460, 0
    return L


def level20():
    L = Level("standard", 20, "canyon bridge")
    L.sky = HAZE
    L.wind = [4.0, 0.0, 0.0]

    def h(x, z):
        # a plateau split by a deep canyon running across the view
        gorge = -60.0 * math.exp(-((z - 440) / 26.0) ** 2)
        return 20.0 + gorge + dunes(amp=2.0, scale=120)(x, z)
    L.ground((1100, 1100), 129, h, "#b88a58", centre=(0, 380), hills=45.0)
    deck = 22.5
    # the bridge: deck, two piers from the gorge floor, rails
    L.box((0, deck, 440), (8, 1.0, 120), "#7a6f64")
    for z in (420, 460):
        L.box((0, deck - 30, z), (6, 60, 6), "#8d7f70")
    for side in (-1, 1):
        L.box((side * 3.9, deck + 1.0, 440), (0.2, 1.0, 120), "#5e5750", solid=False)
    L.box((6, 23.0, 505), (6, 4, 6), "#d6cdb9")                       # far guard post
    truck(L, -2, 396, "#6f6a4a", base=L.height(-2, 396))
    y0 = L.height(-30, -10)
    L.box((-30, y0 + 4, -10), (8, 8, 8), "#a77c50")
    L.fire_from((-30.0, y0 + 9.6, -10.0), pitch=-1)
    L.enemy("shoot", (6.0, 23.0 + 2.0, 500.0), "idle", yaw=190)
    L.enemy("walk", (-2.0, deck + 0.5, 420.0), "wander",
            path=[(-2, deck + 0.5, 420), (-2, deck + 0.5, 470), (-2, deck + 0.5, 420)],
            loop=True)
    L.enemy("walk", (2.0, deck + 0.5, 465.0), "wander",
            path=[(2, deck + 0.5, 465), (2, deck + 0.5, 415), (2, deck + 0.5, 465)], loop=True)
    L.enemy("glide", (10.0, 110.0, 450.0), "gliding")
    run = [(0, deck + 0.5, 404), (0, deck + 0.5, 440), (0, deck + 0.5, 490), (0, 23, 520)]
    L.enemy("run", run[0], "runningstate", path=run)
    L.checkpoint((0.0, deck + 1.5, 494.0), (10, 4, 4))
    L.camera((40, 40, 400), (0, deck, 450))
    L.head = "Bridge Over The Gorge"
    L.text = ("The convoy's leader will run across the canyon bridge. Two guards patrol it, a "
              "gunner covers it, a jumper drops in. Wind 4 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 5, 700, 3
    return L


LEVELS = [level11, level12, level13, level14, level15, level16, level17, level18, level19,
          level20]
