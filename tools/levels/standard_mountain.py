"""Chapter 3: the mountain pass (350-700 m, cross winds)."""

import math

from forge import Level, block, crate, rock, pine, fence, wall, car, truck, tower

CLEAR = {"top": "#3f7fd1", "horizon": "#dce8f4", "sun": [0.4, -0.75, 0.5],
         "light": "#ffffff", "ambient": 0.32, "fog": 0.0004, "strength": 0.36}
GREY = {"top": "#8a98a8", "horizon": "#dfe3e8", "sun": [-0.3, -0.8, 0.5],
        "light": "#eef2f6", "ambient": 0.36, "fog": 0.0007, "strength": 0.34}
SNOW = "#cdd5dc"
ROCK = "#6f6a66"
TIMBER = "#6d4c33"


def slope(base, rise, start, length):
    """Ground rising from `base` to `base + rise` between z = start and start + length."""
    def h(x, z):
        t = min(1.0, max(0.0, (z - start) / length))
        return base + rise * (t * t * (3 - 2 * t))
    return h


def peaks(*spec):
    def h(x, z):
        return sum(a * math.exp(-((x - px) ** 2 + (z - pz) ** 2) / (2 * r ** 2))
                   for px, pz, a, r in spec)
    return h


def ripple(amp=2.0, scale=70.0):
    return lambda x, z: amp * math.sin(x / scale) * math.cos(z / (scale * 1.4))


def combine(*fs):
    return lambda x, z: sum(f(x, z) for f in fs)


def chalet(L, x, z, w, d, h, wall_colour="#8a5a3a", yaw=0.0, base=None):
    y = L.height(x, z) if base is None else base
    L.box((x, y + h / 2, z), (w, h, d), wall_colour, yaw=yaw, look="house")
    for side in (-1, 1):
        L.box((x + side * w / 4, y + h + w * 0.18, z), (w / 2 + 0.8, 0.4, d + 1.2), "#f4f6f8",
              yaw=yaw, roll=-side * 30)
    return y + h


def forest(L, rng, x0, x1, z0, z1, n, hmin=7, hmax=13, keep_clear=()):
    for _ in range(n):
        x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
        if any(abs(x - cx) < r and abs(z - cz) < r for cx, cz, r in keep_clear):
            continue
        pine(L, x, z, rng.uniform(hmin, hmax))


def level21():
    L = Level("standard", 21, "ski lodge")
    L.sky = CLEAR
    L.wind = [3.0, 0.0, 0.0]
    g = combine(slope(0, 60, 300, 300), ripple(), peaks((-40, -20, 25, 40)))
    L.ground((1000, 1000), 65, g, SNOW, centre=(0, 250), hills=220.0)
    yl = g(0, 380)
    chalet(L, 0, 390, 24, 14, 9, base=yl)
    L.box((0, yl + 0.5, 378), (26, 1.0, 8), "#7a5b40")               # terrace
    for x in (-8, 8):
        L.box((x, yl + 1.6, 376), (2.4, 0.1, 1.0), "#4d6f8f")         # tables
    for i in range(6):
        L.box((-12 + i * 0.5, yl + 1.2, 374.5), (0.1, 1.6, 0.1), "#c4322b", pitch=10,
              solid=False)                                            # ski rack
    forest(L, L.rng, -120, 120, 330, 460, 40, keep_clear=((0, 385, 26), (0, 200, 40)))
    yp = g(-40, -20)
    L.fire_from((-40.0, yp + 1.6, -20.0), pitch=-1)
    L.enemy("stand", (-5.0, yl + 1.0, 376.0), "idle", yaw=200)
    L.enemy("stand", (7.0, yl + 1.0, 377.0), "idle", yaw=160)
    L.camera((40, yl + 14, 340), (0, yl + 2, 378))
    L.head = "Lodge Terrace"
    L.text = ("Two arms dealers meet on the ski lodge terrace. Long shot, and a 3 m/s wind "
              "from the left across the valley.")
    L.enemyToKill, L.prize, L.gems = 2, 500, 0
    return L


