"""MANIFEST, the contact sheet of every picture, and alignment composites."""

import math
import os

import cairo
from PIL import Image

import layout
from canvas import text

HEADER = "# Furbellia assets: name<TAB>kind<TAB>size (png/jpg: WxH pixels, mp3: seconds, font and plist: empty)\n"


def update_doc(doc, m):
    """Rewrite the size table of docs/art.md between its two marker lines."""
    if not os.path.exists(doc):
        return
    with open(doc, encoding="utf-8") as f:
        text_ = f.read()
    start, end = "<!-- sizes: written by tools/assetgen -->", "<!-- /sizes -->"
    if start not in text_ or end not in text_:
        return
    rows = ["| File | Kind | Size |", "|---|---|---|"]
    for name in sorted(m):
        kind, size = m[name]
        size = {"mp3": size + " s", "png": size, "jpg": size}.get(kind, "")
        rows.append("| `%s` | %s | %s |" % (name, kind, size))
    head, rest = text_.split(start, 1)
    tail = rest.split(end, 1)[1]
    with open(doc, "w", encoding="utf-8") as f:
        f.write(head + start + "\n" + "\n".join(rows) + "\n" + end + tail)


def read_manifest(out):
    path = os.path.join(out, "MANIFEST")
    m = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                name, kind, size = line.rstrip("\n").split("\t")
                m[name] = (kind, size)
    return m


def write_manifest(out, m):
    with open(os.path.join(out, "MANIFEST"), "w", encoding="utf-8") as f:
        f.write(HEADER)
        for name in sorted(m):
            kind, size = m[name]
            f.write("%s\t%s\t%s\n" % (name, kind, size))


def load(path):
    return cairo.ImageSurface.create_from_png(path) if path.endswith(".png") else from_jpeg(path)


def from_jpeg(path):
    img = Image.open(path).convert("RGBA")
    data = bytearray(img.tobytes("raw", "BGRA"))
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, img.width, img.height)


