"""Buttons, popups, plates, tiles, bars, tray icons and grooming tools."""

import math

import cairo

from canvas import (ROUND_FONT, darker, ellipse, flat, heart_path, highlight, lighter, mix,
                    paint, poly, radial, rrect, shadow, smooth, star_path, stroke, text, tube, col)

OUT = "#5A3420"
GREEN, BLUE, PINK, ORANGE, RED, PURPLE, GOLD = ("#5CCB4E", "#42A5F5", "#FF6FA8", "#FFA23A",
                                               "#F0503C", "#9A64E8", "#FFC93C")


# ---- building blocks ----------------------------------------------------------

def coin(c, x, y, r):
    ellipse(c, x, y - r * 0.08, r, r)
    flat(c, "#C27A10")
    ellipse(c, x, y, r, r)
    paint(c, "#FFD23F", "#A8650C", max(2.0, r * 0.12))
    ellipse(c, x, y, r * 0.72, r * 0.72)
    stroke(c, "#E8A41E", max(1.5, r * 0.09))
    star_path(c, x, y, r * 0.45, r * 0.2, 5)
    flat(c, "#FFF3B0")
    highlight(c, x - r * 0.35, y + r * 0.4, r * 0.22, r * 0.14, 0.8, -30)


def body_shape(c, x, y, w, h, shape):
    if shape == "circle":
        ellipse(c, x + w / 2, y + h / 2, w / 2, h / 2)
    else:
        rrect(c, x, y, w, h, h / 2 if shape == "pill" else min(w, h) * 0.24)


def button(cv, colour, pressed=False, shape="pill", content=None, margin=6, hmargin=None):
    """A glossy cartoon button filling the canvas; `content(c, cx, cy, s)` draws its face."""
    c = cv.ctx
    w, h = cv.w, cv.h
    colour = col(colour)
    if pressed:
        colour = darker(colour, 0.18)
    depth = 3 if pressed else 8
    inset = (margin if hmargin is None else hmargin) + (3 if pressed else 0)
    bx, by = inset, margin + (0 if pressed else depth) - (0 if pressed else 0)
    bw, bh = w - 2 * inset, h - 2 * margin - depth
    by = margin + 0
    # the darker base gives depth; pressed buttons sit lower on it
    body_shape(c, bx, by, bw, bh + (0 if pressed else 0), shape)
    flat(c, darker(colour, 0.45))
    top = by + (depth - 3 if pressed else depth)
    body_shape(c, bx, top, bw, bh, shape)
    paint(c, colour, darker(colour, 0.6), 5)
    c.save()
    body_shape(c, bx + bw * 0.08, top + bh * 0.52, bw * 0.84, bh * 0.4, shape)
    c.set_source_rgba(1, 1, 1, 0.30 if not pressed else 0.16)
    c.fill()
    c.restore()
    if content:
        content(c, bx + bw / 2, top + bh / 2, min(bw, bh) / 100.0)


def label(s, size=None, colour="#FFFFFF", outline=None, font=None, dy=0):
    def draw(c, cx, cy, sc):
        text(c, s, cx, cy + dy * sc, size * sc if size else 44 * sc, colour,
             outline or "#4A2A14", font=font or "Leckerli One")
    return draw


def combo(*fns):
    def draw(c, cx, cy, s):
        for f in fns:
            f(c, cx, cy, s)
    return draw


def shifted(fn, dx, dy):
    return lambda c, cx, cy, s: fn(c, cx + dx * s, cy + dy * s, s)


# ---- icons (drawn at scale s around cx, cy) -----------------------------------

def ico_play(c, cx, cy, s):
    smooth(c, [(cx - 18 * s, cy - 26 * s), (cx - 18 * s, cy + 26 * s), (cx + 28 * s, cy)], True, 0.15)
    paint(c, "#FFFFFF", "#3C7A1E", 5 * s, shade=False)


def ico_arrow(c, cx, cy, s):
    poly(c, [(cx - 26 * s, cy - 9 * s), (cx + 2 * s, cy - 9 * s), (cx + 2 * s, cy - 22 * s),
             (cx + 28 * s, cy), (cx + 2 * s, cy + 22 * s), (cx + 2 * s, cy + 9 * s), (cx - 26 * s, cy + 9 * s)])
    paint(c, "#FFFFFF", "#3A5A1A", 4.5 * s, shade=False)


