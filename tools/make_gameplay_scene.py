#!/usr/bin/env python3
"""Writes assets/scenes/GamePlay.json, the driving scene.

The driving scene holds the garage with its ten car models, the cameras,
the on-screen panels and all fifteen levels at once. The levels are long
roads built from hundreds of pieces, so they are laid out here from a few
waypoints rather than by hand. Run it after a change and commit both
files:  python3 tools/make_gameplay_scene.py

Conventions of the engine: y up, z forward, x right; euler angles in
degrees, applied z, then x, then y; a positive x angle tips the nose down,
a positive y angle turns right (clockwise seen from above). Every car
starts at the origin facing +x; every road runs from there to the end point
of its level (the table below is the gameplay controller's layout table:
keep the two in step).
"""

import functools
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_kit  # noqa: E402
from scene_kit import (ACCENT, DARK, INK, LEVELS_DIR, MUTED, PANEL, focus_first, image, label,  # noqa: E402
                       level_file, opens_settings, rect, shortcut, text)
import car_table  # noqa: E402
import game_facts  # noqa: E402
import make_car_models  # noqa: E402
import track_kit  # noqa: E402

CONTROLLER = "/PlayGame:PlayGame"

# ---- colours (r, g, b in 0..1); the shared palette is in scene_kit ------------
GOOD = [0.2, 0.7, 0.3]
CHEQUER_DARK = [0.08, 0.08, 0.09]  # the finish's dark squares
BAD = [0.85, 0.2, 0.2]
PAD = [0.36, 0.37, 0.4]

# ---- the tracks ----------------------------------------------------------------
# Every level's road is laid out by the track kit from its description in
# assets/levels/level_NN.json; the end poses come from the gameplay
# controller's layout table, and the level and car counts from the progress
# keys (each written once, in the C++).
ROAD_WIDTH = track_kit.ROAD_WIDTH
ROAD_THICKNESS = track_kit.ROAD_THICKNESS
TALLY_MAX = 200          # range of the finish zone's tally sliders
LEVEL0_END = (700.0, 0.0, 0.0)   # level 0 ends on its marker, Endposes[0]
LEVEL0_YAW = 180
BOUNDARY = (0.0, -250.0, 0.0)   # levels 12 and 14 move it lower
CAR_START = (0.0, 0.75, 0.0)
CAR_YAW = 90

# What every fail trigger shows and hides.
FAIL_REFS = {"FailPanel": "/Canvas/FailPanel", "FailText": "/Canvas/FailText", "rcpanel": "/Canvas/RcPanel",
             "drivecam": "/DriveCam"}


def r3(v):
    return scene_kit.rounded(v, 4)


# ---- component helpers ---------------------------------------------------------

button = functools.partial(scene_kit.button, target=CONTROLLER)


def ui(name, x, y, w, h, comps=None, children=None, active=True, tag=None):
    obj = {"name": name, "components": [rect(x, y, w, h)] + (comps or [])}
    if tag:
        obj["tag"] = tag
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def slider(maximum, value=0.0):
    return {"class": "Slider", "minValue": 0, "maxValue": maximum, "value": value}


renderable = functools.partial(scene_kit.renderable, digits=4)
collider = functools.partial(scene_kit.collider, digits=4)


# A level description is a few kilobytes of shallow JSON; past these it is
# not one, and is refused before the parser can fail in its own way.
MAX_LEVEL_BYTES = 1 << 20
MAX_LEVEL_NESTING = 32


def read_level_file(path):
    """The description in `path`, or a LevelError that names the file."""
    name = os.path.basename(path)
    try:
        with open(path, "rb") as f:
            raw = f.read(MAX_LEVEL_BYTES + 1)
    except OSError as e:
        raise track_kit.LevelError("%s: cannot be read (%s)" % (name, e.strerror))
    if len(raw) > MAX_LEVEL_BYTES:
        raise track_kit.LevelError("%s: larger than %d bytes" % (name, MAX_LEVEL_BYTES))
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise track_kit.LevelError("%s: not UTF-8 text (byte %d)" % (name, e.start))
    depth = deepest = 0
    in_string = escaped = False
    for ch in text:
        if in_string:
            escaped, in_string = (False, in_string) if escaped else (ch == "\\", ch != '"')
        elif ch == '"':
            in_string = True
        elif ch in "[{":
            depth += 1
            deepest = max(deepest, depth)
        elif ch in "]}":
            depth -= 1
    if deepest > MAX_LEVEL_NESTING:
        raise track_kit.LevelError("%s: nested deeper than %d" % (name, MAX_LEVEL_NESTING))
    try:
        return json.loads(text)
    except ValueError as e:
        raise track_kit.LevelError("%s: not JSON (%s)" % (name, e))


def load_level(n):
    return read_level_file(level_file(n))


