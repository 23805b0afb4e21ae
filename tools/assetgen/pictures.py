"""Every picture of the game: name -> (width, height, drawing). Sizes are the hit boxes
the scenes use, so they are chosen from the node positions the scenes place them at."""

import math
import random

import cairo
import numpy as np

import gate
import items
import layout
import scenes
import ui
from animals import CAT, LION, ZEBRA, Animal, FIGURE_H, FIGURE_W
from canvas import (Canvas, darker, ellipse, flat, heart_path, highlight, lighter, mix, paint,
                    poly, rrect, shadow, smooth, star_path, stroke, text, col)

ANIMALS = [Animal(i) for i in range(3)]
CENTRE = (548, 320)
FULL = (1096, 640)

# Where the per-animal overlays sit (node positions and rotations of the scenes), from the shared layout;
# the picture sizes are this generator's own.
SPA_BUBBLES = {i: (layout.picture("spaBubbles", i), layout.position("spaBubbles", i), size)
               for i, size in ((CAT, (380, 560)), (LION, (420, 480)), (ZEBRA, (460, 400)))}
DIRT_AT = {i: layout.placement("spaDirt", i) for i in (CAT, ZEBRA, LION)}
DROPS_AT = {i: layout.placement("spaDrops", i) for i in (CAT, LION, ZEBRA)}
SALON_BUBBLES = {i: (layout.picture("salonBubbles", i), layout.position("salonBubbles", i), size)
                 for i, size in ((CAT, (300, 240)), (LION, (360, 580)), (ZEBRA, (300, 260)))}
SALON_DROPS_AT = {i: layout.position("salonDrops", i) for i in (CAT, LION, ZEBRA)}
SHAMPOO_DROP_AT = layout.placement("shampooDrop", CAT)
# Where the blob sits from the drop node, on screen: the cat's drops end at (688, 410) and
# (718, 410) and must land on its crown, the zebra's (scaled 0.6) on the top of its mane.
SHAMPOO_DROP_OFFSET = (-112, 112)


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


def to_world(local, pos, rot):
    """A point of a picture (offset from its centre, y up) on the screen."""
    r = math.radians(-rot)
    x, y = local
    return (pos[0] + x * math.cos(r) - y * math.sin(r), pos[1] + x * math.sin(r) + y * math.cos(r))


def in_face(i, x, y, grow=1.0):
    cx, cy, rx, ry = ANIMALS[i].face
    return ((x - cx) / (rx * grow)) ** 2 + ((y - cy) / (ry * grow)) ** 2 <= 1


# ---- drawing helpers ------------------------------------------------------------------

def figure(fn):
    def draw(cv):
        fn(cv.ctx)
    return (FIGURE_W, FIGURE_H, draw, CENTRE, 0.0)


def at(w, h, pos, rot, fn):
    return (w, h, lambda cv: fn(cv.ctx), pos, rot)


def local(w, h, fn):
    return (w, h, fn, None, 0.0)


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


def near_eye(i, x, y, extra=0):
    eyes = {CAT: [(508, 458), (588, 458)], LION: [(468, 431), (538, 431)], ZEBRA: [(436, 512)]}[i]
    return any(math.hypot(x - ex, y - ey) < 34 + extra for ex, ey in eyes)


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


# ---- composed pictures --------------------------------------------------------------------

def animal_pose(c, i, x, y, s, with_hair=True):
    """The full animal (with its hair) centred on (x, y) at scale s."""
    c.save()
    c.translate(x, y)
    c.scale(s, s)
    c.translate(-CENTRE[0], -CENTRE[1])
    ANIMALS[i].body(c)
    if with_hair:
        ANIMALS[i].hair(c)
    c.restore()


HOME_ORDER = [ZEBRA, CAT, LION]     # sh_chr_1..3, matching the voices they arrive with
HOME_SPOTS = {ZEBRA: (300, 168, 0.6), CAT: (560, 168, 0.6), LION: (812, 168, 0.6)}


def home_animal(i):
    def draw(cv):
        c = cv.ctx
        x, y, s = HOME_SPOTS[i]
        shadow(c, x, y - 118, 150, 22, 0.25)
        animal_pose(c, i, x, y, s)
    return local(1096, 640, draw)


def portrait(i):
    def draw(cv):
        c = cv.ctx
        colours = ["#FFD08A", "#FFE38A", "#BDE8FF"]
        rrect(c, 14, 10, 372, 456, 50)
        flat(c, "#3A1A10", 0.22)
        rrect(c, 8, 20, 372, 452, 50)
        g = cairo.LinearGradient(0, 470, 0, 20)
        g.add_color_stop_rgb(0, *lighter(colours[i], 0.5))
        g.add_color_stop_rgb(1, *col(colours[i]))
        c.set_source(g)
        c.fill_preserve()
        c.set_source_rgb(*darker(colours[i], 0.55))
        c.set_line_width(8)
        c.stroke()
        for k in range(5):
            star_path(c, 50 + k * 75, 440 - (k % 2) * 16, 10, 4, 5)
            flat(c, "#FFFFFF", 0.7)
        c.save()
        rrect(c, 8, 20, 372, 452, 50)
        c.clip()
        animal_pose(c, i, 196, 268, 0.62)
        c.restore()
        ui.ribbon(c, 194, 60, 200, 62, ["#FF8A3A", "#F0A020", "#4A9AE8"][i], ANIMALS[i].name, 44)
    return local(400, 480, draw)


