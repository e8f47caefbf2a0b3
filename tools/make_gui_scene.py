#!/usr/bin/env python3
"""Writes assets/scenes/GUI.json, the menu scene.

The menu has a button per level over three pages and a dozen other buttons,
each with a rectangle, an image and a label; writing them by hand invites
slips in the bindings, so this script lays them out. Run it after a change
and commit both files:  python3 tools/make_gui_scene.py
"""

import functools
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_kit  # noqa: E402
from scene_kit import (ACCENT, BUTTON, DARK, INK, MUTED, PANEL, focus_first, image, label,  # noqa: E402
                       opens_settings, rect, renderable, shortcut, text)
from game_facts import game_counts  # noqa: E402

GOOD = [0.2, 0.7, 0.3]
PAGE_NAMES = ["LevelPanal", "LevelPanel2", "levelPanel3"]
# The level count is the game's (assets/game_facts.json); the levels are
# shared out over the three pages, each laying out as many as it holds.
LEVELS = game_counts()[0]
PER_PAGE = -(-LEVELS // len(PAGE_NAMES))
PAGES = [range(p * PER_PAGE, min(LEVELS, (p + 1) * PER_PAGE)) for p in range(len(PAGE_NAMES))]
MENU = "/Menu:MainMenu"


def clear():
    # A container draws nothing of its own, but still has an image.
    return image("", [0, 0, 0], 0.0)


button = functools.partial(scene_kit.button, target=MENU)


def switches(button_obj, path, show=(), hide=()):
    """After the button's own operations its tap hides `hide` and shows
    `show` (object paths): the screen change is the scene's, not the code's.
    `path` is the button's own object."""
    button_obj["components"].append({"class": "PanelSwitch", "show": list(show), "hide": list(hide)})
    for comp in button_obj["components"]:
        if comp["class"] == "Button":
            comp["onTap"].append({"target": path + ":PanelSwitch", "op": "Switch"})
    return button_obj


def level_button(i, slot):
    # Child 0 is the number, child 1 the lock icon: the menu unlocks a level
    # by hiding child 1. Every level is authored locked.
    step = min(0.175, 0.875 / PER_PAGE)
    x = 0.08 + slot * step
    return {"name": "Level%d" % i,
            "components": [rect(x, 0.35, round(step * 0.8, 4), 0.22), image("level_tile", BUTTON),
                           {"class": "Button", "interactable": False,
                            "onTap": [{"target": MENU, "op": "LevelSelection", "arg": i}]}],
            "children": [
                {"name": "Number", "components": [rect(0, 0, 1, 0.6), text(str(i + 1), 36)]},
                {"name": "Lock", "components": [rect(0.3, 0.55, 0.4, 0.4), image("lock", MUTED)]},
            ]}


def page(index):
    name = PAGE_NAMES[index]
    kids = [{"name": "Title", "components": [rect(0.3, 0.12, 0.4, 0.1),
                                            text("Levels %d-%d" % (PAGES[index][0] + 1, PAGES[index][-1] + 1), 40)]}]
    kids += [level_button(i, slot) for slot, i in enumerate(PAGES[index])]
    if index == 0:
        kids.append(button("NextPageButton", 0.78, 0.72, 0.14, 0.1, "levelp2", "Next"))
        kids.append(shortcut(button("BackButton", 0.08, 0.72, 0.14, 0.1, "LevelBackbtn", "Back", color=MUTED), "back"))
    elif index == 1:
        kids.append(shortcut(button("PrevPageButton", 0.08, 0.72, 0.14, 0.1, "levelp1", "Prev", color=MUTED), "back"))
        kids.append(button("NextPageButton", 0.78, 0.72, 0.14, 0.1, "levelp3", "Next"))
    else:
        kids.append(shortcut(button("PrevPageButton", 0.08, 0.72, 0.14, 0.1, "levelp3back", "Prev", color=MUTED), "back"))
    return {"name": name, "active": False, "components": [rect(0, 0, 1, 1), clear()], "children": kids}


def main_panel():
    # The button a player reads as Play opens the levels; the one bound to
    # the play ad placement alone says what it is.
    col = [("PlayerModeButton", "PlayerModeS", "Play"),
           ("MissionsButton", "miSSionS", "Missions"),
           ("GameModeButton", "GameModeS", "Game mode"),
           ("PlayButton", "OnPlay", "Sponsored")]
    row = [("RateButton", "rateUs", "Rate us"),
           ("MoreGamesButton", "moreApps", "More games"),
           ("PrivacyButton", "Ppolicy", "Privacy"),
           ("QuitButton", "OnQuit", "Quit")]
    kids = [{"name": "Title", "components": [rect(0.25, 0.06, 0.5, 0.14), text("Rampwright", 64, ACCENT)]}]
    for k, (name, op, caption) in enumerate(col):
        if k == 0:
            kids.append(focus_first(button(name, 0.36, 0.25, 0.28, 0.13, op, caption, color=GOOD)))
        else:
            kids.append(button(name, 0.38, 0.29 + k * 0.115, 0.24, 0.095, op, caption))
    # Missions and Game mode open their panels after their ad placements;
    # the menu's code switches nothing for them.
    switches(kids[2], "/Canvas/MainPanel/MissionsButton", show=["/Canvas/MissionsPanel"], hide=["/Canvas/MainPanel"])
    switches(kids[3], "/Canvas/MainPanel/GameModeButton", show=["/Canvas/GameModePanel"], hide=["/Canvas/MainPanel"])
    # The Game mode button says which mode is picked (menu/game_mode_picker.h).
    kids[3]["children"] = [{"name": "Label", "components": [rect(0, 0.02, 1, 0.6), text("Game mode", 24)]},
                           {"name": "Mode", "components": [rect(0, 0.58, 1, 0.38), text("Levels", 17, ACCENT)]}]
    for k, (name, op, caption) in enumerate(row):
        kids.append(button(name, 0.14 + k * 0.19, 0.8, 0.15, 0.09, op, caption, color=MUTED))
    shortcut(kids[-1], "back")  # Esc on the menu asks whether to quit
    kids.append(opens_settings(button("SettingsButton", 0.02, 0.03, 0.13, 0.08, "open", "Settings", color=MUTED),
                               "/Canvas/MainPanel/SettingsButton"))
    kids.append({"name": "PromoIcon",
                 "components": [rect(0.82, 0.26, 0.12, 0.2), clear(), {"class": "MarkIcon", "IconID1": "dev.rampwright.trials"}],
                 "children": [
                     button("Icon", 0, 0.15, 1, 0.85, "clickonIcon", None, color=INK, sprite="promo_icon",
                            target="/Canvas/MainPanel/PromoIcon:MarkIcon"),
                     button("Close", 0.75, 0, 0.25, 0.15, "closethisIcon", "x", color=MUTED,
                            target="/Canvas/MainPanel/PromoIcon:MarkIcon"),
                 ]})
    return {"name": "MainPanel", "components": [rect(0, 0, 1, 1), clear()], "children": kids}


def level_goals():
    """Each level's name and what it asks, from the level files."""
    goals = []
    for i in range(LEVELS):
        with open(scene_kit.level_file(i)) as f:
            level = json.load(f)
        goals.append((level.get("name", "Level %d" % (i + 1)), level.get("about", "Reach the finish.")))
    return goals


def missions_panel():
    """Each level's goal, its row named Mission<N>; the game adds the best
    time of each level finished (replays/run_recorder.cpp)."""
    rows = []
    step = 0.76 / LEVELS
    for i, (name, about) in enumerate(level_goals()):
        rows.append({"name": "Mission%d" % i, "components": [rect(0.03, 0.13 + i * step, 0.94, step * 0.92),
                                                             image("dialog", PANEL, 0.6)],
                     "children": [
                         {"name": "Goal", "components": [rect(0.01, 0, 0.75, 1),
                                                         text("%d. %s: %s" % (i + 1, name, about), 15)]},
                     ]})
    return {"name": "MissionsPanel", "active": False,
            "components": [rect(0.1, 0.04, 0.8, 0.92), image("dialog", PANEL, 0.95)],
            "children": [{"name": "Title", "components": [rect(0.3, 0.01, 0.4, 0.1), text("Missions", 40, ACCENT)]}]
            + rows + [focus_first(shortcut(back_button("/Canvas/MissionsPanel", 0.4, 0.905, 0.2, 0.08), "back"))]}


def back_button(panel, x, y, w, h):
    """A panel's Back: hides the panel and shows the main panel again."""
    b = {"name": "BackButton",
         "components": [rect(x, y, w, h), image("button", MUTED), {"class": "Button", "onTap": []}],
         "children": [label("Back")]}
    return switches(b, panel + "/BackButton", show=["/Canvas/MainPanel"], hide=[panel])


# Each mode's row: its name and its rules, in the order of the modes'
# values (progress/game_mode.h).
GAME_MODES = [
    ("Levels", "Each level as it is: reach the finish for coins and the next level."),
    ("Time trial", "Race the ghost of your best run; its time is the target. Coins as in the levels."),
    ("Free drive", "No clock, and a fall puts you back on the road. No coins, no unlocks, no best times."),
]


def game_mode_panel():
    """A row a mode; a tap picks it (the menu's GameModes) and closes the
    panel. The picked row shows its Chosen mark."""
    panel = "/Canvas/GameModePanel"
    rows = []
    for k, (name, rules) in enumerate(GAME_MODES):
        path = "%s/Mode%d" % (panel, k)
        row = button("Mode%d" % k, 0.06, 0.2 + k * 0.22, 0.88, 0.19, "ChooseMode", None, arg=k,
                     target="/Menu:GameModes",
                     children=[
                         {"name": "Chosen", "active": False,
                          "components": [rect(0, 0, 0.025, 1), image("bar", GOOD)]},
                         {"name": "Name", "components": [rect(0.05, 0.04, 0.9, 0.46), text(name, 30, ACCENT)]},
                         {"name": "Rules", "components": [rect(0.05, 0.5, 0.9, 0.46), text(rules, 16)]},
                     ])
        rows.append(switches(row, path, show=["/Canvas/MainPanel"], hide=[panel]))
    rows[0] = focus_first(rows[0])
    return {"name": "GameModePanel", "active": False,
            "components": [rect(0.17, 0.1, 0.66, 0.8), image("dialog", PANEL, 0.95)],
            "children": [{"name": "Title", "components": [rect(0.2, 0.03, 0.6, 0.12), text("Game mode", 40, ACCENT)]}]
            + rows + [shortcut(back_button(panel, 0.4, 0.885, 0.2, 0.09), "back")]}


def quit_panel():
    return {"name": "QuitPanel", "active": False,
            "components": [rect(0.3, 0.3, 0.4, 0.4), image("dialog", PANEL)],
            "children": [
                {"name": "Message", "components": [rect(0.1, 0.1, 0.8, 0.3), text("Quit the game?", 36)]},
                button("YesButton", 0.1, 0.6, 0.35, 0.25, "OnQuitYes", "Yes", color=ACCENT),
                focus_first(shortcut(button("NoButton", 0.55, 0.6, 0.35, 0.25, "OnQuitNo", "No"), "back")),
            ]}


def loading_panel():
    return {"name": "LoadingPanel", "active": False,
            "components": [rect(0, 0, 1, 1), image("loading_screen", DARK)],
            "children": [
                {"name": "Label", "components": [rect(0.3, 0.4, 0.4, 0.1), text("Loading...", 40)]},
                # 0..20: the menu fills it at 4 units a second of game time.
                {"name": "Bar", "components": [rect(0.2, 0.6, 0.6, 0.05), image("bar", ACCENT),
                                              {"class": "Slider", "minValue": 0, "maxValue": 20, "value": 0}]},
            ]}


def backdrop():
    """A small live scene behind the menu: a stretch of road with kerbs and
    a ramp, a car, trees and rocks, and the camera orbiting it slowly."""
    import make_car_models
    model = make_car_models.MODELS[1][0]  # the hatch
    car_parts = [{"name": part.capitalize(), "components": [
        renderable("mesh", (1, 1, 1), colour, material, make_car_models.mesh_name(model, part))]}
        for part, colour, material in (("body", [0.15, 0.45, 0.9], None), ("glass", [0.25, 0.32, 0.4], "glass"),
                                       ("lights", [1.0, 0.95, 0.8], "lamp"), ("tail", [0.9, 0.08, 0.05], "lamp"))]
    wheels = [{"name": "Wheel%d" % k, "position": [sx * 0.82, -0.2, sz * 1.15], "euler": [0, 0, 90],
               "components": [renderable("cylinder", (0.76, 0.3, 0.76), [0.08, 0.08, 0.09], "tyre")]}
              for k, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]
    scenery = [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [renderable("box", (160, 1, 160), [0.36, 0.6, 0.3], "grass")]},
        {"name": "Road", "position": [0, -0.45, 0], "components": [renderable("box", (10, 1, 160), [0.32, 0.32, 0.35], "asphalt")]},
        {"name": "KerbL", "position": [-5.3, 0.1, 0], "components": [renderable("box", (0.6, 0.2, 160), [0.85, 0.15, 0.12], "kerb")]},
        {"name": "KerbR", "position": [5.3, 0.1, 0], "components": [renderable("box", (0.6, 0.2, 160), [0.85, 0.15, 0.12], "kerb")]},
        {"name": "Ramp", "position": [0, 1.25, 16], "components": [renderable("ramp", (9, 2.5, 10), [0.95, 0.6, 0.15], "wood")]},
        {"name": "Car", "position": [0, 0.55, 2], "euler": [0, 15, 0], "children": car_parts + wheels},
    ]
    for k, (x, z, h) in enumerate(((-14, -6, 5), (-18, 10, 6.5), (15, -10, 5.5), (19, 6, 7), (-11, 24, 4.5),
                                   (13, 26, 6), (-24, -18, 6), (24, -22, 5))):
        scenery.append({"name": "Tree%d" % k, "position": [x, 0, z], "children": [
            {"name": "Trunk", "position": [0, h * 0.3, 0],
             "components": [renderable("cylinder", (0.5, h * 0.6, 0.5), [0.45, 0.3, 0.18], "wood")]},
            {"name": "Crown", "position": [0, h * 0.75, 0],
             "components": [renderable("sphere", (h * 0.55, h * 0.6, h * 0.55), [0.2, 0.5, 0.22], "grass")]}]})
    for k, (x, z, sz) in enumerate(((-9, 4, 1.6), (10, 14, 2.2), (-16, 30, 2.8), (8, -16, 1.4))):
        scenery.append({"name": "Rock%d" % k, "position": [x, sz * 0.3, z], "euler": [10 * k, 37 * k, 5],
                        "components": [renderable("box", (sz, sz * 0.7, sz * 1.2), [0.5, 0.48, 0.46], "rock")]})
    eye = (0, 5.5, -17)
    pitch = -__import__("math").degrees(__import__("math").atan2(1.5 - eye[1], -eye[2]))
    pivot = {"name": "CameraPivot", "components": [{"class": "Twistold", "twist": 7}], "children": [
        {"name": "MainCamera", "position": list(eye), "euler": [round(pitch, 4), 0, 0],
         "components": [{"class": "CameraView", "main": True, "fov": 55}]}]}
    return [{"name": "Backdrop", "children": scenery}, pivot]


