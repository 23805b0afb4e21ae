#!/usr/bin/env python3
"""Packs the game's assets for the web page in the packs tools/web/packs.txt names.

    tools/web/pack-assets.py ASSETS_DIR PACKS_TXT OUT_DIR

Writes OUT_DIR/assets-NAME.pack for each pack (its files one after another) and prints the page's index of them
as JSON: [{"name", "file", "bytes", "when", "scenes", "files": [[path, offset, size], ...]}, ...], paths under
/assets as the game opens them.
"""
import fnmatch
import json
import os
import sys


def read_packs(path):
    packs = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if raw[0].isspace() and packs:
                # An indented line goes on with the globs of the pack above.
                packs[-1]["globs"] += line.split()
                continue
            head, sep, globs = line.partition(":")
            words = head.split()
            if not sep or len(words) < 2 or not globs.split():
                sys.exit(f"{path}:{number}: expected NAME WHEN [SCENE...] : GLOB...")
            name, when, scenes = words[0], words[1], words[2:]
            if when not in ("start", "input", "scenes-but"):
                sys.exit(f"{path}:{number}: WHEN is start, input or scenes-but, not {when}")
            if scenes and when != "scenes-but":
                sys.exit(f"{path}:{number}: only scenes-but names scenes")
            packs.append({"name": name, "when": when, "scenes": scenes, "globs": globs.split()})
    if not packs or packs[0]["when"] != "start":
        sys.exit(f"{path}: the first pack is the one the game starts with (start)")
    return packs


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    assets, packs_txt, out = sys.argv[1:]
    packs = read_packs(packs_txt)
    files = sorted(f for f in os.listdir(assets) if os.path.isfile(os.path.join(assets, f)))
    chosen = {p["name"]: [] for p in packs}
    for f in files:
        pack = next((p for p in packs if any(fnmatch.fnmatchcase(f, g) for g in p["globs"])), None)
        if pack is None:
            sys.exit(f"{packs_txt}: no pack takes assets/{f}")
        chosen[pack["name"]].append(f)
    index = []
    for p in packs:
        name = "assets-" + p["name"] + ".pack"
        entries = []
        offset = 0
        with open(os.path.join(out, name), "wb") as pack_file:
            for f in chosen[p["name"]]:
                with open(os.path.join(assets, f), "rb") as asset:
                    data = asset.read()
                pack_file.write(data)
                entries.append(["/assets/" + f, offset, len(data)])
                offset += len(data)
        index.append({"name": p["name"], "file": name, "bytes": offset, "when": p["when"],
                      "scenes": p["scenes"], "files": entries})
    json.dump(index, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
