"""A rough line-of-sight check of the designs before they are built: from the firing position
to each enemy's head, against the props (as turned boxes) and the ground."""

import math
import sys

import forge
import standard_harbour, standard_desert, standard_mountain, standard_city, gunship


# The same test the level writer keeps its dressing out of the lines with.
hits_box = forge.segment_hits_box


def blocked(L, eye, head):
    for p in L.props:
        if p.get("solid") is False:
            continue
        rot = p.get("rotation", [0, 0, 0])
        if hits_box(eye, head, p["position"], p["size"], rot[1]):
            return "prop " + str(p)
    if L.terrain:
        for i in range(1, 200):
            t = i / 200
            x = eye[0] + (head[0] - eye[0]) * t
            y = eye[1] + (head[1] - eye[1]) * t
            z = eye[2] + (head[2] - eye[2]) * t
            if L.height(x, z) > y + 0.05:
                return f"ground at {x:.0f},{z:.0f}"
    return None


def main():
    levels = []
    for m in (standard_harbour, standard_desert, standard_mountain, standard_city):
        levels += [f() for f in m.LEVELS]
    bad = 0
    for L in levels:
        eye = L.firing["position"]
        for i, e in enumerate(L.enemies):
            pos = e["position"]
            if e["state"] == "gliding":
                continue
            head = (pos[0], pos[1] + 1.65, pos[2])
            why = blocked(L, eye, head)
            if why:
                bad += 1
                print(f"{L.mode} {L.number} enemy {i} ({e['kind']}): {why[:140]}")
    print(bad, "blocked")


if __name__ == "__main__":
    main()
