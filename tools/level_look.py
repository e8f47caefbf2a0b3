#!/usr/bin/env python3
"""The air of each level, from its theme: the colour the distance fades
into (the sky's horizon drawn towards the ground's own colour, so sand
levels sit in a warm haze, snow and water ones in a cool one, volcanic
ones in a dark red one) and how thick the haze is. The kit adds it to the
level's root as an Atmosphere (engine/visual/atmosphere.h)."""

SKY = (0.78, 0.84, 0.92)   # a clear day's horizon, before the theme's tint


def _mix(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t, 4) for i in range(3)]


def air(theme):
    """The Atmosphere component for a level's theme."""
    ground = theme.get("ground_color", (0.3, 0.55, 0.25))
    bright = sum(ground) / 3
    # Dark grounds (night, lava) tint the haze less, so it stays a haze.
    fog = _mix(SKY, ground, 0.45 if bright > 0.3 else 0.3)
    density = 0.7
    pit = theme.get("pit")
    if pit == "lava":
        fog = _mix(fog, (0.9, 0.45, 0.3), 0.35)
        density = 0.9
    elif theme.get("ground") == "snow":
        fog = _mix(fog, (0.7, 0.8, 0.95), 0.4)   # blue, so the snow stands out against it
    elif theme.get("ground") == "concrete":
        # Grey towns get a light of their own: a rusty haze over works with
        # metal pits, a cool steel-blue one over concrete canyons, a warm
        # morning one over plain concrete; dark (night) ones a deep blue.
        hue = {"metal": (0.9, 0.72, 0.55), "concrete": (0.62, 0.74, 0.92)}.get(pit, (0.92, 0.84, 0.72))
        fog = _mix(fog, hue, 0.45 if bright > 0.2 else 0.55)
    return {"class": "Atmosphere", "fogColor": fog, "tint": 0.6, "density": density,
            "groundLight": _mix(ground, (0.3, 0.3, 0.3), 0.4)}


def air_object(theme):
    return {"name": "Air", "position": [0, 0, 0], "components": [air(theme)]}