def checker(c, x, y, w, h, s=10):
    c.rectangle(x, y, w, h)
    c.set_source_rgb(0.93, 0.93, 0.95)
    c.fill()
    for j in range(int(h // s) + 1):
        for i in range(int(w // s) + 1):
            if (i + j) % 2:
                c.rectangle(x + i * s, y + j * s, min(s, w - i * s), min(s, h - j * s))
    c.set_source_rgb(0.84, 0.84, 0.88)
    c.fill()


def contact_sheet(out, manifest, dest):
    names = [n for n in sorted(manifest) if manifest[n][0] in ("png", "jpg")]
    cols, cw, ch = 9, 150, 150
    rows = math.ceil(len(names) / cols)
    W, H = cols * cw, rows * ch + 50
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
    c = cairo.Context(surf)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    c.select_font_face("DejaVu Sans")
    c.set_font_size(22)
    c.set_source_rgb(0.2, 0.1, 0.1)
    c.move_to(10, 32)
    c.show_text("Furbellia pictures (%d): name and size" % len(names))
    for k, name in enumerate(names):
        x, y = (k % cols) * cw, 50 + (k // cols) * ch
        img = load(os.path.join(out, name))
        iw, ih = img.get_width(), img.get_height()
        s = min((cw - 10) / iw, (ch - 34) / ih, 1.0)
        tw, th = iw * s, ih * s
        tx, ty = x + (cw - tw) / 2, y + 4 + (ch - 34 - th) / 2
        checker(c, tx, ty, tw, th)
        c.save()
        c.translate(tx, ty)
        c.scale(s, s)
        c.set_source_surface(img, 0, 0)
        c.get_source().set_filter(cairo.FILTER_GOOD)
        c.paint()
        c.restore()
        c.set_source_rgb(0.15, 0.1, 0.1)
        c.set_font_size(10.5)
        label = name if len(name) <= 26 else name[:25] + "~"
        e = c.text_extents(label)
        c.move_to(x + (cw - e.width) / 2, y + ch - 18)
        c.show_text(label)
        c.set_source_rgb(0.45, 0.45, 0.5)
        size = manifest[name][1].replace("x", " x ")
        e = c.text_extents(size)
        c.move_to(x + (cw - e.width) / 2, y + ch - 5)
        c.show_text(size)
    img = Image.frombuffer("RGBA", (W, H), bytes(surf.get_data()), "raw", "BGRA", surf.get_stride(), 1)
    img.convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
        dest, "PNG", optimize=True)


# ---- composites: every overlay at its node position over the scene's background ----

def blit(c, out, name, pos, rot=0.0, alpha=1.0, scale=1.0):
    img = load(os.path.join(out, name))
    w, h = img.get_width(), img.get_height()
    c.save()
    c.translate(pos[0], 640 - pos[1])
    c.rotate(math.radians(rot))
    c.scale(scale, scale)
    c.set_source_surface(img, -w / 2, -h / 2)
    c.paint_with_alpha(alpha)
    c.restore()


def box(c, out, name, pos, colour):
    img = load(os.path.join(out, name))
    w, h = img.get_width(), img.get_height()
    c.rectangle(pos[0] - w / 2, 640 - pos[1] - h / 2, w, h)
    c.set_source_rgba(*colour, 0.9)
    c.set_line_width(2)
    c.stroke()


def dot(c, pos, colour=(1, 0, 0)):
    c.arc(pos[0], 640 - pos[1], 6, 0, 2 * math.pi)
    c.set_source_rgb(*colour)
    c.fill()


def previews(out, dest):
    os.makedirs(dest, exist_ok=True)
    spa_bubbles = {i: (layout.picture("spaBubbles", i), layout.position("spaBubbles", i)) for i in range(3)}
    dirt = {i: layout.placement("spaDirt", i) for i in range(3)}
    drops = {i: layout.placement("spaDrops", i) for i in range(3)}
    leaves = {i: [layout.position("spaLeaf%d" % k, i) for k in (1, 2, 3)] for i in range(3)}
    salon_b = {i: (layout.picture("salonBubbles", i), layout.position("salonBubbles", i)) for i in range(3)}
    salon_d = {i: layout.position("salonDrops", i) for i in range(3)}
    falls = {0: [(-30, -130), (0, -130)], 1: [(-30, -200), (0, -220)], 2: [(-30, -70), (-30, -120)]}
    shampoo = {i: (layout.position("shampooDrop", i), falls[i], layout.scale("shampooDrop", i)) for i in range(3)}
    pour = {0: (723, 540), 1: (648, 380), 2: (548, 580)}
    sparkle = {0: [(548, 320), (548, 140), (548, 470), (548, 270)],
               1: [(448, 270), (473, 140), (448, 420), (548, 170)],
               2: [(448, 320), (548, 140), (448, 470), (448, 270)]}
    combs = {0: [(548, 540), (548, 440)], 1: [(448, 320), (548, 210)], 2: [(428, 540), (498, 370)]}
    for i in range(3):
        A = i + 1
        for stage in ("spa", "salon", "dress"):
            surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 1096, 640)
            c = cairo.Context(surf)
            bg = {"spa": "sspa_bg.png", "salon": "shs_bg.jpg", "dress": "sd_bg.jpg"}[stage]
            blit(c, out, bg, (548, 320))
            blit(c, out, "sd_chr_%d.png" % A, (548, 320))
            if stage == "spa":
                blit(c, out, "sspa_dirt.png", dirt[i][0], dirt[i][1])
                blit(c, out, "sspa_table.png", (548, 320))
                blit(c, out, "sspa_drops.png", drops[i][0], drops[i][1], 0.9)
                name, pos = spa_bubbles[i]
                blit(c, out, name, pos, 0, 0.85)
                box(c, out, name, pos, (0, 0.6, 1))
                box(c, out, "sspa_mask.png", (568, 460), (1, 0, 1))
                for p in leaves[i]:
                    blit(c, out, "sspa_leaf.png", p)
                    dot(c, (p[0] + 70, p[1] - 64), (0.2, 0.2, 1))
            elif stage == "salon":
                blit(c, out, "sspa_table.png", (548, 320))
                blit(c, out, "shs_hair_%d.png" % A, (548, 320))
                name, pos = salon_b[i]
                blit(c, out, name, pos, 0, 0.8)
                box(c, out, name, pos, (0, 0.6, 1))
                blit(c, out, "shs_drops_1.png", salon_d[i], 0, 0.9)
                start, falls, s = shampoo[i]
                blit(c, out, "shs_shampoo.png", pour[i], -60)
                for f in falls:
                    blit(c, out, "shs_shampoo_drop.png", (start[0] + f[0], start[1] + f[1]),
                         layout.rotation("shampooDrop", i), 1.0, s)
                for p in combs[i]:
                    dot(c, p, (1, 0.5, 0))
            else:
                for cat, prefix in enumerate(("sd_shoes_", "sd_bell_", "sd_hat_", "sd_purse_")):
                    blit(c, out, "%s%d_%d.png" % (prefix, A, 3 + cat), (548, 320))
                for p in sparkle[i]:
                    dot(c, p)
            blit(c, out, "sd_chr_%d_eyes_close.png" % A, (548, 320))
            surf.write_to_png(os.path.join(dest, "%s_%d.png" % (stage, A)))


def screens(out, dest):
    """Whole screens as the scenes lay them out, for looking at the art together."""
    os.makedirs(dest, exist_ok=True)

    def new(bg):
        surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 1096, 640)
        c = cairo.Context(surf)
        blit(c, out, bg, (548, 320))
        return surf, c

    s, c = new("sh_bg.jpg")
    for n in (1, 2, 3):
        blit(c, out, "sh_chr_%d.png" % n, (548, 320))
    for n, p in enumerate(((218, 540), (548, 540), (878, 540))):
        blit(c, out, "sh_name_%d.png" % (n + 1), p)
    blit(c, out, "sh_moreGames.png", (88, 320))
    blit(c, out, "sh_rate.png", (88, 220))
    blit(c, out, "sh_btn_play.png", (978, 370))
    s.write_to_png(os.path.join(dest, "home.png"))
    blit(c, out, "e_overlay_black.png", (548, 320), 0, 200 / 255)
    blit(c, out, "e_overlay.png", (548, 320))
    blit(c, out, "e_btn_yes.png", (443, 118), 0, 1, 0.7)
    blit(c, out, "e_btn_no.png", (653, 118), 0, 1, 0.7)
    for n, x in enumerate((318, 488, 658, 833)):
        blit(c, out, "sh_moreGames%d.png" % (n + 1), (x, 320), 0, 1, 0.65)
    s.write_to_png(os.path.join(dest, "exit.png"))
    s, c = new("sh_bg.jpg")
    blit(c, out, "ss_select.png", (548, 320))
    for n, x in enumerate((248, 548, 848)):
        blit(c, out, "ss_chr_%d.png" % (n + 1), (x, 220), 0, 1, 0.65)
    s.write_to_png(os.path.join(dest, "select.png"))
    s, c = new("sl_bg.jpg")
    blit(c, out, "sl_bar_bg.png", (548, 170))
    img = load(os.path.join(out, "sl_bar.png"))
    c.rectangle(203, 640 - 130 - img.get_height(), img.get_width() * 0.6, img.get_height())
    c.clip()
    c.set_source_surface(img, 203, 640 - 130 - img.get_height())
    c.paint()
    s.write_to_png(os.path.join(dest, "loading.png"))
    s, c = new("sdb_bg.jpg")
    days = [(298, 350), (548, 350), (798, 350), (298, 160), (548, 160), (798, 160)]
    for n, p in enumerate(days):
        blit(c, out, "sdb_day_%d.png" % (n + 1), p)
        if n < 2:
            blit(c, out, "sdb_tick.png", p)
    blit(c, out, "c_btn_collect.png", (968, 100))
    blit(c, out, "c_coin_menu.png", (548, 580))
    s.write_to_png(os.path.join(dest, "bonus.png"))
    s, c = new("sd_bg.jpg")
    blit(c, out, "sd_chr_2.png", (548, 320))
    blit(c, out, "sd_bar_1.png", (928, 320))
    blit(c, out, "sd_bar.png", (548, 320))
    for n, p in enumerate(((98, 365), (98, 270), (98, 170), (98, 90))):
        blit(c, out, "sd_btn_%d.png" % (n + 1), p)
    slots = [(983, 535), (983, 455), (983, 370), (983, 278), (983, 185), (983, 100)]
    for k, p in enumerate(slots):
        blit(c, out, "sd_btn_2_%d.png" % (k + 1), (p[0], p[1] + 25), 0, 1, 0.7)
        if k >= 2:
            blit(c, out, "c_coin_%d.png" % (k - 1), p)
    blit(c, out, "c_coin_menu.png", (548, 580))
    blit(c, out, "c_btn_next.png", (148, 520))
    s.write_to_png(os.path.join(dest, "dress.png"))
    blit(c, out, "c_coin_bg.png", (548, 320))
    blit(c, out, "c_coin_buy.png", (548 - 183 + 118, 320 - 150 + 70))
    blit(c, out, "c_coin_cancel.png", (548 - 183 + 248, 320 - 150 + 70))
    s.write_to_png(os.path.join(dest, "buy.png"))
    s, c = new("sd_bg.jpg")
    blit(c, out, "c_store_bg.png", (548, 320))
    blit(c, out, "c_btn_store_1.png", (548, 440))
    blit(c, out, "c_btn_store_3.png", (838, 580))
    s.write_to_png(os.path.join(dest, "store.png"))
    s, c = new("sd_bg.jpg")
    blit(c, out, "c_complete.png", (548, 320))
    for name, p in (("c_home", (398, 400)), ("c_rate_us", (698, 400)), ("c_play_again", (398, 285)),
                    ("c_next", (698, 285)), ("c_more_games", (548, 165))):
        blit(c, out, name + ".png", p)
    s.write_to_png(os.path.join(dest, "complete.png"))
