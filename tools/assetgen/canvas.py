"""Cairo drawing surface with y-up coordinates and the cartoon drawing helpers.

Every picture is drawn in y-up coordinates: either the picture's own (origin at its
lower-left corner) or the 1096 x 640 design space, mapped through the node position
and rotation the picture will be shown at, so overlays line up with the animals.
"""

import math
from typing import Callable, NamedTuple, Optional, Tuple

import cairo

TEXT_FONT = "Leckerli One"
ROUND_FONT = "Comic Neue"


def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    a = rgb(a) if isinstance(a, str) else a
    b = rgb(b) if isinstance(b, str) else b
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def lighter(c, t=0.35):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t=0.45):
    return mix(c, (0.16, 0.08, 0.06), t)


def col(c):
    return rgb(c) if isinstance(c, str) else c


class Canvas:
    """A W x H ARGB picture. `design(pos, rot)` switches to design coordinates as seen
    by a sprite centred at `pos` and turned `rot` degrees clockwise."""

    def __init__(self, w, h, pos=None, rot=0.0):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        self.pos, self.rot = pos, rot
        self.reset()

    def reset(self):
        c = self.ctx
        c.identity_matrix()
        if self.pos is None:
            c.translate(0, self.h)
            c.scale(1, -1)
        else:
            c.translate(self.w / 2.0, self.h / 2.0)
            c.scale(1, -1)
            c.rotate(math.radians(self.rot))
            c.translate(-self.pos[0], -self.pos[1])


class Picture(NamedTuple):
    """One picture of the game, ready to draw: its size in pixels and its drawing, which is handed the
    Canvas. With `pos` the drawing works in design space as seen by a node at `pos` turned `rot` degrees
    clockwise; without, in the picture's own coordinates."""
    width: int
    height: int
    draw: Callable[[Canvas], None]
    pos: Optional[Tuple[float, float]] = None
    rot: float = 0.0

    def render(self):
        """The drawn cairo surface."""
        cv = Canvas(self.width, self.height, self.pos, self.rot)
        self.draw(cv)
        cv.surface.flush()
        return cv.surface


# ---- paths -----------------------------------------------------------------

def rrect(c, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    c.close_path()


def ellipse(c, cx, cy, rx, ry, angle=0.0):
    c.save()
    c.translate(cx, cy)
    c.rotate(math.radians(angle))
    c.scale(rx, ry)
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def poly(c, pts, closed=True):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    if closed:
        c.close_path()


def smooth(c, pts, closed=True, tension=0.5):
    """Closed (or open) Catmull-Rom curve through the points."""
    n = len(pts)
    if n < 3:
        poly(c, pts, closed)
        return
    c.move_to(*pts[0])
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        k = tension / 3.0 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 2, p1[1] + (p2[1] - p0[1]) * k / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 2, p2[1] - (p3[1] - p1[1]) * k / 2)
        c.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        c.close_path()


def star_path(c, cx, cy, r_out, r_in, points=5, rot=0.0, round_=0.0):
    pts = []
    for i in range(points * 2):
        a = math.radians(90 + rot) + i * math.pi / points
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if round_ > 0:
        smooth(c, pts, True, round_)
    else:
        poly(c, pts)


def heart_path(c, cx, cy, s):
    c.move_to(cx, cy - s)
    c.curve_to(cx - 1.2 * s, cy - 0.1 * s, cx - 0.9 * s, cy + 0.9 * s, cx, cy + 0.45 * s)
    c.curve_to(cx + 0.9 * s, cy + 0.9 * s, cx + 1.2 * s, cy - 0.1 * s, cx, cy - s)
    c.close_path()


# ---- paint -----------------------------------------------------------------

def paint(c, fill, outline=None, lw=6.0, shade=True, top=None, bottom=None):
    """Fill the current path with a soft top-lit gradient, then a thick soft outline."""
    fill = col(fill)
    x0, y0, x1, y1 = c.fill_extents()
    if shade and y1 > y0:
        g = cairo.LinearGradient(0, y1, 0, y0)
        g.add_color_stop_rgb(0, *(col(top) if top else lighter(fill, 0.30)))
        g.add_color_stop_rgb(0.55, *fill)
        g.add_color_stop_rgb(1, *(col(bottom) if bottom else mix(fill, darker(fill), 0.35)))
        c.set_source(g)
    else:
        c.set_source_rgb(*fill)
    if outline is False:
        c.fill()
        return
    c.fill_preserve()
    c.set_source_rgb(*(col(outline) if outline else darker(fill, 0.55)))
    c.set_line_width(lw)
    c.stroke()


def flat(c, fill, alpha=1.0):
    c.set_source_rgba(*col(fill), alpha)
    c.fill()


def stroke(c, colour, lw, alpha=1.0):
    c.set_source_rgba(*col(colour), alpha)
    c.set_line_width(lw)
    c.stroke()


def tube(c, pts, width, fill, outline=None, lw=6.0, closed=False):
    """A thick rounded stroke with an outline: limbs, tails, handles."""
    fill = col(fill)
    smooth(c, pts, closed)
    c.set_source_rgb(*(col(outline) if outline else darker(fill, 0.55)))
    c.set_line_width(width + 2 * lw)
    c.stroke()
    smooth(c, pts, closed)
    c.set_source_rgb(*fill)
    c.set_line_width(width)
    c.stroke()


def highlight(c, cx, cy, rx, ry, alpha=0.55, angle=0.0):
    ellipse(c, cx, cy, rx, ry, angle)
    c.set_source_rgba(1, 1, 1, alpha)
    c.fill()


def radial(c, cx, cy, r, inner, outer, a_in=1.0, a_out=1.0):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, *col(inner), a_in)
    g.add_color_stop_rgba(1, *col(outer), a_out)
    return g


def shadow(c, cx, cy, rx, ry, alpha=0.22):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.1, 0.05, 0.1, alpha)
    g.add_color_stop_rgba(1, 0.1, 0.05, 0.1, 0)
    c.set_source(g)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.fill()
    c.restore()


def text(c, s, x, y, size, fill="#FFFFFF", outline="#7A3B12", lw=None, font=TEXT_FONT,
         bold=False, anchor="c", max_w=None):
    """Text centred on (x, y) (its visual middle), drawn with an outline."""
    c.save()
    c.select_font_face(font, cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(s)
    if max_w and ext.width > max_w:
        size = size * max_w / ext.width
        c.set_font_size(size)
        ext = c.text_extents(s)
    c.translate(x, y)
    c.scale(1, -1)
    if anchor == "c":
        tx = -ext.x_bearing - ext.width / 2
    elif anchor == "l":
        tx = -ext.x_bearing
    else:
        tx = -ext.x_bearing - ext.width
    ty = -ext.y_bearing - ext.height / 2
    c.move_to(tx, ty)
    c.text_path(s)
    if outline:
        c.set_source_rgb(*col(outline))
        c.set_line_width(lw if lw else max(3.0, size * 0.16))
        c.stroke_preserve()
    c.set_source_rgb(*col(fill))
    c.fill()
    c.restore()
    return ext.width


def clear_path(c):
    c.save()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.fill()
    c.restore()