def levels():
    """Every level laid out, in order; refuses a set that does not match the
    game's level count or layout table."""
    count, _ = game_facts.game_counts()
    poses = game_facts.end_poses()
    found = sorted(f for f in os.listdir(LEVELS_DIR) if f.startswith("level_") and f.endswith(".json"))
    if found != ["level_%02d.json" % n for n in range(count)]:
        raise track_kit.LevelError("assets/levels holds %s, not level_00..level_%02d" % (found, count - 1))
    out = []
    for n in range(count):
        end, yaw = (LEVEL0_END, LEVEL0_YAW) if n == 0 else poses[n][:2]
        try:
            lv = track_kit.build(n, load_level(n), end, yaw, FAIL_REFS)
        except track_kit.LevelError as e:
            raise track_kit.LevelError("level %d: %s" % (n, e))
        out.append(lv)
    return out


# ---- the car models ----------------------------------------------------------------

# name, body colour, body [w, h, l], cabin [w, h, l], wheel radius. How each
# car drives (mass, engine, brakes, grip, suspension, steering, air control)
# is in the handling table, assets/cars.json (tools/car_table.py).
CARS = [
    ("Roadster", [0.85, 0.15, 0.1], [1.8, 0.6, 4.2], [1.4, 0.45, 1.6], 0.40),
    ("Hatch", [0.15, 0.45, 0.9], [1.75, 0.7, 3.8], [1.55, 0.6, 2.2], 0.38),
    ("Coupe", [0.95, 0.8, 0.1], [1.85, 0.55, 4.4], [1.4, 0.4, 1.8], 0.40),
    ("Pickup", [0.3, 0.55, 0.25], [1.9, 0.75, 4.6], [1.6, 0.6, 1.5], 0.42),
    ("Buggy", [0.95, 0.45, 0.05], [1.7, 0.5, 3.6], [1.2, 0.5, 1.2], 0.45),
    ("Muscle", [0.1, 0.1, 0.12], [1.9, 0.65, 4.6], [1.5, 0.45, 1.9], 0.41),
    ("Rally", [0.9, 0.9, 0.92], [1.8, 0.65, 4.0], [1.5, 0.55, 2.0], 0.40),
    ("Sport", [0.55, 0.1, 0.7], [1.9, 0.5, 4.5], [1.35, 0.4, 1.7], 0.40),
    ("Van", [0.6, 0.62, 0.66], [1.9, 0.9, 4.4], [1.8, 0.7, 3.0], 0.40),
    ("Hyper", [0.1, 0.8, 0.75], [1.95, 0.5, 4.6], [1.3, 0.35, 1.6], 0.42),
]


def downforce_for(mass):
    """HandleTyre's down force adds |forward speed| x downforce x step newtons;
    this makes it about the car's weight at car 0's top speed (160 km/h in
    the handling table), whatever the car."""
    top_speed = car_table.load()[0]["controller"]["topSpeed"] / 3.6
    step, g = game_facts.physics_step(), game_facts.gravity()
    return round(mass * g / (top_speed * step), -2)


def livery_colour(paint):
    """The livery's colour over a paint: white on a dark or strong paint, near black on a pale one."""
    light = 0.3 * paint[0] + 0.55 * paint[1] + 0.15 * paint[2]
    return [0.95, 0.95, 0.93] if light < 0.55 else [0.08, 0.08, 0.1]


def car_mesh(index, part, colour, material=None):
    r = renderable("mesh", (1, 1, 1), colour, material)
    r["mesh"] = make_car_models.mesh_name(make_car_models.MODELS[index][0], part)
    return r


