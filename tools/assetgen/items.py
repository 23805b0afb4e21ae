"""Dress-up items: six bells, shoes, hats and purses. Items 1 and 2 are plain, items 3..6
get patterns, gems and bows. Each item is drawn at an anchor (position, tilt, size), so
the same design fits each animal and fills its wardrobe button."""

import math

from canvas import (darker, ellipse, flat, heart_path, highlight, lighter, paint, poly,
                    rrect, smooth, star_path, stroke, col)

GOLD = "#FFC93C"
OUT = "#5A3420"

BELLS = [  # collar colour, bell colour, decoration
    ("#E8433A", GOLD, None), ("#3F8EE8", "#D8DEE8", None),
    ("#FF6FA8", GOLD, "hearts"), ("#9A5BE0", GOLD, "gems"),
    ("#4CC46A", "#FFE07A", "flowers"), (GOLD, "#FFD84A", "royal")]
SHOES = [("#E8433A", "sneaker"), ("#3F8EE8", "boot"), ("#FF8EC0", "ballet"),
         ("#A066F0", "sparkle"), ("#44C4A0", "star"), (GOLD, "royal")]
HATS = [("#E8433A", "cap"), ("#3F8EE8", "beanie"), ("#FF9CC6", "sunhat"),
        ("#8E5CF0", "party"), ("#3A3550", "tophat"), (GOLD, "crown")]
PURSES = [("#E8433A", "pouch"), ("#3F8EE8", "satchel"), ("#FF6FA8", "heart"),
          ("#9A5BE0", "star"), ("#4CC46A", "bow"), (GOLD, "royal")]


def _at(c, x, y, tilt, s):
    c.save()
    c.translate(x, y)
    c.rotate(math.radians(-tilt))
    c.scale(s, s)


def gem(c, x, y, r, colour):
    poly(c, [(x, y + r), (x + r * 0.85, y), (x, y - r), (x - r * 0.85, y)])
    paint(c, colour, darker(colour, 0.5), 2.5)
    highlight(c, x - r * 0.25, y + r * 0.3, r * 0.25, r * 0.2, 0.9)


def sparkle(c, x, y, r, colour="#FFFFFF"):
    star_path(c, x, y, r, r * 0.28, 4)
    flat(c, colour, 0.95)


def flower(c, x, y, r, petal="#FFFFFF", centre=GOLD):
    for k in range(5):
        a = k * 2 * math.pi / 5 + 0.3
        ellipse(c, x + r * 0.75 * math.cos(a), y + r * 0.75 * math.sin(a), r * 0.55, r * 0.55)
        paint(c, petal, darker(petal, 0.5), 2.5, shade=False)
    ellipse(c, x, y, r * 0.45, r * 0.45)
    paint(c, centre, darker(centre, 0.5), 2.5)


def bow(c, x, y, s, colour):
    for sgn in (-1, 1):
        smooth(c, [(x, y), (x + sgn * 26 * s, y + 16 * s), (x + sgn * 30 * s, y - 14 * s)], True, 0.3)
        paint(c, colour, darker(colour, 0.5), 3.5 * s)
    ellipse(c, x, y, 8 * s, 8 * s)
    paint(c, lighter(colour, 0.2), darker(colour, 0.5), 3 * s)


# ---- bells -------------------------------------------------------------------

