"""Chapter 1: the harbour (60-250 m, calm)."""

import math

from forge import (Level, warehouse, block, container, crate, tree, rock, lamp, fence, wall,
                   car, truck, tent, tower)

DAWN = {"top": "#5a7fb5", "horizon": "#f2b88a", "sun": [0.85, -0.25, 0.45],
        "light": "#ffd9b0", "ambient": 0.4, "fog": 0.0011, "strength": 0.45}
DAY = {"top": "#5d93d6", "horizon": "#cfe2f2", "sun": [0.35, -0.85, 0.4],
       "light": "#fff6e6", "ambient": 0.42, "fog": 0.001, "strength": 0.45}
DUSK = {"top": "#3b4a78", "horizon": "#c98060", "sun": [-0.9, -0.18, 0.4],
        "light": "#ffb27a", "ambient": 0.38, "fog": 0.0007, "strength": 0.42}

CONTAINER_COLOURS = ["#b33a2e", "#2f6db3", "#3f8f4a", "#d19a2a", "#7a7f86", "#8a4fa3",
                     "#1f7f86", "#c4572a"]


def shore(shore_z, land=3.0, sea_floor=-4.0, width=30.0):
    """Land at `land` m for z < shore_z, falling to the sea floor over `width` m."""
    def h(x, z):
        t = min(1.0, max(0.0, (z - shore_z) / width))
        return land + (sea_floor - land) * (t * t * (3 - 2 * t))
    return h


def quay(L, x0, x1, z0, z1, top, colour="#8d8a84"):
    L.box(((x0 + x1) / 2, top / 2 - 2.0, (z0 + z1) / 2), (x1 - x0, top + 4.0, z1 - z0), colour)


