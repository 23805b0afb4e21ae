#!/usr/bin/env python3
"""Writes the whole-round scripts round_cat.txt, round_lion.txt and round_zebra.txt next to this file.

A round from a fresh store: home, the daily bonus, the selection, the loading bar, the spa, the hair salon and
the dress-up room with its shop, ending on the level-complete popup's next button. On the way the grown-ups' gate
is opened from the home screen and from the popup and shut without the code (one key typed, then the close button;
the back key), so no link leaves the game. Rubbing steps need one finger move a frame, so the scripts are long; this program is their source. With --shots ANIMAL it prints instead the
capture lines that scripts/screens adds to that animal's round.

Times are virtual seconds since launch. Every wait below is what the screen needs (an intro, a transition that
blocks input, a flight) plus a margin of a few frames.
"""

import os
import sys

FRAME = 1.0 / 60.0
HERE = os.path.dirname(os.path.abspath(__file__))

ANIMALS = {"cat": 0, "lion": 1, "zebra": 2}

# When each screen starts (the frame its transition starts in) and the taps that lead on. The e2e test checks
# the scene changes against the same times.
PLAY_TAP = 6.6           # the play button has grown by 6.1 s
COLLECT_TAP = 8.5        # the daily bonus fades in from about 6.82 s; input is back 1 s later
PICK_TAP = 12.5          # the selection starts about 9.52 s; the animals can be picked 2.6 s later
SPA = PICK_TAP + 1 + 6   # 1 s after the pick the loading scene, 6 s later the spa
SALON = SPA + 32.5       # the spa's Next button is tapped at SPA + 32.5
DRESSUP = SALON + 40.0   # the salon's Next button is tapped at SALON + 40

# Where the finger works on each animal's face in the spa, and on its hair in the salon. Hit boxes are the
# pictures' canvases (assets/MANIFEST) at the positions the screens give them.
SALON_SPOTS = {
    # shampoo and soap on the foam, shower (100 below the foam), dryer on the wet fur
    "cat": {"foam": (548, 495), "shower": (548, 395), "fur": (548, 470)},
    "lion": {"foam": (503, 265), "shower": (503, 165), "fur": (503, 250)},
    "zebra": {"foam": (448, 480), "shower": (448, 380), "fur": (448, 480)},
}

# What each animal wears and buys: (category, item index 0..5). The shop buys the 50- and the 100-coin item of
# one category per animal, so the three rounds cover three of the four key families.
WARDROBE = {
    "cat": {"wear": [(0, 0), (1, 0), (2, 1), (3, 0)], "shop": 2},
    "lion": {"wear": [(0, 1), (1, 1), (2, 0), (3, 1)], "shop": 3},
    "zebra": {"wear": [(0, 0), (1, 1), (2, 0), (3, 0)], "shop": 1},
}

CATEGORY_BUTTONS = [(98, 365), (98, 270), (98, 170), (98, 90)]
ITEM_BUTTONS = [(983, 560), (983, 480), (983, 395), (983, 303), (983, 210), (983, 125)]
BUY_BUTTON = (483, 240)  # (118, 70) inside the 366 x 300 buy popup resting at the centre
STORE_VIDEO = (548, 440)
STORE_CLOSE = (838, 580)
NEXT_SPA_SALON = (133, 520)
NEXT_DRESSUP = (153, 520)
COMPLETE_NEXT = (698, 285)
COMPLETE_RATE = (698, 400)
HOME_RATE = (88, 220)
HOME_MORE_GAMES = (88, 320)
GATE_CLOSE = (1046, 566)  # the grown-ups' gate's close button (its code changes with the seed)
GATE_KEY_1 = (892, 458)  # the gate's key 1, at the top of its keypad


def clock(t):
    """A time as the scripts write it: up to four decimals, no trailing zeros."""
    return f"{t:.4f}".rstrip("0").rstrip(".")


