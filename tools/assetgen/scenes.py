"""The 1096 x 640 backgrounds, and the spa's counter in front of its animal. Each background keeps its middle
calm, where the animal stands."""

import math
import random

import cairo

from canvas import (darker, ellipse, flat, heart_path, highlight, lighter, mix, paint, poly,
                    radial, rrect, shadow, smooth, star_path, stroke, text, tube, col)

W, H = 1096, 640


def vgrad(c, y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, colour in stops:
        g.add_color_stop_rgb(t, *col(colour))
    return g


def sky(c, top="#7CCBF5", bottom="#DDF4FF"):
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(c, H, 0, [(0, top), (1, bottom)]))
    c.fill()


def cloud(c, x, y, s):
    for (dx, dy, r) in ((-40, 0, 30), (-10, 14, 38), (28, 6, 32), (52, -4, 22), (0, -8, 30)):
        ellipse(c, x + dx * s, y + dy * s, r * s * 1.2, r * s)
    c.set_source_rgba(1, 1, 1, 0.92)
    c.fill()


def sun(c, x, y, r):
    c.set_source(radial(c, x, y, r * 2.2, "#FFF6B0", "#FFF6B0", 0.8, 0.0))
    c.arc(x, y, r * 2.2, 0, 2 * math.pi)
    c.fill()
    for k in range(12):
        a = k * math.pi / 6
        poly(c, [(x + r * 1.15 * math.cos(a - 0.12), y + r * 1.15 * math.sin(a - 0.12)),
                 (x + r * 1.6 * math.cos(a), y + r * 1.6 * math.sin(a)),
                 (x + r * 1.15 * math.cos(a + 0.12), y + r * 1.15 * math.sin(a + 0.12))])
        flat(c, "#FFD84A")
    ellipse(c, x, y, r, r)
    paint(c, "#FFE35A", "#F0A020", 5)
    for dx in (-0.35, 0.35):
        ellipse(c, x + dx * r, y + 0.1 * r, r * 0.08, r * 0.12)
        flat(c, "#8A5A10")
    c.arc_negative(x, y - 0.05 * r, r * 0.42, -0.4, -math.pi + 0.4)
    stroke(c, "#8A5A10", 4)


def hill(c, pts, colour, bottom=0):
    c.move_to(pts[0][0], bottom)
    for p in pts:
        c.line_to(*p)
    c.line_to(pts[-1][0], bottom)
    c.close_path()
    paint(c, colour, darker(colour, 0.3), 5)


def smooth_hill(c, y, amp, phase, colour, waves=2.0):
    pts = [(x, y + amp * math.sin(x / W * math.pi * waves + phase)) for x in range(-10, W + 20, 24)]
    c.move_to(-10, -10)
    for p in pts:
        c.line_to(*p)
    c.line_to(W + 20, -10)
    c.close_path()
    x0, y0, x1, y1 = c.fill_extents()
    c.set_source(vgrad(c, y1, y0, [(0, lighter(colour, 0.15)), (1, darker(colour, 0.15))]))
    c.fill_preserve()
    c.set_source_rgb(*darker(colour, 0.35))
    c.set_line_width(4)
    c.stroke()


def tree(c, x, y, s):
    tube(c, [(x, y), (x + 4 * s, y + 70 * s)], 26 * s, "#B0743A", "#5A3414", 4)
    for (dx, dy, r) in ((0, 120, 56), (-40, 90, 44), (40, 92, 44), (-20, 150, 40), (24, 148, 40)):
        ellipse(c, x + dx * s, y + dy * s, r * s, r * s)
    paint(c, "#5CBF4A", "#2E6A1E", 5)
    for (dx, dy) in ((-20, 110), (26, 130), (0, 80)):
        ellipse(c, x + dx * s, y + dy * s, 7 * s, 7 * s)
        flat(c, "#FF5A4A")


def flowerpatch(c, rnd, x0, x1, y0, y1, n):
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        colour = rnd.choice(["#FF6FA8", "#FFE35A", "#FFFFFF", "#9A7AF0", "#FF8A4A"])
        c.move_to(x, y - 14); c.line_to(x, y)
        stroke(c, "#3A8A2A", 3)
        for k in range(5):
            a = k * 2 * math.pi / 5
            ellipse(c, x + 6 * math.cos(a), y + 6 * math.sin(a), 5, 5)
        paint(c, colour, darker(colour, 0.45), 2, shade=False)
        ellipse(c, x, y, 3.5, 3.5)
        flat(c, "#FFB020")


