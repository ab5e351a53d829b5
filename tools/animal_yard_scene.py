#!/usr/bin/env python3
# Writes assets/scenes/AnimalYard.json: a small meadow with a navigation mesh, the player cat (with
# the simpler player health) and thirty of the game's own navigation-mesh animals: herds that graze
# and flee, two aggressive ones that bite, a few fleeing-only ones and a stag that turns to face you.
#
# Run it with plain Python 3 from anywhere in the tree and commit the script and the scene together:
#
#     python3 tools/animal_yard_scene.py
#
# The player, its cameras and its touch controls are taken from assets/scenes/TestYard.json, so the
# two yards drive the cat the same way. The output is the same on every run (fixed seed).
import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import nav_animals  # noqa: E402
from gameplay_scene import bar, grid_height, label, rect, widget, write_scene  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
SIZE = 140.0
RES = 29
MAX_HEIGHT = 6.0
ORIGIN = -SIZE / 2
CELL = SIZE / (RES - 1)


def ground_height(x, z):
    h = 0.6 + 0.5 * math.sin(x / 13.0) * math.cos(z / 17.0) + 0.3 * math.sin((x + z) / 9.0)
    rim = max(abs(x), abs(z))
    if rim > 52:  # a low bank keeps the animals in
        h += (rim - 52) * 0.25
    return min(max(h, 0.0), MAX_HEIGHT)


GRID = [[ground_height(ORIGIN + c * CELL, ORIGIN + r * CELL) for c in range(RES)] for r in range(RES)]


def height_at(x, z):
    return grid_height(GRID, ORIGIN, CELL, x, z)


def at(x, z, lift=0.0):
    return [round(x, 2), round(height_at(x, z) + lift, 2), round(z, 2)]


def ground():
    heights = [round(GRID[r][c] / MAX_HEIGHT, 4) for r in range(RES) for c in range(RES)]
    return [
        {"name": "Terrain", "layer": "Ground", "position": [ORIGIN, 0, ORIGIN],
         "components": [{"type": "TerrainCollider", "size": [SIZE, MAX_HEIGHT, SIZE], "heights": heights}]},
        {"name": "NavMesh", "components": [{"type": "NavMeshSettings", "walkableLayers": ["Ground"], "agentRadius": 0.5,
                                             "agentHeight": 1.6, "agentMaxClimb": 0.5, "agentMaxSlope": 38,
                                             "cellSize": 0.5, "cellHeight": 0.2, "tileSize": 64}]},
        {"name": "Vegetation", "children": [
            {"name": "Trees", "components": [{"type": "ModelScatter", "model": "tree", "count": 70, "area": [130, 130],
                                              "clearRadius": 50, "minScale": 0.8, "maxScale": 1.5, "seed": 5}]},
            {"name": "Bushes", "components": [{"type": "ModelScatter", "model": "bush", "count": 60, "area": [110, 110],
                                               "clearRadius": 12, "minScale": 0.5, "maxScale": 1.1, "seed": 9}]},
            {"name": "Grass", "components": [{"type": "ModelScatter", "model": "grass", "count": 900, "area": [100, 100],
                                              "clearRadius": 1.5, "minScale": 0.7, "maxScale": 1.4, "seed": 13}]}]},
    ]


def from_test_yard():
    """The player rig of the test yard: camera, follow camera, sounds, the cat and its controls."""
    objects = json.loads((ROOT / "assets" / "scenes" / "TestYard.json").read_text())["objects"]
    wanted = ["Sun", "Main Camera", "PlayerFollowCamera", "RunningSound", "Audio", "Player", "Canvas"]
    return {o["name"]: o for o in objects if o["name"] in wanted}


def player_health(rig):
    player = rig["Player"]
    player["position"] = at(0, -6, 0.05)
    player["components"].append({"type": "PlayerTrigger", "maxhealth": 100, "damage": 10,
                                 "playerHealth": "#/Canvas/HealthBar:HealthBarScript"})
    canvas = rig["Canvas"]
    p = "#/Canvas/HealthBar"
    # Under the stamina bar, in the same style.
    health = bar("HealthBar", rect((0, 1), (40, -136), (520, 34), (0, 1)), 100, 100, (0.3, 0.85, 0.3, 1), p,
                 extra=[{"type": "HealthBarScript", "slider": f"{p}:Slider", "filler": f"{p}/Fill Area/Fill:Image",
                         "colorGradient": nav_animals.GRADIENT}])
    canvas["children"] += [
        label("HealthLabel", "HEALTH", rect((0, 1), (44, -102), (300, 30), (0, 1)), size=22, align="MiddleLeft",
              color=(1, 1, 1, 0.85), bold=True),
        health,
    ]


def animals(rng):
    """Thirty animals: herds of the fleeing kind, two that bite, three that only flee."""
    out = []

    def place(name, make, kind, cx, cz, spread):
        x, z = cx + rng.uniform(-spread, spread), cz + rng.uniform(-spread, spread)
        out.append(make(kind, f"/Animals/{name}", at(x, z), rng.uniform(0, 360)))

    for i in range(10):
        place(f"Deer{i + 1}", nav_animals.herd_animal, "deer", 4, 28, 13)
    for i in range(8):
        place(f"Boar{i + 1}", nav_animals.herd_animal, "boar", -28, 6, 10)
    for i in range(7):
        place(f"Buffalo{i + 1}", nav_animals.herd_animal, "buffalo", 28, -4, 11)
    out.append(nav_animals.aggressive_animal("buffalo", "/Animals/AngryBuffalo", at(-10, 8), 160))
    out.append(nav_animals.aggressive_animal("boar", "/Animals/AngryBoar", at(12, 6), 200))
    for i in range(3):
        place(f"ShyDeer{i + 1}", nav_animals.fleeing_animal, "deer", -6, 40, 10)
    return {"name": "Animals", "children": out}


def watcher():
    """A stag that keeps turning to face the player standing near it."""
    return {"name": "Watcher", "position": at(-4, 4), "rotation": [0, 180, 0], "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 5, "center": [0, 0.8, 0]},
        {"type": "ModelRenderer", "model": "deer", "color": [0.5, 0.36, 0.22]},
        {"type": "EnemyMover"},
    ]}


def scene():
    rng = random.Random(7)
    rig = from_test_yard()
    player_health(rig)
    return {"objects": [
        rig["Sun"], rig["Main Camera"], *ground(), rig["Player"], rig["PlayerFollowCamera"], animals(rng), watcher(),
        rig["RunningSound"], rig["Audio"], rig["Canvas"],
    ]}


def main():
    write_scene("AnimalYard", scene())


if __name__ == "__main__":
    main()