def level22():
    L = Level("standard", 22, "cable-car station")
    L.sky = CLEAR
    g = combine(slope(0, 120, 250, 300), ripple(), peaks((20, -10, 30, 35)))
    L.ground((1000, 1000), 65, g, SNOW, centre=(0, 250), hills=220.0)
    ys = g(0, 400)
    # the valley station, its platform, a cabin waiting, cable and pylons up the slope
    L.box((0, ys + 5, 412), (26, 10, 20), "#9aa3ab")
    L.box((0, ys + 10.6, 412), (28, 1.2, 22), "#5c646b")
    L.box((0, ys + 1.0, 398), (30, 2.0, 8), "#8a8f94")              # platform
    L.box((4, ys + 5.0, 400), (3.4, 3.2, 3.4), "#d23b30")             # cabin
    for i, z in enumerate((470, 540, 610)):
        y = g(0, z)
        L.box((0, y + 12, z), (1.4, 24, 1.4), "#7a7f85")
        L.box((0, y + 24, z), (10, 0.8, 0.8), "#7a7f85")
    for side in (-4, 4):
        L.box((side, ys + 20, 505), (0.08, 0.08, 200), "#222222", pitch=-20, solid=False)
    forest(L, L.rng, -160, 160, 300, 520, 50, keep_clear=((0, 410, 30),))
    yp = g(20, -10)
    L.fire_from((20.0, yp + 1.6, -10.0), pitch=-1)
    for i, x in enumerate((-10, 0, 10)):
        L.enemy("walk", (x, ys + 2.0, 396.0 + i), "wander",
                path=[(x, ys + 2, 396 + i), (x + (6 if i != 1 else -8), ys + 2, 400 - i),
                      (x, ys + 2, 396 + i)], loop=True)
    L.camera((50, ys + 16, 360), (0, ys + 3, 398))
    L.head = "Valley Station"
    L.text = ("Three guards pace the cable-car platform, waiting for the cabin. No wind today. "
              "Pick each one off as he turns.")
    L.enemyToKill, L.prize, L.gems = 3, 520, 0
    return L


def level23():
    L = Level("standard", 23, "avalanche fence")
    L.sky = GREY
    g = combine(slope(0, 160, 280, 400), ripple(1.5, 50))
    L.ground((1100, 1100), 65, g, SNOW, centre=(0, 300), hills=220.0)
    # rows of snow fences across the slope
    for row, z in enumerate(range(420, 540, 22)):
        for x in range(-60, 61, 12):
            y = g(x, z)
            L.box((x, y + 1.6, z), (11, 3.2, 0.3), "#6e5740", pitch=-15)
    yp = g(-20, 0) + 4.0
    L.box((-20, yp - 2.0, 0), (6, 4, 6), ROCK)
    L.fire_from((-20.0, yp + 1.6, 0.0), pitch=-4)
    for x, z in ((-12, 453), (14, 475)):
        L.enemy("shoot", (x, g(x, z), z), "idle", yaw=180)
    for x, z, alt in ((-20, 450, 70), (18, 440, 90)):
        L.enemy("glide", (x, g(x, z) + alt, z), "gliding")
    L.camera((50, g(0, 400) + 30, 380), (0, g(0, 455) + 4, 455))
    L.head = "Fence Line"
    L.text = ("Two gunners dig in behind the avalanche fences while two more jump in from "
              "above. The gunners shoot back: take them first.")
    L.enemyToKill, L.prize, L.gems = 4, 540, 0
    return L


def level24():
    L = Level("standard", 24, "monastery steps")
    L.sky = CLEAR
    L.wind = [-2.0, 0.0, 0.0]
    g = combine(peaks((0, 460, 70, 60), (-30, -10, 20, 30)), ripple(2.0, 60))
    L.ground((1000, 1000), 65, g, "#d9dde0", centre=(0, 230), hills=220.0)
    top = g(0, 460)
    # the monastery on its summit, a long stair down its face
    block(L, 0, 470, 30, 18, 12, "#e7dccb", base=top - 2, roof="#9b3325")
    L.box((0, top + 16, 470), (8, 8, 8), "#e7dccb")
    L.box((0, top + 21, 470), (9, 2, 9), "#9b3325")
    for i in range(14):
        z = 452 - i * 3.0
        y = g(0, z)
        L.box((0, y + 0.3, z), (6, 0.6 + i * 0.05, 3.0), "#b9aa96")
    for x in (-14, 14):
        L.cyl((x, top + 3, 460), 0.4, 6, "#c9a24a")                   # prayer posts
    yp = g(-30, -10)
    L.fire_from((-30.0, yp + 1.6, -10.0), pitch=-4)
    ye = g(0, 440)
    L.enemy("hold", (0.6, ye + 0.6, 440.0), "hostage", yaw=180)
    L.person("hostage", (0.9, ye + 0.6, 439.1), yaw=180)
    L.enemy("stand", (-8.0, top - 2 + 0.2, 459.0), "idle", yaw=190)
    L.enemy("stand", (9.0, top - 2 + 0.2, 459.0), "idle", yaw=170)
    L.person("civilian", (-2.5, g(-2.5, 446) + 0.6, 446.0), yaw=180)   # two monks on the steps
    L.person("civilian", (3.0, g(3, 434) + 0.6, 434.0), yaw=170)
    L.camera((40, top + 10, 410), (0, top, 450))
    L.head = "The Long Stair"
    L.text = ("A gunman holds a pilgrim on the monastery steps, two more guard the gate. Two "
              "monks are on the stair: hit none of them. Wind 2 m/s from the right.")
    L.enemyToKill, L.prize, L.gems = 3, 560, 1
    return L


