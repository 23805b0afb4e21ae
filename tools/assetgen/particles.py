"""Particle files in the particle-designer property-list format, and their textures."""

import base64
import gzip
import math
import os

import cairo

from canvas import Canvas, ellipse, rrect, star_path

GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 1, 770, 771


def tex_star(cv):
    c = cv.ctx
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.5)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    star_path(c, 32, 32, 28, 12, 5, 0, 0.12)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()


def tex_sparkle(cv):
    c = cv.ctx
    g = cairo.RadialGradient(16, 16, 0, 16, 16, 16)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.45)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    star_path(c, 16, 16, 15, 3, 4)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()


def tex_drop(cv):
    c = cv.ctx
    c.move_to(12, 31)
    c.curve_to(14, 24, 22, 16, 22, 10)
    c.curve_to(22, 4, 17, 1, 12, 1)
    c.curve_to(7, 1, 2, 4, 2, 10)
    c.curve_to(2, 16, 10, 24, 12, 31)
    c.close_path()
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    ellipse(c, 8, 11, 3, 4)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()


def tex_mist(cv):
    c = cv.ctx
    g = cairo.RadialGradient(16, 16, 0, 16, 16, 16)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(0.6, 1, 1, 1, 0.35)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()


def tex_confetti(cv):
    c = cv.ctx
    rrect(c, 1, 2, 22, 12, 3)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()


TEXTURES = {"p_tex_star.png": (64, 64, tex_star), "p_tex_sparkle.png": (32, 32, tex_sparkle),
            "p_tex_drop.png": (24, 32, tex_drop), "p_tex_mist.png": (32, 32, tex_mist),
            "p_tex_confetti.png": (24, 16, tex_confetti)}


def base(**kw):
    p = dict(maxParticles=50, angle=90.0, angleVariance=0.0, duration=-1.0,
             blendFuncSource=GL_SRC_ALPHA, blendFuncDestination=GL_ONE_MINUS_SRC_ALPHA,
             startColorRed=1.0, startColorGreen=1.0, startColorBlue=1.0, startColorAlpha=1.0,
             startColorVarianceRed=0.0, startColorVarianceGreen=0.0, startColorVarianceBlue=0.0,
             startColorVarianceAlpha=0.0,
             finishColorRed=1.0, finishColorGreen=1.0, finishColorBlue=1.0, finishColorAlpha=0.0,
             finishColorVarianceRed=0.0, finishColorVarianceGreen=0.0, finishColorVarianceBlue=0.0,
             finishColorVarianceAlpha=0.0,
             startParticleSize=20.0, startParticleSizeVariance=0.0, finishParticleSize=10.0,
             finishParticleSizeVariance=0.0,
             sourcePositionx=0.0, sourcePositiony=0.0, sourcePositionVariancex=0.0, sourcePositionVariancey=0.0,
             rotationStart=0.0, rotationStartVariance=0.0, rotationEnd=0.0, rotationEndVariance=0.0,
             emitterType=0, gravityx=0.0, gravityy=0.0, speed=100.0, speedVariance=0.0,
             radialAcceleration=0.0, radialAccelVariance=0.0, tangentialAcceleration=0.0,
             tangentialAccelVariance=0.0, maxRadius=0.0, maxRadiusVariance=0.0, minRadius=0.0,
             minRadiusVariance=0.0, rotatePerSecond=0.0, rotatePerSecondVariance=0.0,
             particleLifespan=1.0, particleLifespanVariance=0.0, textureFileName="")
    p.update(kw)
    return p