def garden(cv):
    c = cv.ctx
    rnd = random.Random(11)
    sky(c)
    sun(c, 150, 560, 44)
    for (x, y, s) in ((380, 585, 1.0), (700, 560, 0.8), (960, 600, 0.9), (560, 610, 0.6)):
        cloud(c, x, y, s)
    smooth_hill(c, 260, 26, 0.6, "#9ADB6A", 2.2)
    smooth_hill(c, 200, 22, 2.2, "#7ACB52", 1.6)
    tree(c, 60, 190, 1.15)
    tree(c, 1030, 180, 1.2)
    # a white garden fence along the back
    for x in range(0, W + 40, 44):
        if 260 < x < 840:
            continue
        poly(c, [(x - 14, 150), (x + 14, 150), (x + 14, 230), (x, 246), (x - 14, 230)])
        paint(c, "#FFFFFF", "#A89A8A", 3, shade=False)
    for y in (170, 208):
        c.rectangle(-10, y, 272, 10)
        c.rectangle(838, y, 270, 10)
        paint(c, "#FFFFFF", "#A89A8A", 3, shade=False)
    smooth_hill(c, 120, 10, 1.0, "#62B844", 3.0)
    flowerpatch(c, rnd, 10, 250, 20, 150, 40)
    flowerpatch(c, rnd, 850, 1086, 20, 150, 40)
    flowerpatch(c, rnd, 260, 840, 14, 60, 14)
    for k in range(3):
        x, y = 300 + k * 230, 560 - (k % 2) * 30
        c.move_to(x, y); c.curve_to(x + 10, y + 10, x + 20, y + 10, x + 30, y)
        c.move_to(x + 30, y); c.curve_to(x + 40, y + 10, x + 50, y + 10, x + 60, y)
        stroke(c, "#5A6A8A", 3)


def tiles(c, x0, y0, x1, y1, size, a, b):
    for iy, y in enumerate(range(int(y0), int(y1), size)):
        for ix, x in enumerate(range(int(x0), int(x1), size)):
            rrect(c, x + 2, y + 2, size - 4, size - 4, 8)
            c.set_source_rgb(*col(a if (ix + iy) % 2 == 0 else b))
            c.fill()


def tray(c, x=944, y=30, w=136, h=580, colour="#FFFFFF"):
    rrect(c, x + 6, y - 8, w, h, 40)
    flat(c, "#2A1A30", 0.18)
    rrect(c, x, y, w, h, 40)
    paint(c, colour, "#B89AB0", 5)
    for k in range(1, 5):
        c.move_to(x + 18, y + h * k / 5.0)
        c.line_to(x + w - 18, y + h * k / 5.0)
        stroke(c, "#E6D8E6", 3)


def plant(c, x, y, s):
    rrect(c, x - 30 * s, y, 60 * s, 54 * s, 12 * s)
    paint(c, "#FF9A6A", "#8A3A1A", 4)
    for (a, L) in ((-40, 90), (-15, 110), (10, 115), (35, 92), (60, 70), (-65, 70)):
        r = math.radians(90 + a)
        ex, ey = x + L * s * math.cos(r), y + 54 * s + L * s * math.sin(r)
        smooth(c, [(x, y + 50 * s), ((x + ex) / 2 - 12 * s, (y + 50 * s + ey) / 2), (ex, ey),
                   ((x + ex) / 2 + 12 * s, (y + 50 * s + ey) / 2)], True, 0.5)
        paint(c, "#5CC04A", "#2A6A1A", 3)