def name_plate(word, colour):
    def draw(cv):
        c = cv.ctx
        for x in (60, 220):
            c.move_to(x, 120); c.line_to(x + 10, 96)
            stroke(c, "#8A5A2A", 6)
        rrect(c, 12, 10, 256, 92, 40)
        flat(c, "#3A1A10", 0.2)
        rrect(c, 8, 18, 256, 92, 40)
        paint(c, colour, darker(colour, 0.55), 7)
        highlight(c, 136, 88, 100, 10, 0.35)
        text(c, word, 136, 64, 66, "#FFFFFF", darker(colour, 0.6), lw=10)
        for (x, y) in ((34, 64), (238, 64)):
            star_path(c, x, y, 12, 5, 5)
            flat(c, "#FFF6A0")
    return local(280, 124, draw)


def btn(w, h, colour, pressed, shape="pill", content=None):
    return local(w, h, lambda cv: ui.button(cv, colour, pressed, shape, content))


def pressed_pair(base, w, h, colour, shape, content, normal_name=None):
    return {base + ".png": btn(w, h, colour, False, shape, content),
            base + "_p.png": btn(w, h, colour, True, shape, content)}


# The tiles stand at their node positions, but the collect button at (968, 100) would cover the
# right-hand column, so each tile is drawn narrower and to the left of its node.
TILE_X, TILE_W = 5, 173


def day_tile(n):
    def draw(cv):
        c = cv.ctx
        colours = ["#FF8A8A", "#FFB45A", "#FFE05A", "#8ADB6A", "#6AC8F8", "#B48AF0"]
        colour = colours[n - 1]
        x0, w = TILE_X, TILE_W
        mid = x0 + w / 2
        rrect(c, x0 + 4, 6, w, 156, 30)
        flat(c, "#3A1A10", 0.2)
        rrect(c, x0, 14, w, 152, 30)
        paint(c, "#FFFFFF", darker(colour, 0.5), 6, shade=False)
        rrect(c, x0, 112, w, 54, 30)
        c.rectangle(x0, 112, w, 24)
        paint(c, colour, False)
        rrect(c, x0, 14, w, 152, 30)
        stroke(c, darker(colour, 0.5), 6)
        text(c, "Day %d" % n, mid, 138, 38, "#FFFFFF", darker(colour, 0.6), lw=7)
        coins = min(n, 4)
        for k in range(coins):
            ui.coin(c, mid - 52 + k * 8, 78 - k * 6 + (k % 2) * 4, 20)
        text(c, str(50 * n), mid + 30, 62, 38, "#FFB020", "#7A4A10", lw=7)
    return local(224, 172, draw)


def tick(cv):
    c = cv.ctx
    mid = TILE_X + TILE_W / 2
    rrect(c, TILE_X, 14, TILE_W, 152, 30)
    c.set_source_rgba(1, 1, 1, 0.45)
    c.fill()
    ellipse(c, mid, 84, 50, 50)
    paint(c, "#5CCB4E", "#2E6A18", 7)
    c.move_to(mid - 26, 86); c.line_to(mid - 8, 64); c.line_to(mid + 28, 108)
    stroke(c, "#2E6A18", 18)
    c.move_to(mid - 26, 86); c.line_to(mid - 8, 64); c.line_to(mid + 28, 108)
    stroke(c, "#FFFFFF", 11)


def price_tag(price):
    # a sticker in the lower right of the item tile it is placed on (the tile is 112 x 80 on screen)
    def draw(cv):
        c = cv.ctx
        rrect(c, 38, 2, 68, 25, 12.5)
        flat(c, "#3A1A10", 0.25)
        rrect(c, 36, 4, 68, 24, 12)
        paint(c, "#FFF6D8", "#A8650C", 3, shade=False)
        ui.coin(c, 49, 16, 9)
        text(c, str(price), 79, 16, 19, "#FF8A1A", "#6A3A10", lw=3.5)
    return local(108, 52, draw)


def coin_bar(cv):
    # Placed at (548, 580), right over the animal's head in the dress-up room: the pill keeps to the
    # right two thirds of its box, round the label at (573, 578), so more of a hat shows beside it.
    c = cv.ctx
    rrect(c, 54, 10, 162, 48, 24)
    flat(c, "#3A1A10", 0.2)
    rrect(c, 52, 14, 162, 46, 23)
    paint(c, "#FFF2C8", "#C8841A", 5)
    rrect(c, 98, 21, 106, 32, 16)
    flat(c, "#FFFFFF", 0.85)
    ui.coin(c, 76, 37, 20)


