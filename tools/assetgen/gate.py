"""The grown-ups' gate in front of the store links: its card, its picture of a grown-up and a child
hand in hand (a pre-reader sees "this is for a grown-up"), the keypad's key and the spoken prompt.
The scene writes the code in words, the digits of the keys and the digits typed over these pictures;
see scenes/common/GrownUpGate.h for where each piece stands."""

import math

import ui
from canvas import Picture, darker, ellipse, flat, heart_path, highlight, lighter, paint, rrect, smooth, stroke, text, tube

TEAL = "#2EB8A8"
SKIN_GROWN, SKIN_CHILD = "#F2C196", "#FFD9B8"
HAIR_GROWN, HAIR_CHILD = "#7A4A26", "#E8A040"

# Where the scene puts the pieces (design coordinates, from scenes/common/GrownUpGate.h); the card is drawn
# around them. It fills the screen's width: the keypad stands at its right, clear of every button that opens
# the gate (the popup's "Rate" ends at x 818), and the code in words, the typed digits and the picture at its left.
CARD = (16, 16, 1064, 532)
RIBBON_AT = (548, 548)
WORDS_BOX = (40, 350, 770, 130)
TYPED_AT = ((430, 190), (560, 190), (690, 190))
SLOT_SIZE = (110, 120)
KEYPAD_TRAY = (826, 30, 248, 482)
HANDS_SIZE = 230
KEY_SIZE = (104, 84)


def panel(cv):
    c = cv.ctx
    x, y, w, h = CARD
    ui.panel(c, x, y, w, h, "#FFF6E4", TEAL, 50)
    ui.ribbon(c, RIBBON_AT[0], RIBBON_AT[1], 380, 70, TEAL, "For grown-ups", 42)
    # the code in words stands in a pale box, as the sum did
    qx, qy, qw, qh = WORDS_BOX
    rrect(c, qx, qy, qw, qh, 34)
    paint(c, "#E2F6F2", lighter(TEAL, 0.35), 5, shade=False)
    # a soft tray under the keys, as the exit dialog has under its games
    kx, ky, kw, kh = KEYPAD_TRAY
    rrect(c, kx, ky, kw, kh, 40)
    paint(c, "#FDEBD2", "#F4D2A8", 4, shade=False)
    # three empty places for the digits typed, in a tray of their own
    sw, sh = SLOT_SIZE
    first, last = TYPED_AT[0], TYPED_AT[-1]
    rrect(c, first[0] - sw / 2 - 22, first[1] - sh / 2 - 20, last[0] - first[0] + sw + 44, sh + 40, 40)
    paint(c, "#FDEBD2", "#F4D2A8", 4, shade=False)
    for (sx, sy) in TYPED_AT:
        rrect(c, sx - sw / 2, sy - sh / 2, sw, sh, 26)
        paint(c, "#FFFDF8", darker("#F4D2A8", 0.25), 5, shade=False)
    for (sx, sy) in ((44, 520), (800, 330), (792, 70), (330, 60)):
        ui.sparkle4(c, sx, sy, 13, "#FFD23F")


def _person(c, x, foot, height, shirt, skin, hair, trousers, girl):
    """A round cartoon person standing at x with feet at `foot`, `height` tall; returns the hand
    points (left, right) at the ends of the arms, which the caller draws."""
    s = height / 200.0
    head_r = 30 * s
    head_y = foot + height - head_r
    body_top, body_bottom = head_y - head_r - 4 * s, foot + 62 * s
    for dx in (-14, 14):
        tube(c, [(x + dx * s, body_bottom + 6 * s), (x + dx * s, foot + 10 * s)], 18 * s, trousers, ui.OUT, 4 * s)
        ellipse(c, x + dx * s * 1.3, foot + 6 * s, 15 * s, 8 * s)
        paint(c, "#5A5A78", ui.OUT, 4 * s)
    if girl:
        smooth(c, [(x - 22 * s, body_top), (x + 22 * s, body_top), (x + 44 * s, body_bottom - 10 * s),
                   (x, body_bottom - 16 * s), (x - 44 * s, body_bottom - 10 * s)], True, 0.25)
    else:
        rrect(c, x - 34 * s, body_bottom, 68 * s, body_top - body_bottom + 8 * s, 24 * s)
    paint(c, shirt, ui.OUT, 5 * s)
    highlight(c, x - 12 * s, body_top - 16 * s, 10 * s, 14 * s, 0.35)
    ellipse(c, x, head_y, head_r, head_r)
    paint(c, skin, ui.OUT, 5 * s)
    # hair: a cap over the top of the head, bunches for the child
    c.new_sub_path()
    c.arc(x, head_y + 2 * s, head_r + 2 * s, math.radians(15), math.radians(165))
    c.close_path()
    paint(c, hair, ui.OUT, 4 * s)
    if girl:
        for sgn in (-1, 1):
            ellipse(c, x + sgn * (head_r + 6 * s), head_y + 6 * s, 10 * s, 13 * s)
            paint(c, hair, ui.OUT, 4 * s)
    for sgn in (-1, 1):
        ellipse(c, x + sgn * 10 * s, head_y - 4 * s, 4 * s, 5.5 * s)
        flat(c, "#3A2418")
        ellipse(c, x + sgn * 18 * s, head_y - 14 * s, 6 * s, 4 * s)
        flat(c, "#FF8FA0", 0.55)
    c.new_sub_path()
    c.arc_negative(x, head_y - 10 * s, 10 * s, math.radians(-25), math.radians(-155))
    stroke(c, "#7A2A1A", 3.5 * s)
    return (x - 30 * s, body_top - 10 * s), (x + 30 * s, body_top - 10 * s)


