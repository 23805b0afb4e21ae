"""The overlays drawn over the animals: the spa's and the salon's foam, the mud, the water drops, the
shampoo's blob, the spa's mask and leaf, and the figure canvas they share with the animals' own pictures.
Each is drawn to line up where layout.py says its node stands; splashes are kept only where they land on
the fur, found from the figures' masks."""

import math
import random

import numpy as np

from animals import ANIMALS, CAT, FIGURE_H, FIGURE_W, LION, ZEBRA
from canvas import Canvas, Picture, col, ellipse, highlight, paint, smooth
from layout import (CENTRE, DIRT_AT, DROPS_AT, SALON_BUBBLES, SALON_DROPS_AT, SHAMPOO_DROP_AT,
                    SHAMPOO_DROP_OFFSET, SPA_BUBBLES, to_world)
import ui


# ---- masks of the figures in design space, for placing splashes on the fur ----------

_masks = {}


def figure_mask(i, with_hair=False):
    key = (i, with_hair)
    if key not in _masks:
        cv = Canvas(1096, 640, pos=CENTRE)
        ANIMALS[i].body(cv.ctx)
        if with_hair:
            cv.reset()
            ANIMALS[i].hair(cv.ctx)
        cv.surface.flush()
        a = np.frombuffer(cv.surface.get_data(), dtype=np.uint8).reshape(640, cv.surface.get_stride() // 4, 4)
        _masks[key] = a[:, :1096, 3] > 200
    return _masks[key]


def on_figure(i, x, y, with_hair=False):
    m = figure_mask(i, with_hair)
    px, py = int(round(x)), int(round(640 - y))
    return 0 <= px < 1096 and 0 <= py < 640 and bool(m[py, px])


def in_face(i, x, y, grow=1.0):
    cx, cy, rx, ry = ANIMALS[i].face
    return ((x - cx) / (rx * grow)) ** 2 + ((y - cy) / (ry * grow)) ** 2 <= 1


def near_eye(i, x, y, extra=0):
    eyes = {CAT: [(508, 458), (588, 458)], LION: [(468, 431), (538, 431)], ZEBRA: [(436, 512)]}[i]
    return any(math.hypot(x - ex, y - ey) < 34 + extra for ex, ey in eyes)


# ---- pictures on the figure canvas or at an overlay's node ------------------------------

def figure(fn):
    """A picture on the canvas every animal picture shares (centred at (548, 320)); `fn` draws on its context."""
    def draw(cv):
        fn(cv.ctx)
    return Picture(FIGURE_W, FIGURE_H, draw, CENTRE)


def at(w, h, pos, rot, fn):
    """A w x h picture for a node at `pos` turned `rot`; `fn` draws on its context in design space."""
    return Picture(w, h, lambda cv: fn(cv.ctx), pos, rot)


# ---- splashes ----------------------------------------------------------------------------

def mud(c, x, y, r, rnd):
    pts = []
    for k in range(9):
        a = k * 2 * math.pi / 9
        rr = r * rnd.uniform(0.75, 1.15)
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    colour = rnd.choice(["#8A5A32", "#9A6A3A", "#7A4E2A"])
    smooth(c, pts, True, 0.5)
    c.set_source_rgba(*col(colour), 0.82)
    c.fill()
    for _ in range(3):
        a = rnd.uniform(0, 2 * math.pi)
        d = r * rnd.uniform(1.3, 1.7)
        ellipse(c, x + d * math.cos(a), y + d * math.sin(a), r * 0.22, r * 0.22)
        c.set_source_rgba(*col(colour), 0.75)
        c.fill()
    highlight(c, x - r * 0.3, y + r * 0.3, r * 0.25, r * 0.15, 0.25)


def water_drop(c, x, y, r):
    c.move_to(x, y + r * 1.5)
    c.curve_to(x + r * 0.3, y + r * 0.9, x + r, y + r * 0.3, x + r, y - r * 0.2)
    c.curve_to(x + r, y - r * 0.8, x + r * 0.5, y - r, x, y - r)
    c.curve_to(x - r * 0.5, y - r, x - r, y - r * 0.8, x - r, y - r * 0.2)
    c.curve_to(x - r, y + r * 0.3, x - r * 0.3, y + r * 0.9, x, y + r * 1.5)
    c.close_path()
    c.set_source_rgba(0.55, 0.82, 1.0, 0.78)
    c.fill_preserve()
    c.set_source_rgba(0.2, 0.5, 0.8, 0.9)
    c.set_line_width(2.5)
    c.stroke()
    highlight(c, x - r * 0.35, y + r * 0.1, r * 0.22, r * 0.35, 0.9)


def water_bead(c, x, y, r):
    """A round drop: it reads the same on the zebra, whose copy of the picture is turned."""
    ellipse(c, x, y, r * 1.05, r * 1.05)
    c.set_source_rgba(0.55, 0.82, 1.0, 0.78)
    c.fill_preserve()
    c.set_source_rgba(0.2, 0.5, 0.8, 0.9)
    c.set_line_width(2.5)
    c.stroke()
    ellipse(c, x, y, r * 0.38, r * 0.38)
    c.set_source_rgba(1, 1, 1, 0.85)
    c.fill()


def foam(c, x, y, r, alpha=0.95):
    ellipse(c, x, y, r, r)
    c.set_source_rgba(1, 1, 1, alpha)
    c.fill_preserve()
    c.set_source_rgba(0.55, 0.75, 0.92, 0.9)
    c.set_line_width(2.5)
    c.stroke()
    ellipse(c, x + r * 0.2, y - r * 0.25, r * 0.6, r * 0.45)
    c.set_source_rgba(0.85, 0.93, 1.0, 0.7)
    c.fill()
    highlight(c, x - r * 0.35, y + r * 0.35, r * 0.25, r * 0.18, 0.95)


def foam_cloud(c, i, rnd, region, n, rmin, rmax, hair=False, frame=None):
    """Bubbles over a region (a test on design points) that stay on the animal and, given the
    picture's frame (centre, w, h), inside the picture, so none is cut flat at its edge."""
    placed = 0
    tries = 0
    pts = []
    x0, y0, x1, y1 = region[0]
    while placed < n and tries < n * 60:
        tries += 1
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        if not region[1](x, y):
            continue
        r = rnd.uniform(rmin, rmax)
        if frame and (abs(x - frame[0][0]) > frame[1] / 2.0 - r - 3 or abs(y - frame[0][1]) > frame[2] / 2.0 - r - 3):
            continue
        pts.append((x, y, r))
        placed += 1
    pts.sort(key=lambda p: -p[1])
    for (x, y, r) in pts:
        foam(c, x, y, r)


# ---- the overlays -------------------------------------------------------------------------

def spa_bubbles(i):
    name, pos, (w, h) = SPA_BUBBLES[i]
    a = ANIMALS[i]
    cx, cy, rx, ry = a.face

    def draw(c):
        rnd = random.Random(30 + i)
        box = (cx - rx * 1.1, cy - ry * 1.1, cx + rx * 1.1, cy + ry * 1.1)
        # the eyes stay free so the animal can still blink at the child
        foam_cloud(c, i, rnd, (box, lambda x, y: in_face(i, x, y, 1.05) and not near_eye(i, x, y, 12)), 70, 12, 26,
                   frame=(pos, w, h))
    return name, at(w, h, pos, 0.0, draw)


def salon_bubbles(i):
    name, pos, (w, h) = SALON_BUBBLES[i]

    def region():
        if i == CAT:
            return ((448, 500, 650, 610), lambda x, y: (((x - 548) / 100) ** 2 + ((y - 520) / 70) ** 2) <= 1)
        if i == LION:
            return ((340, 190, 670, 550), lambda x, y: on_figure(LION, x, y, True)
                    and not in_face(LION, x, y, 0.9) and y > 200)
        return ((395, 330, 560, 600), lambda x, y: on_figure(ZEBRA, x, y, True)
                and (x - 385) ** 2 / 90 ** 2 + (y - 480) ** 2 / 70 ** 2 > 0.6 and y > 360)

    def draw(c):
        rnd = random.Random(40 + i)
        foam_cloud(c, i, rnd, region(), {CAT: 45, LION: 110, ZEBRA: 55}[i], 12, 24, frame=(pos, w, h))
    return name, at(w, h, pos, 0.0, draw)


def dirt(c):
    """Mud spots on the cat's face (placed at (548, 270)) and on the zebra's (placed at
    (548, 250) turned a quarter anticlockwise); spots are kept only where they land on fur."""
    rnd = random.Random(5)
    kept = []
    for _ in range(4000):
        lx, ly = rnd.uniform(-290, 290), rnd.uniform(-230, 230)
        r = rnd.uniform(12, 21)
        hits_face = False
        ok = True
        for i in (CAT, ZEBRA, LION):
            pos, rot = DIRT_AT[i]
            wx, wy = to_world((lx, ly), pos, rot)
            if in_face(i, wx, wy, 0.85) and not near_eye(i, wx, wy):
                hits_face = True
            elif not on_figure(i, wx, wy):
                ok = False
        if ok and hits_face and all(math.hypot(lx - kx, ly - ky) > r + kr + 10 for kx, ky, kr in kept):
            kept.append((lx, ly, r))
        if len(kept) >= 26:
            break
    for (lx, ly, r) in kept:
        mud(c, lx, ly, r, rnd)


def drops_overlay(placements, rng_seed, count, need_all=True, hair=False, r=(7, 12), limit=(280, 250),
                  drop=water_drop):
    def draw(c):
        rnd = random.Random(rng_seed)
        kept = []
        for _ in range(8000):
            lx, ly = rnd.uniform(-limit[0], limit[0]), rnd.uniform(-limit[1], limit[1])
            rr = rnd.uniform(*r)
            hits = 0
            for i, (pos, rot) in placements.items():
                wx, wy = to_world((lx, ly), pos, rot)
                if on_figure(i, wx, wy, hair) and not near_eye(i, wx, wy):
                    hits += 1
            if (hits == len(placements) if need_all else hits >= 2) and \
                    all(math.hypot(lx - kx, ly - ky) > rr + kr + 12 for kx, ky, kr in kept):
                kept.append((lx, ly, rr))
            if len(kept) >= count:
                break
        for (lx, ly, rr) in kept:
            drop(c, lx, ly, rr)
    return draw


def shampoo_drop(c):
    x, y = SHAMPOO_DROP_AT[0][0] + SHAMPOO_DROP_OFFSET[0], SHAMPOO_DROP_AT[0][1] + SHAMPOO_DROP_OFFSET[1]
    smooth(c, [(x - 28, y - 10), (x - 14, y + 14), (x, y + 30), (x + 14, y + 14), (x + 28, y - 10),
               (x + 18, y - 24), (x, y - 28), (x - 18, y - 24)], True, 0.45)
    paint(c, "#E6D4FF", "#7A5AC0", 4)
    for (dx, dy, r) in ((-10, -4, 8), (8, -12, 6), (10, 6, 5)):
        ellipse(c, x + dx, y + dy, r, r)
        paint(c, "#FFFFFF", "#9A84D8", 2, shade=False)
    highlight(c, x - 10, y + 10, 7, 4, 0.9)


def spa_dirt():
    """Drawn about the cat's node; the other animals' copies are placed and turned by the scene."""
    return Picture(600, 480, lambda cv: (cv.ctx.translate(*DIRT_AT[CAT][0]), dirt(cv.ctx)), DIRT_AT[CAT][0])


def spa_drops():
    """Drawn about the cat's node; the zebra's copy is turned by the scene."""
    return Picture(600, 520, lambda cv: (cv.ctx.translate(*DROPS_AT[CAT][0]),
                                         drops_overlay(DROPS_AT, 8, 30, drop=water_bead)(cv.ctx)),
                   DROPS_AT[CAT][0])


def salon_drops():
    """Drawn about the cat's node; the lion's and the zebra's copies stand at their own."""
    placements = {i: (pos, 0.0) for i, pos in SALON_DROPS_AT.items()}
    return Picture(300, 300, lambda cv: (cv.ctx.translate(*SALON_DROPS_AT[CAT]),
                                         drops_overlay(placements, 9, 16, need_all=False, hair=True,
                                                       limit=(140, 140))(cv.ctx)), SALON_DROPS_AT[CAT])


def shampoo_drop_picture():
    return at(100, 400, SHAMPOO_DROP_AT[0], SHAMPOO_DROP_AT[1], shampoo_drop)


def mask_box(cv):
    c = cv.ctx
    ellipse(c, 200, 160, 180, 140)
    c.set_source_rgba(1, 1, 1, 0.5)
    c.fill()


def leaf_pic(cv):
    ui.leaf(cv.ctx, 28, 22, 0.94)
