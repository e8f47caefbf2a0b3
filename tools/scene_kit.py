"""What the scene generators share: the palette and the plain UI pieces.

Imported by make_gui_scene.py and make_gameplay_scene.py (run them from
anywhere; they find this file beside themselves).
"""

# Colours (r, g, b in 0..1).
INK = [1.0, 1.0, 1.0]
DARK = [0.08, 0.09, 0.12]
PANEL = [0.13, 0.15, 0.2]
ACCENT = [0.95, 0.55, 0.1]
BUTTON = [0.2, 0.45, 0.85]
MUTED = [0.35, 0.38, 0.45]


def rect(x, y, w, h):
    return {"class": "UiRect", "position": [x, y, 0], "size": [w, h, 0]}


def image(sprite, color, alpha=1.0):
    return {"class": "Image", "sprite": sprite, "color": color, "alpha": alpha}


def text(t, size=24, color=INK):
    return {"class": "Text", "text": t, "fontSize": size, "color": color}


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