def ico_home(c, cx, cy, s):
    poly(c, [(cx - 24 * s, cy - 20 * s), (cx + 24 * s, cy - 20 * s), (cx + 24 * s, cy + 4 * s),
             (cx + 30 * s, cy + 4 * s), (cx, cy + 28 * s), (cx - 30 * s, cy + 4 * s), (cx - 24 * s, cy + 4 * s)])
    paint(c, "#FFFFFF", "#3A3A6A", 4.5 * s, shade=False)
    rrect(c, cx - 7 * s, cy - 20 * s, 14 * s, 20 * s, 4 * s)
    flat(c, "#FF9A3A")


def ico_star(c, cx, cy, s, colour="#FFE35A"):
    star_path(c, cx, cy, 28 * s, 13 * s, 5, 0, 0.12)
    paint(c, colour, "#A8650C", 4.5 * s)


def ico_grid(c, cx, cy, s):
    for dx in (-13, 13):
        for dy in (-13, 13):
            rrect(c, cx + (dx - 10) * s, cy + (dy - 10) * s, 20 * s, 20 * s, 6 * s)
            paint(c, "#FFFFFF", "#5A3A8A", 3.5 * s, shade=False)


def ico_replay(c, cx, cy, s):
    c.new_sub_path()
    c.arc(cx, cy, 20 * s, math.radians(40), math.radians(320))
    stroke(c, "#3A3A6A", 14 * s)
    c.new_sub_path()
    c.arc(cx, cy, 20 * s, math.radians(40), math.radians(320))
    stroke(c, "#FFFFFF", 8 * s)
    a = math.radians(40)
    px, py = cx + 20 * s * math.cos(a), cy + 20 * s * math.sin(a)
    poly(c, [(px - 12 * s, py + 2 * s), (px + 10 * s, py + 8 * s), (px + 4 * s, py - 14 * s)])
    paint(c, "#FFFFFF", "#3A3A6A", 3 * s, shade=False)


def ico_check(c, cx, cy, s):
    c.move_to(cx - 22 * s, cy)
    c.line_to(cx - 6 * s, cy - 16 * s)
    c.line_to(cx + 24 * s, cy + 18 * s)
    stroke(c, "#2E6A18", 16 * s)
    c.move_to(cx - 22 * s, cy)
    c.line_to(cx - 6 * s, cy - 16 * s)
    c.line_to(cx + 24 * s, cy + 18 * s)
    stroke(c, "#FFFFFF", 9 * s)


def ico_cross(c, cx, cy, s):
    for (a, b) in (((-18, -18), (18, 18)), ((-18, 18), (18, -18))):
        c.move_to(cx + a[0] * s, cy + a[1] * s)
        c.line_to(cx + b[0] * s, cy + b[1] * s)
        stroke(c, "#7A1E14", 16 * s)
    for (a, b) in (((-18, -18), (18, 18)), ((-18, 18), (18, -18))):
        c.move_to(cx + a[0] * s, cy + a[1] * s)
        c.line_to(cx + b[0] * s, cy + b[1] * s)
        stroke(c, "#FFFFFF", 9 * s)


def ico_coin(c, cx, cy, s):
    coin(c, cx, cy, 24 * s)


def ico_video(c, cx, cy, s):
    rrect(c, cx - 30 * s, cy - 20 * s, 44 * s, 40 * s, 8 * s)
    paint(c, "#FFFFFF", "#2A4A7A", 4 * s, shade=False)
    poly(c, [(cx + 14 * s, cy - 4 * s), (cx + 30 * s, cy - 16 * s), (cx + 30 * s, cy + 16 * s), (cx + 14 * s, cy + 4 * s)])
    paint(c, "#FFFFFF", "#2A4A7A", 4 * s, shade=False)
    poly(c, [(cx - 16 * s, cy - 10 * s), (cx - 16 * s, cy + 10 * s), (cx + 2 * s, cy)])
    flat(c, "#F0503C")


# ---- panels -------------------------------------------------------------------

def panel(c, x, y, w, h, colour="#FFF4DC", border="#FF9A4A", r=36, lw=12):
    rrect(c, x + 6, y - 10, w, h, r)
    flat(c, "#3A1A10", 0.25)
    rrect(c, x, y, w, h, r)
    paint(c, colour, darker(border, 0.4), 5)
    rrect(c, x + lw, y + lw, w - 2 * lw, h - 2 * lw, r - lw / 2)
    stroke(c, border, 6)
    for (dx, dy) in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        ellipse(c, x + dx, y + dy, 6, 6)
        flat(c, border)