def buy_popup(cv):
    c = cv.ctx
    ui.panel(c, 8, 18, 350, 274, "#FFF6E4", "#FF9A4A", 40)
    ui.ribbon(c, 183, 270, 190, 50, "#FF6FA8", "Unlock", 34)
    # the scene writes the price in white at (198, 196): a warm dark pill keeps it readable
    rrect(c, 80, 160, 206, 72, 36)
    paint(c, "#E8892C", "#9A4E12", 4)
    ui.coin(c, 118, 196, 28)
    for (x, y) in ((50, 150), (316, 150), (300, 236)):
        ui.sparkle4(c, x, y, 12, "#FFD23F")


def store_popup(cv):
    c = cv.ctx
    ui.panel(c, 268, 140, 560, 470, "#EEF6FF", "#42A5F5", 44)
    ui.ribbon(c, 548, 590, 300, 64, "#42A5F5", "Coins", 44)
    text(c, "Need more coins?", 548, 528, 38, "#FF6FA8", "#FFFFFF", lw=7)
    # a treasure chest of coins fills the place of the second offer, which the game keeps hidden
    cx, cy = 548, 250
    rrect(c, cx - 110, cy - 70, 220, 100, 16)
    paint(c, "#C8843A", "#6A3A14", 6)
    for (x, y) in ((-60, 44), (-20, 58), (24, 52), (64, 40), (0, 40), (-40, 30), (40, 30)):
        ui.coin(c, cx + x, cy + y, 26)
    rrect(c, cx - 118, cy + 10, 236, 30, 12)
    paint(c, "#E8A050", "#6A3A14", 6)
    rrect(c, cx - 18, cy - 30, 36, 44, 8)
    paint(c, "#FFD23F", "#8A5A10", 4)
    for (x, y) in ((cx - 150, cy + 70), (cx + 150, cy + 80), (cx + 120, cy - 60)):
        ui.sparkle4(c, x, y, 16, "#FFD23F")


def complete_popup(cv):
    c = cv.ctx
    c.set_source(scenes.radial(c, 548, 330, 440, "#FFF6B0", "#FFF6B0", 0.55, 0.0))
    c.rectangle(0, 0, 1096, 640)
    c.fill()
    for k in range(16):
        a = k * math.pi / 8
        poly(c, [(548, 330), (548 + 560 * math.cos(a - 0.09), 330 + 560 * math.sin(a - 0.09)),
                 (548 + 560 * math.cos(a + 0.09), 330 + 560 * math.sin(a + 0.09))])
        c.set_source_rgba(1, 0.95, 0.6, 0.22)
        c.fill()
    ui.panel(c, 238, 90, 620, 420, "#FFF6E4", "#FF8A3A", 50)
    ui.ribbon(c, 548, 500, 360, 76, "#FF6FA8", "Well done!", 50)
    for (x, y, r, rot) in ((438, 566, 40, 12), (548, 578, 52, 0), (658, 566, 40, -12)):
        star_path(c, x, y, r, r * 0.46, 5, rot, 0.1)
        paint(c, "#FFD23F", "#B8700C", 6)
        highlight(c, x - r * 0.2, y + r * 0.25, r * 0.22, r * 0.14, 0.7)
    for (x, y) in ((270, 470), (826, 470), (250, 140), (846, 140), (300, 580), (796, 590)):
        ui.sparkle4(c, x, y, 16, "#FFFFFF")
    conf = random.Random(3)
    for _ in range(40):
        x, y = conf.uniform(20, 1076), conf.uniform(20, 620)
        if 230 < x < 866 and 80 < y < 520:
            continue
        c.save()
        c.translate(x, y)
        c.rotate(conf.uniform(0, 3))
        rrect(c, -8, -4, 16, 8, 3)
        c.set_source_rgb(*col(conf.choice(["#FF6FA8", "#42A5F5", "#5CCB4E", "#FFD23F", "#9A64E8"])))
        c.fill()
        c.restore()


def exit_panel(cv):
    # The game icons stand at x 318, 488, 658 and 833 (centre 575.5), the yes and no buttons at
    # 443 and 653 (centre 548): the panel and its title follow the icon row, the question the buttons.
    c = cv.ctx
    row = (318 + 833) / 2.0
    ui.panel(c, row - 376, 50, 752, 500, "#FFF6E4", "#9A64E8", 50)
    rrect(c, row - 336, 248, 672, 144, 40)
    paint(c, "#F1E4FF", "#D6BEF5", 4, shade=False)
    ui.ribbon(c, row, 540, 320, 66, "#9A64E8", "Leaving?", 44)
    text(c, "Try our other games!", row, 446, 38, "#FF6FA8", "#FFFFFF", lw=7)
    text(c, "Do you want to exit?", 548, 196, 36, "#7A4A9A", "#FFFFFF", lw=6)