def scene():
    level_refs = []
    for p, levels in enumerate(PAGES):
        level_refs += ["/Canvas/%s/Level%d:Button" % (PAGE_NAMES[p], i) for i in levels]
    assert len(level_refs) == LEVELS
    menu = {"class": "MainMenu",
            "MainPanel": "/Canvas/MainPanel",
            "LevelPanal": "/Canvas/LevelPanal",
            "LevelPanel2": "/Canvas/LevelPanel2",
            "levelPanel3": "/Canvas/levelPanel3",
            "levels": "/Canvas/levels",
            "LoadingPanel": "/Canvas/LoadingPanel",
            "QuitPanel": "/Canvas/QuitPanel",
            "loadingbar": "/Canvas/LoadingPanel/Bar:Slider",
            "LevelNum": level_refs,
            "Cashin": "/Canvas/Balance/Amount:Text"}
    objects = backdrop() + [
        # The ad managers come first and on roots of their own: they must
        # be set up before the menu's first frame, and the two that survive
        # scene loads take their whole hierarchy with them.
        {"name": "AdsManagerTwo", "components": [{"class": "AdsManagerTwo",
                                                   "Banner_ID": "rw-a-banner-50",
                                                   "Banner_ID2": "rw-a-banner-90",
                                                   "Interstitial_ID": "rw-a-interstitial-1",
                                                   "Interstitial_ID2": "rw-a-interstitial-2",
                                                   "Rewarded_ID": "rw-a-rewarded"}]},
        {"name": "AdsManagerN", "components": [{"class": "AdsManagerN", "_veltoid": "rw-b-game"}]},
        # Network C delivers its events to the object of this name.
        {"name": "AdsManagerC", "components": [{"class": "AdsManagerC"}]},
        {"name": "Menu", "components": [menu, {
            "class": "GameModes", "ModeLabel": "/Canvas/MainPanel/GameModeButton/Mode:Text",
            "Choices": ["/Canvas/GameModePanel/Mode%d" % k for k in range(len(GAME_MODES))]}]},
        {"name": "Canvas", "components": [rect(0, 0, 1, 1), clear()],
         "children": [
             {"name": "Background", "components": [rect(0, 0, 1, 1), image("menu_background", DARK, 0.35)]},
             main_panel(),
             missions_panel(),
             game_mode_panel(),
             quit_panel(),
             # The backdrop sits behind the level pages.
             {"name": "levels", "active": False, "components": [rect(0, 0, 1, 1), image("levels_backdrop", PANEL, 0.7)]},
             page(0), page(1), page(2),
             {"name": "Balance", "components": [rect(0.78, 0.02, 0.2, 0.07), image("coin_panel", PANEL)],
              "children": [
                  {"name": "CoinIcon", "components": [rect(0, 0, 0.3, 1), image("coin", ACCENT)]},
                  {"name": "Amount", "components": [rect(0.35, 0, 0.65, 1), text("0", 28)]},
              ]},
             loading_panel(),
         ]},
    ]
    return {"objects": objects}


def main(argv):
    out = scene_kit.scene_path(argv, "GUI.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main(sys.argv)