class Script:
    def __init__(self):
        self.lines = []

    def at(self, t, command):
        self.lines.append((round(t, 4), command))

    def comment(self, t, text):
        self.lines.append((round(t, 4) - 1e-6, "# " + text))

    def tap(self, t, p):
        self.at(t, f"tap {p[0]} {p[1]}")

    def rub(self, t, tool, spot, moves, wobble=8):
        """Takes a tool at `tool` and moves once a frame around `spot`, then lifts; returns the end time."""
        self.at(t, f"down {tool[0]} {tool[1]}")
        for n in range(1, moves + 1):
            x = spot[0] + (wobble if n % 2 else -wobble)
            y = spot[1] + (n % 3 - 1) * 4
            self.at(t + n * FRAME, f"move {x} {y}")
        end = t + (moves + 1) * FRAME
        self.at(end, f"up {spot[0]} {spot[1]}")
        return end

    def bring(self, t, tool, spot):
        """Takes a tool and brings it over its target in a few moves, then lifts."""
        self.at(t, f"down {tool[0]} {tool[1]}")
        for n in range(1, 6):
            f = n / 5
            x = round(tool[0] + (spot[0] - tool[0]) * f)
            y = round(tool[1] + (spot[1] - tool[1]) * f)
            self.at(t + n * FRAME, f"move {x} {y}")
        self.at(t + 7 * FRAME, f"up {spot[0]} {spot[1]}")

    def text(self, header):
        out = [header]
        for t, command in sorted(self.lines, key=lambda line: line[0]):
            if command.startswith("#"):
                out.append("")
                out.append(command)
            else:
                out.append(f"at {clock(t)} {command}")
        return "\n".join(out) + "\n"


def round_script(animal):
    s = Script()
    index = ANIMALS[animal]

    s.comment(4.6, "home: the rate button asks a grown-up first; one digit typed, the gate's close button shuts it, "
                   "sending nothing")
    s.tap(4.6, HOME_RATE)
    s.tap(5.0, GATE_KEY_1)
    s.tap(5.4, GATE_CLOSE)
    s.comment(5.7, "home: more games asks again; the back key shuts the gate before the screen hears it")
    s.tap(5.7, HOME_MORE_GAMES)
    s.at(6.2, "key back")
    s.comment(PLAY_TAP, "home: play once the button has grown; a fresh store makes the daily bonus due")
    s.tap(PLAY_TAP, (978, 370))
    s.comment(COLLECT_TAP, "daily bonus: collect the first day's 50 coins")
    s.tap(COLLECT_TAP, (968, 100))
    s.comment(PICK_TAP, f"selection: pick the {animal}")
    s.tap(PICK_TAP, [(248, 220), (548, 220), (848, 220)][index])

    # The spa: soap, shower (it tests 100 above the finger), towel, pimple pin (190 above), brush (100 above).
    t = SPA + 4.5
    s.comment(t, "spa: soap on the face once the tray is in")
    s.rub(t, (1008, 540), (548, 300), 210)
    t = SPA + 9.5
    s.comment(t, "spa: shower, the water falls 100 above the finger")
    s.rub(t, (1013, 435), (548, 200), 210)
    t = SPA + 14.5
    s.comment(t, "spa: towel over the drops")
    s.rub(t, (1008, 310), (548, 300), 210)
    t = SPA + 19.5
    s.comment(t, "spa: the pimple pin picks the three leaves by itself (7.9 s)")
    s.bring(t, (1013, 210), (548, 200))
    t = SPA + 28.0
    s.comment(t, "spa: the brush sprays the face (4 s); then Next")
    s.bring(t, (1003, 100), (568, 400))
    s.at(SPA + 32.3, "dump")
    s.tap(SPA + 32.5, NEXT_SPA_SALON)

    spots = SALON_SPOTS[animal]
    h = SALON
    s.comment(h + 5.0, "hair salon: shampoo on the foam once the tray is in")
    s.bring(h + 5.0, (1008, 540), spots["foam"])
    s.comment(h + 9.5, "hair salon: soap from the same slot")
    s.rub(h + 9.5, (1008, 540), spots["foam"], 205, wobble=2)
    s.comment(h + 15.0, "hair salon: shower, 100 above the finger")
    s.rub(h + 15.0, (1013, 435), spots["shower"], 205, wobble=2)
    s.comment(h + 20.0, "hair salon: dryer on the wet fur")
    s.rub(h + 20.0, (1008, 310), spots["fur"], 205, wobble=2)
    s.comment(h + 25.0, "hair salon: comb and scissors, 190 above the finger on the body")
    s.bring(h + 25.0, (1013, 210), (548, 130))
    s.bring(h + 30.0, (1013, 95), (548, 130))
    s.at(h + 39.8, "dump")
    s.tap(h + 40.0, NEXT_SPA_SALON)

    d = DRESSUP
    wardrobe = WARDROBE[animal]
    t = d + 5.0
    s.comment(t, "dress-up: one free item of each category, 2 s apart (a flight takes 1 s)")
    for category, item in wardrobe["wear"]:
        s.tap(t, CATEGORY_BUTTONS[category])
        s.tap(t + 0.5, ITEM_BUTTONS[item])
        t += 2.0
    shop = wardrobe["shop"]
    t = d + 13.0
    s.comment(t, "dress-up: buy the 50-coin item with the daily bonus")
    s.tap(t, CATEGORY_BUTTONS[shop])
    s.tap(t + 0.5, ITEM_BUTTONS[2])
    s.tap(t + 2.0, BUY_BUTTON)
    t = d + 16.0
    s.comment(t, "dress-up: the 100-coin item is refused; the store's video grants 100 coins")
    s.tap(t, ITEM_BUTTONS[5])
    s.tap(t + 1.5, BUY_BUTTON)
    s.tap(t + 3.0, STORE_VIDEO)
    s.tap(t + 4.5, STORE_CLOSE)
    t = d + 21.0
    s.comment(t, "dress-up: buy it with the granted coins, wear it, then Next and the popup's next")
    s.tap(t, ITEM_BUTTONS[5])
    s.tap(t + 1.5, BUY_BUTTON)
    s.tap(t + 2.5, ITEM_BUTTONS[5])
    s.at(d + 25.0, "dump")
    s.tap(d + 25.5, NEXT_DRESSUP)
    s.comment(d + 31.3, "dress-up: the popup's rate asks a grown-up (and for an ad); the back key shuts the gate")
    s.tap(d + 31.3, COMPLETE_RATE)
    s.at(d + 32.0, "key back")
    s.tap(d + 32.5, COMPLETE_NEXT)

    header = (f"# A whole round with the {animal}, from a fresh store (run with --until {round(d + 33.5, 1)}).\n"
              "# Written by round_make.py; edit that and run it again.")
    return s.text(header)


