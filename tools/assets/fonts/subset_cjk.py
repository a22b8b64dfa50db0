#!/usr/bin/env python3
"""Cuts a Noto Sans CJK collection down to the characters the game's texts use.

    subset_cjk.py --font NotoSansCJK-Regular.ttc --faces 0,1,2 --texts data/texts --out out.ttc

Keeps the listed faces in the listed order, so face k of the result is the k-th listed face
(the texts name "#0" Japanese, "#1" Korean, "#2" Simplified Chinese). Besides every character
of the JSON files under --texts, each face keeps the basic ranges below, so digits, Latin
letters, punctuation and the kana always render.
"""

import argparse
import json
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

# Always kept: ASCII, Latin-1, general punctuation, CJK symbols, kana, Hangul jamo,
# full- and half-width forms.
BASIC_RANGES = [
    (0x0020, 0x007E),
    (0x00A0, 0x00FF),
    (0x2000, 0x206F),
    (0x2190, 0x21FF),
    (0x3000, 0x30FF),
    (0x3130, 0x318F),
    (0xFF00, 0xFFEF),
]


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)


def text_characters(folder):
    chars = set()
    files = sorted(pathlib.Path(folder).rglob("*.json"))
    if not files:
        sys.exit(f"subset_cjk: no JSON files under {folder}")
    for file in files:
        try:
            data = json.loads(file.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            sys.exit(f"subset_cjk: cannot read {file}: {error}")
        for text in strings_of(data):
            chars.update(ord(c) for c in text)
    return chars


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--faces", required=True, help="comma-separated face indices, in output order")
    parser.add_argument("--texts", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    unicodes = text_characters(args.texts)
    for first, last in BASIC_RANGES:
        unicodes.update(range(first, last + 1))
    unicodes = {u for u in unicodes if u >= 0x20}

    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True

    collection = TTCollection()
    try:
        faces = [int(f) for f in args.faces.split(",")]
    except ValueError:
        sys.exit(f"subset_cjk: bad --faces {args.faces!r}")
    for index in faces:
        try:
            face = TTFont(args.font, fontNumber=index)
        except Exception as error:  # fontTools raises plain exceptions for broken files
            sys.exit(f"subset_cjk: cannot open face {index} of {args.font}: {error}")
        subsetter = subset.Subsetter(options=options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(face)
        collection.fonts.append(face)

    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    partial = out.with_name(out.name + ".part")
    collection.save(str(partial))
    partial.replace(out)
    print(f"subset_cjk: {out.name}: {len(faces)} faces, {len(unicodes)} characters, "
          f"{out.stat().st_size // 1024} KiB")


if __name__ == "__main__":
    main()
