#!/usr/bin/env python3
"""Proposes catalogue changes that bend the measured difficulty towards the designed curve.

Reads a solver report (report.json, one device class) and the drawn boxes of morvel-bounds,
then, for each level whose only lines keep the object where its picture stands, scales the
object's size towards the rate the curve asks at its position (larger is easier) and moves it
the least that keeps every picture on screen on every class measured by morvel-bounds.
Levels with lines of their own coordinates (texts, fields, pictures) are left to a person.
The name lines of data/catalogue/levels.json are rewritten in place; every other line stays.

  tools/tune/propose.py REPORT.json BOUNDS.jsonl [--device desktop] [--history FILE] [--dry-run]
"""
import argparse
import json
import math
import os

from catalogue_lines import ROOT, Catalogue

# Lines that keep the object and its layers where the name line puts them: scaling the name
# line scales the whole level. Levels with other lines keep their numbers.
SCALABLE = {"IN", "UNDER", "friction", "tolerance", "bounce", "DARK", "b", "c", "d", "mainToBack",
            "leftRightSound", "background", "belt", "glue", "burn"}
MARGIN = 1.0        # stage units kept clear of the screen's edges
PRIOR_SLOPE = 2.0   # d log(rate) / d log(size) until a level has shown its own
MAX_STEP = 1.25     # most a size changes in one round (and 1 / MAX_STEP)
MIN_SIZE, MAX_SIZE = 90.0, 330.0


def target(position, regular):
    """The win rate per strip the curve asks at a play position."""
    if position <= 5:
        return 0.42
    if position <= 30:
        return 0.24 - (position - 6) / 24 * 0.08
    t = (position - 31) / max(1, regular - 31)
    return 0.15 * (0.04 / 0.15) ** t


def screen_room(bounds_lines, level_id):
    """Per class: (offsets of the main picture's drawn box from its place, visible stage box)."""
    out = []
    for b in bounds_lines:
        if b["levelId"] != level_id or not b["pictures"]:
            continue
        s, (ox, oy), (w, h) = b["stageScale"], b["stageOffset"], b["screen"]
        box = [math.inf, math.inf, -math.inf, -math.inf]
        for p in b["pictures"]:
            x0, y0, x1, y1 = p["box"]
            box = [min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1)]
        cx, cy = b["place"]
        rel = [(box[0] - ox) / s - cx, (box[1] - oy) / s - cy, (box[2] - ox) / s - cx, (box[3] - oy) / s - cy]
        visible = [(0 - ox) / s, (0 - oy) / s, (w - ox) / s, (h - oy) / s]
        out.append((rel, visible, cy))
    return out


def fit(x, y, f, room):
    """The nearest x and the shift of y that keep the box scaled by f on every class, or None."""
    lo_x, hi_x, lo_y, hi_y = -math.inf, math.inf, -math.inf, math.inf
    for rel, vis, cy in room:
        # The place moves by (dx, dy) on every class alike (y counts from half the height).
        lo_x = max(lo_x, vis[0] + MARGIN - (x + rel[0] * f))
        hi_x = min(hi_x, vis[2] - MARGIN - (x + rel[2] * f))
        lo_y = max(lo_y, vis[1] + MARGIN - (cy + rel[1] * f))
        hi_y = min(hi_y, vis[3] - MARGIN - (cy + rel[3] * f))
    if lo_x > hi_x or lo_y > hi_y:
        return None
    dx = min(max(0.0, lo_x), hi_x)
    dy = min(max(0.0, lo_y), hi_y)
    return x + dx, dy


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("report")
    ap.add_argument("bounds")
    ap.add_argument("--device", default="desktop")
    ap.add_argument("--history", default=os.path.join(ROOT, "build", "tune-history.json"))
    ap.add_argument("--dry-run", action="store_true")
    ap.add_argument("--fit-only", action="store_true", help="only move objects back on screen")
    a = ap.parse_args()

    report = json.load(open(a.report))["devices"][a.device]
    bounds = [json.loads(l) for l in open(a.bounds) if l.strip()]
    history = json.load(open(a.history)) if os.path.exists(a.history) else {}
    cat = Catalogue()
    regular = max(l["position"] for l in report["levels"] if not l["name"].startswith("Bonus"))
    rate_of = {l["levelId"]: l for l in report["levels"]}
    changes = []
    for b in bounds:
        if b["device"] != bounds[0]["device"]:
            continue
        lid, pos = b["levelId"], b["position"]
        if lid not in cat.row or pos > regular or "place" not in b:
            continue
        entry = cat.level(lid)
        rec = entry["record"]
        name, x, y, size = rec[0][:4]
        if not all(isinstance(v, (int, float)) for v in (x, y, size)):
            continue
        scalable = all(line[0] in SCALABLE for line in rec[1:])
        f = 1.0
        lvl = rate_of.get(lid)
        if scalable and not a.fit_only and lvl and lvl["status"] == "solved":
            r, t = lvl["winRate"], target(pos, regular)
            h = history.setdefault(str(lid), [])
            if not h or h[-1][0] != size:
                h.append([size, r])
            slope = PRIOR_SLOPE
            if len(h) >= 2 and h[-1][0] != h[-2][0] and h[-1][1] > 0 and h[-2][1] > 0:
                s = math.log(h[-1][1] / h[-2][1]) / math.log(h[-1][0] / h[-2][0])
                slope = min(6.0, max(0.7, s)) if s > 0 else PRIOR_SLOPE
            if abs(r - t) > max(0.15 * t, 0.6 * lvl["halfWidth"]):
                f = math.exp(math.log(max(t, 0.005) / max(r, 0.005)) / slope)
                f = min(MAX_STEP, max(1 / MAX_STEP, f))
            f = min(MAX_SIZE / size, max(MIN_SIZE / size, f))
        if not scalable:
            continue
        room = screen_room(bounds, lid)
        if not room:
            continue
        placed = fit(x, 0, f, room)
        while placed is None and f > 0.5:
            f *= 0.97
            placed = fit(x, 0, f, room)
        if placed is None:
            continue
        nx, dy = placed
        nsize = round(size * f)
        nx, ny = round(nx), round(y + dy)
        if (nx, ny, nsize) != (x, y, size):
            changes.append((lid, pos, name, (x, y, size), (nx, ny, nsize)))
            rec[0][1:4] = [nx, ny, nsize]
            cat.put(entry)
    for c in changes:
        print(f"#{c[1]} level {c[0]} {c[2]}: {c[3]} -> {c[4]}")
    if a.dry_run:
        return
    cat.save()
    os.makedirs(os.path.dirname(a.history), exist_ok=True)
    json.dump(history, open(a.history, "w"))
    print(f"{len(changes)} levels changed")


if __name__ == "__main__":
    main()
