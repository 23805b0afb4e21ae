#!/usr/bin/env python3
"""Writes spa_cat.txt, spa_lion.txt and spa_zebra.txt: a whole spa for one animal, played by script.

Each rubbing step is a finger taken from the tool's tray slot and circled 200 times (one move a frame) round a
point whose test point lies inside the step's target picture. Run it again when the aim points change.
"""
import math
import os

FRAME = 1.0 / 60
TOOL_HOME = [(1008, 540), (1013, 435), (1008, 310), (1013, 210), (1003, 100)]
NEXT_BUTTON = (133, 520)

# Finger points per animal, on the face (inside both the face bubbles' and the drops' pictures): the soap and
# the towel rub there, the shower 100 below it (it tests 100 above the finger); the pin goes 190 below a point on
# the animal, the brush 100 below the middle of the mask (568, 460).
ANIMALS = {
    "cat": {"face": (548, 430), "pin": (600, 200)},
    "lion": {"face": (505, 380), "pin": (600, 200)},
    "zebra": {"face": (410, 470), "pin": (600, 200)},
}
BRUSH = (568, 360)


def rubbing(lines, t, tool, at, name, capture_after=None):
    """Takes a tool and rubs 200 moves round `at`; returns the time the tool is parked again."""
    lines.append(f"# {name}")
    lines.append(f"at {t:.3f} down {TOOL_HOME[tool][0]} {TOOL_HOME[tool][1]}")
    t += 0.1
    for i in range(200):
        a = 2 * math.pi * i / 12
        lines.append(f"at {t:.3f} move {at[0] + 8 * math.cos(a):.1f} {at[1] + 8 * math.sin(a):.1f}")
        if capture_after is not None and i == capture_after[0]:
            lines.append(f"at {t + FRAME / 2:.3f} capture {capture_after[1]}")
        t += FRAME
    lines.append(f"at {t + 0.05:.3f} up {at[0]} {at[1]}")
    return t + 1.3  # the finished tool flies home in 1 s


def script(animal, spots):
    lines = [f"# A whole spa with the {animal}: soap, shower, towel, pimple pin, brush, then Next.",
             "# Start it with: furbellia --start Scene_Spa --set spa=N --script THIS", ""]
    lines.append(f"at 4.200 capture spa_{animal}_start.png")
    t = 4.5
    bx, by = spots["face"]
    t = rubbing(lines, t, 0, (bx, by), "soap", (100, f"spa_{animal}_soap.png"))
    t = rubbing(lines, t, 1, (bx, by - 100), "shower")
    lines.append(f"at {t - 0.2:.3f} capture spa_{animal}_shower.png")
    t = rubbing(lines, t, 2, (bx, by), "towel")
    lines.append("# pimple pin: it runs over the three leaves by itself for 7.9 s")
    lines.append(f"at {t:.3f} down {TOOL_HOME[3][0]} {TOOL_HOME[3][1]}")
    lines.append(f"at {t + 0.1:.3f} move {spots['pin'][0]} {spots['pin'][1]}")
    lines.append(f"at {t + 0.2:.3f} up {spots['pin'][0]} {spots['pin'][1]}")
    t += 0.1 + 7.9 + 0.3
    lines.append("# brush: it flies to the face, sprays, and Next shows 4 s later")
    lines.append(f"at {t:.3f} down {TOOL_HOME[4][0]} {TOOL_HOME[4][1]}")
    lines.append(f"at {t + 0.1:.3f} move {BRUSH[0]} {BRUSH[1]}")
    lines.append(f"at {t + 0.2:.3f} up {BRUSH[0]} {BRUSH[1]}")
    t += 0.1 + 4 + 0.4
    lines.append(f"at {t:.3f} capture spa_{animal}_next.png")
    lines.append(f"at {t + 0.3:.3f} tap {NEXT_BUTTON[0]} {NEXT_BUTTON[1]}")
    lines.append(f"at {t + 2.0:.3f} quit")
    return "\n".join(lines) + "\n"


here = os.path.dirname(os.path.abspath(__file__))
for name, spots in ANIMALS.items():
    with open(os.path.join(here, f"spa_{name}.txt"), "w") as out:
        out.write(script(name, spots))
