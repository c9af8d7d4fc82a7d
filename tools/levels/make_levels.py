#!/usr/bin/env python3
"""Writes the game's levels (content/levels/<mode>/NN.json) and their briefings
(content/objectives.json) from the designs in this folder.

    python3 tools/levels/make_levels.py [--content DIR]

The designs are the source: edit them and run this again; the files it writes are what the game
reads, checked by longwatch-sim --check-content. Every written level is then given the rest
of its place by dressing.py, out of every line of fire.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import standard_harbour  # noqa: E402
import standard_desert  # noqa: E402
import standard_mountain  # noqa: E402
import standard_city  # noqa: E402
import zombie  # noqa: E402
import prison  # noqa: E402
import gunship  # noqa: E402
import dressing  # noqa: E402

KINDS = {
    # behaviour of the plan -> enemy kind of the templates
    "stand": "walker",
    "walk": "walker",
    "run": "walker",
    "glide": "parachutist",
    "hold": "hostageTaker",
    "brief": "briefcaseRunner",
    "shoot": "shooter",
}


def num(x, n=2):
    """The shortest text for a number: 3 for 3.0."""
    v = round(float(x), n)
    return int(v) if v == int(v) else v


def r(v, n=2):
    return [num(x, n) for x in v]


EYE = 1.6          # the rig's eye above its origin
SEAT = (1.3, 0.25, 0.4)   # the helicopter's firing seat from its origin
FIRST_OWN = {"standard": 4, "zombie": 4, "prison": 4, "gunship": 4}   # 1-3 are in hand/
LIGHTING = True    # the level format's "light" field


def rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]


def hexrgb(c):
    return "#" + "".join(f"{max(0, min(255, round(v * 255))):02x}" for v in c)


def light(L):
    """The design's sky as the level format's light."""
    s = L.sky
    sun = s["sun"]
    towards = [-sun[0], -sun[1], -sun[2]]
    top, horizon = rgb(s["top"]), rgb(s["horizon"])
    amb = s["ambient"]
    sky_amb = [(a * 0.45 + b * 0.55) * amb * 1.25 for a, b in zip(top, horizon)]
    ground = rgb(L.terrain["colour"]) if L.terrain else [0.5, 0.5, 0.5]
    ground_amb = [g * amb * 0.7 for g in ground]
    sun_colour = [c * s.get("strength", 0.45) for c in rgb(s["light"])]
    return {"sun": r(towards, 3), "sunColour": hexrgb(sun_colour), "zenith": s["top"],
            "horizon": s["horizon"], "skyAmbient": hexrgb(sky_amb),
            "groundAmbient": hexrgb(ground_amb), "fog": s.get("fog", 0.0009)}


def rotate(v, pitch, yaw, roll):
    """Roll (Z), then pitch (X), then yaw (Y), as the engine turns things."""
    x, y, z = v
    r, p, w = math.radians(roll), math.radians(pitch), math.radians(yaw)
    x, y = x * math.cos(r) - y * math.sin(r), x * math.sin(r) + y * math.cos(r)
    y, z = y * math.cos(p) - z * math.sin(p), y * math.sin(p) + z * math.cos(p)
    x, z = x * math.cos(w) + z * math.sin(w), -x * math.sin(w) + z * math.cos(w)
    return x, y, z


def base_of(p):
    """Props are given by their centre here; the file wants the centre of the base, about which
    the prop is turned."""
    x, y, z = p["position"]
    rot = p.get("rotation", [0, 0, 0])
    dx, dy, dz = rotate((0.0, p["size"][1] / 2, 0.0), rot[0], rot[1], rot[2])
    return r((x - dx, y - dy, z - dz))


def props(L):
    out = []
    for p in L.props:
        e = {"shape": p["shape"], "at": base_of(p), "size": r(p["size"]), "colour": p["colour"]}
        rot = p.get("rotation")
        if rot and rot[1]:
            e["yaw"] = round(rot[1], 1)
        if rot and (rot[0] or rot[2]):
            e["pitch"], e["roll"] = round(rot[0], 1), round(rot[2], 1)
        if p.get("solid") is False:
            e["solid"] = False
        if p.get("tag") == "walkable":
            e["walkable"] = True
        if p.get("look"):
            e["look"] = p["look"]
        out.append(e)
    return out


def ground(L, size):
    t = L.terrain
    if getattr(L, "flat", None):
        # zombies and prisoners walk the flat play area; hills only beyond it
        size = max(size, 2 * L.flat + 200)
        g = {"size": round(size), "flat": round(L.flat), "relief": L.relief,
             "seed": L.number * 7 + len(L.mode), "colour": t["colour"]}
        if L.water:
            g["water"] = {"level": L.water["height"], "colour": L.water["colour"]}
        return g
    g = {"size": round(size), "colour": t["colour"]}
    # the height field over the square the game builds, sampled from the design
    n = 65 if size <= 700 else 97
    heights = []
    for row in range(n):
        z = -size / 2 + row * size / (n - 1)
        for col in range(n):
            x = -size / 2 + col * size / (n - 1)
            heights.append(num(L.height(x, z), 1))
    g["heights"] = heights
    if L.water:
        g["water"] = {"level": L.water["height"], "colour": L.water["colour"]}
    return g


def ground_size(L):
    t = L.terrain
    cx, cz = t["centre"]
    half = max(abs(cx) + t["size"][0] / 2, abs(cz) + t["size"][1] / 2)
    return min(4000.0, max(320.0, 2 * half))


def opening_shot(eye, centre):
    dx, dz = centre[0] - eye[0], centre[2] - eye[2]
    dist = math.hypot(dx, dz)
    ux, uz = dx / dist, dz / dist
    d = min(dist * 0.8, 150.0)
    return (centre[0] - ux * 0.55 * d - uz * 0.4 * d, centre[1] + 0.22 * d + 5,
            centre[2] - uz * 0.55 * d + ux * 0.4 * d)


def feet(eye):
    return (eye[0], eye[1] - EYE, eye[2])


def camera(at, look, fov=50.0, fade=0.0):
    c = {"at": r(at), "lookAt": r(look), "fov": fov}
    if fade:
        c["fade"] = fade
    return c


def common(L):
    size = ground_size(L)
    doc = {"name": L.place, "targets": L.enemyToKill,
           "prize": {"coins": L.prize, "gems": L.gems},
           "ground": ground(L, size),
           "firing": {"at": r(feet(L.firing["position"])), "yaw": L.firing["rotation"][1],
                      "platform": False},
           "props": props(L)}
    if LIGHTING:
        doc["light"] = light(L)
    if any(L.wind):
        doc["wind"] = r(L.wind, 1)
    return doc


def actor(e, paths, prefix):
    a = {"kind": KINDS.get(e["kind"], e["kind"]), "at": r(e["position"])}
    if e.get("yaw") is not None:
        a["yaw"] = e["yaw"]
    if "state" in e:
        a["state"] = e["state"]
    if e.get("path"):
        name = f"{prefix}{len(paths) + 1}"
        paths[name] = [r(p) for p in e["path"]["points"]]
        a["path"] = name
    return a


def standard(L):
    doc = common(L)
    paths = {}
    fp = L.firing["position"]
    cam = L.cameras[0]
    # camera 0: the view the briefing blends to, from just behind the firing position
    aim = cam["lookAt"]
    # 0: the view the briefing blends to, 1: the briefing's shot, 2: the opening shot, a
    # three-quarter view of the place from the player's side
    standing = [e["position"] for e in L.enemies if e["state"] != "gliding"] or \
        [e["position"] for e in L.enemies]
    centre = [sum(p[i] for p in standing) / len(standing) for i in range(3)]
    wide = opening_shot(fp, centre)
    doc["cameras"] = [camera((fp[0], fp[1] + 0.3, fp[2] - 1.2), aim, 40.0, 0.35),
                      camera(cam["position"], aim, 45.0),
                      camera(wide, aim, 55.0)]
    doc["enemies"] = [actor(e, paths, "route") for e in L.enemies]
    bystanders = []
    for b in L.bystanders:
        a = {"kind": b["kind"], "at": r(b["position"])}
        if b.get("yaw") is not None:
            a["yaw"] = b["yaw"]
        bystanders.append(a)
    if bystanders:
        doc["bystanders"] = bystanders
    if L.checkpoints:
        doc["checkpoints"] = [{"at": r(c["position"]), "size": r(c["size"])}
                              for c in L.checkpoints]
    if paths:
        doc["paths"] = paths
    return doc


def spawning(L):
    doc = common(L)
    doc["briefing"] = L.text
    doc["spawners"] = {s["name"]: {"centre": r(s["position"]), "radius": s["radius"]}
                       for s in L.spawners}
    doc["waves"] = [[L.spawners[i]["name"] for i in w] for w in L.waves]
    doc["speed"] = L.speed
    return doc


def zombie_doc(L):
    doc = spawning(L)
    g = L.gate
    doc["gate"] = {"at": r((g["position"][0], 0.0, g["position"][2])), "yaw": 0,
                   "width": g["size"][0], "health": g["health"]}
    return doc


def prison_doc(L):
    doc = spawning(L)
    e = L.escape
    doc["escape"] = {"at": r(e["position"]), "size": r(e["size"])}
    return doc


def gunship_doc(L):
    doc = common(L)
    paths = {}
    c = L.cameras[0]
    first = L.helicopterPaths[0]
    c0 = [sum(L.enemies[i]["position"][k] for i in L.waves[0]) / len(L.waves[0])
          for k in range(3)]
    doc["cameras"] = [camera(opening_shot(first[0], c0), c0, 50.0),
                      camera((first[0][0] + 30, first[0][1] + 15, first[0][2] - 30),
                             first[0], 45.0),
                      camera((first[0][0], first[0][1] + 1.5, first[0][2] - 4), c["lookAt"],
                             45.0, 0.6)]
    doc["helicopter"] = {"speed": num(L.helicopterSpeed)}
    waves = []
    for w, points in enumerate(L.waves):
        # the route is the helicopter's origin; the design gives where the eye is to fly
        route = [(x - SEAT[0], y - SEAT[1] - EYE, z - SEAT[2]) for x, y, z in L.helicopterPaths[w]]
        waves.append({"route": [r(p) for p in route],
                      "enemies": [actor(dict(L.enemies[i], kind="gunshipSoldier"), paths, "walk")
                                  for i in points]})
    doc["waves"] = waves
    return doc


MODES = {
    "standard": (standard_harbour.LEVELS + standard_desert.LEVELS + standard_mountain.LEVELS +
                 standard_city.LEVELS, standard),
    "zombie": (zombie.LEVELS, zombie_doc),
    "prison": (prison.LEVELS, prison_doc),
    "gunship": (gunship.LEVELS, gunship_doc),
}


# The kind of scenery around each generated level (tools/levels/dressing.py).
SCENERY = {
    "standard": lambda n: ("harbour" if n <= 10 else "desert" if n <= 20 else
                           "snow" if n <= 30 else "city"),
    "zombie": lambda n: {5: "city", 7: "rock", 9: "rock", 6: "desert"}.get(n, "country"),
    "prison": lambda n: {8: "rock", 9: "harbour"}.get(n, "country"),
    "gunship": lambda n: {1: "harbour", 2: "jungle", 3: "rock", 4: "harbour", 5: None,
                          6: "desert", 7: "snow", 8: "harbour", 9: "city", 10: "rock"}[n],
}


# The light and ground colour of levels that would otherwise share their chapter's look: one
# desert is not lit like the next, and the harbour's quays stand on their own ground.
MORNING = {"top": "#6a9ad0", "horizon": "#f3d2a8", "sun": [0.8, -0.35, 0.45],
           "light": "#ffe2bc", "ambient": 0.42, "fog": 0.0008, "strength": 0.47}
AFTERNOON = {"top": "#3f78c2", "horizon": "#e8c89a", "sun": [-0.7, -0.5, 0.5],
             "light": "#ffd9a0", "ambient": 0.4, "fog": 0.0006, "strength": 0.48}
OVERCAST_SEA = {"top": "#7f93a8", "horizon": "#c9d0d4", "sun": [0.3, -0.8, 0.5],
                "light": "#e8eaec", "ambient": 0.5, "fog": 0.0012, "strength": 0.4}
DAY = {"top": "#5d93d6", "horizon": "#cfe2f2", "sun": [0.35, -0.85, 0.4],
       "light": "#fff6e6", "ambient": 0.42, "fog": 0.001, "strength": 0.45}
DAWN = {"top": "#5a7fb5", "horizon": "#f2b88a", "sun": [0.85, -0.25, 0.45],
        "light": "#ffd9b0", "ambient": 0.4, "fog": 0.0011, "strength": 0.45}
GREY_DAY = {"top": "#4d6485", "horizon": "#a7aaa3", "sun": [0.3, -0.7, 0.6],
            "light": "#d8d6c8", "ambient": 0.48, "fog": 0.0016, "strength": 0.45}
DUSK = {"top": "#2f3552", "horizon": "#b7745a", "sun": [-0.8, -0.25, 0.5],
        "light": "#ffb88a", "ambient": 0.45, "fog": 0.0012, "strength": 0.45}
# mountain light: an alpine morning, a late sun on the snow, a clearing storm
ALPINE_MORNING = {"top": "#4f86c8", "horizon": "#f0dcc4", "sun": [0.7, -0.6, 0.4],
                  "light": "#fff0dc", "ambient": 0.47, "fog": 0.0003, "strength": 0.45}
ALPINE_LATE = {"top": "#3c5e9c", "horizon": "#f2d2b0", "sun": [-0.75, -0.45, 0.5],
               "light": "#ffd8b0", "ambient": 0.46, "fog": 0.0003, "strength": 0.46}
CLEARING = {"top": "#6f88a8", "horizon": "#e4e2dc", "sun": [0.5, -0.6, 0.6],
            "light": "#fff2dc", "ambient": 0.36, "fog": 0.0005, "strength": 0.38}
LOOKS = {
    ("standard", 22): {"sky": ALPINE_MORNING},
    ("standard", 25): {"sky": CLEARING},
    ("standard", 27): {"sky": ALPINE_LATE},
    ("standard", 28): {"ground": "#d8d6d0", "sky": ALPINE_MORNING},
    ("standard", 29): {"sky": CLEARING, "ground": "#c4ccd2"},
    ("standard", 1): {"sky": DAWN},
    ("standard", 2): {"ground": "#8f8f78", "sky": DAY},
    ("standard", 3): {"ground": "#85826f", "sky": AFTERNOON},
    ("zombie", 1): {"sky": GREY_DAY},
    ("zombie", 2): {"sky": DUSK},
    ("zombie", 3): {"ground": "#6f7452", "sky": GREY_DAY},
    ("prison", 1): {"sky": DAY},
    ("prison", 2): {"sky": MORNING},
    ("prison", 3): {"sky": AFTERNOON},
    ("gunship", 1): {"sky": DAY},
    ("gunship", 2): {"sky": MORNING},
    ("gunship", 3): {"sky": AFTERNOON},
    ("standard", 4): {"ground": "#8a9466"},
    ("standard", 6): {"ground": "#8d8272", "sky": OVERCAST_SEA},
    ("standard", 7): {"ground": "#a08f74", "sky": MORNING},
    ("standard", 8): {"ground": "#7a8a5c"},
    ("standard", 9): {"ground": "#96866a", "sky": AFTERNOON},
    ("standard", 12): {"ground": "#cfa46c", "sky": MORNING},
    ("standard", 14): {"ground": "#d9be8a", "sky": AFTERNOON},
    ("standard", 16): {"ground": "#c89a62"},
    ("standard", 17): {"ground": "#d2b98e", "sky": MORNING},
    ("standard", 18): {"ground": "#c9a574", "sky": AFTERNOON},
    ("standard", 20): {"ground": "#b07a4a"},
}


def look(mode, L):
    lk = LOOKS.get((mode, L.number))
    if not lk:
        return
    if "ground" in lk:
        L.terrain["colour"] = lk["ground"]
    if "sky" in lk:
        L.sky = dict(lk["sky"])


def dress(mode, L):
    eyes = []
    if mode == "standard":
        standing = [e["position"] for e in L.enemies if e["state"] != "gliding"] or \
            [e["position"] for e in L.enemies]
        centre = [sum(p[i] for p in standing) / len(standing) for i in range(3)]
        eyes.append(opening_shot(L.firing["position"], centre))
    for path in L.helicopterPaths:
        eyes.extend(path)
    dressing.dress(L, SCENERY[mode](L.number), eyes, heights=(mode == "gunship"))


HAND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand")


def from_file(mode, number, doc):
    """A Level standing for a level written by hand: what its dressing must keep clear of.
    The game raises hills of its own beyond the flat ground, so the dressing stays on it."""
    from forge import Level
    L = Level(mode, number, doc["name"])
    g = doc["ground"]
    L.terrain = {"size": [g["size"], g["size"]], "centre": [0.0, 0.0], "colour": g["colour"]}
    L._height_fn = lambda x, z: 0.0
    L.flat = g.get("flat", g["size"] / 2)
    if "water" in g:
        L.water = {"height": g["water"]["level"], "colour": g["water"]["colour"]}
    f = doc["firing"]["at"]
    L.firing = {"position": [f[0], f[1] + EYE, f[2]],
                "rotation": [0.0, doc["firing"].get("yaw", 0.0), 0.0]}
    L.cameras = [{"position": c["at"], "lookAt": c["lookAt"]} for c in doc.get("cameras", [])]
    paths = doc.get("paths", {})
    enemies = list(doc.get("enemies", []))
    eyes = []
    for w in doc.get("waves", []):
        if isinstance(w, dict):
            enemies += w["enemies"]
            eyes += [[x + SEAT[0], y + SEAT[1] + EYE, z + SEAT[2]] for x, y, z in w["route"]]
    for e in enemies:
        entry = {"position": e["at"], "state": e.get("state", "idle")}
        if e.get("path") in paths:
            entry["path"] = {"points": paths[e["path"]]}
        L.enemies.append(entry)
    for b in doc.get("bystanders", []):
        L.bystanders.append({"position": b["at"], "route": paths.get(b.get("path"), [])})
    L.checkpoints = [{"position": c["at"]} for c in doc.get("checkpoints", [])]
    if isinstance(doc.get("spawners"), dict):
        L.spawners = [{"name": k, "position": v["centre"], "radius": v["radius"]}
                      for k, v in doc["spawners"].items()]
    if "gate" in doc:
        L.gate = {"position": doc["gate"]["at"]}
    if "escape" in doc:
        L.escape = {"position": doc["escape"]["at"]}
    # what stands there already, for the dressing to keep off
    for p in doc.get("props", []) + doc.get("buildings", []):
        L.props.append({"position": p["at"], "size": p["size"]})
    if "trees" in doc:
        # a small grove is kept clear; trees spread over the whole place may stand among it
        x0, z0, x1, z1 = doc["trees"]["area"]
        if (x1 - x0) * (z1 - z0) < (L.flat * 2) ** 2 / 4:
            L.keep_areas = [doc["trees"]["area"]]
    return L, eyes


def hand_made(mode, number, out):
    """A level written by hand (tools/levels/hand), given its light and dressing."""
    with open(os.path.join(HAND, mode, f"{number:02d}.json")) as f:
        doc = json.load(f)
    L, eyes = from_file(mode, number, doc)
    lk = LOOKS.get((mode, number), {})
    if "ground" in lk:
        doc["ground"]["colour"] = lk["ground"]
        L.terrain["colour"] = lk["ground"]
    if "sky" in lk:
        L.sky = dict(lk["sky"])
        doc["light"] = light(L)
    first = len(L.props)
    dressing.dress(L, SCENERY[mode](number), eyes, heights=(mode == "gunship"))
    added = L.props[first:]
    if added:
        L.props = added
        doc["props"] = doc.get("props", []) + props(L)
    write(out, doc)


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(doc, indent=1, separators=(",", ": "))
    # keep long number lists on few lines
    with open(path, "w") as f:
        f.write(compact(doc) + "\n")


def compact(doc, indent=0):
    pad = "  " * indent
    if isinstance(doc, dict):
        if not doc:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {compact(v, indent + 1).lstrip()}'
                 for k, v in doc.items()]
        one = "{" + ", ".join(f"{json.dumps(k)}: {compact(v, 0)}" for k, v in doc.items()) + "}"
        if len(one) + len(pad) <= 100 and "\n" not in one:
            return pad + one
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(doc, list):
        if all(not isinstance(v, (dict, list)) for v in doc):
            parts = [json.dumps(v) for v in doc]
            lines, line = [], ""
            for p in parts:
                if len(line) + len(p) + 2 > 96 - len(pad):
                    lines.append(line)
                    line = ""
                line += (", " if line else "") + p
            lines.append(line)
            if len(lines) == 1:
                return pad + "[" + lines[0] + "]"
            return pad + "[\n" + ",\n".join(pad + "  " + l for l in lines) + "\n" + pad + "]"
        one = "[" + ", ".join(compact(v, 0) for v in doc) + "]"
        if len(one) + len(pad) <= 100 and "\n" not in one:
            return pad + one
        return pad + "[\n" + ",\n".join(compact(v, indent + 1) for v in doc) + "\n" + pad + "]"
    return pad + json.dumps(doc)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                      "content"))
    args = ap.parse_args()
    objectives_file = os.path.join(args.content, "objectives.json")
    with open(objectives_file) as f:
        shipped = json.load(f)
    objectives = {"standard": [], "gunship": []}
    for mode, (levels, emit) in MODES.items():
        for make in levels:
            L = make()
            if mode in objectives:
                entry = {"headline": L.head, "briefing": L.text}
                if L.number < FIRST_OWN[mode] and L.number <= len(shipped.get(mode, [])):
                    entry = shipped[mode][L.number - 1]
                objectives[mode].append(entry)
            out = os.path.join(args.content, "levels", mode, f"{L.number:02d}.json")
            if L.number < FIRST_OWN[mode]:
                hand_made(mode, L.number, out)
                continue
            look(mode, L)
            dress(mode, L)
            write(out, emit(L))
    with open(objectives_file, "w") as f:
        f.write(compact(objectives) + "\n")


if __name__ == "__main__":
    main()