def car(index, figures):
    """Car model `index`, driving as its entry `figures` of the handling table says."""
    name, colour, body, cabin, radius = CARS[index]
    if figures["name"] != name:
        raise car_table.CarTableError("car %d is %s in the handling table, %s here" % (index, figures["name"], name))
    mass = figures["mass"]
    path = "/Car%d" % index
    half_len = body[2] / 2 - 0.75
    half_w = body[0] / 2 - 0.05
    wheels = []
    for wname, sx, sz in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        wheels.append({"name": wname, "position": r3((sx * half_w, 0, sz * half_len)),
                       "components": [dict({"class": "WheelCollider", "radius": radius, "suspensionRest": 0.35,
                                            "front": sz > 0}, **figures["wheels"]),
                                      renderable("cylinder", (radius * 2, 0.3, radius * 2), [0.08, 0.08, 0.09],
                                                 "tyre"),
                                      # The rim: a bright disc a shade proud of the tyre's walls.
                                      renderable("cylinder", (radius * 1.3, 0.32, radius * 1.3), [0.78, 0.79, 0.82],
                                                 "metal")]})
    body_centre = (0, body[1] / 2 - 0.2, 0)  # about half a metre above the road at rest
    cabin_centre = (0, body_centre[1] + body[1] / 2 + cabin[1] / 2, -0.2)
    return {
        "name": "Car%d" % index, "tag": "Player", "active": False,
        "position": r3(CAR_START), "euler": [0, CAR_YAW, 0],
        "components": [
            {"class": "RigidBody", "mass": mass, "centerOfMass": [0, -0.2, 0]},
            collider("box", body, center=body_centre),
            dict({"class": "StuntCarController", "cameraObject": "DriveCam",
                  "wheelFL": path + "/WheelFL", "wheelFR": path + "/WheelFR",
                  "wheelRL": path + "/WheelRL", "wheelRR": path + "/WheelRR"}, **figures["controller"]),
            # Switched on by the down-force zones of a track. The down force
            # is scaled to the car: about one more g at top speed, which the
            # suspension carries without bottoming out.
            {"class": "HandleTyre", "enabled": False, "downforce": downforce_for(mass)},
            {"class": "PlayerHazardSensor", "FailPanel": "/Canvas/FailPanel", "FailText": "/Canvas/FailText",
             "rcpanel": "/Canvas/RcPanel", "blastobj": path + "/Blast"},
            # The slow-motion stunt shot between the stunt zones of a track.
            {"class": "PlayerCar", "Player_Car_Camera": "/DriveCam",
             "stunt_point_One": "/StuntPoints/PointOne", "Stunt_Point_Two": "/StuntPoints/PointTwo",
             "Stunt_Point_Three": "/StuntPoints/PointThree"},
            {"class": "Snowposplayerr", "snoww": "/Snow"},
        ],
        "children": [
            # The model's parts (tools/make_car_models.py), about the body's centre.
            {"name": "Body", "position": r3(body_centre), "components": [car_mesh(index, "body", colour)],
             "children": [
                 {"name": "Glass", "components": [car_mesh(index, "glass", [0.25, 0.32, 0.4], "glass")]},
                 {"name": "Lights", "components": [car_mesh(index, "lights", [1.0, 0.95, 0.8], "lamp")]},
                 {"name": "TailLights", "components": [car_mesh(index, "tail", [0.9, 0.08, 0.05], "lamp")]},
                 {"name": "Livery", "components": [car_mesh(index, "livery", livery_colour(colour))]}]},
            {"name": "Cabin", "position": r3(cabin_centre), "components": [collider("box", cabin)]},
        ] + wheels + [
            {"name": "Shadow", "tag": "shadow", "position": [0, -0.7, 0],
             "components": [renderable("box", (body[0] + 0.3, 0.02, body[2] + 0.3), [0.02, 0.02, 0.02])]},
            # Shown when the car hits spikes.
            {"name": "Blast", "active": False, "position": [0, 0.8, 0],
             "components": [{"class": "ParticleEffect", "playing": True, "color": [1.0, 0.35, 0.05], "kind": "sparks"}]},
        ]}


# ---- the user interface ----------------------------------------------------------------

def pedal(name, x, cls, caption):
    return {"name": name, "components": [rect(x, 0.81, 0.14, 0.08), image("button", MUTED),
                                         {"class": "Button", "onTap": []},
                                         {"class": cls, "input": "/Canvas/CarSelectionPanel/Turntable:SpinSpeedInput"}],
            "children": [label(caption)]}


def hud():
    """The driving HUD (hud/drive_hud.h): shown while a run goes."""
    refs = {"class": "DriveHud", "Panel": "/Canvas/Hud/Panel", "Speed": "/Canvas/Hud/Panel/Speed/Value:Text",
            "Time": "/Canvas/Hud/Panel/Time/Value:Text", "NitroOn": "/Canvas/Hud/Panel/Nitro",
            "Air": "/Canvas/Hud/Panel/Air:Text", "SlowMotion": "/Canvas/Hud/Panel/SlowMotion",
            "Cash": "/Canvas/Balance/Amount:Text", "Mode": "/Canvas/Hud/Panel/Mode/Value:Text"}
    return ui("Hud", 0, 0, 1, 1, [refs], children=[
        ui("Panel", 0, 0, 1, 1, active=False, children=[
            ui("Speed", 0.8, 0.76, 0.18, 0.2, [image("dialog", PANEL, 0.85)], children=[
                ui("Value", 0, 0.05, 1, 0.6, [text("0", 56)]),
                ui("Unit", 0, 0.65, 1, 0.3, [text("km/h", 22, MUTED)]),
            ]),
            ui("Nitro", 0.8, 0.68, 0.18, 0.065, [image("button", ACCENT)], active=False, children=[
                ui("Label", 0, 0, 1, 1, [text("NITRO", 26, DARK)]),
            ]),
            ui("Time", 0.42, 0.02, 0.16, 0.07, [image("dialog", PANEL, 0.85)], children=[
                ui("Value", 0, 0, 1, 1, [text("0:00.0", 30)]),
            ]),
            # A time trial's target (hud/drive_hud.h), shown in that mode only.
            ui("Mode", 0.59, 0.025, 0.15, 0.06, [image("dialog", PANEL, 0.75)], active=False, children=[
                ui("Value", 0, 0, 1, 1, [text("", 20, ACCENT)]),
            ]),
            ui("Air", 0.35, 0.24, 0.3, 0.1, [text("", 52, ACCENT)], active=False),
            ui("SlowMotion", 0.32, 0.12, 0.36, 0.07, [image("button", GOOD, 0.9)], active=False, children=[
                ui("Label", 0, 0, 1, 1, [text("SLOW MOTION", 30, DARK)]),
            ]),
        ]),
    ])


