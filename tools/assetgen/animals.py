"""The three animals, each described once in design coordinates (the full figure as it
stands when its sprite is centred at (548, 320)). Every overlay (closed eyes, hair,
worn items) is drawn from the same description, so all of them line up."""

import math

from canvas import (darker, ellipse, flat, highlight, lighter, mix, paint, poly, rgb,
                    smooth, stroke, tube, col)

FIGURE_W, FIGURE_H = 560, 640
CENTRE = (548, 320)

CAT, LION, ZEBRA = 0, 1, 2
NAMES = ["Cat", "Lion", "Zebra"]


def union(c, parts, fill, outline=None, lw=6.0, span=None):
    """Several paths filled as one shape with one outline around the union."""
    fill = col(fill)
    oc = col(outline) if outline else darker(fill, 0.55)
    for p in parts:
        p(c)
        stroke(c, oc, lw * 2)
    for p in parts:
        p(c)
        fill_span(c, fill, span)


def fill_span(c, fill, span=None):
    import cairo
    fill = col(fill)
    if span is None:
        x0, y0, x1, y1 = c.fill_extents()
    else:
        y0, y1 = span
    g = cairo.LinearGradient(0, y1, 0, y0)
    g.add_color_stop_rgb(0, *lighter(fill, 0.28))
    g.add_color_stop_rgb(0.55, *fill)
    g.add_color_stop_rgb(1, *mix(fill, darker(fill), 0.3))
    c.set_source(g)
    c.fill()


def E(cx, cy, rx, ry, a=0.0):
    return lambda c: ellipse(c, cx, cy, rx, ry, a)


def S(pts):
    return lambda c: smooth(c, pts, True)


def eye(c, x, y, rx, ry, iris, look=(2, -2), outline="#3A2418"):
    ellipse(c, x, y, rx, ry)
    paint(c, "#FFFFFF", outline, 4, shade=False)
    ix, iy = x + look[0], y + look[1]
    ellipse(c, ix, iy, rx * 0.72, ry * 0.66)
    paint(c, iris, darker(iris, 0.5), 2)
    ellipse(c, ix, iy - ry * 0.05, rx * 0.42, ry * 0.40)
    flat(c, "#1E1420")
    highlight(c, ix + rx * 0.25, iy + ry * 0.28, rx * 0.24, ry * 0.22, 0.95)
    highlight(c, ix - rx * 0.22, iy - ry * 0.25, rx * 0.12, ry * 0.11, 0.85)


def closed_eye(c, x, y, rx, ry, fur, span, outline):
    """Cover the open eye with fur and draw a happy closed lid with lashes."""
    ellipse(c, x, y, rx + 5, ry + 5)
    fill_span(c, fur, span)
    c.move_to(x - rx - 2, y + 2)
    c.curve_to(x - rx * 0.5, y - ry * 0.75, x + rx * 0.5, y - ry * 0.75, x + rx + 2, y + 2)
    stroke(c, outline, 5)
    for t in (-0.55, 0.0, 0.55):
        bx = x + rx * t
        by = y - ry * 0.55 * (1 - t * t) + 1
        c.move_to(bx, by)
        c.line_to(bx + t * 8, by - 9)
        stroke(c, outline, 3)


