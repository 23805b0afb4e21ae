#!/usr/bin/python3
"""Regenerate the game's assets: pictures, sounds, particle files, fonts, LICENSES,
MANIFEST, and the contact sheet. Deterministic: two runs write identical files.

usage: assetgen.py [--out assets] [--sheet docs/assets.png] [--icons packaging/icons/hicolor] [--preview DIR]
                   [--web web] [--only pictures|sounds|particles|fonts|icons|web,...]
"""

import argparse
import io
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import catalogue  # noqa: E402
import icons  # noqa: E402
import turnphone  # noqa: E402
import particles  # noqa: E402
import sheet  # noqa: E402
import sounds  # noqa: E402

FONTS = {
    "f_DalelandsUncialCondensed.otf": ("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                       "/usr/share/doc/fonts-comic-neue/copyright", "Comic Neue Bold"),
    "f_MarkerFelt.ttf": ("/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf",
                         "/usr/share/doc/fonts-leckerli-one/copyright", "Leckerli One"),
}


def surface_to_image(surface):
    w, h = surface.get_width(), surface.get_height()
    img = Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRA", surface.get_stride(), 1)
    return img


def save_picture(name, surface, out):
    path = os.path.join(out, name)
    if name.endswith(".jpg"):
        img = surface_to_image(surface).convert("RGB")
        img.save(path, "JPEG", quality=90, optimize=True, progressive=False, subsampling=0)
    else:
        img = surface_to_image(surface)
        # cairo stores premultiplied colour; PIL wants it straight
        img = Image.frombuffer("RGBa", img.size, img.tobytes(), "raw", "RGBa", 0, 1).convert("RGBA")
        img.save(path, "PNG", optimize=True)
    return surface.get_width(), surface.get_height()


def fonts(out):
    lines = ["Fonts shipped with Furbellia",
             "=============================", ""]
    for name, (src, licence, family) in FONTS.items():
        shutil.copyfile(src, os.path.join(out, name))
        lines += ["%s is %s (%s), from the Debian package %s." % (
            name, family, os.path.basename(src), licence.split("/")[4]), ""]
        with open(licence, encoding="utf-8") as f:
            lines += [f.read().rstrip(), "", "-" * 72, ""]
    with open(os.path.join(out, "LICENSES"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return list(FONTS)


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap.add_argument("--out", default=os.path.join(root, "assets"))
    ap.add_argument("--sheet", default=os.path.join(root, "docs", "assets.png"))
    ap.add_argument("--icons", default=os.path.join(root, "packaging", "icons", "hicolor"),
                    help="where the desktop icons go, in the hicolor theme's layout")
    ap.add_argument("--web", default=os.path.join(root, "web"),
                    help="where the web page's own pictures go (the one asking to turn the phone)")
    ap.add_argument("--preview", default=None, help="also write alignment composites here")
    ap.add_argument("--only", default=None, help="comma list of pictures,sounds,particles,fonts,icons,web")
    args = ap.parse_args()
    only = set(args.only.split(",")) if args.only else {"pictures", "sounds", "particles", "fonts", "icons", "web"}
    os.makedirs(args.out, exist_ok=True)
    t0 = time.time()
    manifest = sheet.read_manifest(args.out)
    if "pictures" in only:
        table = catalogue.table_of_pictures()
        for name in sorted(table):
            w, h = save_picture(name, table[name].render(), args.out)
            manifest[name] = ("jpg" if name.endswith(".jpg") else "png", "%dx%d" % (w, h))
        print("pictures: %d in %.1f s" % (len(table), time.time() - t0))
    if "particles" in only:
        tex, plists = particles.build(args.out)
        for name, (w, h) in tex.items():
            manifest[name] = ("png", "%dx%d" % (w, h))
        for name in plists:
            manifest[name] = ("plist", "")
    if "fonts" in only:
        for name in fonts(args.out):
            manifest[name] = ("font", "")
    if "sounds" in only:
        t1 = time.time()
        for name, secs in sounds.build(args.out).items():
            manifest[name] = ("mp3", "%.3f" % secs)
        print("sounds: %.1f s" % (time.time() - t1))
    sheet.write_manifest(args.out, manifest)
    if "icons" in only:
        # Not game assets (the game never reads them), so they stay out of the manifest.
        print("icons: %d" % len(icons.build(args.icons, save_picture)))
    if "web" in only:
        # The page's, not the game's: outside the manifest too.
        print("web: %d" % len(turnphone.build(args.web, save_picture)))
    if os.path.abspath(args.out) == os.path.join(root, "assets"):
        sheet.update_doc(os.path.join(root, "docs", "art.md"), manifest)
    if "pictures" in only and args.sheet:
        os.makedirs(os.path.dirname(args.sheet), exist_ok=True)
        sheet.contact_sheet(args.out, manifest, args.sheet)
    if args.preview:
        sheet.previews(args.out, args.preview)
        sheet.screens(args.out, args.preview)
    print("done in %.1f s" % (time.time() - t0))


if __name__ == "__main__":
    main()
