#!/usr/bin/env python3
"""Morvel Studio through the real game, for the README: a level painted in the editor (a
smiling sun with eyes and rosy cheeks under a blue sky), saved with the back button, its test
run in the play scene (the solver's touches) and the editor back after the won run.
    tools/contact_sheet/studio_screenshots.py [BUILD_DIR] [OUT_DIR]
KEEP=1 keeps the runs' data folder and the solver's script (a failed run keeps them always)."""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
out = sys.argv[2] if len(sys.argv) > 2 else "docs/screenshots"
W, H = 384, 682.6666666666666  # the desktop profile's content units
CX, CY = W / 2, H / 2
COLOURS = {"eraser": 0, "black": 2, "white": 5, "pink": 7, "brown": 9, "red": 10, "orange": 11, "yellow": 12,
           "light green": 13, "dark green": 14, "light blue": 15, "blue": 16, "eye": 29}
STRIP_MIN = min(0, W - (50 * 30 + 25))


class Script:
    """Script lines, one event a frame, with the editor's controls where the game puts them."""

    def __init__(self):
        self.lines, self.frame, self.strip = [], 10, 0

    def at(self, frame=None):
        if frame is not None:
            self.frame = max(self.frame, frame)
        f = self.frame
        self.frame += 1
        return f

    def touch(self, verb, x, y):
        self.lines.append(f"{self.at()} {verb} {x:.3f} {y:.3f}")

    def tap(self, x, y, wait=2):
        self.touch("down", x, y)
        self.touch("up", x, y)
        self.frame += wait

    def drag(self, points):
        self.touch("down", *points[0])
        for p in points[1:]:
            self.touch("move", *p)
        self.touch("up", *points[-1])
        self.frame += 1

    def line(self, text):
        self.lines.append(f"{self.at()} {text}")

    def into_studio(self, then_row_x=0, row=2, edit=False):
        self.tap(200, 300, wait=18)  # the title card goes
        self.tap(W - 32, 27, wait=8)  # the info button: the pause menu
        band = max(0.66 * H, H / 2 + 100)
        self.tap(W / 2, 0.47 * band + 0.53 * H, wait=8)  # the studio button
        self.tap(W / 2 + (130 if edit else 0), 80 + 100 * (row + 1), wait=4)
        if edit:
            self.line("alert 1")  # "Edit level"
        self.frame += 6

    def brush_at(self, i):
        divider = H / 2 + 265
        y = min(max(0.55 * divider + 0.45 * H, divider + 30), divider + 50)
        return CX + (i - 3) * 60 + (16 if i == 1 else 0) - (10 if i == 5 else 0), y

    def choose(self, colour, brush):
        y = H / 2 + 225
        x = 50 * (COLOURS[colour] + 1) + self.strip
        if x < 25 or x > W - 25:
            to = STRIP_MIN if x > W - 25 else 0
            while self.strip != to:
                step = max(-(W - 142), min(W - 142, to - self.strip))
                start = W - 60 if step < 0 else 60
                self.drag([(start + step * k / 4, y) for k in range(5)])
                self.strip += step
            x = 50 * (COLOURS[colour] + 1) + self.strip
        self.tap(x, y)
        self.tap(*self.brush_at(brush))

    def stroke(self, points):
        self.drag([(CX + x, CY + y) for x, y in points])

    def tool(self, dx, dy):
        self.tap(CX + dx, CY + dy, wait=4)


def circle(r, cx=0.0, cy=0.0, steps=24, start=0.0, end=2 * math.pi):
    return [(cx + r * math.cos(start + (end - start) * k / steps), cy + r * math.sin(start + (end - start) * k / steps))
            for k in range(steps + 1)]