def bollards(L, x0, x1, z, y, every=8.0):
    n = int((x1 - x0) // every)
    for i in range(n + 1):
        L.cyl((x0 + i * every, y + 0.35, z), 0.45, 0.7, "#2d2d2f")


def boat(L, x, z, length, colour, yaw=0.0, deck=0.2):
    L.box((x, deck + 0.6, z), (length * 0.32, 1.6, length), colour, yaw=yaw, look="hull")
    L.box((x, deck + 2.0, z - length * 0.1), (length * 0.24, 1.4, length * 0.3), "#e8e4da",
          yaw=yaw, look="cabin")


def level1():
    L = Level("standard", 1, "fishing pier at dawn")
    L.sky = DAWN
    L.ground((500, 500), 65, shore(12.0), "#c8b48a", centre=(0, 60), hills=20.0)
    L.sea(0.0, "#3d6f8e")
    # promenade and the boathouse balcony the player shoots from
    L.box((0, 4.0, -6), (40, 2.0, 12), "#9a958c")
    block(L, -4, -9, 10, 8, 7, "#d8cdb8", base=3.0, roof="#7a3b2e")
    L.box((-4, 10.2, -4.2), (6, 0.25, 2.5), "#6b4a2f")
    for x in (-18, -8, 8, 18):
        lamp(L, x, -1, base=5.0)
    # the pier: deck on piles out to sea
    for z in range(14, 84, 6):
        for x in (3.2, 6.8):
            L.cyl((x, -1.0, z), 0.4, 6.0, "#5a4632")
    L.box((5, 2.3, 48), (4.4, 0.35, 72), "#8b6b45")
    for z in range(16, 84, 8):
        L.cyl((3.0, 3.0, z), 0.12, 1.1, "#6b5236", solid=False)
        L.cyl((7.0, 3.0, z), 0.12, 1.1, "#6b5236", solid=False)
    # fishing hut and gear at the pier head
    L.box((6.2, 3.9, 72), (3.4, 2.8, 4.0), "#b8c4c8")
    L.box((6.2, 5.5, 72), (3.9, 0.3, 4.5), "#5a6b70")
    crate(L, 3.6, 66, 0.9, y=2.48)
    crate(L, 3.7, 67.1, 0.8, "#7b5d36", y=2.48)
    L.box((6.4, 2.6, 58), (1.6, 0.25, 1.2), "#4a6e5a", solid=False)   # a folded net
    boat(L, 12, 52, 9, "#c2483b", yaw=4)
    boat(L, -3, 60, 7, "#2f6e9b", yaw=-6)
    boat(L, 14, 70, 6, "#e0c04a", yaw=10)
    for x, z, s in ((-14, 10, 3.5), (-9, 14, 2.4), (16, 11, 3.0), (22, 16, 2.2)):
        rock(L, x, z, s)
    L.fire_from((-4.0, 11.8, -4.0))
    L.enemy("stand", (5.4, 2.5, 62.0), "idle", yaw=200)
    L.camera((18, 9, 40), (5, 3, 62))
    L.head = "The Pier Watch"
    L.text = ("A lookout on the old fishing pier signals the smugglers' boats at first light. "
              "Take him out before the sun is up.")
    L.enemyToKill, L.prize, L.gems = 1, 100, 0
    return L


def level2():
    L = Level("standard", 2, "warehouse roofs")
    L.sky = DAY
    L.ground((500, 500), 33, lambda x, z: 0.0, "#7d7b76", centre=(0, 80), hills=20.0)
    # the office block the player is on
    block(L, 0, -6, 16, 14, 18, "#a7a9ad", base=0.0, roof="#6d6f73", windows="#39506b")
    # rows of warehouses with flat roofs and roof plant
    rows = [(-22, 70, "#b9a78b"), (0, 74, "#a45a3f"), (22, 70, "#8c9aa3"),
            (-22, 100, "#9a8f7d"), (0, 104, "#c0b49c"), (22, 100, "#7f6a58")]
    for x, z, colour in rows:
        L.box((x, 5.0, z), (18, 10, 24), colour)
        L.box((x, 10.35, z), (18.4, 0.7, 24.4), "#5e5c58")
        L.box((x - 9.1, 10.9, z), (0.3, 0.8, 24.4), "#5e5c58")
        L.box((x + 9.1, 10.9, z), (0.3, 0.8, 24.4), "#5e5c58")
    for x, z in ((-26, 64), (4, 80), (26, 104), (-18, 108)):
        L.box((x, 11.6, z), (2.4, 1.8, 2.0), "#c9c9c4")          # roof units
        L.cyl((x + 2.0, 12.0, z), 0.6, 2.6, "#8d8f92")
    for x in (-11, 11):
        L.box((x, 0.6, 86), (2.2, 1.2, 60), "#5a5a58", solid=False)  # loading bays
    truck(L, -11, 60, "#2d5e9c")
    truck(L, 11, 116, "#a33b2f", yaw=180)
    L.fire_from((0.0, 19.6, 0.0))
    L.enemy("stand", (-8.0, 10.7, 76.0), "idle", yaw=160)
    L.enemy("stand", (12.0, 10.7, 84.0), "idle", yaw=210)
    L.camera((30, 22, 50), (2, 11, 80))
    L.head = "Rooftop Couriers"
    L.text = ("Two couriers wait on the warehouse roofs for a drone drop. Nobody else is up "
              "there. Drop them both before the package lands.")
    L.enemyToKill, L.prize, L.gems = 2, 120, 0
    return L


def level3():
    L = Level("standard", 3, "container yard")
    L.sky = DAY
    L.ground((500, 500), 33, lambda x, z: 0.0, "#6f6c66", centre=(0, 90), hills=20.0)
    # gantry crane the player rides, legs astride the first row
    for x in (-9, 9):
        L.box((x, 12, 0), (1.2, 24, 1.2), "#d6a21e")
    L.box((0, 24.5, 0), (22, 1.6, 2.4), "#d6a21e")
    L.box((0, 23.2, 2.2), (3.4, 2.6, 2.6), "#e4e1d8")
    # container stacks in rows, with a lane at x = 0 down the middle
    rng = L.rng
    for row, z in enumerate(range(70, 140, 8)):
        for side in (-1, 1):
            for col in range(3):
                x = side * (6.5 + col * 12.6)
                height = rng.choice((1, 2, 2, 3))
                if col == 0:
                    # the inner stacks stay low, except the two the lookouts stand on
                    height = 3 if (side, z) in ((-1, 94), (1, 110)) else min(height, 2)
                for level in range(height):
                    container(L, x, level * 2.6, z, rng.choice(
                        ["#b33a2e", "#2f6db3", "#3f8f4a", "#d19a2a", "#7a7f86", "#1f7f86"]),
                        yaw=90)
    L.fire_from((0.0, 23.0, 3.6), pitch=8)
    # one on a single container at each side of the lane, one walking the lane
    L.enemy("stand", (-6.5, 7.8, 94.0), "idle", yaw=180)
    L.enemy("stand", (6.5, 7.8, 110.0), "idle", yaw=150)
    L.enemy("walk", (0.0, 0.0, 86.0), "wander",
            path=[(0, 0, 86), (0, 0, 112), (0, 0, 86)], loop=True)
    L.camera((-30, 14, 60), (0, 2, 100))
    L.head = "Box Maze"
    L.text = ("Three dealers in the container stacks. Two keep watch from the boxes, one walks "
              "the lane between them. Clear the yard.")
    L.enemyToKill, L.prize, L.gems = 3, 140, 0
    return L


def level4():
    L = Level("standard", 4, "ferry terminal")
    L.sky = DAY
    L.ground((500, 500), 49, shore(150.0, land=2.0), "#8f8c86", centre=(0, 110), hills=20.0)
    L.sea(0.0, "#2f6585")
    # terminal car park deck the player is on
    L.box((0, 4.5, -4), (30, 0.6, 20), "#9c9a95")
    for x in (-13, 13):
        for z in (-12, 4):
            L.box((x, 2.1, z), (0.8, 4.2, 0.8), "#85837f")
    L.box((0, 5.4, 5.8), (30, 1.2, 0.3), "#b0aea8")
    # the terminal hall and the quay
    block(L, -30, 100, 26, 18, 9, "#e6e1d6", base=2.0, roof="#3d6f8a", windows="#2e4757")
    L.box((0, 2.3, 120), (90, 0.6, 16), "#9a968f")
    bollards(L, -40, 40, 127, 2.6)
    for x in (-8, 2, 12):
        L.box((x, 2.9, 114), (3.0, 0.2, 0.6), "#6b4e32")          # benches
    # the ferry alongside
    L.box((6, 4.0, 138), (70, 9, 14), "#f0efe9")
    L.box((6, 10.5, 138), (40, 4.0, 11), "#ffffff")
    L.box((6, 0.8, 138), (70.2, 1.6, 14.2), "#1f3f73")
    L.cyl((20, 15, 138), 2.6, 5, "#c8342b")
    L.box((-6, 4.2, 128.5), (3, 0.3, 6), "#7b7b7b", pitch=-12)   # gangway
    for x in (-20, 30):
        lamp(L, x, 112, base=2.6)
    car(L, 24, 104, "#c9c9c9", yaw=90, base=2.6)
    car(L, 30, 104, "#2c4a7a", yaw=90, base=2.6)
    L.fire_from((0.0, 6.4, 4.6), pitch=1)
    L.enemy("stand", (-10.0, 2.6, 116.0), "idle", yaw=180)
    L.enemy("stand", (4.0, 2.6, 118.0), "idle", yaw=200)
    L.enemy("stand", (16.0, 2.6, 115.0), "idle", yaw=170)
    L.person("civilian", (5.5, 2.6, 118.3), yaw=160)     # waiting for the ferry, beside a target
    L.camera((40, 12, 90), (0, 3, 118))
    L.head = "Last Ferry"
    L.text = ("Three gunmen wait on the quay to board the last ferry. A passenger stands right "
              "beside one of them. Hit only the three.")
    L.enemyToKill, L.prize, L.gems = 3, 160, 0
    return L


def level5():
    L = Level("standard", 5, "lighthouse point")
    L.sky = DAY

    def h(x, z):
        # a headland the player is on, a bay, and the lighthouse point beyond
        near = 14.0 * math.exp(-((x + 10) ** 2 + (z + 5) ** 2) / (2 * 45.0 ** 2))
        point = 10.0 * math.exp(-((x - 10) ** 2 + (z - 140) ** 2) / (2 * 28.0 ** 2))
        return -6.0 + near + point + 2.0
    L.ground((600, 600), 65, h, "#6f7d55", centre=(0, 80), hills=20.0)
    L.sea(0.0, "#2d6286")
    base = L.height(10, 140)
    # the lighthouse: tower, gallery, lantern
    L.cyl((10, base + 14, 140), 6.0, 28, "#f2f0ea")
    for band in (6, 14, 22):
        L.cyl((10, base + band, 140), 6.08, 2.4, "#c23b31", solid=False)
    L.cyl((10, base + 28.2, 140), 8.6, 0.4, "#3b3b3b")              # gallery floor
    L.cyl((10, base + 30.0, 140), 4.0, 3.2, "#f7e7a1")              # lantern room
    L.cyl((10, base + 32.2, 140), 4.6, 1.2, "#2b2b2b")
    block(L, 22, 136, 9, 7, 4, "#e8e2d2", roof="#a03a2f")             # keeper's cottage
    for x, z, s in ((-2, 125, 5), (28, 150, 6), (18, 122, 4), (0, 152, 4.5)):
        rock(L, x, z, s, "#7c776d")
    for x, z in ((-14, -18), (-22, -10), (-4, -22)):
        tree(L, x, z, 6)
    top = L.height(-6, 0)
    L.fire_from((-6.0, top + 1.6, 0.0), pitch=-5)
    # the gallery, 28 m up, is where both stand
    L.enemy("stand", (12.5, base + 28.4, 137.0), "idle", yaw=200)
    L.enemy("stand", (7.0, base + 28.4, 137.8), "idle", yaw=160)
    L.camera((40, base + 20, 110), (10, base + 28, 140))
    L.head = "Lamp Room"
    L.text = ("Two spotters have taken the lighthouse gallery to watch the bay. They stand high "
              "above the rocks: aim a little lower than you think.")
    L.enemyToKill, L.prize, L.gems = 2, 180, 0
    return L


def level6():
    L = Level("standard", 6, "dry dock")
    L.sky = DAY

    def h(x, z):
        inside = abs(x) < 20 and 110 < z < 200
        return -8.0 if inside else 2.0
    L.ground((500, 500), 97, h, "#88857f", centre=(0, 120), hills=20.0)
    # dock walls, the ship on its blocks, catwalks
    for side in (-1, 1):
        L.box((side * 20.5, -3.0, 155), (1.0, 10, 90), "#7d7a74")
    L.box((0, -3.0, 110.5), (42, 10, 1.0), "#7d7a74")
    for z in range(150, 200, 10):
        L.box((0, -7.0, z), (3, 2, 3), "#4a4a48")
    L.box((0, -1.0, 175), (14, 10, 48), "#2f3e57")                   # hull
    L.box((0, 5.2, 182), (10, 3.0, 14), "#e8e6e0")                   # deckhouse
    L.box((0, -5.0, 175), (14.2, 2.0, 48.2), "#8a2f2a", solid=False)  # boot topping
    # shipyard buildings on the near side
    block(L, -30, 40, 18, 14, 14, "#9da4ab", base=2.0, roof="#6c7378", windows="#32495c")
    block(L, 6, 20, 14, 12, 27, "#b7ab93", base=2.0, roof="#7a6f5d", windows="#3a4a58")
    # a tower crane
    L.box((28, 22, 130), (2, 40, 2), "#d9a51f")
    L.box((18, 42.5, 130), (40, 1.4, 1.4), "#d9a51f")
    L.fire_from((6.0, 31.4, 25.6), pitch=8)
    # three patrols crossing: two along the dock edges, one across the dock floor
    L.enemy("walk", (-17.0, 2.0, 130.0), "wander",
            path=[(-17, 2, 128), (-17, 2, 176), (-17, 2, 128)], loop=True)
    L.enemy("walk", (17.0, 2.0, 170.0), "wander",
            path=[(17, 2, 176), (17, 2, 128), (17, 2, 176)], loop=True)
    L.enemy("walk", (-14.0, -8.0, 140.0), "wander",
            path=[(-14, -8, 140), (14, -8, 140), (-14, -8, 140)], loop=True)
    L.camera((-40, 16, 120), (0, -2, 150))
    L.head = "Shipyard Patrol"
    L.text = ("Three guards patrol the dry dock on crossing beats. Time your shots: a guard "
              "that sees his partner fall will not keep walking.")
    L.enemyToKill, L.prize, L.gems = 3, 200, 0
    return L


def level7():
    L = Level("standard", 7, "fish market")
    L.sky = DAY
    L.ground((500, 500), 33, lambda x, z: 0.0, "#8e8a82", centre=(0, 70), hills=20.0)
    # the market hall roof on columns, stalls and crates beneath
    for x in (-18, -6, 6, 18):
        for z in (104, 124):
            L.cyl((x, 3.5, z), 0.5, 7, "#c9c4b8")
    L.box((0, 7.4, 114), (40, 0.5, 24), "#4f6a75")
    colours = ["#d35f4b", "#3c7fb0", "#e0b548", "#5aa05a"]
    for i, x in enumerate((-14, -4, 8, 16)):
        L.box((x, 0.5, 110), (4, 1.0, 2), "#a58a64", look="stall")
        L.box((x, 2.6, 110), (4.4, 0.12, 2.6), colours[i], solid=False, look="awning")
        crate(L, x + 1.5, 112.5, 0.7, "#c6c0b4")
    for x in (-24, 24):
        truck(L, x, 100, "#eeeeee", yaw=90)
    # the player's spot: the harbour office's upper window
    block(L, -4, -8, 14, 10, 12, "#d8cbb0", roof="#7a3f31", windows="#3a4b5a")
    L.fire_from((-4.0, 10.0, -2.6), pitch=4)
    L.enemy("hold", (2.0, 0.0, 116.0), "hostage", yaw=180)
    L.person("hostage", (2.3, 0.0, 115.1), yaw=180)
    L.enemy("stand", (-10.0, 0.0, 112.0), "idle", yaw=170)
    L.enemy("stand", (13.0, 0.0, 118.0), "idle", yaw=200)
    L.camera((24, 6, 96), (2, 1.5, 116))
    L.head = "Market Hold-Up"
    L.text = ("Raiders hold a fishmonger at gunpoint under the market roof. Two of them keep "
              "watch. Free the hostage: one clean shot each, and never the hostage.")
    L.enemyToKill, L.prize, L.gems = 3, 220, 1
    return L


def level8():
    L = Level("standard", 8, "crane gantry")
    L.sky = DAY
    L.ground((600, 600), 49, shore(190.0, land=2.0), "#77746e", centre=(0, 140), hills=20.0)
    L.sea(0.0, "#2e5f7d")
    # a ship-to-shore gantry crane: legs, portal beam, boom out over the water
    for x in (-12, 12):
        for z in (160, 176):
            L.box((x, 19.2, z), (1.6, 38.4, 1.6), "#2f73b5")
    for z in (160, 176):
        L.box((0, 39.3, z), (26, 2.0, 1.8), "#2f73b5")
    L.box((0, 44.5, 180), (4, 2.0, 90), "#2f73b5")                  # boom
    L.box((0, 40.5, 168), (26, 0.4, 18), "#47515b")                 # machinery deck
    L.box((4, 38.0, 176), (4, 3.0, 4), "#e8e5dc")                   # cabin
    for x in range(-30, 31, 13):
        container(L, x, 2.0, 150, "#b3472e" if x % 2 else "#2f6db3")
    # the player's perch: a light tower across the apron
    tower(L, 0, 0, 46, 5, "#8a8d92")
    L.fire_from((0.0, 48.6, 2.4), pitch=-2)
    L.enemy("stand", (-8.0, 40.7, 164.0), "idle", yaw=180)
    L.enemy("stand", (8.0, 40.7, 170.0), "idle", yaw=200)
    L.enemy("shoot", (3.0, 2.0, 168.0), "idle", yaw=180)
    L.camera((40, 30, 130), (0, 38, 168))
    L.head = "High Steel"
    L.text = ("Two lookouts on the crane's machinery deck, a gunman at its foot. He shoots back "
              "the moment he hears a shot, so take him first.")
    L.enemyToKill, L.prize, L.gems = 3, 240, 0
    return L


def level9():
    L = Level("standard", 9, "customs gate")
    L.sky = DAY
    L.ground((600, 600), 49, lambda x, z: 0.0, "#7e7c74", centre=(0, 160), hills=20.0)
    # the road out of the port through the customs gate
    L.box((0, 0.05, 200), (12, 0.1, 260), "#3c3c3e", solid=False)
    for z in range(80, 330, 12):
        L.box((0, 0.12, z), (0.25, 0.05, 5), "#e8e8e8", solid=False)
    L.box((-9, 1.6, 240), (4, 3.2, 4), "#dfe3e6")                   # booth
    L.box((0, 5.6, 240), (22, 0.8, 6), "#c9342b")                  # canopy
    for x in (-10, 10):
        L.box((x, 2.8, 240), (0.6, 5.6, 0.6), "#9a9a9a")
    L.box((3, 1.0, 238), (7, 0.2, 0.2), "#f2f2f2")                 # barrier arm
    fence(L, -60, 240, -11, 240, 3.0)
    fence(L, 11, 240, 60, 240, 3.0)
    for z in (186, 202):
        truck(L, 3.5, z, "#5b7f3a")
    block(L, 26, 226, 16, 10, 7, "#c8bfae", roof="#6f6456", windows="#3d4c57")
    # the player: the port authority's tower
    block(L, -14, -4, 8, 8, 22, "#b9b4aa", roof="#5f5b55")
    L.fire_from((-14.0, 23.6, 0.0), pitch=-2)
    L.enemy("stand", (-6.0, 0.0, 196.0), "idle", yaw=170)
    L.enemy("stand", (8.0, 0.0, 206.0), "idle", yaw=190)
    # the driver makes a run for the gate once shooting starts
    L.enemy("run", (-2.0, 0.0, 204.0), "runningstate",
            path=[(-2, 0, 204), (-2, 0, 222), (-3, 0, 246), (-3, 0, 262)])
    L.checkpoint((-2.0, 1.5, 250.0), (10, 3, 4))
    L.camera((30, 10, 180), (0, 1.5, 220))
    L.head = "Run For The Gate"
    L.text = ("A smuggler's truck is stopped short of the customs gate. Two guards stand by, the "
              "driver will run for the gate. If he gets through, we lose him.")
    L.enemyToKill, L.prize, L.gems = 3, 260, 0
    return L


def level10():
    L = Level("standard", 10, "oil jetty at dusk")
    L.sky = DUSK
    L.wind = [2.0, 0.0, 0.0]
    L.ground((800, 800), 49, shore(60.0, land=3.0, sea_floor=-10.0), "#6d6a62", centre=(0, 200), hills=20.0)
    L.sea(0.0, "#27425d")
    # tank farm on shore
    for x, z in ((-40, 10), (-60, 40), (40, 20), (62, 44)):
        L.cyl((x, 3.0 + 7.0, z), 22, 14, "#d9d6ce")
    # the jetty: a long trestle with pipes out to the loading platform
    for z in range(60, 250, 12):
        L.cyl((0, -2.0, z), 0.8, 10.0, "#4f4a44")
    L.box((0, 3.2, 155), (8, 0.5, 190), "#6c6760")
    for ox in (-2.2, -1.2, 1.2):
        L.cyl((ox, 4.0, 155), 0.7, 190, "#8f8579", pitch=90)
    L.box((0, 3.4, 262), (40, 0.8, 24), "#6c6760")                  # loading platform
    for x in (-12, 12):
        L.box((x, 8.0, 262), (1.2, 9, 1.2), "#c2a23a")              # loading arms
        L.box((x, 12.2, 266), (1.0, 1.0, 9), "#c2a23a")
    L.box((0, 5.5, 262), (6, 3.5, 5), "#e0ddd4")                    # control hut
    # the tanker alongside
    L.box((0, 6.0, 290), (120, 14, 22), "#7a2d2a")
    L.box((-44, 16.0, 290), (16, 8, 18), "#ecebe6")
    L.fire_from((0.0, 28.0, 10.0), pitch=4)
    # platform crew: two gunmen, a patrol, and a hostage taker with the jetty master
    L.enemy("shoot", (-10.0, 3.8, 258.0), "idle", yaw=180)
    L.enemy("shoot", (14.0, 3.8, 264.0), "idle", yaw=200)
    L.enemy("walk", (-16.0, 3.8, 268.0), "wander",
            path=[(-16, 3.8, 268), (16, 3.8, 268), (-16, 3.8, 268)], loop=True)
    L.enemy("hold", (4.0, 3.8, 256.0), "hostage", yaw=180)
    L.person("hostage", (4.3, 3.8, 255.1), yaw=180)
    # the player is on a tank roof: its stair tower
    L.cyl((0, 3.0 + 12.0, 10), 16, 24, "#d2cfc6")
    L.camera((40, 18, 220), (0, 5, 262))
    L.head = "Dusk On The Jetty"
    L.text = ("Pirates have the tanker's loading platform and its master. Two shoot back, one "
              "patrols, one holds the master. A light breeze blows from the left.")
    L.enemyToKill, L.prize, L.gems = 4, 400, 2
    return L


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]