SYSTEMS = {
    # a colourful burst of stars when a step is done
    "p_done.plist": base(maxParticles=70, angle=90.0, angleVariance=180.0, duration=0.5,
                         startColorRed=1.0, startColorGreen=0.8, startColorBlue=0.3,
                         startColorVarianceRed=0.2, startColorVarianceGreen=0.5, startColorVarianceBlue=0.7,
                         finishColorRed=1.0, finishColorGreen=0.6, finishColorBlue=0.9, finishColorAlpha=0.0,
                         finishColorVarianceGreen=0.3, finishColorVarianceBlue=0.1,
                         startParticleSize=46.0, startParticleSizeVariance=16.0, finishParticleSize=14.0,
                         finishParticleSizeVariance=6.0, sourcePositionVariancex=20.0, sourcePositionVariancey=20.0,
                         rotationStart=0.0, rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=180.0,
                         gravityy=-320.0, speed=300.0, speedVariance=90.0, particleLifespan=1.0,
                         particleLifespanVariance=0.3, textureFileName="p_tex_star.png"),
    # sparkles that trail the finger
    "p_touch.plist": base(maxParticles=45, angleVariance=180.0, blendFuncDestination=GL_ONE,
                          startColorRed=1.0, startColorGreen=0.95, startColorBlue=0.6,
                          startColorVarianceGreen=0.1, startColorVarianceBlue=0.4,
                          finishColorRed=1.0, finishColorGreen=0.5, finishColorBlue=0.9, finishColorAlpha=0.0,
                          startParticleSize=30.0, startParticleSizeVariance=10.0, finishParticleSize=6.0,
                          sourcePositionVariancex=6.0, sourcePositionVariancey=6.0,
                          rotationStartVariance=90.0, rotationEnd=180.0, gravityy=-60.0, speed=40.0,
                          speedVariance=25.0, particleLifespan=0.6, particleLifespanVariance=0.2,
                          textureFileName="p_tex_sparkle.png"),
    # water drops falling from the shower head's nozzles
    "p_shower.plist": base(maxParticles=130, angle=268.0, angleVariance=7.0,
                           startColorRed=0.65, startColorGreen=0.88, startColorBlue=1.0, startColorAlpha=0.95,
                           startColorVarianceRed=0.1, startColorVarianceGreen=0.05,
                           finishColorRed=0.8, finishColorGreen=0.95, finishColorBlue=1.0, finishColorAlpha=0.25,
                           startParticleSize=18.0, startParticleSizeVariance=5.0, finishParticleSize=13.0,
                           finishParticleSizeVariance=3.0, sourcePositionx=56.0, sourcePositiony=-44.0,
                           sourcePositionVariancex=26.0, sourcePositionVariancey=5.0,
                           gravityy=-700.0, speed=200.0, speedVariance=40.0, particleLifespan=0.75,
                           particleLifespanVariance=0.15, textureFileName="p_tex_drop.png"),
    # a short puff of fine mist from the brush
    "p_spray.plist": base(maxParticles=90, angle=130.0, angleVariance=28.0, duration=0.5,
                          startColorRed=1.0, startColorGreen=0.85, startColorBlue=0.95, startColorAlpha=0.75,
                          startColorVarianceBlue=0.05, finishColorRed=1.0, finishColorGreen=0.95,
                          finishColorBlue=1.0, finishColorAlpha=0.0,
                          startParticleSize=16.0, startParticleSizeVariance=6.0, finishParticleSize=54.0,
                          finishParticleSizeVariance=14.0, sourcePositionVariancex=6.0, sourcePositionVariancey=6.0,
                          gravityy=-25.0, speed=150.0, speedVariance=50.0, particleLifespan=0.85,
                          particleLifespanVariance=0.3, textureFileName="p_tex_mist.png"),
    # confetti thrown up from below the screen for the level-complete celebration
    "p_final_screen.plist": base(maxParticles=260, angle=90.0, angleVariance=18.0,
                                 startColorRed=0.6, startColorGreen=0.6, startColorBlue=0.6,
                                 startColorVarianceRed=0.4, startColorVarianceGreen=0.4, startColorVarianceBlue=0.4,
                                 finishColorRed=0.6, finishColorGreen=0.6, finishColorBlue=0.6, finishColorAlpha=0.6,
                                 finishColorVarianceRed=0.4, finishColorVarianceGreen=0.4, finishColorVarianceBlue=0.4,
                                 startParticleSize=24.0, startParticleSizeVariance=8.0, finishParticleSize=20.0,
                                 finishParticleSizeVariance=8.0, sourcePositionVariancex=560.0,
                                 rotationStartVariance=180.0, rotationEnd=720.0, rotationEndVariance=360.0,
                                 gravityy=-480.0, speed=760.0, speedVariance=160.0, particleLifespan=2.4,
                                 particleLifespanVariance=0.5, textureFileName="p_tex_confetti.png"),
}

EMBED = "p_done.plist"
INTEGER_KEYS = {"maxParticles", "blendFuncSource", "blendFuncDestination", "emitterType"}


def plist_xml(props, texture_data=None):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    items = dict(props)
    if texture_data:
        items["textureImageData"] = texture_data
    for key in sorted(items):
        v = items[key]
        lines.append("\t<key>%s</key>" % key)
        if isinstance(v, str):
            lines.append("\t<string>%s</string>" % v)
        elif key in INTEGER_KEYS:
            lines.append("\t<integer>%d</integer>" % int(v))
        else:
            lines.append("\t<real>%s</real>" % repr(float(v)))
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def build(out_dir):
    """Write textures and particle files; returns ({texture: (w, h)}, [plist names])."""
    sizes = {}
    for name, (w, h, fn) in TEXTURES.items():
        cv = Canvas(w, h)
        cv.ctx.identity_matrix()
        fn(cv)
        cv.surface.write_to_png(os.path.join(out_dir, name))
        sizes[name] = (w, h)
    for name, props in SYSTEMS.items():
        data = None
        if name == EMBED:
            with open(os.path.join(out_dir, props["textureFileName"]), "rb") as f:
                data = base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode("ascii")
        with open(os.path.join(out_dir, name), "w") as f:
            f.write(plist_xml(props, data))
    return sizes, list(SYSTEMS)