# Screenshots of every screen and popup, at moments where each is settled (scripts/screens).
def shots(animal):
    d = DRESSUP
    common = [
        (SPA + 3.0, "spa_intro"), (SPA + 7.4, "spa_soap"), (SPA + 11.0, "spa_shower"), (SPA + 16.0, "spa_towel"),
        (SPA + 21.3, "spa_pin"), (SPA + 29.6, "spa_brush"), (SPA + 32.3, "spa_next"),
        (SALON + 3.0, "salon_intro"), (SALON + 7.0, "salon_shampoo"), (SALON + 11.5, "salon_soap"),
        (SALON + 16.5, "salon_shower"), (SALON + 22.0, "salon_dryer"), (SALON + 27.0, "salon_comb"),
        (SALON + 33.0, "salon_scissors"), (SALON + 39.5, "salon_next"),
        (d + 5.2, "dressup_category"), (d + 6.0, "dressup_flying"), (d + 12.8, "dressup_dressed"),
        (d + 14.8, "dressup_buy_popup"), (d + 18.8, "dressup_store_popup"), (d + 27.5, "dressup_celebration"),
        (d + 31.2, "dressup_level_complete"), (d + 31.8, "dressup_gate"),
    ]
    menus = [
        (3.4, "home_intro"), (5.2, "home_gate"), (6.4, "home"), (7.9, "daily_bonus"),
        (9.4, "daily_bonus_collected"),
        (PICK_TAP - 0.2, "selection"), (PICK_TAP + 0.4, "selection_picked"), (PICK_TAP + 3.5, "loading"),
        (SPA + 0.5, "loading_to_spa"), (d + 19.2, "reward_video"),
    ]
    # The cat's round shows everything; the other two show their animal at work and dressed.
    if animal != "cat":
        common = [(t, name) for t, name in common if name in ("spa_soap", "salon_next", "dressup_dressed")]
    chosen = [(t, f"{name}_{animal}") for t, name in common]
    if animal == "cat":
        chosen += menus
    return "".join(f"at {clock(t)} capture {name}.png\n" for t, name in sorted(chosen))

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--shots":
        sys.stdout.write(shots(sys.argv[2]))
    else:
        for animal in ANIMALS:
            with open(os.path.join(HERE, f"round_{animal}.txt"), "w") as f:
                f.write(round_script(animal))
