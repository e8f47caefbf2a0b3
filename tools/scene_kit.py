"""What the scene generators share: where the tree and its scenes are, the
palette, the plain UI pieces and the plain scene pieces.

Imported by make_gui_scene.py, make_gameplay_scene.py and track_kit.py
(run them from anywhere; they find this file beside themselves).
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES_DIR = os.path.join(ROOT, "assets", "scenes")
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")

# Colours (r, g, b in 0..1).
INK = [1.0, 1.0, 1.0]
DARK = [0.08, 0.09, 0.12]
PANEL = [0.13, 0.15, 0.2]
ACCENT = [0.95, 0.55, 0.1]
BUTTON = [0.2, 0.45, 0.85]
MUTED = [0.35, 0.38, 0.45]


def scene_path(argv, name):
    """Where a tool writes scene `name`: the folder its first argument
    names, else the tree's assets/scenes."""
    return os.path.join(argv[1] if len(argv) > 1 else SCENES_DIR, name)


def level_file(n):
    """The description of level n."""
    return os.path.join(LEVELS_DIR, "level_%02d.json" % n)


def rounded(v, digits):
    """The figures of v to `digits` decimals (and -0 written as 0)."""
    return [round(float(x), digits) + 0.0 for x in v]


# ---- UI pieces ------------------------------------------------------------------

def rect(x, y, w, h):
    return {"class": "UiRect", "position": [x, y, 0], "size": [w, h, 0]}


def image(sprite, color, alpha=1.0):
    return {"class": "Image", "sprite": sprite, "color": color, "alpha": alpha}


def text(t, size=24, color=INK):
    return {"class": "Text", "text": t, "fontSize": size, "color": color}


def label(t, size=24, name="Label"):
    return {"name": name, "components": [rect(0, 0, 1, 1), text(t, size)]}


def button(name, x, y, w, h, op, caption, target, arg=None, color=BUTTON, sprite="button", active=True,
           interactable=True, extra=None, children=None):
    """A button whose tap calls `op` (with `arg`, if given) on the component
    at `target`, labelled `caption` (None: no label)."""
    bind = {"target": target, "op": op}
    if arg is not None:
        bind["arg"] = arg
    b = {"class": "Button", "onTap": [bind]}
    if not interactable:
        b["interactable"] = False
    obj = {"name": name,
           "components": [rect(x, y, w, h), image(sprite, color), b] + (extra or []),
           "children": ([label(caption)] if caption is not None else []) + (children or [])}
    if not active:
        obj["active"] = False
    return obj


def shortcut(button_obj, action):
    """Lets a player action press this button as a tap would: "pause" for a
    run's pause button, "back" for what resumes or closes, "camera"."""
    for comp in button_obj["components"]:
        if comp["class"] == "Button":
            comp["shortcut"] = action
    return button_obj


def focus_first(button_obj):
    """Makes this button the one the keyboard and gamepad focus lands on
    when its screen opens."""
    for comp in button_obj["components"]:
        if comp["class"] == "Button":
            comp["defaultFocus"] = True
    return button_obj


def opens_settings(button_obj, path):
    """Makes the button at `path` open the player's settings screen (its
    tap calls the SettingsOpener on its own object)."""
    button_obj["components"].append({"class": "SettingsOpener"})
    for comp in button_obj["components"]:
        if comp["class"] == "Button":
            comp["onTap"] = [{"target": path + ":SettingsOpener", "op": "open"}]
    return button_obj


# ---- scene pieces -------------------------------------------------------------------
# `digits`: round sizes and colours to so many decimals; None writes them as given.

def renderable(shape, size, color, material=None, mesh=None, digits=None):
    r = {"class": "Renderable", "shape": shape, "size": list(size) if digits is None else rounded(size, digits),
         "color": color if digits is None else [round(c, digits) for c in color]}
    if material:
        r["material"] = material
    if mesh:
        r["mesh"] = mesh
    return r


def collider(shape, size, trigger=False, center=None, digits=4):
    c = {"class": "Collider", "shape": shape, "size": rounded(size, digits)}
    if trigger:
        c["trigger"] = True
    if center:
        c["center"] = rounded(center, digits)
    return c