def ribbon(c, cx, cy, w, h, colour, s, size=40):
    for sgn in (-1, 1):
        poly(c, [(cx + sgn * w / 2 - sgn * 10, cy + h / 2 - 6), (cx + sgn * (w / 2 + 34), cy + h / 2 - 14),
                 (cx + sgn * (w / 2 + 18), cy - 4), (cx + sgn * (w / 2 + 34), cy - h / 2 - 8),
                 (cx + sgn * w / 2 - sgn * 10, cy - h / 2 + 4)])
        paint(c, darker(colour, 0.2), darker(colour, 0.6), 4)
    rrect(c, cx - w / 2, cy - h / 2, w, h, 14)
    paint(c, colour, darker(colour, 0.6), 5)
    text(c, s, cx, cy, size, "#FFFFFF", darker(colour, 0.6), max_w=w - 30)


def sparkle4(c, x, y, r, colour="#FFFFFF", alpha=0.95):
    star_path(c, x, y, r, r * 0.26, 4)
    flat(c, colour, alpha)


# ---- grooming tools -------------------------------------------------------------

def soap(c, cx, cy, s, colour="#FF9EC8"):
    for (bx, by, br) in ((cx - 30 * s, cy + 30 * s, 12 * s), (cx + 26 * s, cy + 36 * s, 9 * s), (cx + 2 * s, cy + 44 * s, 7 * s)):
        ellipse(c, bx, by, br, br)
        paint(c, "#EAF8FF", "#7AB0D8", 2.5 * s, shade=False)
        highlight(c, bx - br * 0.3, by + br * 0.3, br * 0.3, br * 0.22, 0.9)
    rrect(c, cx - 40 * s, cy - 30 * s, 80 * s, 54 * s, 22 * s)
    paint(c, colour, darker(colour, 0.55), 5 * s)
    heart_path(c, cx, cy - 3 * s, 13 * s)
    flat(c, "#FFFFFF", 0.8)
    highlight(c, cx - 18 * s, cy + 12 * s, 14 * s, 5 * s, 0.6)


def shower(c, x0, y0, s=1.0):
    """Hand shower: handle from the lower right up to a head whose nozzles face down-left,
    so the water starts near the picture's top-left corner."""
    tube(c, [(x0 + 118 * s, y0 + 24 * s), (x0 + 108 * s, y0 + 120 * s), (x0 + 94 * s, y0 + 205 * s),
             (x0 + 78 * s, y0 + 258 * s)], 30 * s, "#8ED0F8", "#2A6A9A", 5 * s)
    highlight(c, x0 + 102 * s, y0 + 130 * s, 5 * s, 40 * s, 0.5, -10)
    c.save()
    c.translate(x0 + 60 * s, y0 + 276 * s)
    c.rotate(math.radians(-22))
    ellipse(c, 0, 0, 50 * s, 30 * s)
    paint(c, "#D8E8F4", "#2A6A9A", 5 * s)
    ellipse(c, 0, -8 * s, 42 * s, 18 * s)
    flat(c, "#A8C4DA")
    for k in range(-2, 3):
        ellipse(c, k * 15 * s, -10 * s + abs(k) * 2 * s, 3.5 * s, 3.5 * s)
        flat(c, "#3A6A8A")
    highlight(c, -14 * s, 14 * s, 18 * s, 6 * s, 0.6)
    c.restore()


def towel(c, cx, cy, s, colour="#7FD3F0"):
    smooth(c, [(cx - 46 * s, cy + 30 * s), (cx + 40 * s, cy + 36 * s), (cx + 48 * s, cy - 20 * s),
               (cx + 30 * s, cy - 40 * s), (cx - 40 * s, cy - 36 * s), (cx - 50 * s, cy - 6 * s)], True, 0.4)
    paint(c, colour, darker(colour, 0.55), 5 * s)
    for k in range(3):
        y = cy + (-22 + k * 10) * s
        c.move_to(cx - 44 * s, y); c.curve_to(cx - 10 * s, y + 6 * s, cx + 20 * s, y - 4 * s, cx + 44 * s, y + 2 * s)
        stroke(c, "#FFFFFF", 3.5 * s)
    c.move_to(cx - 30 * s, cy + 30 * s); c.curve_to(cx - 10 * s, cy + 10 * s, cx + 10 * s, cy + 40 * s, cx + 36 * s, cy + 28 * s)
    stroke(c, darker(colour, 0.3), 3 * s)