def hands(cv):
    """A grown-up and a child hand in hand, a heart over the joined hands, on a round badge."""
    c = cv.ctx
    r = HANDS_SIZE / 2.0
    ellipse(c, r + 3, r - 6, r - 8, r - 8)
    flat(c, "#3A1A10", 0.22)
    ellipse(c, r, r, r - 8, r - 8)
    paint(c, "#DDF4FF", darker("#8ED0F8", 0.3), 6, top="#F4FBFF")
    ellipse(c, r, 44, 86, 18)
    flat(c, "#B8E090")
    grown_l, grown_r = _person(c, 80, 36, 168, "#42A5F5", SKIN_GROWN, HAIR_GROWN, "#3A5A9A", False)
    child_l, child_r = _person(c, 160, 36, 108, "#FF6FA8", SKIN_CHILD, HAIR_CHILD, "#9A64E8", True)
    meet = (122, 80)
    tube(c, [grown_r, (grown_r[0] + 8, grown_r[1] - 30), meet], 13, "#42A5F5", ui.OUT, 4)
    tube(c, [child_l, (child_l[0] - 4, child_l[1] - 12), meet], 10, "#FF6FA8", ui.OUT, 4)
    tube(c, [grown_l, (grown_l[0] - 10, grown_l[1] - 34), (grown_l[0] - 8, grown_l[1] - 58)], 13, "#42A5F5",
         ui.OUT, 4)
    ellipse(c, grown_l[0] - 8, grown_l[1] - 62, 8, 8)
    paint(c, SKIN_GROWN, ui.OUT, 3.5)
    tube(c, [child_r, (child_r[0] + 8, child_r[1] - 10), (child_r[0] + 12, child_r[1] - 26)], 10, "#FF6FA8",
         ui.OUT, 4)
    ellipse(c, child_r[0] + 12, child_r[1] - 30, 6, 6)
    paint(c, SKIN_CHILD, ui.OUT, 3)
    # the two hands holding each other: a big one round a small one
    ellipse(c, meet[0] + 4, meet[1] - 2, 8, 8)
    paint(c, SKIN_CHILD, ui.OUT, 3.5)
    ellipse(c, meet[0] - 3, meet[1], 11, 10)
    paint(c, SKIN_GROWN, ui.OUT, 3.5)
    heart_path(c, 124, 196, 17)
    paint(c, "#FF5A8A", "#A8284E", 4)
    highlight(c, 118, 202, 4, 3, 0.8)
    for (sx, sy, sr) in ((42, 188, 10), (196, 160, 8)):
        ui.sparkle4(c, sx, sy, sr, "#FFD23F")


def key_button(pressed):
    def face(c, cx, cy, s):
        rrect(c, cx - 34, cy - 27, 68, 54, 16)
        paint(c, "#FFF8EC", darker(ui.ORANGE, 0.35), 3.5, shade=False)
    return Picture(*KEY_SIZE, lambda cv: ui.button(cv, ui.ORANGE, pressed, "square", face))


def pictures():
    return {"c_gate_bg.png": Picture(1096, 640, panel),
            "c_gate_hands.png": Picture(HANDS_SIZE, HANDS_SIZE, hands),
            "c_gate_key.png": key_button(False),
            "c_gate_key_p.png": key_button(True)}


def voices(speak):
    """{file: samples}; `speak(words, pitch=, speed=)` is the voice every other spoken line uses."""
    return {"m_grown_up.mp3": speak("Ask a grown-up!", pitch="72", speed="145")}