def level25():
    L = Level("standard", 25, "border post")
    L.sky = GREY
    g = combine(slope(0, 30, 200, 500), ripple(3.0, 90), peaks((30, 0, 25, 40)))
    L.ground((1100, 1100), 65, g, SNOW, centre=(0, 300), hills=220.0)
    yb = g(0, 500)
    L.box((0, yb + 0.05, 480), (8, 0.1, 200), "#4b4b4d", solid=False)
    L.box((-8, yb + 2, 520), (6, 4, 5), "#d8dde2")                    # border hut
    L.box((0, yb + 1.0, 520), (8, 0.25, 0.25), "#d63a2d")             # barrier
    for x in (-12, 12):
        L.cyl((x, yb + 5, 524), 0.12, 10, "#cccccc")
        L.box((x + 1.0, yb + 9, 524), (2.0, 1.3, 0.05), "#3f6fb0" if x < 0 else "#e0b22f",
              solid=False)
    fence(L, -120, 524, -14, 524, 2.5)
    fence(L, 14, 524, 120, 524, 2.5)
    car(L, 2.0, 498, "#2c2c34", base=yb)
    yp = g(30, 0)
    L.fire_from((30.0, yp + 1.6, 0.0), pitch=-1)
    L.enemy("stand", (-5.0, yb, 506.0), "idle", yaw=190)
    L.enemy("stand", (6.0, yb, 510.0), "idle", yaw=170)
    for x in (-1.0, 3.5):
        L.enemy("run", (x, yb, 497.0), "runningstate",
                path=[(x, yb, 497), (x * 0.5, yb, 512), (0, yb, 532)])
    L.checkpoint((0.0, yb + 1.5, 522.0), (20, 3, 4))
    L.camera((-40, yb + 14, 460), (0, yb + 1, 505))
    L.head = "Over The Line"
    L.text = ("Two agents will sprint from the car for the border. Two guards cover them. "
              "If either runner crosses the line, the mission is lost.")
    L.enemyToKill, L.prize, L.gems = 4, 580, 0
    return L


def level26():
    L = Level("standard", 26, "frozen lake")
    L.sky = GREY
    L.wind = [5.0, 0.0, 0.0]

    def h(x, z):
        d = math.hypot(x / 1.4, z - 520)
        return -2.0 if d < 140 else -2.0 + min(12.0, (d - 140) * 0.06)
    g = combine(h, peaks((-40, 0, 20, 30)))
    L.ground((1100, 1100), 97, g, SNOW, centre=(0, 300), hills=220.0)
    L.box((0, -1.9, 520), (380, 0.2, 280), "#c5dcea", solid=False)   # ice sheet
    L.box((0, -1.95, 520), (390, 0.1, 284), "#c5dcea")
    for x, z in ((-64, 560), (52, 585), (78, 492)):
        L.box((x, -0.5, z), (3, 2.8, 3), "#8b5a3a")                   # fishing huts
    for x, z in ((-8, 516), (12, 524), (2, 508)):
        L.cyl((x, -1.78, z), 1.0, 0.05, "#2a4a66", solid=False)        # holes
    forest(L, L.rng, -300, 300, 660, 760, 40)
    yp = g(-40, 0)
    L.fire_from((-40.0, yp + 1.6, 0.0), pitch=-2)
    for i, (x0, x1, z) in enumerate(((-40, 30, 505), (35, -25, 520), (-20, 40, 535),
                                     (20, -35, 512))):
        L.enemy("walk", (x0, -1.8, z), "wander", path=[(x0, -1.8, z), (x1, -1.8, z + 6),
                                                       (x0, -1.8, z)], loop=True)
    L.camera((60, 20, 440), (0, 0, 520))
    L.head = "Thin Ice"
    L.text = ("Four smugglers walk the frozen lake between the fishing huts. Nothing stops the "
              "wind out there: 5 m/s from the left.")
    L.enemyToKill, L.prize, L.gems = 4, 600, 0
    return L