STATS = "/Canvas/CarSelectionPanel/Stats"


def stats_panel():
    """The stats of the model on the turntable (hud/car_stats.h): a bar per
    figure, between the next button and the turntable's pedal."""
    rows = [("Speed", "Top speed"), ("Acceleration", "Acceleration"), ("Grip", "Grip"), ("AirControl", "Air control")]
    refs = {"class": "CarStats", "TopSpeed": STATS + "/TopSpeed:Text"}
    children = [ui("TopSpeed", 0.05, 0.02, 0.9, 0.18, [text("", 26, ACCENT)])]
    for k, (name, caption) in enumerate(rows):
        y = 0.22 + k * 0.19
        refs[name] = STATS + "/" + name + "Bar:Slider"
        children.append(ui(name + "Label", 0.04, y, 0.46, 0.17, [text(caption, 19)]))
        children.append(ui(name + "Bar", 0.5, y + 0.035, 0.46, 0.1, [image("bar", GOOD), slider(1)]))
    return ui("Stats", 0.7, 0.585, 0.28, 0.2, [image("dialog", PANEL, 0.85), refs], children=children)


def canvas():
    garage = ui("CarSelectionPanel", 0, 0, 1, 1, children=[
        ui("Title", 0.35, 0.02, 0.3, 0.07, [text("Garage", 40, ACCENT)]),
        # The name plate of the model on the turntable (hud/showroom_label.h).
        ui("NamePlate", 0.03, 0.62, 0.24, 0.11, [image("dialog", PANEL, 0.85),
                                                {"class": "ShowroomLabel", "names": ",".join(c[0] for c in CARS),
                                                 "Name": "/Canvas/CarSelectionPanel/NamePlate/Name:Text",
                                                 "Status": "/Canvas/CarSelectionPanel/NamePlate/Status:Text"}],
           children=[ui("Name", 0, 0.05, 1, 0.55, [text("", 34)]),
                     ui("Status", 0, 0.6, 1, 0.35, [text("", 22, GOOD)])]),
        stats_panel(),
        button("PreviousButton", 0.04, 0.42, 0.1, 0.14, "PreviousModleBtn", "<"),
        button("NextButton", 0.86, 0.42, 0.1, 0.14, "NextModleBtn", ">"),
        # Authored for model 0, which is always owned: confirm shown, buy and lock hidden.
        button("BuyButton", 0.38, 0.8, 0.24, 0.1, "buyCars", None, color=ACCENT, active=False,
               children=[ui("CashRequired", 0, 0, 1, 1, [text(" 1500", 28)])]),
        # Blue: the mission dialog's start is the one green button.
        focus_first(button("SelectButton", 0.38, 0.8, 0.24, 0.1, "ModleSelctionBtn", "Choose car")),
        # The turntable's pedals: held down, they speed it up or slow it down.
        pedal("SpinSlower", 0.2, "RepeatButton_Brake", "Slower (hold)"),
        pedal("SpinFaster", 0.66, "RepeatButton_Accelerate", "Spin (hold)"),
        # On the name plate, clear of the car on the turntable.
        ui("LockImage", 0.232, 0.632, 0.033, 0.058, [image("lock", MUTED)], active=False),
        ui("PurchasedText", 0.3, 0.68, 0.4, 0.08, [text("Car purchased!", 32, GOOD)], active=False),
        ui("LowCashText", 0.3, 0.68, 0.4, 0.08, [text("Not enough coins", 32, BAD)], active=False),
    ])
    # Narrow enough to leave the garage's name plate clear; drawn over the
    # mission dialog and the pause panel (later children draw on top).
    controls = ui("CarcPanell", 0.28, 0.27, 0.44, 0.56,
                  [image("dialog", PANEL), {"class": "Animator", "state": "CntPanel3", "hiddenIn": "CntPanel3"}], children=[
        ui("Title", 0.1, 0.05, 0.8, 0.12, [text("Controls", 40, ACCENT)]),
        ui("Keys", 0.04, 0.22, 0.92, 0.45, [text("Up / W: throttle   Down / S: brake and reverse\n"
                                              "Left, Right / A, D: steer   Space: handbrake\n"
                                              "Shift: nitro   R: back on the road", 24)]),
        button("CloseButton", 0.35, 0.75, 0.3, 0.15, "HideCarCpanel", "Close", color=MUTED),
    ])
    drive = ui("RcPanel", 0, 0, 1, 1, active=False, children=[
        shortcut(button("PauseButton", 0.9, 0.12, 0.08, 0.1, "OnPause", "II", color=MUTED), "pause"),
        shortcut(button("CameraButton", 0.9, 0.25, 0.08, 0.1, "cameraReverse", "Cam", color=MUTED), "camera"),
        # Back at the last reset point passed (hud/car_rescue.h).
        shortcut(button("RespawnButton", 0.9, 0.38, 0.08, 0.1, "Respawn", "Reset", color=MUTED,
                        target="/Run:CarRescue"), "respawn"),
        # Shown for the first seconds of a run only.
        ui("Hint", 0.02, 0.9, 0.5, 0.06, [text("Drive with the keyboard or a gamepad", 20),
                                          {"class": "TimedHint", "seconds": 6}]),
    ])
    pause = ui("PausePanel", 0.3, 0.2, 0.4, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Paused", 40, ACCENT)]),
        focus_first(shortcut(button("ResumeButton", 0.2, 0.24, 0.6, 0.14, "OnResume", "Resume", color=GOOD), "back")),
        button("RestartButton", 0.2, 0.42, 0.6, 0.14, "OnRestart", "Restart"),
        opens_settings(button("SettingsButton", 0.2, 0.6, 0.6, 0.14, "open", "Settings", color=MUTED),
                       "/Canvas/PausePanel/SettingsButton"),
        button("HomeButton", 0.2, 0.78, 0.6, 0.14, "OnHome", "Home", color=MUTED),
    ])
    # Open together with the garage: a strip above the car.
    mission = ui("MissionDialog", 0.27, 0.11, 0.46, 0.2, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.05, 0.06, 0.6, 0.4, [text("Mission", 36, ACCENT)]),
        ui("Message", 0.05, 0.5, 0.6, 0.4, [text("Drive over the ramps and reach the finish.", 22)]),
        focus_first(button("StartButton", 0.7, 0.2, 0.26, 0.6, "starmisssion", "Start", color=GOOD)),
    ])
    # The finish zone's tally: three sliders that count up one after the
    # other, each with the amount it has reached, and the total at the end.
    # The ranges reach past the largest amounts drawn (100, 149 and 49).
    tally = []
    for k, (kind, caption) in enumerate((("Time", "Time"), ("Stunts", "Stunts"), ("Bonus", "Bonus"))):
        y = 0.24 + k * 0.17
        tally += [
            ui(kind + "Label", 0.06, y, 0.22, 0.12, [text(caption, 26)]),
            ui(kind + "Slider", 0.3, y + 0.03, 0.45, 0.06, [image("bar", MUTED), slider(TALLY_MAX)]),
            ui(kind + "Text", 0.78, y, 0.18, 0.12, [text("+0", 26, ACCENT)]),
        ]
    points = ui("PointsPanel", 0.25, 0.2, 0.5, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Points", 40, ACCENT)]),
    ] + tally + [
        ui("CashLabel", 0.06, 0.78, 0.4, 0.14, [text("Earned", 30)]),
        ui("CashEarned", 0.5, 0.78, 0.44, 0.14, [text(" 300", 34, ACCENT)]),
    ])
    complete = ui("CompletePanel", 0.25, 0.2, 0.5, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Level complete", 40, GOOD)]),
        # A rewarded video for its own sake: it grants nothing.
        button("VideoButton", 0.3, 0.4, 0.4, 0.16, "Show_video", "Watch a video", color=ACCENT,
               target="/Canvas/CompletePanel/VideoButton:SHow_Rvdo", extra=[{"class": "SHow_Rvdo"}]),
        focus_first(button("NextButton", 0.1, 0.72, 0.25, 0.16, "OnNext", "Next", color=GOOD)),
        button("ReplayButton", 0.375, 0.72, 0.25, 0.16, "OnCompleteRestart", "Replay"),
        button("HomeButton", 0.65, 0.72, 0.25, 0.16, "OnHome", "Home", color=MUTED),
    ])
    # On the right: the left half of the screen shows the wrecked car.
    fail = ui("FailPanel", 0.52, 0.2, 0.44, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Level failed", 40, BAD)]),
        # Continue from the last reset point passed, or 100 coins without one.
        button("VideoButton", 0.2, 0.4, 0.6, 0.16, "Showvideo_U", "Continue (video)", color=ACCENT,
               target="/Canvas/RewardCoins:RewarddCoinss"),
        focus_first(button("RestartButton", 0.15, 0.72, 0.3, 0.16, "OnRestart", "Restart")),
        button("HomeButton", 0.55, 0.72, 0.3, 0.16, "OnHome", "Home", color=MUTED),
    ])
    # The rewarded-coins panel: always active, found by its tag by the
    # video buttons; its messages are shown for a few seconds.
    rewards = ui("RewardCoins", 0, 0, 0, 0, [{
        "class": "RewarddCoinss", "Congotxt": "/Canvas/CongoText", "intwarning": "/Canvas/NoInternetText",
        "resetcar": "/ResetController", "cash": "/Canvas/Balance/Amount:Text"}], tag="RewardCoinss")
    return {"name": "Canvas", "components": [rect(0, 0, 1, 1)], "children": [
        ui("Balance", 0.78, 0.02, 0.2, 0.07, [image("coin_panel", PANEL)], children=[
            ui("CoinIcon", 0, 0, 0.3, 1, [image("coin", ACCENT)]),
            ui("Amount", 0.35, 0, 0.65, 1, [text(" 0", 28)]),
        ]),
        garage,
        drive,
        # Pulses from the start until the controller stops it five seconds in.
        button("CarcPanellbtn", 0.02, 0.02, 0.12, 0.08, "ShowCarCpanel", "Controls",
               extra=[{"class": "ScaleTween", "amount": 1.15, "period": 0.8}]),
        mission,
        pause,
        controls,
        points,
        complete,
        fail,
        # Above the fail panel, clear of its buttons.
        ui("FailText", 0.52, 0.085, 0.44, 0.1, [text("Crashed!", 48, BAD)], active=False),
        hud(),
        # The rescue's offer to a stuck or upturned car.
        ui("RescueOffer", 0.28, 0.3, 0.44, 0.08, [image("dialog", PANEL, 0.85)], active=False, children=[
            ui("Label", 0, 0, 1, 1, [text("Press R to get back on the road", 30, ACCENT)]),
        ]),
        # Nothing fills the parking bar; the finish zone empties and hides it.
        ui("ParkingBar", 0.35, 0.9, 0.3, 0.04, [image("bar", MUTED), slider(1)], active=False),
        rewards,
        ui("CongoText", 0.25, 0.82, 0.5, 0.1, [text("+100 coins!", 40, GOOD)], active=False),
        ui("NoInternetText", 0.25, 0.82, 0.5, 0.1, [text("No internet connection", 32, BAD)], active=False),
        # Dialogs' entrance animation, enabled when a dialog opens.
        ui("Outer", 0, 0, 1, 1, [image("", DARK, 0.0), {"class": "Animator", "enabled": False}]),
    ]}