def pin(c, tip, tail, s=1.0):
    """A pair of tweezers pointing from the handle end to the tip."""
    (tx, ty), (hx, hy) = tip, tail
    dx, dy = tx - hx, ty - hy
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    nx, ny = -uy, ux
    for sgn in (-1, 1):
        pts = [(hx + nx * sgn * 14 * s, hy + ny * sgn * 14 * s),
               (hx + ux * L * 0.55 + nx * sgn * 10 * s, hy + uy * L * 0.55 + ny * sgn * 10 * s),
               (tx + nx * sgn * 2 * s, ty + ny * sgn * 2 * s)]
        smooth(c, pts, False)
        stroke(c, "#4A4A5A", 17 * s)
        smooth(c, pts, False)
        stroke(c, "#D8DCE8", 10 * s)
    ellipse(c, hx, hy, 16 * s, 16 * s)
    paint(c, "#FF6FA8", "#8A2A50", 4 * s)
    heart_path(c, hx, hy, 7 * s)
    flat(c, "#FFFFFF")
    sparkle4(c, tx + 8 * s, ty + 10 * s, 9 * s, "#FFF6A0")


def brush(c, tip, tail, s=1.0):
    """Make-up brush: wooden handle, gold band, a fluffy pink tip."""
    (tx, ty), (hx, hy) = tip, tail
    dx, dy = tx - hx, ty - hy
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    mx, my = hx + ux * L * 0.55, hy + uy * L * 0.55
    tube(c, [(hx, hy), (mx, my)], 14 * s, "#C98A4A", "#6A3A18", 4 * s)
    bx, by = hx + ux * L * 0.62, hy + uy * L * 0.62
    tube(c, [(mx, my), (bx, by)], 18 * s, "#FFD23F", "#8A5A10", 4 * s)
    ang = math.degrees(math.atan2(uy, ux))
    fx, fy = hx + ux * L * 0.82, hy + uy * L * 0.82
    ellipse(c, fx, fy, 24 * s, 16 * s, ang)
    paint(c, "#FF9EC8", "#A83A6A", 4.5 * s)
    ellipse(c, fx + ux * 8 * s, fy + uy * 8 * s, 12 * s, 8 * s, ang)
    flat(c, "#FFD0E4", 0.8)


def shampoo(c, cx, cy, s, colour="#8E6CF0"):
    rrect(c, cx - 12 * s, cy + 30 * s, 24 * s, 24 * s, 5 * s)
    paint(c, "#FFFFFF", "#4A3A8A", 4 * s)
    # the spout points up and to the left, so the bottle tipped to pour aims it down at the hair
    tube(c, [(cx - 2 * s, cy + 50 * s), (cx - 30 * s, cy + 62 * s)], 9 * s, "#FFFFFF", "#4A3A8A", 3.5 * s)
    smooth(c, [(cx - 34 * s, cy - 50 * s), (cx + 34 * s, cy - 50 * s), (cx + 38 * s, cy + 10 * s),
               (cx + 16 * s, cy + 34 * s), (cx - 16 * s, cy + 34 * s), (cx - 38 * s, cy + 10 * s)], True, 0.3)
    paint(c, colour, darker(colour, 0.55), 5 * s)
    rrect(c, cx - 24 * s, cy - 30 * s, 48 * s, 40 * s, 10 * s)
    flat(c, "#FFFFFF", 0.9)
    heart_path(c, cx, cy - 10 * s, 11 * s)
    flat(c, "#FF6FA8")
    highlight(c, cx - 24 * s, cy + 2 * s, 5 * s, 24 * s, 0.5)


def comb(c, cx, cy, s, colour="#FF7FB0"):
    rrect(c, cx - 52 * s, cy + 4 * s, 104 * s, 26 * s, 12 * s)
    paint(c, colour, darker(colour, 0.55), 5 * s)
    for k in range(11):
        x = cx + (-44 + k * 8.8) * s
        c.move_to(x, cy + 6 * s)
        c.line_to(x, cy - 26 * s)
        stroke(c, darker(colour, 0.55), 7.5 * s)
        c.move_to(x, cy + 6 * s)
        c.line_to(x, cy - 24 * s)
        stroke(c, colour, 3.5 * s)
    highlight(c, cx - 20 * s, cy + 22 * s, 26 * s, 4 * s, 0.6)