def black(cv):
    cv.ctx.rectangle(0, 0, cv.w, cv.h)
    flat(cv.ctx, "#000000")


def select_title(cv):
    c = cv.ctx
    ui.ribbon(c, 548, 548, 560, 96, "#FF6FA8", "Choose your pet!", 64)
    for (x, y, r) in ((220, 580, 20), (876, 580, 20), (180, 520, 12), (916, 520, 12)):
        star_path(c, x, y, r, r * 0.45, 5)
        paint(c, "#FFE35A", "#C88A10", 3)


def bar_frame(done):
    """Full-screen overlay: a frame at the lower left around the bar at (40, 103)."""
    def draw(cv):
        c = cv.ctx
        rrect(c, 16, 68, 460, 112, 40)
        flat(c, "#3A1A10", 0.2)
        rrect(c, 12, 76, 460, 108, 40)
        paint(c, "#FFF4DC", "#B86A2A", 6)
        rrect(c, 36, 99, 338, 48, 24)
        c.save()
        c.set_operator(cairo.OPERATOR_CLEAR)
        c.fill()
        c.restore()
        rrect(c, 36, 99, 338, 48, 24)
        stroke(c, "#B86A2A", 5)
        ellipse(c, 420, 130, 40, 40)
        if done:
            paint(c, "#5CCB4E", "#2E6A18", 5)
            c.move_to(400, 130); c.line_to(414, 114); c.line_to(440, 148)
            stroke(c, "#FFFFFF", 9)
        else:
            paint(c, "#FFD23F", "#A8650C", 5)
            star_path(c, 420, 130, 24, 11, 5, 0, 0.1)
            paint(c, "#FFFFFF", "#C88A10", 3)
    return local(1096, 640, draw)


def glossy_bar(w, h, colour, stripes=True):
    def draw(cv):
        c = cv.ctx
        rrect(c, 0, 0, w, h, h / 2)
        g = cairo.LinearGradient(0, h, 0, 0)
        g.add_color_stop_rgb(0, *lighter(colour, 0.45))
        g.add_color_stop_rgb(0.5, *col(colour))
        g.add_color_stop_rgb(1, *darker(colour, 0.25))
        c.set_source(g)
        c.fill()
        if stripes:
            c.save()
            rrect(c, 0, 0, w, h, h / 2)
            c.clip()
            for x in range(-h, w + h, int(h * 0.9)):
                poly(c, [(x, 0), (x + h * 0.45, 0), (x + h * 0.95, h), (x + h * 0.5, h)])
                c.set_source_rgba(1, 1, 1, 0.22)
                c.fill()
            c.restore()
        rrect(c, h * 0.3, h * 0.55, w - h * 0.6, h * 0.25, h * 0.12)
        c.set_source_rgba(1, 1, 1, 0.45)
        c.fill()
    return local(w, h, draw)


def trough(w, h):
    def draw(cv):
        c = cv.ctx
        rrect(c, 6, 2, w - 8, h - 8, (h - 8) / 2)
        flat(c, "#3A1A10", 0.2)
        rrect(c, 4, 8, w - 8, h - 12, (h - 12) / 2)
        paint(c, "#FFF4DC", "#B86A2A", 6)
        rrect(c, 22, 20, w - 44, h - 36, (h - 36) / 2)
        flat(c, "#E8D2B0")
    return local(w, h, draw)


def side_panel(cv):
    c = cv.ctx
    rrect(c, 30, 30, 150, 380, 40)
    flat(c, "#3A1A10", 0.18)
    rrect(c, 22, 40, 152, 380, 40)
    paint(c, "#FFF0F8", "#C86A9A", 6)
    for y in (130, 222, 318):
        c.move_to(40, y); c.line_to(156, y)
        stroke(c, "#F2D0E4", 3)


def item_panel(cv):
    c = cv.ctx
    rrect(c, 150, 40, 150, 570, 40)
    flat(c, "#3A1A10", 0.18)
    rrect(c, 144, 48, 152, 568, 40)
    paint(c, "#FFF0F8", "#C86A9A", 6)


_icon_boxes = {}