# ---- the scene ---------------------------------------------------------------------

def look_from(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    horiz = math.hypot(dx, dz)
    return r3((-math.degrees(math.atan2(dy, horiz)), math.degrees(math.atan2(dx, dz)), 0))


def endpoint():
    """The finish zone. The controller moves it to the end of each level, so
    what belongs to the finish (its camera, confetti, beacon) rides along as
    its children. In its own axes the road arrives along -x."""
    eye, look = (-16.0, 6.0, 13.0), (6.0, 1.0, 0.0)
    parking = {
        "class": "Parking",
        "ParkingBar": "/Canvas/ParkingBar",
        "CompletePanel": "/Canvas/CompletePanel",
        "rcpanel": "/Canvas/RcPanel",
        "PointsPanel": "/Canvas/PointsPanel",
        "PBar": "/Canvas/ParkingBar",
        "TimeSlider": "/Canvas/PointsPanel/TimeSlider",
        "BonusSlider": "/Canvas/PointsPanel/BonusSlider",
        "StuntsSlider": "/Canvas/PointsPanel/StuntsSlider",
        "anim": "/Endpoint",
        "drivecam": "/DriveCam",
        "finalCam": "/Endpoint/FinalCam",
        "shashka": "/Endpoint/Confetti",
        "BBonusText": "/Canvas/PointsPanel/BonusText",
        "SStuntsText": "/Canvas/PointsPanel/StuntsText",
        "TTimeText": "/Canvas/PointsPanel/TimeText",
        "cashEarned": "/Canvas/PointsPanel/CashEarned",
    }
    return {
        "name": "Endpoint", "position": r3(LEVEL0_END), "euler": [0, LEVEL0_YAW, 0],
        "components": [collider("box", (16, 8, 16), trigger=True, center=(0, 3, 0)), {"class": "Animator"}, parking],
        "children": [
            # The finish gantry: two posts, a chequered banner across the
            # road between them and a chequered line on the road below it.
            {"name": "PostL", "position": [0, 3.5, -ROAD_WIDTH / 2 - 1],
             "components": [renderable("box", (1, 7, 1), GOOD, "metal")]},
            {"name": "PostR", "position": [0, 3.5, ROAD_WIDTH / 2 + 1],
             "components": [renderable("box", (1, 7, 1), GOOD, "metal")]},
            {"name": "Banner", "position": [0, 6.6, 0],
             "components": [renderable("box", (0.5, 2, ROAD_WIDTH + 1), CHEQUER_DARK, "chequer")]},
            {"name": "FinishLine", "position": [0, 0.03, 0],
             "components": [renderable("box", (2, 0.02, ROAD_WIDTH), CHEQUER_DARK, "chequer")]},
            # Past the line and off to the side, looking back at the stopped car.
            {"name": "FinalCam", "active": False, "position": r3(eye), "euler": look_from(eye, look),
             "components": [{"class": "CameraView", "main": True, "fov": 55}]},
            {"name": "Confetti", "active": False, "position": [0, 7, 0],
             "components": [{"class": "ParticleEffect", "playing": True, "color": ACCENT, "kind": "confetti"}]},
            # Just past the line, on the shoulders inside the rails: a beacon
            # with a flickering beam, a turning lamp on a post, a turning sign.
            {"name": "Beacon", "position": [-4, 0, ROAD_WIDTH / 2 - 1],
             "components": [{"class": "Beam", "startDelay": 0.5, "particles": ["/Endpoint/Beacon/Sparks"]},
                            renderable("cylinder", (1.2, 1, 1.2), MUTED),
                            # The beam's hum (its clip is the beam's own).
                            {"class": "SoundEmitter", "volume": 0.6}],
             "children": [
                 {"name": "Beam", "position": [0, 10, 0],
                  "components": [renderable("cylinder", (0.8, 20, 0.8), [0.6, 0.9, 1.0], material="beam")]},
                 {"name": "Sparks", "position": [0, 1, 0],
                  "components": [{"class": "ParticleEffect", "playing": True, "color": [0.6, 0.9, 1.0],
                                  "kind": "sparks"}]},
             ]},
            {"name": "LampPost", "position": [-4, 2.5, -ROAD_WIDTH / 2 + 1],
             "components": [renderable("box", (0.3, 5, 0.3), MUTED)]},
            {"name": "Lamp", "position": [-4, 5.2, -ROAD_WIDTH / 2 + 1], "euler": [20, 0, 0],
             "components": [{"class": "LightRotate", "speed": 90}, renderable("box", (0.6, 0.4, 1.2), ACCENT, "lamp")],
             # Its beam of light, turning with it.
             "children": [{"name": "Glow", "position": [0, 0, 3.6],
                           "components": [renderable("box", (0.5, 0.5, 6), [1.0, 0.75, 0.35], "beam")]}]},
            {"name": "Sign", "position": [-10, 0, -ROAD_WIDTH / 2 + 2],
             "components": [{"class": "Twistold", "twist": 30}],
             "children": [
                 {"name": "Pole", "position": [0, 1.5, 0], "components": [renderable("box", (0.2, 3, 0.2), MUTED)]},
                 {"name": "Board", "position": [0, 3.5, 0], "components": [renderable("box", (0.2, 1.5, 3), GOOD)]},
             ]},
        ]}


def scene(laid_out):
    count, cars = game_facts.game_counts()
    if len(CARS) != cars:
        raise track_kit.LevelError("%d car models for %d cars" % (len(CARS), cars))
    handling = car_table.load(cars)
    end0 = {"name": "EndPose0", "position": r3(LEVEL0_END), "euler": [0, LEVEL0_YAW, 0]}
    garage_eye = (5.0, 2.2, -5.2)
    drive_eye = (-9.0, 4.0, 0.0)
    controller = {
        "class": "PlayGame",
        "RcPanel": "/Canvas/RcPanel",
        "PausePanel": "/Canvas/PausePanel",
        "outerr": None,
        "CarSelectionPanel": "/Canvas/CarSelectionPanel",
        "drivecam": "/DriveCam",
        "carscam": "/GarageCam",
        "buybtn": "/Canvas/CarSelectionPanel/BuyButton",
        "Selectbtn": "/Canvas/CarSelectionPanel/SelectButton",
        "PurchasedText": "/Canvas/CarSelectionPanel/PurchasedText",
        "LowCashText": "/Canvas/CarSelectionPanel/LowCashText",
        "LockImage": "/Canvas/CarSelectionPanel/LockImage",
        "CarcPanell": "/Canvas/CarcPanell",
        "CarcPanellbtn": "/Canvas/CarcPanellbtn",
        "slctprt": "/Garage/Sparks0",
        "slctprt1": "/Garage/Sparks1",
        "slctprt2": "/Garage/Sparks2",
        "slctprt3": "/Garage/Sparks3",
        "Endpoint": "/Endpoint",
        "boundery": "/Boundary",
        "missionDia": "/Canvas/MissionDialog",
        "snoww": "/Snow",
        "levels": ["/Level%d" % n for n in range(count)],
        "CarModle": ["/Car%d" % k for k in range(cars)],
        "Endposes": ["/Endposes/EndPose0"],
        "ModleNum": 0,
        "cash": "/Canvas/Balance/Amount:Text",
        "CashRequired": "/Canvas/CarSelectionPanel/BuyButton/CashRequired:Text",
        "mt1": "sky_overcast",
        "mt2": "sky_sunset",
    }
    sparks = []
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        sparks.append({"name": "Sparks%d" % k, "position": [sx * 2.5, 0.2, sz * 3.0],
                       "components": [{"class": "ParticleEffect", "playing": False, "color": ACCENT,
                                       "kind": "sparks"}]})
    canvas_obj = canvas()
    # The showroom's turntable under the car. The spin input turns its object
    # about that object's own x axis, which is laid along the world's up.
    turntable = {"name": "Turntable", "position": [0, 0, 0], "euler": [0, 0, 90],
                 "components": [{"class": "SpinSpeedInput", "speed": 0.4, "accelerationFactor": 4,
                                 "brakeFactor": 8, "wheels": ["/Canvas/CarSelectionPanel/Turntable"]}],
                 "children": [{"name": "Disc", "euler": [0, 0, -90],
                               "components": [renderable("cylinder", (6.4, 0.04, 6.4), [0.55, 0.57, 0.62],
                                                         "metal")]}]}
    garage_panel = next(c for c in canvas_obj["children"] if c["name"] == "CarSelectionPanel")
    garage_panel["children"].append(turntable)  # shown with the garage only
    objects = [
        {"name": "PlayGame", "components": [controller]},
        # The garage camera looks at the car on the start pad; the driving
        # camera rig takes over when a car is confirmed.
        {"name": "GarageCam", "position": r3(garage_eye), "euler": look_from(garage_eye, (0, 1.4, 0)),
         "components": [{"class": "CameraView", "main": True, "fov": 50},
                        # A turntable view of the car in the garage.
                        {"class": "CamOrbit", "target": "/GarageCentre", "speedMod": 0.5}]},
        {"name": "GarageCentre", "position": [0, 1.2, 0]},
        {"name": "DriveCam", "active": False, "position": r3(drive_eye), "euler": look_from(drive_eye, (0, 1, 0)),
         "components": [{"class": "CameraView", "main": True, "fov": 60},
                        {"class": "ChaseCamera", "distance": 9, "height": 3.5},
                        # Switched on for the stunt view only.
                        {"class": "FollowCamera", "enabled": False},
                        # While the fail panel is up: the wrecked car, left of the panel.
                        {"class": "WreckView", "FailPanel": "/Canvas/FailPanel"}]},
        {"name": "Garage", "children": sparks},
        {"name": "StartPad", "position": [0, -ROAD_THICKNESS / 2, 0],
         "components": [collider("box", (30, ROAD_THICKNESS, 30)), renderable("box", (30, ROAD_THICKNESS, 30), PAD)]},
    ] + [car(k, handling[k]) for k in range(cars)] + [
        endpoint(),
        {"name": "Endposes", "children": [end0]},
        # Far below every road; a car that falls reaches it.
        {"name": "Boundary", "position": r3(BOUNDARY),
         "components": [collider("box", (14000, 4, 14000), trigger=True),
                        renderable("box", (14000, 4, 14000), [0.1, 0.2, 0.3]),
                        dict(FAIL_REFS, **{"class": "FailZone"})]},
        # Where the camera rig glides to during level 0's stunt shot: beside
        # the kicker, above the gap, and by the landing slope.
        {"name": "StuntPoints", "children": [
            {"name": "PointOne", "position": [160, 7, 22]},
            {"name": "PointTwo", "position": [196, 14, -26]},
            {"name": "PointThree", "position": [232, 5, 18]},
        ]},
        # Falling snow and the close grey-blue air that comes with it.
        {"name": "Snow", "active": False, "position": [0, 25, 0],
         "components": [{"class": "ParticleEffect", "playing": True, "color": INK, "kind": "snow"},
                        {"class": "Atmosphere", "fogColor": [0.76, 0.82, 0.9], "tint": 0.75, "density": 1.8,
                         "groundLight": [0.5, 0.56, 0.66], "sunDisc": 0, "clouds": 1}]},
        # The nitro flame; its first child is switched by the boost pickups
        # and hidden during a camera pull-in.
        {"name": "BoostEffect", "tag": "booost", "components": [{"class": "BoostChildEnabler"}], "children": [
            {"name": "Flames", "active": False,
             "components": [{"class": "ParticleEffect", "playing": True, "color": ACCENT, "kind": "exhaust",
                             "atDrivenCar": True}]}]},
        # What the run measured, and the autopilot that can drive it.
        {"name": "Run", "components": [
            {"class": "RunTracker", "FailText": "/Canvas/FailText", "finish": "/Endpoint:Parking"},
            {"class": "Autopilot"},
            # A bot that drives as a person at the keyboard, for the level checks.
            {"class": "KeyboardPilot"},
            # The player's respawn, and the rescue of a stuck or upturned car.
            {"class": "CarRescue", "reset": "/ResetController:Resetcarrone", "Offer": "/Canvas/RescueOffer",
             "FailPanel": "/Canvas/FailPanel"}]},
        # Puts the car back at the last reset point passed (the fail panel's
        # rewarded continue).
        {"name": "ResetController", "tag": "ResetCarr",
         "components": [{"class": "Resetcarrone", "FailPanel": "/Canvas/FailPanel", "rcpanel": "/Canvas/RcPanel",
                         "camera": "/DriveCam", "failtext": "/Canvas/FailText"}]},
        canvas_obj,
    ] + [track_kit.emit(lv) for lv in laid_out]
    return {"objects": objects}


def dumps(value, indent=0):
    """JSON with an object's fields one per line and each component on a
    line of its own, so that a change to a level shows as a small diff."""
    pad = " " * indent
    if isinstance(value, dict) and "class" in value:
        return json.dumps(value, separators=(",", ":"))
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ['%s "%s": %s' % (pad, k, dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        items = [pad + " " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main(argv):
    try:
        laid_out = levels()
        doc = scene(laid_out)
    except (track_kit.LevelError, car_table.CarTableError) as e:
        print("make_gameplay_scene: %s" % e, file=sys.stderr)
        return 1
    out = scene_kit.scene_path(argv, "GamePlay.json")
    with open(out, "w") as f:
        f.write(dumps(doc))
        f.write("\n")
    for lv in laid_out:
        print(track_kit.report(lv))
    print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