def bell(c, k, x, y, width, tilt, bell_xy=None, scale=1.0):
    collar, metal, deco = BELLS[k]
    h = 24 * scale
    _at(c, x, y, tilt, 1.0)
    c.move_to(-width / 2, 0)
    c.curve_to(-width / 4, -h * 0.9, width / 4, -h * 0.9, width / 2, 0)
    c.line_to(width / 2, h * 0.9)
    c.curve_to(width / 4, 0, -width / 4, 0, -width / 2, h * 0.9)
    c.close_path()
    paint(c, collar, OUT, 4.5)
    if deco == "hearts":
        for t in (-0.32, 0.32):
            heart_path(c, t * width, -h * 0.2 + abs(t) * 10, 7 * scale)
            flat(c, "#FFFFFF")
    elif deco == "gems":
        for t in (-0.36, -0.18, 0.18, 0.36):
            ellipse(c, t * width, -h * 0.25 + abs(t) * 14, 4.5 * scale, 4.5 * scale)
            paint(c, "#FFFFFF", OUT, 2)
    elif deco == "flowers":
        for t in (-0.3, 0.3):
            flower(c, t * width, -h * 0.2 + abs(t) * 10, 8 * scale, "#FFF5FA", "#FF7FA6")
    elif deco == "royal":
        for t in (-0.38, -0.19, 0.19, 0.38):
            gem(c, t * width, -h * 0.25 + abs(t) * 14, 6 * scale, "#E8433A" if t < 0 else "#3F8EE8")
    c.restore()
    bx, by = bell_xy if bell_xy else (x, y - 20)
    _at(c, bx, by, 0, scale * (1.25 if k >= 3 else 1.0))
    if k in (3, 5):
        bow(c, 0, 16, 0.9, "#FF5F9A" if k == 3 else "#E8433A")
    c.move_to(-20, -14)
    c.curve_to(-20, 10, -14, 20, 0, 20)
    c.curve_to(14, 20, 20, 10, 20, -14)
    c.curve_to(12, -18, -12, -18, -20, -14)
    c.close_path()
    paint(c, metal, OUT, 4)
    c.move_to(-18, -10); c.curve_to(-8, -6, 8, -6, 18, -10)
    stroke(c, darker(metal, 0.35), 3)
    ellipse(c, 0, -14, 5, 4)
    flat(c, darker(metal, 0.6))
    highlight(c, -8, 6, 5, 7, 0.8)
    if deco == "hearts":
        heart_path(c, 5, 2, 6)
        flat(c, "#FF4F8A")
    elif deco == "flowers":
        star_path(c, 4, 2, 7, 3, 5)
        flat(c, "#FF8A3A")
    elif deco == "royal":
        gem(c, 4, 2, 6, "#E8433A")
    elif deco == "gems":
        gem(c, 4, 2, 5, "#4FD0F0")
    c.restore()


# ---- shoes -------------------------------------------------------------------

def shoe(c, k, x, y, s, front=True):
    colour, kind = SHOES[k]
    _at(c, x, y, 0, s)
    if kind == "boot":
        rrect(c, -24, -8, 40, 46, 12)
        paint(c, colour, OUT, 4.5)
        c.move_to(-24, 28); c.line_to(16, 28)
        stroke(c, lighter(colour, 0.5), 4)
    smooth(c, [(-40, -14), (40, -14), (44, 4), (26, 18), (-20, 20), (-42, 8)], True, 0.3)
    paint(c, colour, OUT, 4.5)
    c.move_to(-42, -10); c.line_to(42, -10)
    stroke(c, "#FFFFFF" if kind != "royal" else "#FFF2B0", 6)
    if kind == "sneaker":
        for dx in (-8, 4):
            c.move_to(dx, 16); c.line_to(dx + 10, 4)
            stroke(c, "#FFFFFF", 3.5)
    elif kind == "ballet":
        bow(c, 0, 14, 0.6, "#FF4F8A")
    elif kind == "sparkle":
        gem(c, 0, 8, 8, "#FFE35A")
        sparkle(c, -22, 6, 6)
        sparkle(c, 24, 4, 5)
    elif kind == "star":
        star_path(c, 0, 5, 11, 5, 5)
        paint(c, "#FFE35A", OUT, 2.5)
        c.move_to(-30, 0); c.line_to(-14, 0)
        c.move_to(14, 0); c.line_to(30, 0)
        stroke(c, "#FFFFFF", 3)
    elif kind == "royal":
        heart_path(c, 0, 6, 9)
        paint(c, "#FF4F8A", OUT, 2.5)
        gem(c, -24, 4, 5, "#4FD0F0")
        gem(c, 24, 4, 5, "#4FD0F0")
    highlight(c, -18, 12, 10, 4, 0.5)
    c.restore()


# ---- hats --------------------------------------------------------------------