def spa(cv):
    c = cv.ctx
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(c, H, 0, [(0, "#BFEFF0"), (1, "#E8FBFA")]))
    c.fill()
    tiles(c, 0, 150, W, H, 64, "#CDF3F2", "#DDF8F6")
    # big soft window light in the middle keeps the centre calm
    c.set_source(radial(c, 548, 380, 380, "#FFFFFF", "#FFFFFF", 0.85, 0.0))
    c.rectangle(0, 0, W, H)
    c.fill()
    rrect(c, 0, 130, W, 26, 0)
    paint(c, "#7FD0D6", "#3A8A90", 4)
    c.rectangle(0, 0, W, 132)
    c.set_source(vgrad(c, 132, 0, [(0, "#F6E2C8"), (1, "#E8C8A4")]))
    c.fill()
    for x in range(0, W, 90):
        c.move_to(x, 0); c.line_to(x + 30, 130)
        stroke(c, "#DDB88E", 3)
    # a round mirror and shelves at the sides
    for x in (170,):
        ellipse(c, x, 470, 90, 110)
        paint(c, "#EAF6FF", "#C8964A", 12)
        highlight(c, x - 30, 500, 20, 50, 0.6, 20)
    rrect(c, 60, 300, 220, 18, 8)
    paint(c, "#E8B878", "#8A5A2A", 4)
    for (x, colour) in ((90, "#FF8EC0"), (130, "#8ED0F8"), (170, "#FFE35A")):
        rrect(c, x, 318, 30, 48, 10)
        paint(c, colour, darker(colour, 0.5), 4)
    ellipse(c, 230, 338, 26, 20)
    paint(c, "#FFFFFF", "#A0A0B0", 3)
    plant(c, 80, 132, 1.0)
    plant(c, 880, 132, 0.9)
    for (x, y, r) in ((320, 560, 14), (360, 600, 9), (760, 580, 12), (800, 540, 8), (700, 610, 10)):
        ellipse(c, x, y, r, r)
        paint(c, "#F4FCFF", "#8AC8E0", 2.5, shade=False)
        highlight(c, x - r * 0.3, y + r * 0.3, r * 0.3, r * 0.2, 0.9)
    tray(c)


def salon(cv):
    c = cv.ctx
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(c, H, 0, [(0, "#FFD6DE"), (1, "#FFF0F2")]))
    c.fill()
    for x in range(0, W, 56):
        c.rectangle(x, 150, 28, H)
        c.set_source_rgba(1, 1, 1, 0.35)
        c.fill()
    c.set_source(radial(c, 548, 380, 360, "#FFFFFF", "#FFFFFF", 0.8, 0.0))
    c.rectangle(0, 0, W, H)
    c.fill()
    # floor: checkered
    c.rectangle(0, 0, W, 140)
    flat(c, "#FFFFFF")
    for iy in range(3):
        for ix in range(0, 26):
            if (ix + iy) % 2 == 0:
                poly(c, [(ix * 46 - iy * 10, iy * 46), (ix * 46 + 46 - iy * 10, iy * 46),
                         (ix * 46 + 46 - (iy + 1) * 10, (iy + 1) * 46), (ix * 46 - (iy + 1) * 10, (iy + 1) * 46)])
                flat(c, "#F4B8CA")
    rrect(c, 0, 134, W, 16, 0)
    paint(c, "#E87AA0", "#9A3A5A", 4)
    # mirrors with bulbs at the sides
    for x in (150,):
        rrect(c, x - 100, 250, 200, 300, 30)
        paint(c, "#EAF6FF", "#C8964A", 12)
        highlight(c, x - 40, 420, 18, 70, 0.5, 15)
        for k in range(6):
            ellipse(c, x - 100 + k * 40, 562, 10, 10)
            paint(c, "#FFF6A0", "#C8964A", 3)
    # a chair back and a small cabinet
    rrect(c, 40, 140, 220, 90, 20)
    paint(c, "#FF8EB4", "#9A3A5A", 5)
    for (x, colour) in ((60, "#8E6CF0"), (110, "#5CCB4E"), (160, "#FFA23A")):
        rrect(c, x, 230, 34, 54, 10)
        paint(c, colour, darker(colour, 0.5), 4)
    plant(c, 880, 140, 0.9)
    for (x, y) in ((330, 580), (780, 600), (720, 540), (400, 610)):
        heart_path(c, x, y, 12)
        flat(c, "#FF8EB4", 0.7)
    tray(c, colour="#FFF8FA")


