"""Where the pictures stand on the screen. The animals' overlays sit where scenes/common/OverlayLayout.def says:
the one place these node positions are written; the scenes place their nodes there and the overlays are drawn
to line up. Below it, what the generator adds of its own: the overlays' picture sizes, and how a point of a
placed picture lands on the screen."""

import math
import os
import re

from animals import CAT, LION, ZEBRA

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


# ---- the generator's side ----------------------------------------------------------------

# The design screen, and the centre every animal's figure canvas shares.
CENTRE = (548, 320)
FULL = (1096, 640)

# The per-animal overlays as this generator draws them: where they sit (from the table above) and, for the
# foam, the picture sizes, which are this generator's own.
SPA_BUBBLES = {i: (picture("spaBubbles", i), position("spaBubbles", i), size)
               for i, size in ((CAT, (380, 560)), (LION, (420, 480)), (ZEBRA, (460, 400)))}
DIRT_AT = {i: placement("spaDirt", i) for i in (CAT, ZEBRA, LION)}
DROPS_AT = {i: placement("spaDrops", i) for i in (CAT, LION, ZEBRA)}
SALON_BUBBLES = {i: (picture("salonBubbles", i), position("salonBubbles", i), size)
                 for i, size in ((CAT, (300, 240)), (LION, (360, 580)), (ZEBRA, (300, 260)))}
SALON_DROPS_AT = {i: position("salonDrops", i) for i in (CAT, LION, ZEBRA)}
SHAMPOO_DROP_AT = placement("shampooDrop", CAT)
# Where the blob sits from the drop node, on screen: the cat's drops end at (688, 410) and
# (718, 410) and must land on its crown, the zebra's (scaled 0.6) on the top of its mane.
SHAMPOO_DROP_OFFSET = (-112, 112)


def to_world(local, pos, rot):
    """A point of a picture (offset from its centre, y up) on the screen."""
    r = math.radians(-rot)
    x, y = local
    return (pos[0] + x * math.cos(r) - y * math.sin(r), pos[1] + x * math.sin(r) + y * math.cos(r))