def hat(c, k, x, y, tilt, s):
    colour, kind = HATS[k]
    _at(c, x, y, tilt, s)
    if kind == "cap":
        c.move_to(-60, 0); c.curve_to(-60, 70, 60, 70, 60, 0); c.close_path()
        paint(c, colour, OUT, 5)
        smooth(c, [(-10, 6), (90, 6), (96, -6), (-10, -8)], True, 0.2)
        paint(c, darker(colour, 0.2), OUT, 5)
        ellipse(c, 0, 54, 8, 6)
        paint(c, "#FFFFFF", OUT, 3)
        c.move_to(-56, 16); c.curve_to(-20, 24, 20, 24, 56, 16)
        stroke(c, "#FFFFFF", 5)
    elif kind == "beanie":
        c.move_to(-62, 6); c.curve_to(-62, 86, 62, 86, 62, 6); c.close_path()
        paint(c, colour, OUT, 5)
        for dx in range(-40, 50, 20):
            c.move_to(dx, 14); c.line_to(dx * 0.8, 66)
            stroke(c, darker(colour, 0.2), 4)
        rrect(c, -66, -10, 132, 28, 12)
        paint(c, lighter(colour, 0.45), OUT, 5)
        ellipse(c, 0, 86, 20, 20)
        paint(c, "#FFFFFF", OUT, 4)
    elif kind == "sunhat":
        ellipse(c, 0, 4, 104, 24)
        paint(c, colour, OUT, 5)
        c.move_to(-52, 8); c.curve_to(-52, 84, 52, 84, 52, 8); c.close_path()
        paint(c, colour, OUT, 5)
        c.move_to(-52, 20); c.curve_to(-20, 12, 20, 12, 52, 20)
        c.line_to(52, 32); c.curve_to(20, 24, -20, 24, -52, 32); c.close_path()
        paint(c, "#FFFFFF", OUT, 3)
        flower(c, 38, 30, 16, "#FFFFFF", "#FF7A3A")
        flower(c, 12, 30, 10, "#FFE35A", "#FF7A3A")
    elif kind == "party":
        poly(c, [(-46, 0), (46, 0), (0, 100)])
        paint(c, colour, OUT, 5)
        for (sx, sy, r) in ((-14, 30, 10), (14, 46, 8), (-2, 70, 6), (20, 16, 6)):
            star_path(c, sx, sy, r, r * 0.45, 5)
            flat(c, "#FFE35A")
        rrect(c, -52, -10, 104, 20, 10)
        paint(c, "#FF6FA8", OUT, 4)
        for (px, py, pc) in ((0, 104, "#FF6FA8"), (-9, 112, "#FFE35A"), (9, 112, "#4FD0F0")):
            ellipse(c, px, py, 10, 10)
            paint(c, pc, OUT, 3)
    elif kind == "tophat":
        ellipse(c, 0, 4, 84, 18)
        paint(c, colour, OUT, 5)
        rrect(c, -50, 4, 100, 104, 12)
        paint(c, colour, OUT, 5)
        c.rectangle(-50, 18, 100, 22)
        flat(c, "#E8433A")
        bow(c, 30, 30, 0.8, "#E8433A")
        flower(c, -28, 30, 12, "#FFFFFF", GOLD)
        highlight(c, -30, 80, 8, 22, 0.25)
    elif kind == "crown":
        poly(c, [(-60, 0), (60, 0), (66, 76), (36, 40), (0, 90), (-36, 40), (-66, 76)])
        paint(c, colour, OUT, 5)
        rrect(c, -62, -8, 124, 30, 8)
        paint(c, "#FFB02A", OUT, 5)
        for (gx, gc) in ((-36, "#E8433A"), (0, "#3F8EE8"), (36, "#4CC46A")):
            gem(c, gx, 7, 9, gc)
        for (px, py) in ((-66, 80), (0, 94), (66, 80)):
            ellipse(c, px, py, 9, 9)
            paint(c, "#FFFFFF", OUT, 3)
        sparkle(c, 26, 60, 9)
    c.restore()


# ---- purses ------------------------------------------------------------------

