"""The screens' furniture as whole pictures: the home screen's animals and name plates, the selection cards,
buttons with their pressed twins, the daily bonus's tiles, the coin counter, price tags and popups, the
progress bars, the dress-up room's panels and item buttons, the tools held over the animal and their tray
icons. ui.py draws the parts (a button's body, an icon, a tool) at a point; these size and compose them into
the pictures the scenes place."""

import math
import random

import cairo
import numpy as np

import items
import scenes
import ui
from animals import ANIMALS, CAT, LION, ZEBRA
from canvas import (Canvas, Picture, col, darker, ellipse, flat, highlight, lighter, paint, poly, rrect, shadow,
                    star_path, stroke, text)
from layout import CENTRE


# ---- the animals on the home and selection screens --------------------------------------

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
    return Picture(1096, 640, draw)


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
    return Picture(400, 480, draw)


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
    return Picture(280, 124, draw)


# ---- buttons, tiles, popups ----------------------------------------------------------------

def btn(w, h, colour, pressed, shape="pill", content=None):
    return Picture(w, h, lambda cv: ui.button(cv, colour, pressed, shape, content))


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
    return Picture(224, 172, draw)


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
    return Picture(108, 52, draw)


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
    return Picture(200, 200, draw)


# ---- bars -----------------------------------------------------------------------------------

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
    return Picture(1096, 640, draw)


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
    return Picture(w, h, draw)


def trough(w, h):
    def draw(cv):
        c = cv.ctx
        rrect(c, 6, 2, w - 8, h - 8, (h - 8) / 2)
        flat(c, "#3A1A10", 0.2)
        rrect(c, 4, 8, w - 8, h - 12, (h - 12) / 2)
        paint(c, "#FFF4DC", "#B86A2A", 6)
        rrect(c, 22, 20, w - 44, h - 36, (h - 36) / 2)
        flat(c, "#E8D2B0")
    return Picture(w, h, draw)


# ---- the dress-up room's panels and buttons --------------------------------------------------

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
    return Picture(124, 82, draw)


def item_button(cat, k, w, h):
    # The item fills the tile inside its frame; a locked item (3..6) keeps to the upper part, above
    # its price tag (placed at the same node), a sticker along the lower right.
    def draw(cv):
        colour = "#FFF6FA" if k < 2 else "#FFF0C0"
        c = cv.ctx
        ui.button(cv, colour, False, "rrect", None)
        box = (0.15 * w, 0.25 * h, 0.85 * w, 0.84 * h) if k < 2 else (0.13 * w, 0.37 * h, 0.87 * w, 0.89 * h)
        fitted_icon(c, cat, k, box)
    return Picture(w, h, draw)


# ---- tools, held and in the tray --------------------------------------------------------------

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


# How each tool is drawn into a tray icon, given the icon's centre and scale.
TRAY_TOOLS = {
    "soap": lambda c, x, y, s: ui.soap(c, x, y, s), "towel": lambda c, x, y, s: ui.towel(c, x, y, s),
    "shampoo": lambda c, x, y, s: ui.shampoo(c, x + 3 * s, y - 8 * s, s * 0.9), "comb": lambda c, x, y, s: ui.comb(c, x, y, s),
    "dryer": lambda c, x, y, s: ui.dryer(c, x, y, s), "scissors": lambda c, x, y, s: ui.scissors(c, x, y, s),
    "shower": lambda c, x, y, s: ui.shower(c, x - 62 * s * 0.42, y - 160 * s * 0.42, s * 0.42),
    "pin": lambda c, x, y, s: ui.pin(c, (x - 34 * s, y + 32 * s), (x + 30 * s, y - 28 * s), s * 0.6),
    "brush": lambda c, x, y, s: ui.brush(c, (x - 30 * s, y + 34 * s), (x + 34 * s, y - 36 * s), s * 0.8)}


def tray_icon(tool, colour):
    return Picture(110, 110, lambda cv: ui.tray_icon(cv, TRAY_TOOLS[tool], colour))