def level27():
    L = Level("standard", 27, "radar dome")
    L.sky = CLEAR
    g = combine(peaks((0, 560, 90, 70), (0, -10, 35, 40)), ripple(2.0, 80))
    L.ground((1200, 1200), 65, g, SNOW, centre=(0, 280), hills=220.0)
    top = g(0, 560)
    L.box((0, top - 1, 560), (70, 4, 50), "#9aa1a8")                # summit pad
    for x, d in ((-18, 16), (16, 20)):
        L.cyl((x, top + 3, 570), d, 4, "#c9ced3")
        L.ball((x, top + 5, 570), d, "#f4f6f8")
    block(L, 2, 546, 16, 8, 5, "#7f8890", base=top + 1, roof="#4a5158")
    L.box((-28, top + 8, 552), (0.6, 14, 0.6), "#b0b0b0")            # aerial
    yp = g(0, -10)
    L.fire_from((0.0, yp + 1.6, -10.0), pitch=-8)
    L.enemy("shoot", (-8.0, top + 1, 541.0), "idle", yaw=180)
    L.enemy("shoot", (12.0, top + 1, 540.0), "idle", yaw=190)
    L.enemy("shoot", (2.0, top + 6.0, 546.0), "idle", yaw=170)
    L.camera((60, top + 10, 500), (0, top + 2, 550))
    L.head = "Summit Radar"
    L.text = ("Three gunners hold the radar station on the summit, one on the control room "
              "roof. Every one of them shoots back.")
    L.enemyToKill, L.prize, L.gems = 3, 620, 0
    return L


def level28():
    L = Level("standard", 28, "mountain village")
    L.sky = CLEAR
    g = combine(slope(0, 40, 300, 400), ripple(2.0, 50), peaks((-30, 0, 30, 40)))
    L.ground((1100, 1100), 65, g, "#e3e7ea", centre=(0, 260), hills=220.0)
    rng = L.rng
    for i in range(14):
        x, z = rng.uniform(-70, 70), rng.uniform(460, 540)
        if (abs(x) < 12 and abs(z - 485) < 14) or (abs(x) < 26 and z < 500):
            continue
        chalet(L, x, z, rng.uniform(8, 12), rng.uniform(7, 10), rng.uniform(4, 6),
               rng.choice(("#8a5a3a", "#a26b40", "#e0d6c4")))
    yv = g(0, 485)
    L.box((0, yv + 0.05, 485), (24, 0.1, 24), "#a59a8c", solid=False)  # the square
    L.cyl((0, yv + 0.6, 492), 3, 1.2, "#8c8c8c")                       # well
    yp = g(-30, 0)
    L.fire_from((-30.0, yp + 1.6, 0.0), pitch=-1)
    L.enemy("brief", (-10.0, yv, 478.0), "wander",
            path=[(-10, yv, 478), (-4, yv, 482), (2.2, yv, 486.2)])
    L.person("briefcaseHostage", (2.8, yv, 487.0), yaw=220)
    L.enemy("stand", (8.0, yv, 480.0), "idle", yaw=200)
    L.enemy("stand", (-6.0, yv, 490.0), "idle", yaw=170)
    L.person("civilian", (4.0, yv, 478.0), yaw=180)
    L.person("civilian", (-2.0, yv, 494.0), yaw=160)
    L.camera((40, yv + 12, 450), (0, yv + 1.5, 485))
    L.head = "Village Square"
    L.text = ("A courier brings a case to a hostage by the well, under two guards. Villagers "
              "crowd the square: check what is behind every target.")
    L.enemyToKill, L.prize, L.gems = 3, 640, 1
    return L