def paint(s):
    """A child's sun: a blue sky behind, a yellow face with an orange rim, eyes, a red smile."""
    s.tool(100, -195)  # the background layer
    s.choose("light blue", 3)
    # One zigzag from the right: a stroke that began on the zoom handle (bottom left) would
    # zoom, one on the layer buttons (top right) would choose a layer.
    sky = [(175, -150), (175, -190)]
    for k, y in enumerate(range(-190, 191, 30)):
        ends = [(-195, y), (175, y)] if k % 2 == 0 else [(175, y), (-195, y)]
        sky += ends + [(ends[1][0], y + 30)]
    s.stroke(sky)
    s.tool(158, -195)  # the object
    s.choose("yellow", 3)
    for r in (95, 60, 28):
        s.stroke(circle(r))
    s.stroke([(0, 0), (5, 5)])
    s.choose("orange", 2)
    s.stroke(circle(112, steps=36))
    s.choose("red", 2)
    s.stroke(circle(48, cy=8, steps=12, start=0.2 * math.pi, end=0.8 * math.pi))
    s.choose("pink", 1)
    s.stroke([(-62, 30), (-58, 32)])
    s.stroke([(62, 30), (58, 32)])
    s.choose("eye", 2)
    s.stroke([(-36, -30)])
    s.stroke([(36, -30)])
    s.frame += 20  # the eyes come back to rest


def game(data, script, *options):
    path = os.path.join(data, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    subprocess.run([f"{build}/morvel", "--headless", "--bundle-dir", f"{build}/bundle", "--data-dir", data,
                    "--script", path, "--seed", "7", *options], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def main():
    work = tempfile.mkdtemp()
    ok = False
    try:
        data = os.path.join(work, "data")
        docs = os.path.join(data, "documents")
        os.makedirs(docs)
        # Far enough into the game for every colour and the eyes.
        order = json.loads(subprocess.run([f"{build}/morvel", "--list-levels", "--bundle-dir", f"{build}/bundle"],
                                          check=True, capture_output=True, text=True).stdout)
        frontier = next(l["id"] for l in order if l.get("position") == 300)
        with open(os.path.join(docs, "qBinNew.json"), "w") as f:
            json.dump([11] * 427 + [(frontier + 13) * 5] + [11] * 572, f)
        with open(os.path.join(docs, "firstAppV.json"), "w") as f:
            f.write('"2.22"')
        with open(os.path.join(docs, "studioData_1.json"), "w") as f:
            f.write('["Apple-pie", [[-300,-200,300,-200,300,200,-300,200]], 270, 180, 300, 0.85, 0.9, true, false]')

        # Painted on a new slot (the second), shown, then saved with the back button.
        s = Script()
        s.into_studio(row=3)
        paint(s)
        s.line(f"screenshot {out}/studio-editor.png")
        s.tap(30, 40, wait=60)
        s.line("end")
        game(data, "\n".join(s.lines) + "\n")

        # The solver finds the win; its touches, played as the slot's test run, end in the
        # editor again with the level marked as played.
        solutions = os.path.join(work, "solutions")
        subprocess.run([f"{build}/morvel-solve", "--bundle-dir", f"{build}/bundle", "--slot", "2", "--data-dir", data,
                        "--solutions", solutions, "--max-trials", "600"], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(solutions, "desktop", "slot_2.txt")) as f:
            found = f.read().splitlines()
        found[0] = found[0].replace("start slot 2", "start slot 2 test", 1)
        end = int(found[-1].split()[0])
        # A touch the search had begun as the level was won would land in the editor.
        if found[-2].split()[1] == "down":
            del found[-2]
        shot = [f"{end - 25} screenshot {out}/studio-test-run.png", f"{end + 40} screenshot {out}/studio-test-run-won.png",
                f"{end + 41} end"]
        game(data, "\n".join(found[:-1] + shot) + "\n")
        ok = True
    finally:
        if ok and not os.environ.get("KEEP"):
            shutil.rmtree(work)
        else:
            print("the runs' files are kept in", work, file=sys.stderr)


if __name__ == "__main__":
    main()
