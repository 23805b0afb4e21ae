"""The desktop icon: the cat's own drawing, head and shoulders, on a rounded tile in the colours of its
selection portrait. Drawn as vectors at every hicolor size, so the small icons are sharp rather than scaled
down; the small ones show the face a little larger."""

import os

import cairo

from animals import CAT, Animal
from canvas import Canvas, darker, lighter, rrect, star_path, flat, col

SIZES = (48, 64, 128, 256, 512)
NAME = "com.quillbeck.furbellia.png"

# The part of the design space the icon shows: the cat's head with its ears and tuft, centred a little below
# the ears so the tile's lower edge cuts across its chest.
VIEW_CENTRE = (548, 462)
VIEW_SIZE = 330.0
TILE = "#FFD08A"


def icon(size):
    cv = Canvas(size, size)
    c = cv.ctx
    u = size / 512.0                      # the tile is laid out on a 512 grid
    margin, radius = 24 * u, 96 * u
    tile = (margin, margin, size - 2 * margin, size - 2 * margin)

    rrect(c, tile[0], tile[1] - 6 * u, tile[2], tile[3], radius)
    c.set_source_rgba(0.23, 0.10, 0.06, 0.25)
    c.fill()
    rrect(c, *tile, radius)
    g = cairo.LinearGradient(0, tile[1] + tile[3], 0, tile[1])
    g.add_color_stop_rgb(0, *lighter(TILE, 0.55))
    g.add_color_stop_rgb(1, *col(TILE))
    c.set_source(g)
    c.fill()
    if size >= 128:
        for (x, y, r) in ((104, 420, 16), (410, 396, 12), (432, 150, 10)):
            star_path(c, x * u, y * u, r * u, r * 0.4 * u, 5)
            flat(c, "#FFFFFF", 0.75)

    c.save()
    rrect(c, *tile, radius)
    c.clip()
    # Small icons show the face larger, a little lower so the tuft stays inside: there the eyes matter more
    # than the chest.
    zoom, lift = (1.0, 0) if size >= 128 else (1.12, 14)
    s = (size - 2 * margin) / VIEW_SIZE * zoom
    c.translate(size / 2.0, size / 2.0 - 10 * u)
    c.scale(s, s)
    c.translate(-VIEW_CENTRE[0], -VIEW_CENTRE[1] - lift)
    cat = Animal(CAT)
    cat.body(c)
    cat.hair(c)
    c.restore()

    rrect(c, *tile, radius)
    c.set_source_rgb(*darker(TILE, 0.55))
    c.set_line_width(max(2.0, 14 * u))
    c.stroke()
    return cv.surface


def build(out, save_picture):
    """Writes NAME at each size under out/SIZExSIZE/apps/; returns {relative path: (w, h)}."""
    made = {}
    for size in SIZES:
        rel = os.path.join("%dx%d" % (size, size), "apps", NAME)
        os.makedirs(os.path.join(out, os.path.dirname(rel)), exist_ok=True)
        made[rel] = save_picture(rel, icon(size), out)
    return made
