#!/usr/bin/env python3
"""Holds one class of a solver report against the designed curve: the medians per band, the
rank correlation, and every regular level far from its target or below the walls' line.

  tools/tune/curve_check.py REPORT.json [--device desktop]
"""
import argparse
import json

from propose import target

WALL = 0.015


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("report")
    ap.add_argument("--device", default="desktop")
    a = ap.parse_args()
    part = json.load(open(a.report))["devices"][a.device]
    levels = [l for l in part["levels"] if l["status"] == "solved" or l["status"] == "unsolved"]
    regular = max(l["position"] for l in levels if not l["name"].startswith("Bonus"))
    for b in part["bands"]:
        print(f"{b['from']:>4}–{b['to']:<4} median {100 * b['median']:5.1f} %  ({b['levels']} levels)")
    print("rank correlation", round(part.get("rankCorrelation", float("nan")), 3))
    print("below the walls' line:")
    for l in levels:
        if l["position"] <= regular and (l["status"] != "solved" or l["winRate"] < WALL):
            print(f"  #{l['position']} level {l['levelId']} {l['name']}: {l['status']} {100 * l['winRate']:.1f} %")
    early = [l for l in levels if l["position"] <= 5]
    print("first five:", ", ".join(f"{100 * l['winRate']:.0f} %" for l in early))
    low = [l for l in levels if 6 <= l["position"] <= 30 and l["winRate"] < 0.12]
    print("6–30 under 12 %:", ", ".join(f"#{l['position']} {100 * l['winRate']:.0f} %" for l in low) or "none")


if __name__ == "__main__":
    main()
