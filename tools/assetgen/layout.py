"""Where the animals' overlays sit, read from scenes/common/OverlayLayout.def: the one place these node
positions are written. The scenes place their nodes there and the pictures here are drawn to line up."""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT_FILE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scenes", "common", "OverlayLayout.def")

_LINE = re.compile(r'^OVERLAY\(\s*(\w+)\s*,\s*(\d+)\s*,\s*"([^"]*)"\s*,\s*([-\d.]+)\s*,\s*([-\d.]+)\s*,'
                   r'\s*([-\d.]+)\s*,\s*([-\d.]+)\s*\)\s*$')


def _number(text):
    return float(text) if "." in text else int(text)


def read_overlays(path=LAYOUT_FILE):
    """{(what, animal): (picture, (x, y), rotation, scale)}, rotation and scale as floats."""
    overlays = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            m = _LINE.match(line)
            if not m:
                raise ValueError("%s:%d: not an OVERLAY line: %s" % (path, n, line))
            what, animal, picture, x, y, rot, scale = m.groups()
            key = (what, int(animal))
            if key in overlays:
                raise ValueError("%s:%d: %s for animal %s given twice" % (path, n, what, animal))
            overlays[key] = (picture, (_number(x), _number(y)), float(rot), float(scale))
    return overlays


OVERLAYS = read_overlays()


def picture(what, animal):
    return OVERLAYS[(what, animal)][0]


def position(what, animal):
    return OVERLAYS[(what, animal)][1]


def rotation(what, animal):
    return OVERLAYS[(what, animal)][2]


def scale(what, animal):
    return OVERLAYS[(what, animal)][3]


def placement(what, animal):
    """(position, rotation), as a node places the picture."""
    return position(what, animal), rotation(what, animal)