def dryer(c, cx, cy, s, on=False, colour="#FF8A5A"):
    if on:
        for k, dy in enumerate((-14, 0, 14)):
            c.move_to(cx - 40 * s, cy + (16 + dy) * s)
            c.curve_to(cx - 50 * s, cy + (22 + dy) * s, cx - 58 * s, cy + (10 + dy) * s, cx - 66 * s, cy + (16 + dy) * s)
            stroke(c, "#8ED8FF", 5 * s)
    tube(c, [(cx + 18 * s, cy + 4 * s), (cx + 26 * s, cy - 46 * s)], 22 * s, darker(colour, 0.1), "#6A2A1A", 4.5 * s)
    rrect(c, cx - 40 * s, cy + 4 * s, 34 * s, 26 * s, 8 * s)
    paint(c, "#FFE0C8", "#6A2A1A", 4.5 * s)
    ellipse(c, cx + 18 * s, cy + 18 * s, 30 * s, 26 * s)
    paint(c, colour, "#6A2A1A", 5 * s)
    ellipse(c, cx + 18 * s, cy + 18 * s, 12 * s, 12 * s)
    paint(c, "#FFFFFF", "#6A2A1A", 3 * s)
    if on:
        for k in range(3):
            a = math.radians(k * 120 + 20)
            c.move_to(cx + 18 * s, cy + 18 * s)
            c.line_to(cx + 18 * s + 10 * s * math.cos(a), cy + 18 * s + 10 * s * math.sin(a))
            stroke(c, "#FF8A5A", 3 * s)
    highlight(c, cx + 6 * s, cy + 32 * s, 10 * s, 5 * s, 0.6)
    rrect(c, cx + 16 * s, cy - 28 * s, 16 * s, 8 * s, 3 * s)
    flat(c, "#7AE07A" if on else "#FFFFFF")


def scissors(c, cx, cy, s, open_=True):
    ang = 22 if open_ else 5
    for sgn in (-1, 1):
        c.save()
        c.translate(cx, cy + 4 * s)
        c.rotate(math.radians(sgn * ang))
        poly(c, [(-4 * s, 0), (4 * s, 0), (1.5 * s, 50 * s), (-1.5 * s, 50 * s)])
        paint(c, "#E4E8F0", "#3A3A4A", 4 * s)
        c.move_to(0, 0)
        c.line_to(-0.5 * sgn * s, -14 * s)
        stroke(c, "#3A3A4A", 9 * s)
        ellipse(c, sgn * 12 * s, -30 * s, 14 * s, 11 * s, sgn * 20)
        paint(c, "#42A5F5" if sgn < 0 else "#FF6FA8", "#2A2A4A", 4 * s)
        ellipse(c, sgn * 12 * s, -30 * s, 6 * s, 4.5 * s, sgn * 20)
        flat(c, "#F4F8FF")
        c.restore()
    ellipse(c, cx, cy + 4 * s, 5 * s, 5 * s)
    paint(c, GOLD, "#3A3A4A", 2.5 * s)


def leaf(c, cx, cy, s):
    smooth(c, [(cx - 26 * s, cy - 4 * s), (cx, cy + 18 * s), (cx + 26 * s, cy + 4 * s), (cx, cy - 16 * s)], True, 0.5)
    paint(c, "#7ACB3A", "#3A6A14", 3.5 * s)
    c.move_to(cx - 22 * s, cy - 3 * s); c.curve_to(cx - 5 * s, cy + 2 * s, cx + 8 * s, cy + 2 * s, cx + 22 * s, cy + 3 * s)
    stroke(c, "#3A7A1A", 2.5 * s)


def tray_icon(cv, draw_tool, colour):
    """A round tray badge with the tool on it."""
    c = cv.ctx
    cx, cy = cv.w / 2, cv.h / 2
    ellipse(c, cx + 2, cy - 5, 48, 48)
    flat(c, "#3A1A10", 0.25)
    ellipse(c, cx, cy, 48, 48)
    paint(c, colour, darker(colour, 0.55), 5, top=lighter(colour, 0.55))
    highlight(c, cx - 14, cy + 22, 20, 9, 0.45, -15)
    draw_tool(c, cx, cy, 0.78)
