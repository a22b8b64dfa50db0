#!/usr/bin/env python3
"""Proposes catalogue changes that bend the measured difficulty towards the designed curve.

Reads a solver report (report.json, one device class) and the drawn boxes of morvel-bounds,
then, for each regular level whose lines all keep to the object's own place, scales the
object's size towards the win rate the curve asks at its position (a larger object is
easier), and places it where every picture stays on screen on every class morvel-bounds
measured: the least move first, then the stage zoomed out (never below MIN_ZOOM), then a
smaller object. Levels with lines of their own coordinates (texts, fields, pictures) are left
to a person. The name lines of data/catalogue/levels.json are rewritten; every other line stays.

  tools/tune/propose.py REPORT.json BOUNDS.jsonl [--device desktop] [--history FILE]
                        [--dry-run] [--fit-only]
"""
import argparse
import json
import math
import os

from catalogue_lines import ROOT, Catalogue

# Lines that keep the object and its layers where the name line puts them.
SCALABLE = {"IN", "UNDER", "friction", "tolerance", "bounce", "DARK", "b", "c", "d", "mainToBack",
            "leftRightSound", "background", "plusY", "photoS", "photoX", "photoY"}
MARGIN = 1.0        # content units kept clear of the screen's edges
PAN_RIGHT = 172.0   # stage x the object's drawn box keeps to the right of: the pan's end
PRIOR_SLOPE = 2.7   # d log(rate) / d log(size), measured on the first levels
MAX_STEP = 1.45     # most a size changes in one round (and 1 / MAX_STEP)
MIN_SIZE, MAX_SIZE = 110.0, 400.0
MIN_ZOOM = 0.72
GRIP = 3            # the friction of an object at its largest that is still too hard


def target(position, regular):
    """The win rate per strip the curve asks at a play position."""
    if position <= 5:
        return 0.40
    if position <= 30:
        return 0.26 - (position - 6) / 24 * 0.09
    t = (position - 31) / max(1, regular - 31)
    return 0.16 * (0.042 / 0.16) ** t


def shapes(bounds_lines, level_id, size):
    """Per class: the drawn box per unit of size around the object's place, and the screen."""
    out = []
    for b in bounds_lines:
        if b["levelId"] != level_id or not b["pictures"] or "place" not in b:
            continue
        s, (ox, oy), (w, h) = b["stageScale"], b["stageOffset"], b["screen"]
        cx, cy = b["place"]
        box = [math.inf, math.inf, -math.inf, -math.inf]
        for p in b["pictures"]:
            x0, y0, x1, y1 = p["box"]
            box = [min(box[0], x0), min(box[1], y0), max(box[2], x1), max(box[3], y1)]
        unit = [((box[0] - ox) / s - cx) / size, ((box[1] - oy) / s - cy) / size,
                ((box[2] - ox) / s - cx) / size, ((box[3] - oy) / s - cy) / size]
        out.append({"unit": unit, "w": w, "h": h, "half": h / 2, "oy_extra": oy - ((1 - s) * h / 2 + 30)})
    return out


