"""Every picture of the game by file name: name -> Picture (canvas.py). Sizes are the hit boxes the scenes
use, so they are chosen from the node positions the scenes place them at (layout.py). The drawings are in
scenes.py (backgrounds), animals.py and items.py (the animals and what they wear), overlays.py (what lies over
the animals), widgets.py (buttons, panels, popups, bars, tools) and gate.py (the grown-ups' gate)."""

import gate
import items
import overlays
import scenes
import ui
import widgets
from animals import ANIMALS, CAT
from canvas import Picture
from layout import FULL


def table_of_pictures():
    P = {}
    # backgrounds
    P["sh_bg.jpg"] = Picture(*FULL, scenes.garden)
    P["sspa_bg.png"] = Picture(*FULL, scenes.spa)
    P["shs_bg.jpg"] = Picture(*FULL, scenes.salon)
    P["sd_bg.jpg"] = Picture(*FULL, scenes.boutique)
    P["sdb_bg.jpg"] = Picture(*FULL, scenes.board)
    P["sl_bg.jpg"] = Picture(*FULL, scenes.loading)
    # animals and their overlays, all on the figure canvas centred at (548, 320)
    for i, a in enumerate(ANIMALS):
        A = i + 1
        P["sd_chr_%d.png" % A] = overlays.figure(a.body)
        P["sd_chr_%d_eyes_close.png" % A] = overlays.figure(a.eyes_closed)
        P["shs_hair_%d.png" % A] = overlays.figure(a.hair)
        P["ss_chr_%d.png" % A] = widgets.portrait(i)
        for cat, prefix in enumerate(("sd_bell_", "sd_shoes_", "sd_hat_", "sd_purse_")):
            for k in range(6):
                P["%s%d_%d.png" % (prefix, A, k + 1)] = overlays.figure(lambda c, a=a, cat=cat, k=k: items.worn(c, a, cat, k))
    for n, i in enumerate(widgets.HOME_ORDER):
        P["sh_chr_%d.png" % (n + 1)] = widgets.home_animal(i)
    P["shs_hairs_straight.png"] = overlays.figure(lambda c: ANIMALS[CAT].hair(c, "straight"))
    P["shs_hair_cut _1.png"] = overlays.figure(lambda c: ANIMALS[CAT].hair(c, "cut"))
    # face overlays
    for i in range(3):
        name, pic = overlays.spa_bubbles(i)
        P[name] = pic
        name, pic = overlays.salon_bubbles(i)
        P[name] = pic
    # drawn about the cat's node; the other animals' copies are placed and turned by the scenes
    P["sspa_dirt.png"] = overlays.spa_dirt()
    P["sspa_drops.png"] = overlays.spa_drops()
    P["shs_drops_1.png"] = overlays.salon_drops()
    P["shs_shampoo_drop.png"] = overlays.shampoo_drop_picture()
    P["sspa_mask.png"] = Picture(400, 320, overlays.mask_box)
    P["sspa_leaf.png"] = Picture(56, 44, overlays.leaf_pic)
    P["sspa_table.png"] = Picture(*FULL, scenes.spa_table)
    # tools and tray icons
    P["sspa_soap.png"] = Picture(110, 110, lambda cv: ui.soap(cv.ctx, 55, 48, 1.05))
    P["sspa_shower.png"] = Picture(150, 320, widgets.tool_shower)
    P["sspa_towel.png"] = Picture(120, 110, lambda cv: ui.towel(cv.ctx, 60, 55, 1.05))
    P["sspa_pimple_pin.png"] = Picture(160, 150, widgets.tool_pin)
    P["sspa_brush.png"] = Picture(110, 110, widgets.tool_brush)
    P["shs_shampoo.png"] = Picture(100, 130, lambda cv: ui.shampoo(cv.ctx, 54, 56, 0.95))
    P["shs_comb.png"] = Picture(130, 90, lambda cv: ui.comb(cv.ctx, 65, 48, 1.1))
    P["shs_dryer_1.png"] = Picture(150, 120, lambda cv: ui.dryer(cv.ctx, 80, 68, 1.05, False))
    P["shs_dryer_2.png"] = Picture(150, 120, lambda cv: ui.dryer(cv.ctx, 80, 68, 1.05, True))
    P["shs_sccissor_1.png"] = Picture(110, 110, lambda cv: widgets.held_scissors(cv, False))
    P["shs_sccissor_2.png"] = Picture(110, 110, lambda cv: widgets.held_scissors(cv, True))
    trays = {"sspa_tool_1.png": ("soap", "#BDEBFF"), "sspa_tool_2.png": ("shower", "#C8F0FF"),
             "sspa_tool_3.png": ("towel", "#FFE0EE"), "sspa_tool_4.png": ("pin", "#FFF0C0"),
             "sspa_tool_5.png": ("brush", "#E8DCFF"), "shs_tool_1.png": ("shampoo", "#FFE0EE"),
             "shs_tool_1_1.png": ("soap", "#BDEBFF"), "shs_tool_2.png": ("shower", "#C8F0FF"),
             "shs_tool_3.png": ("dryer", "#FFF0C0"), "shs_tool_4.png": ("comb", "#E8DCFF"),
             "shs_tool_5.png": ("scissors", "#D8F5D0")}
    for name, (tool, colour) in trays.items():
        P[name] = widgets.tray_icon(tool, colour)
    # bars
    P["shs_bar.png"] = widgets.glossy_bar(330, 40, "#FF6FA8")
    P["shs_barbg.png"] = widgets.bar_frame(False)
    P["shs_barbg_1.png"] = widgets.bar_frame(True)
    P["sl_bar.png"] = widgets.glossy_bar(690, 80, "#5CCB4E")
    P["sl_bar_bg.png"] = widgets.trough(740, 124)
    # dress-up panels and buttons
    P["sd_bar.png"] = Picture(*FULL, widgets.side_panel)
    P["sd_bar_1.png"] = Picture(336, 640, widgets.item_panel)
    for cat in range(4):
        P["sd_btn_%d.png" % (cat + 1)] = widgets.category_button(cat)
        for k in range(6):
            w, h = (160, 114) if cat == 1 else (112, 80)
            P["sd_btn_%d_%d.png" % (cat + 1, k + 1)] = widgets.item_button(cat, k, w, h)
    # home
    P["sh_name_1.png"] = widgets.name_plate("FUR", "#FF8A3A")
    P["sh_name_2.png"] = widgets.name_plate("BEL", "#FF6FA8")
    P["sh_name_3.png"] = widgets.name_plate("LIA", "#42A5F5")
    P.update(widgets.pressed_pair("sh_btn_play", 176, 176, ui.GREEN, "circle", ui.ico_play))
    P.update(widgets.pressed_pair("sh_rate", 100, 100, ui.ORANGE, "circle", ui.ico_star))
    P.update(widgets.pressed_pair("sh_moreGames", 100, 100, ui.PURPLE, "circle", ui.ico_grid))
    for n in range(4):
        P["sh_moreGames%d.png" % (n + 1)] = widgets.more_game_icon(n)
    P["ss_select.png"] = Picture(*FULL, widgets.select_title)
    # exit dialog
    P["e_overlay_black.png"] = Picture(*FULL, widgets.black)
    P["e_overlay.png"] = Picture(*FULL, widgets.exit_panel)
    P.update(widgets.pressed_pair("e_btn_yes", 240, 110, ui.GREEN, "pill", ui.combo(ui.shifted(ui.ico_check, -50, 0),
                                                                            ui.shifted(ui.label("Yes", 50), 26, 0))))
    P.update(widgets.pressed_pair("e_btn_no", 240, 110, ui.RED, "pill", ui.combo(ui.shifted(ui.ico_cross, -50, 0),
                                                                         ui.shifted(ui.label("No", 50), 26, 0))))
    # daily bonus
    for n in range(1, 7):
        P["sdb_day_%d.png" % n] = widgets.day_tile(n)
    P["sdb_tick.png"] = Picture(224, 172, widgets.tick)
    collect = ui.combo(ui.shifted(ui.ico_coin, -70, 0), ui.shifted(ui.label("Collect", 38), 26, 0))
    # narrower than its touch box, so it stands clear of the Day 6 tile beside it
    P["c_btn_collect.png"] = Picture(220, 96, lambda cv: ui.button(cv, ui.GREEN, False, "pill", collect, hmargin=38))
    P["cc_btn_collect_p.png"] = Picture(220, 96, lambda cv: ui.button(cv, ui.GREEN, True, "pill", collect, hmargin=38))
    # shared popups and coins
    nxt = ui.combo(ui.shifted(ui.label("Next", 40), -16, 0), ui.shifted(ui.ico_arrow, 46, 0))
    P.update(widgets.pressed_pair("c_btn_next", 170, 96, ui.GREEN, "pill", nxt))
    P["c_coin.png"] = Picture(56, 56, lambda cv: ui.coin(cv.ctx, 28, 28, 25))
    for k, price in enumerate((50, 60, 80, 100)):
        P["c_coin_%d.png" % (k + 1)] = widgets.price_tag(price)
    P["c_coin_menu.png"] = Picture(232, 68, widgets.coin_bar)
    P["c_coin_bg.png"] = Picture(366, 300, widgets.buy_popup)
    P.update(widgets.pressed_pair("c_coin_buy", 124, 70, ui.GREEN, "pill", ui.label("Buy", 70)))
    P["c_coin_cancel.png"] = widgets.btn(74, 74, ui.RED, False, "circle", ui.ico_cross)
    P["c_store_bg.png"] = Picture(*FULL, widgets.store_popup)
    video = ui.combo(ui.shifted(ui.ico_video, -124, 0), ui.shifted(ui.label("+100", 48), 10, 0),
                     ui.shifted(ui.ico_coin, 110, 0))
    P.update(widgets.pressed_pair("c_btn_store_1", 420, 130, ui.BLUE, "pill", video))
    more = ui.combo(ui.shifted(ui.ico_coin, -110, 0), ui.shifted(ui.label("More coins", 44), 30, 0))
    P.update(widgets.pressed_pair("c_btn_store_2", 420, 130, ui.ORANGE, "pill", more))
    P.update(widgets.pressed_pair("c_btn_store_3", 90, 90, ui.RED, "circle", ui.ico_cross))
    P["c_complete.png"] = Picture(*FULL, widgets.complete_popup)
    for base, colour, icon, word in (("c_home", ui.BLUE, ui.ico_home, "Home"),
                                     ("c_rate_us", ui.ORANGE, ui.ico_star, "Rate"),
                                     ("c_play_again", ui.PINK, ui.ico_replay, "Again"),
                                     ("c_next", ui.GREEN, ui.ico_arrow, "Next")):
        face = ui.combo(ui.shifted(icon, -70, 0), ui.shifted(ui.label(word, 42), 30, 0))
        P.update(widgets.pressed_pair(base, 240, 100, colour, "pill", face))
    P.update(widgets.pressed_pair("c_more_games", 280, 100, ui.PURPLE, "pill",
                          ui.combo(ui.shifted(ui.ico_grid, -104, 0), ui.shifted(ui.label("More games", 37), 30, 0))))
    P.update(gate.pictures())
    return P