def boutique(cv):
    c = cv.ctx
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(c, H, 0, [(0, "#D8C8FF"), (1, "#F4EEFF")]))
    c.fill()
    for iy, y in enumerate(range(170, H, 60)):
        for ix, x in enumerate(range(0, W + 60, 60)):
            xx = x + (30 if iy % 2 else 0)
            if (ix + iy) % 3 == 0:
                heart_path(c, xx, y, 8)
            else:
                star_path(c, xx, y, 7, 3, 5)
            c.set_source_rgba(1, 1, 1, 0.5)
            c.fill()
    c.set_source(radial(c, 548, 360, 360, "#FFFFFF", "#FFFFFF", 0.85, 0.0))
    c.rectangle(0, 0, W, H)
    c.fill()
    # curtains at the top
    for x in range(0, W + 60, 60):
        c.move_to(x - 30, H)
        c.curve_to(x - 30, H - 40, x + 30, H - 40, x + 30, H)
        c.close_path()
        paint(c, "#FF7FB0", "#9A2A5A", 4)
    c.rectangle(0, H - 12, W, 12)
    flat(c, "#C8964A")
    # floor and a round stage under the animal
    c.rectangle(0, 0, W, 130)
    c.set_source(vgrad(c, 130, 0, [(0, "#F0C89A"), (1, "#D8A878")]))
    c.fill()
    ellipse(c, 560, 118, 300, 48)
    paint(c, "#FF9EC8", "#9A3A6A", 5)
    ellipse(c, 560, 124, 250, 34)
    flat(c, "#FFC0DA")
    for (x, y) in ((290, 560), (820, 570), (740, 520), (360, 520)):
        star_path(c, x, y, 14, 6, 4)
        flat(c, "#FFFFFF", 0.9)


def board(cv):
    c = cv.ctx
    sky(c, "#8AD4F8", "#E0F6FF")
    for (x, y, s) in ((120, 590, 0.9), (980, 600, 0.8)):
        cloud(c, x, y, s)
    # wooden calendar board: it leaves the top to the coin counter (548, 580) and the lower right
    # to the collect button (968, 100), and fits round the tiles drawn left of their nodes
    x0, x1, y0, y1 = 166, 882, 40, 508
    rrect(c, x0, y0, x1 - x0, y1 - y0, 36)
    paint(c, "#D89A5A", "#6A3A14", 6)
    rrect(c, x0 + 12, y0 + 12, x1 - x0 - 24, y1 - y0 - 46, 24)
    c.set_source(vgrad(c, y1 - 36, y0 + 14, [(0, "#FFF8E6"), (1, "#F4E2C0")]))
    c.fill()
    for y in range(70, 460, 40):
        c.move_to(x0 + 24, y); c.line_to(x1 - 24, y)
        stroke(c, "#EBD5AA", 2)
    ribbon(c, (x0 + x1) / 2, 496, 330, 62, "#FF6FA8", "Daily Bonus")
    for (x, y) in ((x0 + 22, y0 + 22), (x1 - 22, y0 + 22), (x0 + 22, y1 - 22), (x1 - 22, y1 - 22)):
        ellipse(c, x, y, 10, 10)
        paint(c, "#FFD23F", "#8A5A10", 3)


def ribbon(c, cx, cy, w, h, colour, s):
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * w / 2 - sgn * 10, cy + h / 2 - 6), (cx + sgn * (w / 2 + 40), cy + h / 2 - 14),
                 (cx + sgn * (w / 2 + 22), cy - 4), (cx + sgn * (w / 2 + 40), cy - h / 2 - 8),
                 (cx + sgn * w / 2 - sgn * 10, cy - h / 2 + 4)])
        paint(c, darker(colour, 0.2), darker(colour, 0.6), 4)
    rrect(c, cx - w / 2, cy - h / 2, w, h, 16)
    paint(c, colour, darker(colour, 0.6), 5)
    text(c, s, cx, cy, h * 0.62, "#FFFFFF", darker(colour, 0.6))


def loading(cv):
    c = cv.ctx
    sky(c, "#9AD8FA", "#F0FAFF")
    # rainbow behind the title
    for k, colour in enumerate(["#FF5A5A", "#FFA23A", "#FFE35A", "#6AD05A", "#4AA8F0", "#9A6AE8"]):
        c.new_sub_path()
        c.arc(548, 250, 420 - k * 26, math.radians(8), math.radians(172))
        stroke(c, colour, 24)
    for (x, y, s) in ((160, 270, 1.3), (936, 270, 1.3), (300, 560, 0.8), (820, 580, 0.7)):
        cloud(c, x, y, s)
    smooth_hill(c, 90, 14, 0.4, "#86D05E", 2.5)
    text(c, "Furbellia", 548, 430, 120, "#FFFFFF", "#C8407A", lw=16)
    text(c, "Loading...", 548, 280, 50, "#FF6FA8", "#FFFFFF", lw=8)
    for (x, y, r) in ((250, 470, 18), (846, 470, 18), (210, 390, 11), (890, 390, 11)):
        star_path(c, x, y, r, r * 0.45, 5)
        paint(c, "#FFE35A", "#C88A10", 3)


def spa_table(cv):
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