def purse(c, k, x, y, s, strap=None):
    colour, kind = PURSES[k]
    if strap:
        c.move_to(*strap)
        c.curve_to(strap[0] + 20, strap[1] - 40, x - 10, y + 60, x, y + 30 * s)
        stroke(c, OUT, 11)
        c.move_to(*strap)
        c.curve_to(strap[0] + 20, strap[1] - 40, x - 10, y + 60, x, y + 30 * s)
        stroke(c, "#FFFFFF" if kind != "royal" else "#FFF6E0", 6)
        if kind == "royal":
            for t in range(1, 8):
                u = t / 8.0
                px = (1 - u) ** 3 * strap[0] + 3 * (1 - u) ** 2 * u * (strap[0] + 20) + 3 * (1 - u) * u * u * (x - 10) + u ** 3 * x
                py = (1 - u) ** 3 * strap[1] + 3 * (1 - u) ** 2 * u * (strap[1] - 40) + 3 * (1 - u) * u * u * (y + 60) + u ** 3 * (y + 30 * s)
                ellipse(c, px, py, 5, 5)
                paint(c, "#FFFFFF", "#B89A70", 2)
    _at(c, x, y, 0, s)
    if not strap:
        c.move_to(-22, 20); c.curve_to(-22, 58, 22, 58, 22, 20)
        stroke(c, OUT, 10)
        c.move_to(-22, 20); c.curve_to(-22, 58, 22, 58, 22, 20)
        stroke(c, darker(colour, 0.2), 5)
    if kind == "heart":
        heart_path(c, 0, 4, 34)
        paint(c, colour, OUT, 5)
        c.move_to(-20, 14); c.line_to(20, 14)
        stroke(c, "#FFFFFF", 4)
        gem(c, 0, 14, 7, GOLD)
    elif kind == "star":
        star_path(c, 0, 0, 38, 20, 5, 0, 0.15)
        paint(c, colour, OUT, 5)
        sparkle(c, -6, 4, 10)
        sparkle(c, 16, -10, 6, "#FFE35A")
    else:
        if kind == "satchel":
            rrect(c, -34, -24, 68, 48, 10)
        elif kind == "bow":
            smooth(c, [(-34, -26), (34, -26), (38, 18), (-38, 18)], True, 0.15)
        else:
            smooth(c, [(-32, -26), (32, -26), (36, 14), (22, 24), (-22, 24), (-36, 14)], True, 0.3)
        paint(c, colour, OUT, 5)
        if kind == "satchel":
            smooth(c, [(-34, 24), (34, 24), (34, 2), (0, -6), (-34, 2)], True, 0.1)
            paint(c, darker(colour, 0.2), OUT, 4)
            rrect(c, -7, -10, 14, 14, 3)
            paint(c, GOLD, OUT, 3)
        elif kind == "pouch":
            c.move_to(-28, 12); c.curve_to(-10, 18, 10, 18, 28, 12)
            stroke(c, darker(colour, 0.3), 4)
            ellipse(c, 0, 12, 6, 6)
            paint(c, GOLD, OUT, 3)
        elif kind == "bow":
            bow(c, 0, 8, 0.9, "#FF6FA8")
            for dx in (-22, 22):
                ellipse(c, dx, -12, 4, 4)
                flat(c, "#FFFFFF")
        elif kind == "royal":
            c.move_to(-30, 6); c.curve_to(-10, 12, 10, 12, 30, 6)
            stroke(c, "#FFFFFF", 4)
            gem(c, 0, -6, 11, "#E8433A")
            gem(c, -20, -10, 6, "#3F8EE8")
            gem(c, 20, -10, 6, "#4CC46A")
            sparkle(c, 24, 14, 7)
    highlight(c, -14, 8, 8, 5, 0.45)
    c.restore()


# ---- worn overlays -----------------------------------------------------------

def worn(c, animal, category, k):
    """Item k (0..5) of a category (0 bell, 1 shoes, 2 hat, 3 purse) on the animal."""
    a = animal
    if category == 0:
        x, y, w, tilt = a.collar
        bell(c, k, x, y, w, tilt, a.bell)
    elif category == 1:
        for (fx, fy, s, front) in a.feet:
            shoe(c, k, fx, fy - 4, s * 0.95, front)
    elif category == 2:
        x, y, tilt, s = a.head_top
        hat(c, k, x, y, tilt, s)
    else:
        x, y, s, strap = a.purse
        purse(c, k, x, y, s, strap)


def icon(c, category, k, x, y, s):
    """The item alone, centred at (x, y), for buttons and the wardrobe."""
    if category == 0:
        bell(c, k, x, y + 22 * s, 110 * s, 0, (x, y - 8 * s), 1.3 * s)
    elif category == 1:
        shoe(c, k, x, y - 4 * s, 1.25 * s)
    elif category == 2:
        hat(c, k, x, y - 40 * s, 0, 0.62 * s)
    else:
        purse(c, k, x, y - 8 * s, 1.0 * s)