def level29():
    L = Level("standard", 29, "tunnel mouth")
    L.sky = GREY
    L.wind = [-5.0, 0.0, 0.0]
    g = combine(slope(0, 160, 630, 120), ripple(3.0, 80), peaks((40, 0, 25, 40)))
    L.ground((1200, 1200), 97, g, SNOW, centre=(0, 300), hills=220.0)
    yr = g(0, 560)
    L.box((0, yr + 0.1, 590), (8, 0.2, 140), "#55514c", solid=False)  # the road in
    yt = g(0, 630)
    # the portal: a concrete face with a dark mouth
    L.box((-12, yt + 8, 634), (14, 18, 4), "#8f8b85")
    L.box((12, yt + 8, 634), (14, 18, 4), "#8f8b85")
    L.box((0, yt + 14, 634), (10, 6, 4), "#8f8b85")
    L.box((0, yt + 5.5, 640), (10, 11, 8), "#141414", solid=False)
    truck(L, -2.0, 598, "#b6b0a0", base=g(0, 598))
    car(L, 3.0, 590, "#704040", base=g(0, 590))
    yp = g(40, 0)
    L.fire_from((40.0, yp + 1.6, 0.0), pitch=-1)
    y6 = g(0, 600)
    for i, x in enumerate((-1.0, 1.5, 4.0)):
        yz = g(x, 596)
        L.enemy("run", (x, yz, 596.0 - i * 2), "runningstate",
                path=[(x, yz, 596 - i * 2), (x * 0.3, g(0, 615), 615), (0, yt, 640)])
    L.checkpoint((0.0, yt + 2, 634.0), (10, 5, 4))
    L.enemy("stand", (-8.0, y6, 602.0), "idle", yaw=190)
    L.enemy("stand", (8.0, y6, 604.0), "idle", yaw=170)
    L.camera((-50, yr + 20, 540), (0, y6 + 2, 610))
    L.head = "Into The Tunnel"
    L.text = ("Three men will run from the vehicles into the tunnel, two guards cover them. Once "
              "inside they are gone. Wind 5 m/s from the right.")
    L.enemyToKill, L.prize, L.gems = 5, 660, 0
    return L


def level30():
    L = Level("standard", 30, "summit observatory")
    L.sky = CLEAR
    L.wind = [6.0, 0.0, 0.0]
    g = combine(peaks((0, 700, 110, 80), (-20, -10, 40, 40)), ripple(3.0, 90))
    L.ground((1300, 1300), 65, g, SNOW, centre=(0, 350), hills=220.0)
    top = g(0, 700)
    L.box((0, top - 1, 705), (60, 3, 40), "#8e949a")
    L.cyl((0, top + 5, 712), 18, 10, "#e6e9ec")
    L.ball((0, top + 10, 712), 18, "#c0c6cc")
    L.box((0, top + 14, 712), (2.5, 6, 18), "#2b2f33", solid=False)   # the slit
    block(L, -24, 724, 12, 8, 4, "#9aa1a8", base=top + 0.5, roof="#5c636a")
    yp = g(-20, -10)
    L.fire_from((-20.0, yp + 1.6, -10.0), pitch=-9)
    yd = top + 0.5
    L.enemy("hold", (4.0, yd, 692.0), "hostage", yaw=180)
    L.person("hostage", (4.3, yd, 691.1), yaw=180)
    L.enemy("shoot", (-12.0, yd, 690.0), "idle", yaw=190)
    L.enemy("shoot", (18.0, yd, 696.0), "idle", yaw=170)
    L.enemy("walk", (-20.0, yd, 700.0), "wander",
            path=[(-20, yd, 700), (22, yd, 700), (-20, yd, 700)], loop=True)
    L.enemy("glide", (-10.0, top + 80, 690.0), "gliding")
    L.enemy("glide", (14.0, top + 100, 700.0), "gliding")
    L.camera((60, top + 20, 640), (0, top + 4, 700))
    L.head = "Top Of The World"
    L.text = ("The observatory is taken: a hostage, two gunners, a patrol and two jumpers on "
              "the way. 700 m and a 6 m/s wind from the left. Go.")
    L.enemyToKill, L.prize, L.gems = 6, 1000, 4
    return L


LEVELS = [level21, level22, level23, level24, level25, level26, level27, level28, level29,
          level30]