class Animal:
    """Anatomy shared by the pictures of one animal."""

    def __init__(self, index):
        self.index = index
        self.name = NAMES[index]
        if index == CAT:
            self.fur, self.cream, self.outline = "#F7A541", "#FFEBCF", "#8A4A1C"
            self.face = (548, 440, 112, 96)
            self.head_top = (548, 500, 0.0, 0.75)      # x, y, tilt, size: low, clear of the coin counter
            self.collar = (548, 338, 138, 0.0)        # x, y, width, tilt
            self.bell = (548, 318)
            self.feet = [(440, 138, 0.9, False), (656, 138, 0.9, False),
                         (510, 140, 1.0, True), (586, 140, 1.0, True)]
            self.purse = (612, 232, 1.0, (498, 336))  # x, y, size, strap anchor
        elif index == LION:
            self.fur, self.cream, self.outline = "#F6C24E", "#FFF1CF", "#7C4414"
            self.face = (503, 390, 92, 84)
            self.head_top = (494, 470, -10.0, 0.95)
            self.collar = (478, 290, 150, -4.0)
            self.bell = (452, 270)
            self.feet = [(652, 126, 1.0, False), (442, 138, 0.95, True), (505, 138, 0.95, True)]
            self.purse = (566, 172, 1.0, None)
        else:
            self.fur, self.cream, self.outline = "#FBF9F4", "#FFFFFF", "#2C2A36"
            self.face = (385, 480, 82, 58)
            self.head_top = (446, 546, -28.0, 0.66)
            self.collar = (468, 338, 104, -22.0)
            self.bell = (450, 318)
            self.feet = [(512, 130, 0.8, False), (712, 130, 0.8, False),
                         (460, 130, 0.85, True), (660, 130, 0.85, True)]
            self.purse = (436, 252, 0.9, (480, 352))

    # ---- public layers ------------------------------------------------------
    def body(self, c):
        [self._cat, self._lion, self._zebra][self.index](c)

    def eyes_closed(self, c):
        if self.index == CAT:
            for x in (508, 588):
                closed_eye(c, x, 458, 24, 28, self.fur, (340, 540), self.outline)
        elif self.index == LION:
            for x in (468, 538):
                closed_eye(c, x, 431, 19, 22, self.fur, (306, 474), self.outline)
        else:
            closed_eye(c, 436, 512, 15, 18, self.fur, (440, 560), self.outline)

    def hair(self, c, kind="hair"):
        if self.index == CAT:
            {"hair": self._cat_tuft, "straight": self._cat_straight, "cut": self._cat_cut}[kind](c)
        elif self.index == LION:
            self._lion_mane(c)
        else:
            self._zebra_mane(c)

    def silhouette(self, c):
        """Body outline path for hit tests of splashes (filled by the caller)."""
        self.body(c)

    # ---- cat ----------------------------------------------------------------
    def _cat(self, c):
        fur, cream, ol = self.fur, self.cream, self.outline
        stripe = "#E07A24"
        # tail, curling up at the right
        tube(c, [(620, 170), (700, 162), (762, 215), (786, 305), (774, 392), (748, 432)], 40, fur, ol)
        for (x, y, a) in ((735, 188, 60), (778, 262, 10), (782, 350, -10)):
            c.save(); c.translate(x, y); c.rotate(math.radians(a))
            c.move_to(-14, 0); c.line_to(14, 0); c.restore()
            stroke(c, stripe, 9)
        ellipse(c, 746, 436, 24, 22, 30)
        paint(c, cream, ol, 6)
        # hind paws
        for x in (440, 656):
            ellipse(c, x, 138, 44, 26)
            paint(c, fur, ol, 6)
        # body
        union(c, [S([(548, 362), (612, 348), (652, 296), (668, 214), (650, 150), (602, 126),
                     (548, 122), (494, 126), (446, 150), (428, 214), (444, 296), (484, 348)]),
                  E(470, 190, 60, 66), E(626, 190, 60, 66)], fur, ol, 6)
        ellipse(c, 548, 236, 56, 78)
        flat(c, cream)
        for (x, y) in ((448, 250), (648, 250)):
            c.move_to(x - 12, y + 20); c.curve_to(x, y + 14, x + 4, y, x, y - 14)
            stroke(c, stripe, 9)
        # front legs and paws
        for x in (512, 584):
            tube(c, [(x, 300), (x - 1, 220), (x, 158)], 40, fur, ol)
        for x in (510, 586):
            ellipse(c, x, 141, 38, 24)
            paint(c, lighter(fur, 0.25), ol, 6)
            for dx in (-12, 12):
                c.move_to(x + dx, 128); c.line_to(x + dx, 140)
                stroke(c, ol, 3)
        # ears
        for s in (-1, 1):
            pts = [(548 + s * 86, 496), (548 + s * 98, 604), (548 + s * 20, 540)]
            smooth(c, pts, True, 0.25)
            paint(c, fur, ol, 6)
            pts = [(548 + s * 80, 512), (548 + s * 90, 584), (548 + s * 40, 540)]
            smooth(c, pts, True, 0.25)
            flat(c, "#FFA8BC")
        # head with cheek fluff
        union(c, [E(548, 440, 118, 98),
                  lambda c: poly(c, [(440, 462), (412, 430), (436, 428), (418, 398), (452, 400)]),
                  lambda c: poly(c, [(656, 462), (684, 430), (660, 428), (678, 398), (644, 400)])],
              fur, ol, 6, span=(340, 540))
        for (x0, y0, x1, y1) in ((548, 538, 548, 506), (520, 534, 526, 508), (576, 534, 570, 508)):
            c.move_to(x0, y0); c.line_to(x1, y1)
            stroke(c, stripe, 10)
        # muzzle, blush
        for x in (530, 566):
            ellipse(c, x, 407, 30, 24)
            flat(c, cream)
        for x in (478, 618):
            ellipse(c, x, 416, 20, 12)
            flat(c, "#FF7FA0", 0.45)
        eye(c, 508, 458, 24, 28, "#4FBF6A")
        eye(c, 588, 458, 24, 28, "#4FBF6A", look=(-2, -2))
        # nose and mouth
        smooth(c, [(533, 436), (563, 436), (548, 421)], True, 0.3)
        paint(c, "#FF8AA6", "#B0506A", 3)
        c.move_to(548, 422); c.line_to(548, 410)
        c.move_to(528, 406); c.curve_to(536, 398, 546, 400, 548, 410)
        c.curve_to(550, 400, 560, 398, 568, 406)
        stroke(c, ol, 4)
        for s in (-1, 1):
            for (dy, ey) in ((4, 16), (-6, -2)):
                c.move_to(548 + s * 52, 412 + dy); c.line_to(548 + s * 108, 412 + ey)
                stroke(c, ol, 3)

    def _cat_tuft(self, c):
        fur = "#F39432"
        parts = [S([(512, 528), (505, 566), (522, 590), (538, 560), (548, 530)]),
                 S([(530, 530), (536, 582), (556, 612), (570, 580), (566, 530)]),
                 S([(552, 530), (578, 590), (598, 574), (590, 540), (580, 526)])]
        union(c, parts, fur, self.outline, 5)
        for (x, y) in ((522, 574), (556, 594), (588, 566)):
            c.arc(x, y, 8, 0.5, 4.5)
            stroke(c, darker(fur, 0.25), 3)

    def _cat_straight(self, c):
        fur = "#F39432"
        pts = [(466, 520), (494, 552), (548, 562), (602, 552), (630, 520), (622, 494),
               (604, 490), (592, 502), (576, 488), (560, 500), (548, 488), (536, 500),
               (520, 488), (504, 502), (492, 490), (474, 494)]
        smooth(c, pts, True, 0.35)
        paint(c, fur, self.outline, 5)
        for x in (500, 524, 548, 572, 596):
            c.move_to(x, 548); c.curve_to(x, 530, x - 2, 516, x, 504)
            stroke(c, darker(fur, 0.2), 3)
        highlight(c, 530, 540, 40, 8, 0.35, -5)

    def _cat_cut(self, c):
        fur = "#F39432"
        pts = [(470, 524), (494, 552), (548, 562), (602, 552), (626, 524),
               (618, 510), (548, 512), (478, 510)]
        smooth(c, pts, True, 0.3)
        paint(c, fur, self.outline, 5)
        for x in (506, 530, 554, 578, 600):
            c.move_to(x, 548); c.line_to(x, 516)
            stroke(c, darker(fur, 0.2), 3)
        # a little bow clip on the freshly cut fringe
        bx, by = 612, 548
        for s in (-1, 1):
            poly(c, [(bx, by), (bx + s * 26, by + 14), (bx + s * 26, by - 14)])
            paint(c, "#FF6FA0", "#B23A66", 4)
        ellipse(c, bx, by, 8, 8)
        paint(c, "#FF9CC0", "#B23A66", 3)

    # ---- lion ---------------------------------------------------------------
    def _mane_ring(self, c, cx, cy, r, n, bump, colour, lw=6):
        pts = []
        for i in range(n * 2):
            a = i * math.pi / n
            rr = r + (bump if i % 2 == 0 else -bump * 0.2)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        smooth(c, pts, True, 0.6)
        paint(c, colour, self.outline, lw)

    def _lion(self, c):
        fur, cream, ol = self.fur, self.cream, self.outline
        mane = "#D9772C"
        # tail with a tuft
        tube(c, [(690, 168), (756, 170), (790, 232), (778, 312)], 22, fur, ol)
        self._mane_ring(c, 776, 332, 22, 6, 8, mane, 5)
        # hind paw and body
        ellipse(c, 652, 126, 52, 24)
        paint(c, fur, ol, 6)
        union(c, [E(472, 240, 80, 98), E(604, 198, 108, 86),
                  S([(470, 330), (600, 286), (680, 210), (560, 150), (440, 160)])], fur, ol, 6)
        ellipse(c, 472, 228, 46, 72)
        flat(c, cream)
        c.move_to(560, 130); c.curve_to(600, 160, 640, 170, 690, 160)
        stroke(c, ol, 4)
        for x in (444, 505):
            tube(c, [(x, 262), (x, 200), (x - 1, 150)], 40, fur, ol)
        for x in (442, 505):
            ellipse(c, x, 138, 36, 22)
            paint(c, lighter(fur, 0.2), ol, 6)
            for dx in (-11, 11):
                c.move_to(x + dx, 126); c.line_to(x + dx, 138)
                stroke(c, ol, 3)
        # short trimmed mane
        self._mane_ring(c, 503, 392, 112, 12, 14, mane)
        self._mane_ring(c, 503, 392, 98, 12, 8, "#EC9444", 0)
        # ears
        for x in (436, 570):
            ellipse(c, x, 462, 27, 26)
            paint(c, fur, ol, 6)
            ellipse(c, x, 462, 14, 13)
            flat(c, "#F2A0A0")
        # head
        ellipse(c, 503, 390, 92, 84)
        paint(c, fur, ol, 6)
        for x in (485, 521):
            ellipse(c, x, 354, 30, 24)
            flat(c, cream)
        ellipse(c, 503, 334, 20, 14)
        flat(c, cream)
        for x in (452, 556):
            ellipse(c, x, 380, 17, 10)
            flat(c, "#FF8C7A", 0.4)
        eye(c, 468, 431, 19, 22, "#8A5424")
        eye(c, 538, 431, 19, 22, "#8A5424", look=(-2, -2))
        for x in (468, 538):
            c.move_to(x - 15, 459); c.curve_to(x - 6, 466, x + 6, 466, x + 15, 459)
            stroke(c, ol, 4)
        smooth(c, [(486, 382), (520, 382), (503, 364)], True, 0.35)
        paint(c, "#B85C4C", "#6E2E24", 3)
        c.move_to(503, 366); c.line_to(503, 352)
        c.move_to(484, 350); c.curve_to(492, 342, 500, 344, 503, 352)
        c.curve_to(506, 344, 514, 342, 522, 350)
        stroke(c, ol, 4)
        for (x, y) in ((474, 360), (466, 352), (478, 348), (532, 360), (540, 352), (528, 348)):
            ellipse(c, x, y, 2.6, 2.6)
            flat(c, darker(fur, 0.5))

    def _lion_mane(self, c):
        import cairo
        mane, light = "#D0672A", "#EC9444"
        c.push_group()
        self._mane_ring(c, 503, 392, 156, 14, 18, mane)
        union(c, [S([(420, 320), (436, 250), (470, 200), (520, 190), (566, 210), (586, 262),
                     (580, 320)])], mane, self.outline, 5)
        for (x, y) in ((452, 268), (500, 232), (548, 250), (470, 300), (540, 300)):
            c.move_to(x - 16, y + 12); c.curve_to(x - 4, y, x + 4, y, x + 12, y - 14)
            stroke(c, light, 6)
        self._mane_ring(c, 503, 392, 128, 14, 12, light, 0)
        for i in range(14):
            a = (i + 0.5) * math.pi / 7
            x0, y0 = 503 + 104 * math.cos(a), 392 + 104 * math.sin(a)
            x1, y1 = 503 + 150 * math.cos(a), 392 + 150 * math.sin(a)
            c.move_to(x0, y0); c.line_to(x1, y1)
            stroke(c, mane, 4)
        # keep the face and the ears clear
        c.set_operator(cairo.OPERATOR_CLEAR)
        ellipse(c, 503, 390, 98, 90)
        c.fill()
        for x in (436, 570):
            ellipse(c, x, 462, 33, 32)
            c.fill()
        c.set_operator(cairo.OPERATOR_OVER)
        c.pop_group_to_source()
        c.paint()

    # ---- zebra --------------------------------------------------------------
    def _stripes(self, c, clip, lines, width=14):
        c.save()
        clip(c)
        c.clip()
        for pts in lines:
            smooth(c, pts, False)
            stroke(c, "#34323E", width)
        c.restore()

    def _zebra_leg(self, c, x, far):
        fur = mix(self.fur, "#C8C4CC", 0.35) if far else self.fur
        leg = lambda c: (c.move_to(x - 20, 262), c.line_to(x + 20, 262), c.line_to(x + 17, 146),
                         c.line_to(x - 17, 146), c.close_path())
        leg(c)
        paint(c, fur, self.outline, 6)
        self._stripes(c, leg, [[(x - 30, y + 6), (x, y), (x + 30, y + 6)] for y in (176, 206, 236)], 11)
        rrect_h = lambda c: smooth(c, [(x - 21, 150), (x + 21, 150), (x + 22, 120), (x - 22, 120)], True, 0.15)
        rrect_h(c)
        paint(c, "#4A4452", self.outline, 6)

    def _zebra(self, c):
        fur, ol = self.fur, self.outline
        # tail
        tube(c, [(738, 292), (770, 270), (788, 226)], 12, fur, ol)
        ellipse(c, 790, 208, 14, 26, 10)
        paint(c, "#34323E", ol, 5)
        for x in (512, 712):
            self._zebra_leg(c, x, True)
        body = E(585, 266, 160, 84)
        union(c, [body], fur, ol, 6)
        self._stripes(c, body, [[(x - 14, 360), (x + 6, 300), (x - 6, 240), (x + 10, 180)]
                               for x in range(500, 760, 42)], 15)
        for x in (460, 660):
            self._zebra_leg(c, x, False)
        # neck
        neck = S([(430, 300), (528, 330), (520, 390), (478, 520), (430, 540), (404, 470), (412, 380)])
        union(c, [neck], fur, ol, 6)
        self._stripes(c, neck, [[(390, y - 30), (450, y), (540, y + 30)] for y in range(340, 540, 34)], 14)
        # short mane stubble along the neck
        for i in range(9):
            t = i / 8.0
            bx, by = 470 + 62 * t, 540 - 200 * t
            nx, ny = 0.94, 0.34
            poly(c, [(bx - 10 * ny, by + 10 * nx), (bx + nx * 16, by + ny * 16), (bx + 10 * ny, by - 10 * nx)])
            paint(c, "#34323E" if i % 2 == 0 else "#F2F0EA", ol, 4, shade=False)
        # ears
        for (x, y, a) in ((446, 574, -12), (474, 566, -34)):
            ellipse(c, x, y, 14, 36, a)
            paint(c, fur, ol, 6)
            ellipse(c, x, y - 2, 7, 24, a)
            flat(c, "#FFB0C4")
        # head: cranium and muzzle
        head = [E(424, 500, 64, 56, -20), E(350, 454, 50, 42, -25),
                S([(380, 530), (470, 512), (430, 440), (340, 420)])]
        union(c, head, fur, ol, 6, span=(412, 560))
        c.save()
        for h in head:
            h(c)
        c.clip()
        for (x0, y0, x1, y1, x2, y2) in ((404, 560, 420, 520, 456, 500), (430, 566, 448, 528, 480, 516),
                                         (380, 540, 394, 506, 410, 476), (458, 540, 470, 512, 492, 492)):
            c.move_to(x0, y0); c.curve_to(x1, y1, x1, y1, x2, y2)
            stroke(c, "#34323E", 12)
        ellipse(c, 342, 450, 52, 42, -25)
        paint(c, "#7A7282", False)
        c.restore()
        for (x, y) in ((318, 462), (342, 472)):
            ellipse(c, x, y, 7, 5, -25)
            flat(c, "#2C2A36")
        c.move_to(316, 432); c.curve_to(330, 420, 348, 422, 360, 432)
        stroke(c, "#2C2A36", 4)
        ellipse(c, 398, 470, 15, 9, -20)
        flat(c, "#FF8CA8", 0.5)
        eye(c, 436, 512, 15, 18, "#5A3A22", look=(-3, -2))
        for k in range(3):
            a = math.radians(60 + k * 25)
            c.move_to(436 + 16 * math.cos(a), 512 + 19 * math.sin(a))
            c.line_to(436 + 25 * math.cos(a), 512 + 28 * math.sin(a))
            stroke(c, ol, 3)

    def _zebra_mane(self, c):
        ol = self.outline
        for i in range(13):
            t = i / 12.0
            bx, by = 452 + 84 * t, 566 - 236 * t
            nx, ny = 0.94, 0.34
            L = 46 - 14 * abs(t - 0.35)
            tip = (bx + nx * L + 6, by + ny * L + 6)
            smooth(c, [(bx - 14 * ny, by + 14 * nx), tip, (bx + 14 * ny, by - 14 * nx), (bx - nx * 4, by - ny * 4)],
                   True, 0.35)
            paint(c, "#34323E" if i % 2 == 0 else "#F4F2EC", ol, 4)
        # forelock between the ears
        for (x, y, a, colour) in ((432, 556, 30, "#34323E"), (446, 548, 10, "#F4F2EC"), (420, 548, 45, "#34323E")):
            ellipse(c, x, y, 12, 26, a)
            paint(c, colour, ol, 4)


# The three, in the game's order: CAT, LION, ZEBRA.
ANIMALS = [Animal(i) for i in range(3)]
