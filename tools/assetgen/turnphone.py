"""The picture the web page shows on a phone held upright: the phone upright, faded and crossed, a curved arrow
and the phone on its side with the cat on its screen and a green tick. Not a game asset: the page shows it
while the game waits."""

import math
import os

import cairo

from animals import CAT, Animal
from canvas import Canvas, col, darker, lighter, rrect, smooth, paint, flat, star_path
from icons import VIEW_CENTRE, VIEW_SIZE
from ui import ico_check, ico_cross

NAME = "turn-phone.png"
W, H = 560, 380
BODY = "#5B6BE0"
SCREEN = "#FFD08A"


def phone(c, cx, cy, w, h, angle, screen):
    """A phone of w x h centred at (cx, cy), turned `angle` degrees; `screen(c, w, h)` draws its screen,
    centred on the origin."""
    c.save()
    c.translate(cx, cy)
    c.rotate(math.radians(angle))
    r = min(w, h) * 0.16
    rrect(c, -w / 2, -h / 2 - 6, w, h, r)
    c.set_source_rgba(0.23, 0.10, 0.06, 0.22)
    c.fill()
    rrect(c, -w / 2, -h / 2, w, h, r)
    paint(c, BODY, lw=9)
    m = min(w, h) * 0.09
    sw, sh = (w - 2 * m, h - 2 * m * 1.9) if h > w else (w - 2 * m * 1.9, h - 2 * m)
    c.save()
    rrect(c, -sw / 2, -sh / 2, sw, sh, r * 0.45)
    c.clip()
    g = cairo.LinearGradient(0, -sh / 2, 0, sh / 2)
    g.add_color_stop_rgb(0, *lighter(SCREEN, 0.55))
    g.add_color_stop_rgb(1, *lighter(SCREEN, 0.1))
    c.set_source(g)
    c.paint()
    screen(c, sw, sh)
    c.restore()
    rrect(c, -sw / 2, -sh / 2, sw, sh, r * 0.45)
    c.set_source_rgb(*darker(BODY, 0.35))
    c.set_line_width(4)
    c.stroke()
    # The gloss spot of every fill, on the body's top left.
    gx, gy = (-w / 2 + r * 0.9, h / 2 - r * 0.75)
    c.arc(gx, gy, min(w, h) * 0.05, 0, 2 * math.pi)
    flat(c, "#FFFFFF", 0.7)
    c.restore()


def cat_screen(scale):
    def draw(c, sw, sh):
        s = sh / VIEW_SIZE * scale
        c.save()
        c.translate(0, -sh * 0.08)
        c.scale(s, s)
        c.translate(-VIEW_CENTRE[0], -VIEW_CENTRE[1])
        cat = Animal(CAT)
        cat.body(c)
        cat.hair(c)
        c.restore()
    return draw


def arrow(c):
    """A thick orange arrow curving from over the upright phone down to the one on its side."""
    pts = [(150, 318), (250, 352), (350, 322), (405, 262)]
    for width, colour in ((34, darker("#FF9A3A", 0.55)), (22, "#FF9A3A")):
        smooth(c, pts, False)
        c.set_source_rgb(*col(colour))
        c.set_line_width(width)
        c.stroke()
    # The head, pointing along the curve's end.
    tip, back = (428, 226), (405, 262)
    a = math.atan2(tip[1] - back[1], tip[0] - back[0])
    n = (-math.sin(a), math.cos(a))
    base = (back[0] - 8 * math.cos(a), back[1] - 8 * math.sin(a))
    c.move_to(tip[0] + 10 * math.cos(a), tip[1] + 10 * math.sin(a))
    c.line_to(base[0] + 30 * n[0], base[1] + 30 * n[1])
    c.line_to(base[0] - 30 * n[0], base[1] - 30 * n[1])
    c.close_path()
    paint(c, "#FF9A3A", lw=7)


def badge(c, x, y, colour, icon):
    c.arc(x, y, 30, 0, 2 * math.pi)
    paint(c, colour, lw=6)
    icon(c, x, y, 0.72)


def turn_phone():
    cv = Canvas(W, H)
    c = cv.ctx
    for (x, y, r) in ((40, 330, 12), (520, 340, 10), (280, 40, 9)):
        star_path(c, x, y, r, r * 0.4, 5)
        flat(c, "#FFE35A", 0.9)
    # Upright: faded, with a red cross.
    c.push_group()
    phone(c, 120, 170, 128, 228, 0, cat_screen(0.55))
    c.pop_group_to_source()
    c.paint_with_alpha(0.55)
    badge(c, 168, 84, "#F0524A", ico_cross)
    arrow(c)
    # On its side, a little tilted as a hand holds it, with the cat and a green tick.
    phone(c, 390, 130, 270, 152, -6, cat_screen(1.0))
    badge(c, 510, 62, "#5CC83A", ico_check)
    return cv.surface


def build(out, save_picture):
    """Writes NAME into out/; returns {NAME: (w, h)}."""
    os.makedirs(out, exist_ok=True)
    return {NAME: save_picture(NAME, turn_phone(), out)}
