#!/usr/bin/env python3
"""Writes the game's levels (content/levels/<mode>/NN.json) and their briefings
(content/objectives.json) from the designs in this folder.

    python3 tools/levels/make_levels.py [--content DIR] [--only MODE[:N]]

The designs are the source: edit them and run this again; the files it writes are what the game
reads, checked by longwatch-sim --check-content.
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


def base_of(p):
    """Props are given by their centre here; the file wants the centre of the base."""
    x, y, z = p["position"]
    return r((x, y - p["size"][1] / 2, z))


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
        out.append(e)
    return out


def ground(L, size):
    t = L.terrain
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
    return min(4000.0, max(200.0, 2 * half))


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
           "firing": {"at": r(L.firing["position"]), "yaw": L.firing["rotation"][1],
                      "platform": False},
           "props": props(L)}
    doc["sky"] = L.sky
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
    doc["cameras"] = [camera((fp[0], fp[1] + 0.4, fp[2] - 1.5), aim, 40.0, 0.6),
                      camera(cam["position"], aim, 45.0)]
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
    doc["cameras"] = [camera(c["position"], c["lookAt"], 50.0),
                      camera((first[0][0] + 30, first[0][1] + 15, first[0][2] - 30),
                             first[0], 45.0),
                      camera((first[0][0], first[0][1] + 1.5, first[0][2] - 4), c["lookAt"],
                             45.0, 0.6)]
    doc["helicopter"] = {"speed": 9.0}
    waves = []
    for w, points in enumerate(L.waves):
        waves.append({"route": [r(p) for p in L.helicopterPaths[w]],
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
    objectives = {"standard": [], "gunship": []}
    for mode, (levels, emit) in MODES.items():
        for make in levels:
            L = make()
            doc = emit(L)
            write(os.path.join(args.content, "levels", mode, f"{L.number:02d}.json"), doc)
            if mode in objectives:
                objectives[mode].append({"headline": L.head, "briefing": L.text})
    with open(os.path.join(args.content, "objectives.json"), "w") as f:
        f.write(compact(objectives) + "\n")


if __name__ == "__main__":
    main()
