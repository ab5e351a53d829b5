#!/usr/bin/env python3
# Writes assets/scenes/CompanionYard.json: the animal yard's meadow with the player cat driven by the
# second controller (its own state machine, camera and display-only stamina bar), the white tiger
# that follows it and fights beside it, and a few of the game's own navigation-mesh animals to fight.
#
# Run it with plain Python 3 from anywhere in the tree and commit the script and the scene together:
#
#     python3 tools/companion_yard_scene.py
#
# The output is the same on every run (fixed seed).
import copy
import json
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import animal_yard_scene as yard  # noqa: E402
import companion_parts  # noqa: E402
import nav_animals  # noqa: E402
from gameplay_scene import label, rect, write_scene  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
# Seconds of the view's widening while sprinting.
DESIRE_TIME = 1.5


def second_controller(old):
    """The test yard's controller fields, as the second controller takes them."""
    keep = ["GroundLayers", "CameraTarget", "vcam", "EnergyBar", "specialbtn", "CameraAngleOverride"]
    fields = {k: old[k] for k in keep if k in old}
    return {"type": "ThirdPersonController", **fields, "MoveSpeed": 2.4, "SprintSpeed": 8.0, "desiretime": DESIRE_TIME}


def lead_cat(rig):
    player = rig["Player"]
    comps = player["components"]
    for i, c in enumerate(comps):
        if c["type"] == "CheetahController":
            comps[i] = second_controller(c)
        elif c["type"] == "Animator":
            c["controller"] = "leadcat"
    player["position"] = yard.at(0, -6, 0.05)


def eat_button(canvas):
    """An on-screen K beside the howl button, for phones."""
    howl = next(c for c in canvas["children"] if c["name"] == "HowlButton")
    eat = copy.deepcopy(howl)
    eat["name"] = "EatButton"
    eat["components"][0]["anchoredPosition"] = [-560, 330]
    eat["components"][2]["key"] = "K"
    text = json.dumps(eat).replace('"HOWL"', '"EAT"').replace('"Howl"', '"Eat"')
    canvas["children"].append(json.loads(text))
    for c in canvas["components"]:
        if c["type"] == "TouchControlsVisibility":
            c["controls"].append("#/Canvas/EatButton")


def health_under_stamina(canvas):
    """The health label and bar below the stamina bar rather than across it."""
    for c in canvas["children"]:
        if c["name"] == "HealthLabel":
            c["components"][0]["anchoredPosition"] = [44, -134]
        elif c["name"] == "HealthBar":
            c["components"][0]["anchoredPosition"] = [40, -138]


def display_only_stamina(canvas):
    # The second controller writes no stamina number.
    canvas["children"] = [c for c in canvas["children"] if c["name"] != "EnergyText"]
    canvas["children"].append(label("Hint", "K  EAT    F  ATTACK    H  HOWL    SHIFT  SPRINT",
                                     rect((0.5, 1), (0, -40), (1200, 40), (0.5, 1)), size=24,
                                     color=(1, 1, 1, 0.7)))


def animals(rng):
    out = []

    def place(name, make, kind, cx, cz, spread):
        x, z = cx + rng.uniform(-spread, spread), cz + rng.uniform(-spread, spread)
        out.append(make(kind, f"/Animals/{name}", yard.at(x, z), rng.uniform(0, 360)))

    for i in range(5):
        place(f"Deer{i + 1}", nav_animals.herd_animal, "deer", 6, 24, 6)
    out.append(nav_animals.aggressive_animal("boar", "/Animals/AngryBoar", yard.at(3, 8), 200))
    out.append(nav_animals.aggressive_animal("buffalo", "/Animals/AngryBuffalo", yard.at(-5, 14), 160))
    return {"name": "Animals", "children": out}


def scene():
    rng = random.Random(5)
    rig = yard.from_test_yard()
    yard.player_health(rig)
    lead_cat(rig)
    health_under_stamina(rig["Canvas"])
    display_only_stamina(rig["Canvas"])
    eat_button(rig["Canvas"])
    follower = companion_parts.companion_object("/Companion", yard.at(3.2, -6, 0.05), "#/Player:ThirdPersonController", [0.8, 0, 0])
    return {"objects": [
        rig["Sun"], rig["Main Camera"], *yard.ground(), rig["Player"], follower, rig["PlayerFollowCamera"],
        animals(rng), rig["RunningSound"], rig["Audio"], rig["Canvas"],
    ]}


def main():
    write_scene("CompanionYard", scene())


if __name__ == "__main__":
    main()