def place(x, y, size, zoom, room):
    """The nearest (x, y) keeping the drawn box of `size` at `zoom` on every screen, or None."""
    lo_x, hi_x, lo_y, hi_y = -math.inf, math.inf, -math.inf, math.inf
    for r in room:
        u, w, h = r["unit"], r["w"], r["h"]
        ox = (w - 384) / 2
        oy = (1 - zoom) * h / 2 + 30 + r["oy_extra"]
        # Screen x of the box's left edge: ox + zoom * (x + u0 * size), likewise the others.
        lo_x = max(lo_x, (MARGIN - ox) / zoom - u[0] * size, PAN_RIGHT - u[0] * size)
        hi_x = min(hi_x, (w - MARGIN - ox) / zoom - u[2] * size)
        lo_y = max(lo_y, (MARGIN - oy) / zoom - u[1] * size - r["half"])
        hi_y = min(hi_y, (h - MARGIN - oy) / zoom - u[3] * size - r["half"])
    if lo_x > hi_x or lo_y > hi_y:
        return None
    return min(max(x, lo_x), hi_x), min(max(y, lo_y), hi_y)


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
        if lid not in cat.row or pos > regular:
            continue
        entry = cat.level(lid)
        rec = entry["record"]
        x, y, size = rec[0][1:4]
        zoom = rec[0][4] if len(rec[0]) > 4 else 1
        if not all(isinstance(v, (int, float)) for v in (x, y, size, zoom)):
            continue
        if not all(line[0] in SCALABLE for line in rec[1:]):
            continue
        new_size = size
        lvl = rate_of.get(lid)
        if not a.fit_only and lvl and lvl["status"] == "solved":
            r, t = lvl["winRate"], target(pos, regular)
            h = history.setdefault(str(lid), [])
            if not h or h[-1][0] != size:
                h.append([size, r])
            slope = PRIOR_SLOPE
            if len(h) >= 2 and h[-1][0] != h[-2][0] and h[-1][1] > 0 and h[-2][1] > 0:
                s = math.log(h[-1][1] / h[-2][1]) / math.log(h[-1][0] / h[-2][0])
                slope = min(6.0, max(1.2, s)) if s > 0 else PRIOR_SLOPE
            if abs(r - t) > max(0.15 * t, 0.6 * lvl["halfWidth"]):
                f = math.exp(math.log(max(t, 0.005) / max(r, 0.004)) / slope)
                new_size = size * min(MAX_STEP, max(1 / MAX_STEP, f))
            new_size = min(MAX_SIZE, max(MIN_SIZE, new_size))
            # At its largest and still too hard: a grippier object that needs one still frame.
            if new_size >= MAX_SIZE - 1 and r < 0.8 * t and not any(l[0] == "friction" for l in rec[1:]):
                rec.append(["friction", GRIP])
        room = shapes(bounds, lid, size)
        if not room:
            continue
        new_zoom = zoom
        spot = place(x, y, new_size, new_zoom, room)
        while spot is None and new_zoom > MIN_ZOOM + 1e-9:
            new_zoom = max(MIN_ZOOM, round(new_zoom - 0.02, 2))
            spot = place(x, y, new_size, new_zoom, room)
        while spot is None and new_size > MIN_SIZE:
            new_size *= 0.98
            spot = place(x, y, new_size, new_zoom, room)
        if spot is None:
            continue
        # A zoom no smaller than the object needs, never nearer than the level's own.
        while new_zoom < zoom and place(x, y, new_size, min(zoom, round(new_zoom + 0.02, 2)), room) is not None:
            new_zoom = min(zoom, round(new_zoom + 0.02, 2))
        nx, ny = place(x, y, new_size, new_zoom, room)
        new = [round(nx), round(ny), round(new_size)]
        # Whole numbers, unless rounding pushes the box over the margin by more than half a unit.
        fx, fy = place(new[0], new[1], new[2], new_zoom, room) or (math.inf, math.inf)
        if abs(fx - new[0]) > 0.5 or abs(fy - new[1]) > 0.5:
            new = [round(nx, 1), round(ny, 1), round(new_size)]
        line = [rec[0][0]] + new + ([new_zoom] if len(rec[0]) > 4 or new_zoom != 1 else [])
        if line != rec[0] or rec != cat.level(lid)["record"]:
            changes.append((lid, pos, rec[0], line + rec[1:]))
            rec[0] = line
            cat.put(entry)
    for lid, pos, old, new in changes:
        print(f"#{pos} level {lid}: {old[1:]} -> {new[1:]}")
    if a.dry_run:
        return
    cat.save()
    os.makedirs(os.path.dirname(a.history), exist_ok=True)
    json.dump(history, open(a.history, "w"))
    print(f"{len(changes)} levels changed")


if __name__ == "__main__":
    main()
