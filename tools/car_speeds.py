"""What each car of the handling table (tools/car_table.py) can do on a
level: the figures the racing line is planned with, and the speed window
check of the jumps against every car.
"""

import car_table


def plan_figures():
    """The racing line's speeds are planned for car 0: its top speed and
    tyre grip, by which the autopilot scales them for another car."""
    car = car_table.load()[0]
    return {"planTopSpeed": car["controller"]["topSpeed"], "planGrip": car["wheels"]["friction"]}
