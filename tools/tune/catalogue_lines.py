"""The level catalogue as the file keeps it: one level a line, rewritten byte for byte."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(ROOT, "data", "catalogue", "levels.json")


class Catalogue:
    def __init__(self, path=LEVELS):
        self.path = path
        self.lines = open(path, encoding="utf-8").read().split("\n")
        self.row = {}  # level id -> index of its line
        for i, s in enumerate(self.lines):
            t = s.strip()
            if t.startswith('{"id"'):
                self.row[json.loads(t.rstrip(","))["id"]] = i

    def level(self, level_id):
        """The level's entry ({"id", "record", "pictures"}), to read or change and put back."""
        return json.loads(self.lines[self.row[level_id]].strip().rstrip(","))

    def put(self, entry):
        i = self.row[entry["id"]]
        s = self.lines[i]
        indent = s[: len(s) - len(s.lstrip())]
        comma = "," if s.rstrip().endswith(",") else ""
        self.lines[i] = indent + json.dumps(entry, ensure_ascii=False) + comma

    def save(self):
        tmp = self.path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write("\n".join(self.lines))
        os.replace(tmp, self.path)