def icon_extent(cat, k):
    """The drawn extent of an item icon at scale 1 around (0, 0), y up: (x0, y0, x1, y1)."""
    if (cat, k) not in _icon_boxes:
        cv = Canvas(600, 600, pos=(0, 0))
        items.icon(cv.ctx, cat, k, 0, 0, 1.0)
        cv.surface.flush()
        a = np.frombuffer(cv.surface.get_data(), dtype=np.uint8).reshape(600, cv.surface.get_stride() // 4, 4)
        ys, xs = np.nonzero(a[:, :600, 3] > 8)
        _icon_boxes[(cat, k)] = (xs.min() - 300, 300 - ys.max(), xs.max() - 300, 300 - ys.min())
    return _icon_boxes[(cat, k)]


def fitted_icon(c, cat, k, box):
    """Draws an item icon as large as fits inside box (x0, y0, x1, y1, y up), centred in it."""
    x0, y0, x1, y1 = icon_extent(cat, k)
    s = min((box[2] - box[0]) / float(x1 - x0), (box[3] - box[1]) / float(y1 - y0))
    cx, cy = (box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0
    items.icon(c, cat, k, cx - s * (x0 + x1) / 2.0, cy - s * (y0 + y1) / 2.0, s)


def category_button(cat):
    def draw(cv):
        ui.button(cv, ["#FF8A5A", "#42A5F5", "#9A64E8", "#FF6FA8"][cat], False, "rrect", None)
        fitted_icon(cv.ctx, cat, 0, (24, 24, cv.w - 24, cv.h - 18))
    return local(124, 82, draw)


def item_button(cat, k, w, h):
    # The item fills the tile inside its frame; a locked item (3..6) keeps to the upper part, above
    # its price tag (placed at the same node), a sticker along the lower right.
    def draw(cv):
        colour = "#FFF6FA" if k < 2 else "#FFF0C0"
        c = cv.ctx
        ui.button(cv, colour, False, "rrect", None)
        box = (0.15 * w, 0.25 * h, 0.85 * w, 0.84 * h) if k < 2 else (0.13 * w, 0.37 * h, 0.87 * w, 0.89 * h)
        fitted_icon(c, cat, k, box)
    return local(w, h, draw)


def held_scissors(cv, open_):
    # The salon turns the scissors 50 degrees clockwise and runs them along the eye line (the cat's
    # at y 470): drawn small in the upper left of the box, they then lie almost level, blades to
    # the left, wholly 11 or more above the node, on the fringe rather than over the eyes.
    c = cv.ctx
    s = 0.66
    c.save()
    c.translate(29, 77)
    c.rotate(math.radians(160))
    ui.scissors(c, 0, -4 * s, s, open_)
    c.restore()


def tool_shower(cv):
    ui.shower(cv.ctx, 0, 0, 1.0)


def tool_pin(cv):
    ui.pin(cv.ctx, (10, 139), (140, 22))


def tool_brush(cv):
    ui.brush(cv.ctx, (34, 84), (96, 18))


def more_game_icon(n):
    """Tiles advertising other games: a puppy, a bunny, a panda, a piggy."""
    def draw(cv):
        c = cv.ctx
        colours = ["#FFB45A", "#FF8EC0", "#8ADB6A", "#6AC8F8"]
        rrect(c, 14, 6, 180, 180, 44)
        flat(c, "#3A1A10", 0.22)
        rrect(c, 10, 14, 180, 180, 44)
        paint(c, colours[n], darker(colours[n], 0.55), 7)
        cx, cy = 100, 98
        if n == 0:      # puppy
            for s in (-1, 1):
                ellipse(c, cx + s * 52, cy + 6, 20, 40, s * 15)
                paint(c, "#A86A3A", "#5A3414", 5)
            ellipse(c, cx, cy, 56, 52)
            paint(c, "#E8B478", "#5A3414", 5)
            ellipse(c, cx, cy - 20, 26, 18)
            flat(c, "#FFF0DC")
            ellipse(c, cx, cy - 10, 10, 7)
            flat(c, "#3A2418")
        elif n == 1:    # bunny
            for s in (-1, 1):
                ellipse(c, cx + s * 20, cy + 54, 14, 34, s * -8)
                paint(c, "#FFFFFF", "#8A6A7A", 5)
                ellipse(c, cx + s * 20, cy + 54, 7, 23, s * -8)
                flat(c, "#FFB0C8")
            ellipse(c, cx, cy - 6, 54, 48)
            paint(c, "#FFFFFF", "#8A6A7A", 5)
            ellipse(c, cx, cy - 22, 7, 5)
            flat(c, "#FF7FA0")
        elif n == 2:    # panda
            for s in (-1, 1):
                ellipse(c, cx + s * 40, cy + 40, 18, 18)
                flat(c, "#2A2A34")
            ellipse(c, cx, cy, 56, 50)
            paint(c, "#FFFFFF", "#2A2A34", 5)
            for s in (-1, 1):
                ellipse(c, cx + s * 22, cy + 6, 14, 18, s * 20)
                flat(c, "#2A2A34")
            ellipse(c, cx, cy - 16, 9, 6)
            flat(c, "#2A2A34")
        else:           # piggy
            for s in (-1, 1):
                poly(c, [(cx + s * 20, cy + 40), (cx + s * 48, cy + 66), (cx + s * 50, cy + 30)])
                paint(c, "#FF9EBC", "#9A3A5A", 5)
            ellipse(c, cx, cy, 58, 50)
            paint(c, "#FFB0C8", "#9A3A5A", 5)
            ellipse(c, cx, cy - 14, 22, 15)
            paint(c, "#FF8EB0", "#9A3A5A", 4)
            for s in (-1, 1):
                ellipse(c, cx + s * 8, cy - 14, 4, 6)
                flat(c, "#9A3A5A")
        for s in (-1, 1):
            ellipse(c, cx + s * 22, cy + 8 + (0 if n != 2 else 0), 7, 8)
            flat(c, "#FFFFFF" if n == 2 else "#2A1A20")
            ellipse(c, cx + s * 22 + 2, cy + 11, 2.5, 2.5)
            flat(c, "#FFFFFF" if n != 2 else "#2A1A20")
        c.move_to(cx - 10, cy - 30); c.curve_to(cx - 4, cy - 36, cx + 4, cy - 36, cx + 10, cy - 30)
        stroke(c, "#5A2A2A", 3.5)
        ui.sparkle4(c, 164, 164, 14)
    return local(200, 200, draw)


def table(cv):
    """Foreground spa counter: its front edge runs along the bottom, under the animal's feet."""
    c = cv.ctx
    smooth(c, [(150, 0), (946, 0), (946, 96), (900, 118), (196, 118), (150, 96)], True, 0.12)
    paint(c, "#FFFFFF", "#8AB8C8", 6, top="#FFFFFF", bottom="#D8EEF4")
    rrect(c, 150, 86, 796, 34, 17)
    paint(c, "#9FE0E8", "#3A8A98", 5)
    for x in range(200, 920, 80):
        ellipse(c, x, 48, 14, 14)
        flat(c, "#D8F2F6")
    # a folded towel hangs over the front
    smooth(c, [(640, 118), (760, 118), (770, 40), (700, 24), (634, 40)], True, 0.25)
    paint(c, "#FFB0D0", "#B04A7A", 5)
    for y in (56, 72):
        c.move_to(640, y); c.line_to(766, y)
        stroke(c, "#FFFFFF", 4)


def mask_box(cv):
    c = cv.ctx
    ellipse(c, 200, 160, 180, 140)
    c.set_source_rgba(1, 1, 1, 0.5)
    c.fill()


def leaf_pic(cv):
    ui.leaf(cv.ctx, 28, 22, 0.94)


def table_of_pictures():
    P = {}
    # backgrounds
    P["sh_bg.jpg"] = local(*FULL, scenes.garden)
    P["sspa_bg.png"] = local(*FULL, scenes.spa)
    P["shs_bg.jpg"] = local(*FULL, scenes.salon)
    P["sd_bg.jpg"] = local(*FULL, scenes.boutique)
    P["sdb_bg.jpg"] = local(*FULL, scenes.board)
    P["sl_bg.jpg"] = local(*FULL, scenes.loading)
    # animals and their overlays, all on the figure canvas centred at (548, 320)
    for i, a in enumerate(ANIMALS):
        A = i + 1
        P["sd_chr_%d.png" % A] = figure(a.body)
        P["sd_chr_%d_eyes_close.png" % A] = figure(a.eyes_closed)
        P["shs_hair_%d.png" % A] = figure(a.hair)
        P["ss_chr_%d.png" % A] = portrait(i)
        for cat, prefix in enumerate(("sd_bell_", "sd_shoes_", "sd_hat_", "sd_purse_")):
            for k in range(6):
                P["%s%d_%d.png" % (prefix, A, k + 1)] = figure(lambda c, a=a, cat=cat, k=k: items.worn(c, a, cat, k))
    for n, i in enumerate(HOME_ORDER):
        P["sh_chr_%d.png" % (n + 1)] = home_animal(i)
    P["shs_hairs_straight.png"] = figure(lambda c: ANIMALS[CAT].hair(c, "straight"))
    P["shs_hair_cut _1.png"] = figure(lambda c: ANIMALS[CAT].hair(c, "cut"))
    # face overlays
    for i in range(3):
        name, pic = spa_bubbles(i)
        P[name] = pic
        name, pic = salon_bubbles(i)
        P[name] = pic
    # drawn about the cat's node; the other animals' copies are placed and turned by the scenes
    P["sspa_dirt.png"] = (600, 480, lambda cv: (cv.ctx.translate(*DIRT_AT[CAT][0]), dirt(cv.ctx)), DIRT_AT[CAT][0], 0.0)
    P["sspa_drops.png"] = (600, 520, lambda cv: (cv.ctx.translate(*DROPS_AT[CAT][0]),
                                                 drops_overlay(DROPS_AT, 8, 30, drop=water_bead)(cv.ctx)),
                           DROPS_AT[CAT][0], 0.0)
    salon_drops = {i: (pos, 0.0) for i, pos in SALON_DROPS_AT.items()}
    P["shs_drops_1.png"] = (300, 300, lambda cv: (cv.ctx.translate(*SALON_DROPS_AT[CAT]),
                                                  drops_overlay(salon_drops, 9, 16, need_all=False, hair=True,
                                                                limit=(140, 140))(cv.ctx)), SALON_DROPS_AT[CAT], 0.0)
    P["shs_shampoo_drop.png"] = at(100, 400, SHAMPOO_DROP_AT[0], SHAMPOO_DROP_AT[1], shampoo_drop)
    P["sspa_mask.png"] = local(400, 320, mask_box)
    P["sspa_leaf.png"] = local(56, 44, leaf_pic)
    P["sspa_table.png"] = local(*FULL, table)
    # tools and tray icons
    tools = {"soap": lambda c, x, y, s: ui.soap(c, x, y, s), "towel": lambda c, x, y, s: ui.towel(c, x, y, s),
             "shampoo": lambda c, x, y, s: ui.shampoo(c, x + 3 * s, y - 8 * s, s * 0.9), "comb": lambda c, x, y, s: ui.comb(c, x, y, s),
             "dryer": lambda c, x, y, s: ui.dryer(c, x, y, s), "scissors": lambda c, x, y, s: ui.scissors(c, x, y, s),
             "shower": lambda c, x, y, s: ui.shower(c, x - 62 * s * 0.42, y - 160 * s * 0.42, s * 0.42),
             "pin": lambda c, x, y, s: ui.pin(c, (x - 34 * s, y + 32 * s), (x + 30 * s, y - 28 * s), s * 0.6),
             "brush": lambda c, x, y, s: ui.brush(c, (x - 30 * s, y + 34 * s), (x + 34 * s, y - 36 * s), s * 0.8)}
    P["sspa_soap.png"] = local(110, 110, lambda cv: ui.soap(cv.ctx, 55, 48, 1.05))
    P["sspa_shower.png"] = local(150, 320, tool_shower)
    P["sspa_towel.png"] = local(120, 110, lambda cv: ui.towel(cv.ctx, 60, 55, 1.05))
    P["sspa_pimple_pin.png"] = local(160, 150, tool_pin)
    P["sspa_brush.png"] = local(110, 110, tool_brush)
    P["shs_shampoo.png"] = local(100, 130, lambda cv: ui.shampoo(cv.ctx, 54, 56, 0.95))
    P["shs_comb.png"] = local(130, 90, lambda cv: ui.comb(cv.ctx, 65, 48, 1.1))
    P["shs_dryer_1.png"] = local(150, 120, lambda cv: ui.dryer(cv.ctx, 80, 68, 1.05, False))
    P["shs_dryer_2.png"] = local(150, 120, lambda cv: ui.dryer(cv.ctx, 80, 68, 1.05, True))
    P["shs_sccissor_1.png"] = local(110, 110, lambda cv: held_scissors(cv, False))
    P["shs_sccissor_2.png"] = local(110, 110, lambda cv: held_scissors(cv, True))
    trays = {"sspa_tool_1.png": ("soap", "#BDEBFF"), "sspa_tool_2.png": ("shower", "#C8F0FF"),
             "sspa_tool_3.png": ("towel", "#FFE0EE"), "sspa_tool_4.png": ("pin", "#FFF0C0"),
             "sspa_tool_5.png": ("brush", "#E8DCFF"), "shs_tool_1.png": ("shampoo", "#FFE0EE"),
             "shs_tool_1_1.png": ("soap", "#BDEBFF"), "shs_tool_2.png": ("shower", "#C8F0FF"),
             "shs_tool_3.png": ("dryer", "#FFF0C0"), "shs_tool_4.png": ("comb", "#E8DCFF"),
             "shs_tool_5.png": ("scissors", "#D8F5D0")}
    for name, (tool, colour) in trays.items():
        P[name] = local(110, 110, lambda cv, t=tools[tool], colour=colour: ui.tray_icon(cv, t, colour))
    # bars
    P["shs_bar.png"] = glossy_bar(330, 40, "#FF6FA8")
    P["shs_barbg.png"] = bar_frame(False)
    P["shs_barbg_1.png"] = bar_frame(True)
    P["sl_bar.png"] = glossy_bar(690, 80, "#5CCB4E")
    P["sl_bar_bg.png"] = trough(740, 124)
    # dress-up panels and buttons
    P["sd_bar.png"] = local(*FULL, side_panel)
    P["sd_bar_1.png"] = local(336, 640, item_panel)
    for cat in range(4):
        P["sd_btn_%d.png" % (cat + 1)] = category_button(cat)
        for k in range(6):
            w, h = (160, 114) if cat == 1 else (112, 80)
            P["sd_btn_%d_%d.png" % (cat + 1, k + 1)] = item_button(cat, k, w, h)
    # home
    P["sh_name_1.png"] = name_plate("FUR", "#FF8A3A")
    P["sh_name_2.png"] = name_plate("BEL", "#FF6FA8")
    P["sh_name_3.png"] = name_plate("LIA", "#42A5F5")
    P.update(pressed_pair("sh_btn_play", 176, 176, ui.GREEN, "circle", ui.ico_play))
    P.update(pressed_pair("sh_rate", 100, 100, ui.ORANGE, "circle", ui.ico_star))
    P.update(pressed_pair("sh_moreGames", 100, 100, ui.PURPLE, "circle", ui.ico_grid))
    for n in range(4):
        P["sh_moreGames%d.png" % (n + 1)] = more_game_icon(n)
    P["ss_select.png"] = local(*FULL, select_title)
    # exit dialog
    P["e_overlay_black.png"] = local(*FULL, black)
    P["e_overlay.png"] = local(*FULL, exit_panel)
    P.update(pressed_pair("e_btn_yes", 240, 110, ui.GREEN, "pill", ui.combo(ui.shifted(ui.ico_check, -50, 0),
                                                                            ui.shifted(ui.label("Yes", 50), 26, 0))))
    P.update(pressed_pair("e_btn_no", 240, 110, ui.RED, "pill", ui.combo(ui.shifted(ui.ico_cross, -50, 0),
                                                                         ui.shifted(ui.label("No", 50), 26, 0))))
    # daily bonus
    for n in range(1, 7):
        P["sdb_day_%d.png" % n] = day_tile(n)
    P["sdb_tick.png"] = local(224, 172, tick)
    collect = ui.combo(ui.shifted(ui.ico_coin, -70, 0), ui.shifted(ui.label("Collect", 38), 26, 0))
    # narrower than its touch box, so it stands clear of the Day 6 tile beside it
    P["c_btn_collect.png"] = local(220, 96, lambda cv: ui.button(cv, ui.GREEN, False, "pill", collect, hmargin=38))
    P["cc_btn_collect_p.png"] = local(220, 96, lambda cv: ui.button(cv, ui.GREEN, True, "pill", collect, hmargin=38))
    # shared popups and coins
    nxt = ui.combo(ui.shifted(ui.label("Next", 40), -16, 0), ui.shifted(ui.ico_arrow, 46, 0))
    P.update(pressed_pair("c_btn_next", 170, 96, ui.GREEN, "pill", nxt))
    P["c_coin.png"] = local(56, 56, lambda cv: ui.coin(cv.ctx, 28, 28, 25))
    for k, price in enumerate((50, 60, 80, 100)):
        P["c_coin_%d.png" % (k + 1)] = price_tag(price)
    P["c_coin_menu.png"] = local(232, 68, coin_bar)
    P["c_coin_bg.png"] = local(366, 300, buy_popup)
    P.update(pressed_pair("c_coin_buy", 124, 70, ui.GREEN, "pill", ui.label("Buy", 70)))
    P["c_coin_cancel.png"] = btn(74, 74, ui.RED, False, "circle", ui.ico_cross)
    P["c_store_bg.png"] = local(*FULL, store_popup)
    video = ui.combo(ui.shifted(ui.ico_video, -124, 0), ui.shifted(ui.label("+100", 48), 10, 0),
                     ui.shifted(ui.ico_coin, 110, 0))
    P.update(pressed_pair("c_btn_store_1", 420, 130, ui.BLUE, "pill", video))
    more = ui.combo(ui.shifted(ui.ico_coin, -110, 0), ui.shifted(ui.label("More coins", 44), 30, 0))
    P.update(pressed_pair("c_btn_store_2", 420, 130, ui.ORANGE, "pill", more))
    P.update(pressed_pair("c_btn_store_3", 90, 90, ui.RED, "circle", ui.ico_cross))
    P["c_complete.png"] = local(*FULL, complete_popup)
    for base, colour, icon, word in (("c_home", ui.BLUE, ui.ico_home, "Home"),
                                     ("c_rate_us", ui.ORANGE, ui.ico_star, "Rate"),
                                     ("c_play_again", ui.PINK, ui.ico_replay, "Again"),
                                     ("c_next", ui.GREEN, ui.ico_arrow, "Next")):
        face = ui.combo(ui.shifted(icon, -70, 0), ui.shifted(ui.label(word, 42), 30, 0))
        P.update(pressed_pair(base, 240, 100, colour, "pill", face))
    P.update(pressed_pair("c_more_games", 280, 100, ui.PURPLE, "pill",
                          ui.combo(ui.shifted(ui.ico_grid, -104, 0), ui.shifted(ui.label("More games", 37), 30, 0))))
    P.update(gate.pictures())
    return P


def render(name, entry):
    w, h, draw, pos, rot = entry
    cv = Canvas(w, h, pos, rot)
    draw(cv)
    cv.surface.flush()
    return cv.surface
