#!/usr/bin/env python3
# Writes assets/scenes/GamePlay.json: the hunting ground (terrain, water, scenery, navigation mesh),
# the player and companion, the cameras, the 20 mission levels, free mode, the special hunts and
# every panel of play.
#
# A developer tool, not part of the build: the scene file it writes is committed. After changing the
# layout here or an animal prefab in assets/prefabs, run it with plain Python 3 (no packages needed)
# from anywhere in the tree, then commit the script and the scene together:
#
#     python3 tools/gameplay_scene.py
#
# The output is the same on every run (the scatter has a fixed seed) and indented, one value per
# line with short lists of numbers kept on one line, so a change reads as a small diff.
import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import companion_parts  # noqa: E402
import nav_animals  # noqa: E402
import scene_behaviours  # noqa: E402
from menus_roster import player_looks  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(Path(__file__).resolve().parent))
import menu_theme as theme  # noqa: E402

GM = "#/GameManager:GameManager"

# ---- terrain: 360 m square centred on the origin, heights on a 5 m grid

SIZE = 360.0
MAX_HEIGHT = 20.0
RES = 73
CELL = SIZE / (RES - 1)
ORIGIN = -SIZE / 2
LAKE = (30.0, -5.0, 18.0)  # centre x, z and radius
WATER_LEVEL = 1.0
COPLAYER_LAYER = 12


def ground_height(x, z):
    h = 2.2 + 1.4 * math.sin(x / 23.0) * math.cos(z / 31.0) + 0.9 * math.sin((x + z) / 17.0)
    h += 0.6 * math.cos(x / 9.0 + 1.3) * math.sin(z / 11.0)
    rim = max(abs(x), abs(z))
    if rim > 135:  # hills close the ground in
        h += (rim - 135) * 0.38
    lx, lz, lr = LAKE
    d = math.hypot(x - lx, z - lz)
    if d < lr * 1.6:
        t = max(0.0, 1 - d / (lr * 1.6))
        h = h * (1 - t) + 0.1 * t
    return min(max(h, 0.0), MAX_HEIGHT)


GRID = [[ground_height(ORIGIN + c * CELL, ORIGIN + r * CELL) for c in range(RES)] for r in range(RES)]


def grid_height(grid, origin, cell, x, z):
    """The terrain collider's own interpolation (two triangles per cell) on a square height grid."""
    res = len(grid)
    gx = min(max((x - origin) / cell, 0.0), res - 1.0)
    gz = min(max((z - origin) / cell, 0.0), res - 1.0)
    c, r = min(int(gx), res - 2), min(int(gz), res - 2)
    fx, fz = gx - c, gz - r
    h00, h10, h01, h11 = grid[r][c], grid[r][c + 1], grid[r + 1][c], grid[r + 1][c + 1]
    if fx + fz <= 1:
        return h00 + fx * (h10 - h00) + fz * (h01 - h00)
    return h11 + (1 - fx) * (h01 - h11) + (1 - fz) * (h10 - h11)


def height_at(x, z):
    return grid_height(GRID, ORIGIN, CELL, x, z)


def in_lake(x, z, margin=4.0):
    return math.hypot(x - LAKE[0], z - LAKE[1]) < LAKE[2] + margin


def at(x, z, lift=0.0):
    return [round(x, 2), round(height_at(x, z) + lift, 2), round(z, 2)]


# ---- widgets


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def widget(name, r, *components, children=None, active=True):
    o = {"name": name, "components": [r, *components]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(name, text, r, size=32, align="MiddleCenter", color=(1, 1, 1, 1), bold=False, active=True, extra=()):
    t = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": list(color)}
    if bold:
        t["fontStyle"] = "Bold"
    return widget(name, r, t, *extra, active=active)


def panel_image(color=(0.06, 0.08, 0.06, 0.88)):
    return {"type": "Image", "sprite": "rounded", "color": list(color)}


def button(name, text, r, op, arg=None, color=theme.GOLD, active=True, target=GM, font=theme.TYPE["body"]):
    click = {"target": target, "op": op}
    if arg is not None:
        click["arg"] = arg
    return widget(name, r, {"type": "Image", "sprite": "rounded", "color": [1, 1, 1, 1]},
                  {"type": "Button", "onClick": [click], **theme.button_look(color)},
                  children=[label("Label", text, rect(stretch=True), size=font, color=(0.1, 0.08, 0.05, 1), bold=True)],
                  active=active)


def bar(name, r, value, maximum, fill_color, path, extra=(), interactable=False, handle=False, active=True, labels=()):
    fill = f"{path}/Fill Area/Fill"
    slider = {"type": "Slider", "minValue": 0, "maxValue": maximum, "value": value, "interactable": interactable,
              "fillRect": fill}
    children = [widget("Fill Area", {**rect(stretch=True), "sizeDelta": [-8, -8]},
                       children=[widget("Fill", {**rect(stretch=True), "pivot": [0, 0.5]},
                                        {"type": "Image", "sprite": "rounded", "color": list(fill_color)})])]
    if handle:
        slider["handleRect"] = f"{path}/Handle Area/Handle"
        children.append(widget("Handle Area", rect(stretch=True),
                               children=[widget("Handle", rect(size=(44, 64)),
                                                {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 1]})]))
    for e in extra:
        if e.get("type") == "Slider":
            slider.update({k: v for k, v in e.items() if k != "type"})
    others = [e for e in extra if e.get("type") != "Slider"]
    children += list(labels)
    return widget(name, r, {"type": "Image", "sprite": "rounded", "color": [0.08, 0.08, 0.08, 0.65]}, slider,
                  *others, children=children, active=active)


# ---- scene pieces


def scenery_object(kind, x, z, rng, scale=None):
    s = scale or round(rng.uniform(0.8, 1.4), 2)
    o = {"name": kind.capitalize(), "position": at(x, z), "rotation": [0, round(rng.uniform(0, 360), 1), 0],
         "scale": [s, s, s], "components": [{"type": "ModelRenderer", "model": kind}]}
    if kind == "tree":
        o["layer"] = "Props"
        o["components"].append({"type": "CapsuleCollider", "radius": 0.3, "height": 3.0, "center": [0, 1.5, 0]})
    elif kind == "rock":
        o["layer"] = "Props"
        o["components"].append({"type": "BoxCollider", "size": [1.5, 0.9, 1.1], "center": [0, 0.4, 0]})
    return o


def load_prefab(kind):
    return json.loads((ROOT / "assets" / "prefabs" / f"{kind}.json").read_text())["object"]


def rewrite_refs(value, old_root, new_root):
    if isinstance(value, str) and value.startswith("#/" + old_root):
        rest = value[len("#/" + old_root):]
        if rest == "" or rest[0] in "/:":
            return "#/" + new_root + rest
    if isinstance(value, list):
        return [rewrite_refs(v, old_root, new_root) for v in value]
    if isinstance(value, dict):
        return {k: rewrite_refs(v, old_root, new_root) for k, v in value.items()}
    return value


def hunted_animal(kind, name, parent_path, x, z, yaw, toughness=1.0, active=True):
    """An animal of the AI package with the game's two additions, copied from its prefab."""
    src = load_prefab(kind)
    path = f"{parent_path}/{name}"
    o = rewrite_refs(src, src["name"], path[2:] if path.startswith("#/") else path.lstrip("/"))
    o["name"] = name
    o["position"] = at(x, z)
    o["rotation"] = [0, round(yaw, 1), 0]
    if not active:
        o["active"] = False
    for c in o["components"]:
        if c["type"] == "WildAgent" and toughness != 1.0:
            # Tougher, not harder-hitting: a charge stays survivable for a cat that bites back.
            c["health"] = c["maxHealth"] = int(round(c["maxHealth"] * toughness))
    o["components"] += [{"type": "EnemyDeathReport"},
                        {"type": "TargetRing", "beaconTemplate": "#/Templates/CountedBeacon:ParticleSystem"}]
    return o


# Level sites on a 5 x 4 grid; the lake sits between four of them.
SITES = [(x, z) for z in (-110, -40, 30, 100) for x in (-120, -60, 0, 60, 120)]
COUNTS = [1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6]


def level_kinds(n, count):
    """Prey first; fighters from level 3, chargers from level 6, more of them as the number grows."""
    kinds = []
    chargers = 0 if n < 6 else (1 if n < 12 else (2 if n < 18 else 3))
    for i in range(count):
        if i < chargers:
            kinds.append("Buffalo")
        elif n >= 3 and i % 2 == 1:
            kinds.append("Boar")
        else:
            kinds.append("Deer")
    return kinds


def mission_level(n, rng):
    sx, sz = SITES[n - 1]
    root = f"Levels/Level{n}"
    props = []
    for i in range(rng.randint(6, 9)):
        x, z = sx + rng.uniform(-26, 26), sz + rng.uniform(-10, 34)
        if abs(x - sx) < 4 and abs(z - (sz - 16)) < 6 or in_lake(x, z):
            continue
        props.append(scenery_object(rng.choice(["tree", "tree", "rock", "bush"]), x, z, rng))
    spawn = {"name": "SpawnPoint", "position": at(sx, sz - 16, 0.05)}
    animals = []
    kinds = level_kinds(n, COUNTS[n - 1])
    toughness = 1 + 0.03 * (n - 1)
    for i, kind in enumerate(kinds):
        angle = (i - (len(kinds) - 1) / 2) * 0.55
        dist = 24 + 6 * (i % 2)
        if len(kinds) == 1:
            # A lone animal grazes well off to one side: found with the minimap and stalked, not
            # seen straight ahead and run down at once.
            angle, dist = (0.9 if n % 2 else -0.9), 46
        x, z = sx + math.sin(angle) * dist, sz - 16 + math.cos(angle) * dist
        if in_lake(x, z):
            x += 12
        animals.append(hunted_animal(kind, f"{kind}{i + 1}", f"#/{root}/Animals", x, z, rng.uniform(0, 360), toughness))
    obj = {"name": f"Level{n}", "active": False,
           "children": [{"name": "Props", "children": props}, spawn, {"name": "Animals", "children": animals}]}
    record = {"levelName": f"Level {n}", "levelObject": f"#/{root}", "spawnPoint": f"#/{root}/SpawnPoint",
              "enemies": [f"#/{root}/Animals/{a['name']}" for a in animals]}
    return obj, record


def free_mode_area(rng):
    kinds = ["Deer"] * 9 + ["Boar"] * 6 + ["Buffalo"] * 5
    rng.shuffle(kinds)
    animals = []
    for i, kind in enumerate(kinds):
        while True:
            x, z = rng.uniform(-125, 125), rng.uniform(-125, 125)
            if not in_lake(x, z, 8):
                break
        animals.append(hunted_animal(kind, f"{kind}{i + 1}", "#/FreeModeArea", x, z, rng.uniform(0, 360)))
    return {"name": "FreeModeArea", "active": False, "children": animals}


SPECIALS = [("GreatStag", (-30, 65)), ("Elk", (90, -75)), ("Tusker", (-90, -5)), ("OldBull", (30, 70))]


def special_animals():
    return {"name": "SpecialAnimals",
            "children": [hunted_animal(kind, kind, "#/SpecialAnimals", x, z, 180, active=False)
                         for kind, (x, z) in SPECIALS]}


# Between the rows of level sites, so the herds graze where no level is laid out.
HERDS = [("deer", (-90, -67), 6), ("deer", (90, -67), 5), ("boar", (-30, 3), 5), ("buffalo", (90, 73), 4),
         ("deer", (-90, 73), 5)]
FIGHTERS = [("boar", (30, -67)), ("buffalo", (-100, 3)), ("boar", (0, 73))]


def wild_herds():
    """The game's own navigation-mesh animals: herds that graze and flee, a few that bite. They
    report no kills, so they never count toward a level; one the cat kills still feeds it."""
    rng = random.Random(23)
    root = "/WildHerds"
    children = []
    for n, (kind, (cx, cz), count) in enumerate(HERDS, 1):
        herd = f"{root}/Herd{n}"
        animals = []
        for i in range(count):
            while True:
                x, z = cx + rng.uniform(-7, 7), cz + rng.uniform(-5, 5)
                if not in_lake(x, z):
                    break
            animals.append(nav_animals.herd_animal(kind, f"{herd}/{kind.capitalize()}{i + 1}", at(x, z),
                                                   rng.uniform(0, 360), wander=10))
        children.append({"name": f"Herd{n}", "children": animals})
    for n, (kind, (x, z)) in enumerate(FIGHTERS, 1):
        children.append(nav_animals.aggressive_animal(kind, f"{root}/Fighter{n}", at(x, z), rng.uniform(0, 360),
                                                      wander=8))
    return {"name": "WildHerds", "children": children}


def scenery(rng):
    objs = []
    for kind, n in (("tree", 90), ("rock", 40), ("bush", 50)):
        placed = 0
        while placed < n:
            x, z = rng.uniform(-170, 170), rng.uniform(-170, 170)
            if in_lake(x, z, 2) or any(abs(x - sx) < 28 and -20 < z - sz < 36 for sx, sz in SITES):
                continue
            objs.append(scenery_object(kind, x, z, rng))
            placed += 1
    return {"name": "Scenery", "children": objs}


def terrain():
    heights = [round(GRID[r][c] / MAX_HEIGHT, 4) for r in range(RES) for c in range(RES)]
    return [
        {"name": "Terrain", "layer": "Ground", "position": [ORIGIN, 0, ORIGIN],
         "components": [{"type": "TerrainCollider", "size": [SIZE, MAX_HEIGHT, SIZE], "heights": heights}]},
        {"name": "Water", "layer": "Water", "position": [LAKE[0], WATER_LEVEL - 0.05, LAKE[1]],
         "scale": [LAKE[2] * 2.5, 0.1, LAKE[2] * 2.5],
         "components": [{"type": "ModelRenderer", "model": "block", "color": [0.22, 0.42, 0.62, 1]}]},
        {"name": "NavMesh", "components": [{"type": "NavMeshSettings", "walkableLayers": ["Ground"],
                                             "agentRadius": 0.5, "agentHeight": 1.6, "agentMaxClimb": 0.5,
                                             "agentMaxSlope": 38, "cellSize": 0.5, "cellHeight": 0.2,
                                             "tileSize": 64}]},
    ]


def player(spawn):
    return {
        "name": "Player", "tag": "Player", "layer": "Player", "position": spawn, "active": True,
        "components": [
            {"type": "CharacterController", "radius": 0.28, "height": 1.1, "center": [0, 0.57, 0],
             "skinWidth": 0.02, "stepOffset": 0.3, "slopeLimit": 45},
            {"type": "Animator", "controller": "bigcat"},
            {"type": "CheetahController", "GroundLayers": ["Default", "Ground", "Props"],
             "CameraTarget": "#/Player/PlayerCameraRoot", "vcam": "#/PlayerFollowCamera:VirtualCamera",
             "EnergyBar": "#/Canvas/GamePlayPanel/EnergyBar:Slider",
             "energytext": "#/Canvas/GamePlayPanel/EnergyText:Text",
             "specialbtn": "#/Canvas/GamePlayPanel/SpecialButton:Image", "Runningsound": "#/RunningSound",
             "MoveSpeed": 2.4, "SprintSpeed": 9.0, "IncreaseFOV": 12, "FOVtime": 0.6, "CameraAngleOverride": 6,
             "curve": [[0, 0], [0.5, 0.75], [1, 1]],
             "specialNotReady": [{"target": "#/Canvas/GamePlayPanel/SpecialButton:SpecialIndicator",
                                  "op": "NotReady"}]},
            {"type": "PlayerDamageAISystem", "PlayerObject": "#/Player/BiteRay", "CoPlayerlayer": [COPLAYER_LAYER],
             "AttackDistance": 4, "AttackTime": 0.6, "simpleDamageAmount": 10, "specialDamageAmount": 25,
             "hitEffectPrefab": "prefab:HitEffect"},
            {"type": "PlayerHealth", "MaxtHealth": 100, "playerHealth": "#/Canvas/GamePlayPanel/HealthBar:HealthBarScript",
             "healthtext": "#/Canvas/GamePlayPanel/HealthText:Text", "hiteffectimag": "#/Canvas/HitOverlay:Image",
             "healthimprovetext": "#/Canvas/HealthImproved", "healparticle": "prefab:HealEffect"},
        ],
        "children": [
            {"name": "Model", "components": [{"type": "ModelRenderer", "model": player_looks()[1][0],
                                              "color": player_looks()[0][0]}]},
            {"name": "FeedingEffect", "active": False, "position": [0, 0.3, 0.8],
             "components": [{"type": "ParticleSystem", "loop": True, "emissionRate": 14, "startLifetime": 0.8,
                             "startSpeed": 1.2, "startSize": 0.18, "startColor": [0.65, 0.08, 0.06, 1],
                             "gravityModifier": 0.6, "coneAngle": 40}]},
            {"name": "PlayerCameraRoot", "position": [0, 0.9, 0]},
            # The bite's ray leaves at half this height: chest-high on every hunted kind, above the
            # lift the navigation mesh gives them.
            {"name": "BiteRay", "scale": [1, 1.8, 1]},
        ],
    }


def companion():
    # Placed and revealed by the game manager beside the player; it follows the player's leader.
    return companion_parts.companion_object("/Companion", [0, 0, 0], "#/Player/Leader:ThirdPersonController",
                                            [0.8, 0, 0], active=False)


def with_companion_leader(player_object):
    """The invisible leader on the player that the companion follows, at the player's speeds."""
    cheetah = next(c for c in player_object["components"] if c["type"] == "CheetahController")
    player_object["children"].append(companion_parts.leader_object(cheetah["MoveSpeed"], cheetah["SprintSpeed"]))
    return player_object


# ---- the cut-scene before the first mission: a tiger's run across the plain it is set on

INTRO_ROOT = "/IntroCutScene"
INTRO_RUN_FROM = (-144, -90)
INTRO_RUN_TO = (-108, -93)
INTRO_SECONDS = 6.5


def intro_cut_scene():
    """A letterboxed shot of a tiger running across the first level's ground; it plays the first time
    mission 1 starts, before its objective, and any key skips it."""
    r = INTRO_ROOT

    def bar(name, top):
        y = 1 if top else 0
        return widget(name, {"type": "RectTransform", "anchorMin": [0, y], "anchorMax": [1, y], "pivot": [0.5, y],
                             "anchoredPosition": [0, 0], "sizeDelta": [0, 150]},
                      {"type": "Image", "color": [0, 0, 0, 1]})

    letterbox = {"name": "Letterbox", "components": [{"type": "Canvas", "sortingOrder": 20}], "children": [
        bar("Top", True), bar("Bottom", False),
        label("Caption", "Somewhere on these plains, a tiger is hunting.", rect((0.5, 0), (0, 95), (1500, 60)),
              size=40, color=(1, 0.92, 0.75, 1)),
        label("Skip", "Press any key to skip", rect((1, 0), (-40, 30), (500, 40), (1, 0)), size=24,
              align="MiddleRight", color=(1, 1, 1, 0.6)),
    ]}
    camera = {"name": "Camera", "position": at(-127, -97.5, 1.4), "components": [
        {"type": "VirtualCamera", "priority": 50, "fieldOfView": 42, "lookAt": f"#{r}/Tiger",
         "lookAtOffset": [0, 0.8, 0], "damping": 0.2}]}
    tiger = {"name": "Tiger", "position": at(*INTRO_RUN_FROM), "rotation": [0, 93, 0], "components": [
        {"type": "NavMeshAgent", "speed": 7, "acceleration": 14, "angularSpeed": 240, "radius": 0.5, "height": 1.2},
        {"type": "Animator", "controller": "cutscene_run"},
        {"type": "ModelRenderer", "model": "tiger"}]}
    return {"name": r[1:], "components": [
        {"type": "TigerMovementCutScene", "player": f"#{r}/Tiger", "target": f"#{r}/RunTarget"},
        {"type": "CutSceneTimeline", "duration": INTRO_SECONDS, "missionLevel": 1, "seenKey": "IntroCutSceneSeen",
         "shownWhilePlaying": [f"#{r}/Camera", f"#{r}/Tiger", f"#{r}/Letterbox"],
         "hiddenWhilePlaying": ["#/Canvas/ObjectivePanel", "#/Canvas/LevelBadge"],
         "cues": [{"time": 0.3, "call": [{"target": f"#{r}:TigerMovementCutScene", "op": "StartRuning"}]}]},
    ], "children": [
        {"name": "RunTarget", "position": at(*INTRO_RUN_TO)},
        {**camera, "active": False}, {**tiger, "active": False}, {**letterbox, "active": False},
    ]}


def cameras():
    root = "#/Player/PlayerCameraRoot"
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, -30],
         "components": [{"type": "Camera", "fieldOfView": 40, "farClipPlane": 600},
                        {"type": "CameraBrain", "blendTime": 0.6}, {"type": "AudioListener"}]},
        # Priorities: death over victory over feeding over the player camera.
        {"name": "PlayerFollowCamera", "components": [
            {"type": "VirtualCamera", "priority": 10, "fieldOfView": 40, "follow": root,
             "followOffset": [0.45, 0.4, -5.5], "damping": 0.08},
            # Collides with trunks and rocks, never with crowns (they have no collider) or the
            # companion; the framing tilts the view to the slope so the cat and the skyline stay in
            # it, and crowns between the lens and the cat fade.
            {"type": "CameraCollider", "collideAgainst": ["Default", "Ground", "Props"]},
            {"type": "GroundFraming"},
            {"type": "SightlineFade", "models": ["tree"], "objects": ["#/Companion"]}]},
        {"name": "EatingVcam", "active": False, "components": [
            {"type": "VirtualCamera", "priority": 20, "fieldOfView": 38, "follow": root, "lookAt": root,
             "followOffset": [2.6, 0.9, 2.2], "damping": 0.2},
            {"type": "CameraNoise", "amplitudeGain": 1, "frequencyGain": 1}]},
        {"name": "VictoryVcam", "active": False, "components": [
            {"type": "VirtualCamera", "priority": 30, "fieldOfView": 42, "follow": root, "lookAt": root,
             "followOffset": [0.8, 0.4, 4.2], "damping": 0.3}]},
        {"name": "DeathVcam", "active": False, "components": [
            {"type": "VirtualCamera", "priority": 40, "fieldOfView": 45, "follow": root, "lookAt": root,
             "followOffset": [0, 4.5, -3.5], "damping": 0.3}]},
    ]


def sounds():
    hub = {"type": "AudioScript", "buttonclick": "button_click", "settingbuttonclick": "setting_click",
           "levelCompletedSound": "level_completed", "levelFailedSound": "level_failed",
           "TextTypeSound": "typewriter_tick", "panelsound": "panel", "coincalculationSound": "coin_calculation",
           "RoarSound": "roar", "popupSound": "popup", "starCoinSound": "star_coin", "AttackSound": "attack",
           "ComboattackSound": "combo_attack", "hitSound": "hit", "jumpupsound": "jump_up",
           "jumplandsound": "jump_land", "healingSound": "healing", "PantherDeathSound": "panther_death",
           "eatingSound": "eating", "movingCoinSound": "moving_coin", "VanishSound": "vanish",
           "spawnsound": "spawn", "footstepSound": "footstep", "runstepSound": "run_step",
           "biteHitSound": "bite_hit", "biteMissSound": "bite_miss", "killSound": "kill", "specialNotReadySound": "special_not_ready"}
    return [
        {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": False}, hub]},
        {"name": "Music", "active": False,
         "components": [{"type": "AudioSource", "clip": "music_bed", "loop": True, "volume": 0.45}]},
        {"name": "EatingSound", "active": False,
         "components": [{"type": "AudioSource", "clip": "eating_loop", "loop": True, "volume": 0.8}]},
        {"name": "RunningSound", "active": False,
         "components": [{"type": "AudioSource", "clip": "running_loop", "loop": True, "volume": 0.7}]},
    ]


def templates():
    return {"name": "Templates", "active": False, "children": [
        {"name": "TargetRing", "components": [
            {"type": "ParticleSystem", "loop": True, "playOnAwake": False, "emissionRate": 24,
             "startLifetime": 0.9, "startSpeed": 0.4, "startSize": 0.35, "startColor": [1, 0.35, 0.15, 0.9],
             "coneAngle": 90}]},
        # Rises from every animal that counts: a column of light seen across the meadow, where the
        # herds carry none.
        {"name": "CountedBeacon", "components": [
            {"type": "ParticleSystem", "loop": True, "playOnAwake": False, "emissionRate": 12,
             "startLifetime": 1.4, "startSpeed": 2.4, "startSize": 0.3, "startColor": [1, 0.93, 0.55, 0.6],
             "coneAngle": 6, "maxParticles": 24}]},
        {"name": "DeathEffect", "components": [
            {"type": "ParticleSystem", "loop": False, "playOnAwake": False, "duration": 1, "emissionRate": 0,
             "burstCount": 60, "startLifetime": 1.4, "startSpeed": 3, "startSize": 0.4,
             "startColor": [0.85, 0.85, 0.78, 0.9], "gravityModifier": -0.2, "coneAngle": 80}]},
    ]}


def touch_controls():
    def touch_button(name, text, pos, size, key=None, button_name=None):
        tb = {"type": "TouchButton"}
        if key:
            tb["key"] = key
        if button_name:
            tb["button"] = button_name
        return widget(name, rect((1, 0), pos, size, (0.5, 0.5)),
                      {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.35]}, tb,
                      children=[label("Label", text, rect(stretch=True), size=30)])

    # Shown only where touch is (android, or after a first touch); mouse and keys need none of them.
    controls = [f"#/Canvas/TouchControls/{n}"
                for n in ("LookPad", "Joystick", "JumpButton", "AttackButton", "HowlButton", "SprintButton")]
    return widget("TouchControls", rect(stretch=True), {"type": "TouchControlsVisibility", "controls": controls},
                  children=[
        widget("LookPad", {**rect(stretch=True), "anchorMin": [0.5, 0], "pivot": [0, 0]},
               {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "TouchLookPad", "sensitivity": 12}),
        widget("Joystick", rect((0, 0), (240, 240), (320, 320), (0.5, 0.5)),
               {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.2]},
               {"type": "TouchJoystick", "radius": 130, "knob": "#/Canvas/TouchControls/Joystick/Knob"},
               children=[widget("Knob", rect(size=(120, 120)),
                                {"type": "Image", "sprite": "Knob", "color": [1, 1, 1, 0.5], "raycastTarget": False})]),
        touch_button("JumpButton", "Jump", (-180, 160), (170, 170), button_name="Jump"),
        touch_button("AttackButton", "Bite", (-380, 130), (150, 150), key="F"),
        touch_button("HowlButton", "Howl", (-180, 360), (130, 130), key="H"),
        touch_button("SprintButton", "Sprint", (-560, 120), (130, 130), key="LeftShift"),
    ])


def keycap(action):
    """A control's name in a hint, in the theme's gold."""
    return "<color=#ffd94d><b>{" + action + "}</b></color>"


def key_hint(fmt, touch_fmt, show_seconds=0, name_mouse=True):
    hint = {"type": "KeyHint", "format": fmt, "touchFormat": touch_fmt}
    if not name_mouse:
        hint["nameMouse"] = False
    if show_seconds:
        hint.update({"showSeconds": show_seconds, "fadeSeconds": 1.5})
    return hint


def play_display():
    p = "#/Canvas/GamePlayPanel"
    gradient = {"keys": [{"time": 0, "color": [0.85, 0.12, 0.1, 1]}, {"time": 0.5, "color": [0.95, 0.75, 0.15, 1]},
                         {"time": 1, "color": [0.3, 0.85, 0.3, 1]}]}
    health = bar("HealthBar", rect((0, 1), (40, -40), (520, 34)), 100, 100, (0.3, 0.85, 0.3, 1), f"{p}/HealthBar",
                 extra=[{"type": "HealthBarScript", "slider": f"{p}/HealthBar:Slider",
                         "filler": f"{p}/HealthBar/Fill Area/Fill:Image", "colorGradient": gradient}])
    return widget("GamePlayPanel", rect(stretch=True), active=False, children=[
        health,
        label("HealthText", "100", rect((0, 1), (580, -40), (140, 34)), size=30, align="MiddleLeft"),
        bar("EnergyBar", rect((0, 1), (40, -90), (520, 26)), 100, 100, (0.98, 0.78, 0.2, 1), f"{p}/EnergyBar"),
        label("EnergyText", "100", rect((0, 1), (580, -86), (140, 34)), size=26, align="MiddleLeft"),
        # Under the bars, so it clears their numbers and the buttons on narrow (4:3) screens too.
        widget("Counters", rect((0, 1), (40, -135), (640, 70)), panel_image((0, 0, 0, 0.45)), children=[
            label("AnimalsLabel", "Hunted", rect((0, 0.5), (20, 0), (150, 60)), size=30, align="MiddleLeft"),
            label("DeadCount", "0", rect((0, 0.5), (170, 0), (70, 60)), size=36, bold=True, align="MiddleRight"),
            label("Slash", "/", rect((0, 0.5), (240, 0), (30, 60)), size=36),
            label("TotalCount", "0", rect((0, 0.5), (270, 0), (70, 60)), size=36, bold=True, align="MiddleLeft"),
            label("CoinsLabel", "Coins", rect((0, 0.5), (370, 0), (110, 60)), size=30, align="MiddleLeft"),
            label("CoinText", "0", rect((0, 0.5), (480, 0), (140, 60)), size=36, bold=True, align="MiddleLeft",
                  color=(1, 0.85, 0.3, 1)),
        ]),
        button("PauseButton", "II", rect((1, 1), (-420, -30), (100, 100)), "PauseButtonFunction", font=40),
        widget("SpecialButton", rect((1, 0), (-380, 330), (150, 150), (0.5, 0.5)),
               {"type": "Image", "sprite": "circle", "color": [0.95, 0.45, 0.2, 0.8], "fillMethod": "Radial360",
                "fillAmount": 1}, {"type": "TouchButton", "key": "P"}, {"type": "SpecialIndicator"},
               children=[label("Label", "Special", rect(stretch=True), size=26),
                         # Its key, on its rim; a touch screen presses the button itself.
                         widget("Key", rect((1, 1), (8, 8), (64, 46), (1, 1)), panel_image((0, 0, 0, 0.7)),
                                key_hint("{special}", "", name_mouse=False),
                                children=[label("Text", "", rect(stretch=True), size=26, bold=True,
                                                color=(1, 0.85, 0.3, 1))])]),
        # The first seconds of a hunt name the keys that matter, then fade.
        # Wide enough for the keys and mouse buttons on one line, clear of the special's button at 4:3.
        widget("ControlsHint", rect((0.5, 0), (0, 60), (1400, 64)), panel_image((0, 0, 0, 0.5)),
               key_hint(f"Hold {keycap('sprint')} to sprint   -   {keycap('bite')} to bite   -   "
                        f"{keycap('special')} special attack", "", show_seconds=12),
               children=[label("Text", "", rect(stretch=True), size=28)]),
    ])


def results_panels():
    def row(name, caption, y, value_name):
        return [label(name + "Caption", caption, rect((0.5, 1), (-180, y), (340, 60)), size=36, align="MiddleLeft"),
                label(value_name, " 0", rect((0.5, 1), (200, y), (300, 60)), size=44, bold=True,
                      align="MiddleRight", color=(1, 0.85, 0.3, 1))]

    # Short enough to clear the level badge above it and the touch buttons below it.
    completed = widget("LevelCompletedPanel", rect(size=(1000, 680)), panel_image(), active=False, children=[
        label("Title", "Hunt complete", rect((0.5, 1), (0, -70), (900, 90)), size=60, bold=True),
        *row("Bonus", "Level bonus", -190, "BonusText"),
        *row("Score", "Coins earned", -270, "ScoreText"),
        *row("Final", "Total coins", -350, "FinalText"),
        widget("CoinFlight", rect(stretch=True),
               {"type": "CoinsManager", "animatedCoinPrefab": "#/Canvas/LevelCompletedPanel/CoinFlight/CoinTemplate",
                "maxCoins": 12, "amount": 12, "spread": 80, "easeType": "InOutBack"},
               children=[widget("CoinTemplate", rect(size=(48, 48)),
                                {"type": "Image", "sprite": "circle", "color": [1, 0.82, 0.2, 1],
                                 "raycastTarget": False}, active=False),
                         widget("CoinSource", rect((0.5, 1), (0, -190), (10, 10))),
                         widget("CoinTarget", rect((0.5, 1), (420, -350), (10, 10)))]),
        button("NextButton", "Next", rect((0.5, 0), (260, 90), (240, 100)), "NextButtonFunction"),
        button("RestartButton", "Restart", rect((0.5, 0), (0, 90), (240, 100)), "RestartButtonFunction"),
        button("HomeButton", "Home", rect((0.5, 0), (-260, 90), (240, 100)), "HomeButtonFunction"),
        button("FreeRestartButton", "Restart", rect((0.5, 0), (150, 90), (260, 100)), "RestartButtonFunction",
               active=False),
        button("FreeHomeButton", "Home", rect((0.5, 0), (-150, 90), (260, 100)), "HomeButtonFunction", active=False),
    ])
    failed = widget("LevelFailedPanel", rect(size=(1000, 600)), panel_image(), active=False, children=[
        label("Title", "The hunt is over", rect((0.5, 1), (0, -80), (900, 90)), size=60, bold=True),
        label("Lost", "The coins of this hunt are lost.", rect((0.5, 1), (0, -200), (900, 60)), size=34),
        label("LostCoins", " 0", rect((0.5, 1), (0, -290), (600, 90)), size=64, bold=True, color=(1, 0.85, 0.3, 1)),
        button("RestartButton", "Restart", rect((0.5, 0), (150, 90), (260, 100)), "RestartButtonFunction"),
        button("HomeButton", "Home", rect((0.5, 0), (-150, 90), (260, 100)), "HomeButtonFunction"),
    ])
    rate = widget("RateUsPanel", rect(size=(900, 460)), panel_image((0.1, 0.1, 0.14, 0.95)), {"type": "HideObject"},
                  active=False, children=[
        label("Title", "Enjoying the hunt?", rect((0.5, 1), (0, -80), (800, 80)), size=52, bold=True),
        label("Ask", "Rate Prowl in the store and help other hunters find it.", rect((0.5, 1), (0, -180), (800, 80)),
              size=32),
        button("RateButton", "Rate", rect((0.5, 0), (160, 80), (260, 100)), "OpenUrl",
               arg="link:rate"),
        button("LaterButton", "Later", rect((0.5, 0), (-160, 80), (260, 100)), "Hide",
               target="#/Canvas/RateUsPanel:HideObject", color=(0.7, 0.7, 0.7, 1)),
    ])
    return [
        label("LevelCompletedBanner", "LEVEL COMPLETED", rect(size=(1400, 200)), size=110, bold=True,
              color=(1, 0.85, 0.3, 1), active=False),
        completed,
        label("LevelFailedBanner", "LEVEL FAILED", rect(size=(1400, 200)), size=110, bold=True,
              color=(0.95, 0.25, 0.2, 1), active=False),
        failed,
        rate,
    ]


def canvas():
    c = "#/Canvas"
    objective = widget("ObjectivePanel", rect(size=(1100, 600)), panel_image(), children=[
        label("Title", "Objective", rect((0.5, 1), (0, -70), (1000, 90)), size=60, bold=True, color=(1, 0.85, 0.3, 1)),
        label("Goal", "", rect((0.5, 0.5), (0, 45), (980, 170)), size=38, extra=[{"type": "ObjectiveText"}]),
        # Between the goal and the OK button, whose top is 110 below the middle.
        # One line even with the mouse buttons named beside the keys.
        label("Keys", "", rect((0.5, 0.5), (0, -75), (1000, 60)), size=28,
              extra=[key_hint(f"{keycap('sprint')} to sprint, {keycap('bite')} to bite, "
                              f"{keycap('special')} for the special attack",
                              "Hold Sprint to run, tap Bite when close, and Special once its ring is full.")]),
        button("OkButton", "OK", rect((0.5, 0), (0, 80), (280, 110)), "ObjectiveOkButton", font=44),
    ])
    pause = widget("PausePanel", rect(stretch=True), {"type": "Image", "color": [0, 0, 0, 0.6]}, active=False,
                   children=[widget("Box", rect(size=(900, 700)), panel_image(), children=[
                       label("Title", "Paused", rect((0.5, 1), (0, -80), (800, 90)), size=64, bold=True),
                       label("VolumeLabel", "Volume", rect((0.5, 1), (-300, -190), (200, 60)), size=36,
                             align="MiddleLeft"),
                       bar("VolumeSlider", rect((0.5, 1), (90, -190), (480, 40)), 1, 1, (0.95, 0.72, 0.22, 1),
                           f"{c}/PausePanel/Box/VolumeSlider", interactable=True, handle=True,
                           extra=[{"type": "Slider", "onValueChanged": [{"target": GM, "op": "SetVolume",
                                                                         "dynamic": True}]}]),
                       button("ResumeButton", "Resume", rect((0.5, 0), (0, 330), (320, 100)), "ResumeButtonFunction"),
                       button("RestartButton", "Restart", rect((0.5, 0), (0, 210), (320, 100)),
                              "RestartButtonFunction"),
                       button("HomeButton", "Home", rect((0.5, 0), (0, 90), (320, 100)), "HomeButtonFunction"),
                   ])])
    loading = widget("LoadingPanel", rect(stretch=True), {"type": "Image", "color": [0.04, 0.05, 0.04, 1]},
                     active=False, children=[
        label("Title", "Loading", rect(pos=(0, 80), size=(800, 100)), size=64, bold=True),
        bar("LoadingBar", rect(pos=(0, -40), size=(900, 40)), 0, 100, (0.95, 0.72, 0.22, 1),
            f"{c}/LoadingPanel/LoadingBar"),
        label("LoadingText", " 0%", rect(pos=(0, -120), size=(400, 60)), size=40),
    ])
    info = widget("AnimalInfoPanel", rect(size=(1200, 760)), panel_image(), active=False, children=[
        label("Title", "Your animal", rect((0.5, 1), (0, -70), (1100, 90)), size=56, bold=True),
        label("Stats", "Speed, strength and stamina of the hunter you chose.", rect(size=(1000, 200)), size=34),
        button("BackButton", "Back", rect((0.5, 0), (0, 80), (260, 100)), "AnimalRendererBack"),
    ])
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        touch_controls(),
        # Under the play display, so the bars and counters stay readable through a hit.
        widget("HitOverlay", rect(stretch=True), {"type": "Image", "color": [0.75, 0.05, 0.05, 0],
                                                  "raycastTarget": False}, active=False),
        play_display(),
        widget("Minimap", rect((1, 1), (-30, -30), (360, 360), (1, 1)), {"type": "CanvasGroup", "alpha": 0},
               {"type": "Minimap", "target": "#/Player", "range": 80, "headingUp": True, "showLegend": True,
                # Opaque enough that a tree behind the map does not read as part of it.
                "backgroundColor": [0.08, 0.12, 0.08, 0.97]}),
        widget("LevelBadge", rect((0.5, 1), (0, -120), (220, 64)), panel_image((0.95, 0.72, 0.22, 0.9)),
               children=[label("LevelNo", "1", rect((0.5, 0.5), (40, 0), (100, 60)), size=40, bold=True,
                               color=(0.1, 0.08, 0.05, 1)),
                         label("Caption", "Level", rect((0.5, 0.5), (-40, 0), (120, 60)), size=32,
                               color=(0.1, 0.08, 0.05, 1))]),
        widget("FloatingNumbers", rect(stretch=True), {"type": "FloatingCombatText", "fontSize": 44}),
        label("HealthImproved", "Health +20", rect(pos=(0, 220), size=(700, 90)), size=56, bold=True,
              color=(0.35, 1, 0.45, 1), active=False),
        label("KillMessage", "Prey down!  +200 coins", rect(pos=(0, 300), size=(1100, 110)), size=64, bold=True,
              color=(1, 0.85, 0.3, 1), active=False),
        # The game shows and hides the bar itself, so its caption rides on it.
        widget("FeedingBar", rect((0.5, 0), (0, 200), (700, 90)), children=[
            bar("Bar", rect((0.5, 0), (0, 10), (640, 30)), 0, 1, (0.75, 0.15, 0.1, 1), f"{c}/FeedingBar/Bar",
                active=False, labels=[label("Caption", "Feeding", rect((0.5, 1), (0, 45), (600, 50)), size=34)]),
        ]),
        objective,
        *results_panels(),
        info,
        pause,
        loading,
    ]}


def game_manager(records):
    c = "#/Canvas"
    gp = f"{c}/GamePlayPanel"
    fields = {
        "type": "GameManager",
        "levels": records,
        "FreeModeLevels": "#/FreeModeArea",
        "specialEnemies": [f"#/SpecialAnimals/{kind}" for kind, _ in SPECIALS],
        "spawnpoints": "#/SpawnPoints",
        "player": "#/Player",
        "playermat": player_looks()[0],
        "playermodels": player_looks()[1],
        "coplayer": "#/Companion", "coplayerOffset": [2.5, 0, 0.5],
        "maincam": "#/Main Camera",
        "Eatingvcam": "#/EatingVcam",
        "VictoryVcam": "#/VictoryVcam",
        "DeathVcam": "#/DeathVcam",
        "Eating_noiseprofile": {"amplitude": 1.6, "frequency": 2.5},
        "touchpad": f"{c}/TouchControls",
        "ObjectivePanel": f"{c}/ObjectivePanel",
        "GamePlayPanel": gp,
        "minimap": f"{c}/Minimap:CanvasGroup",
        "RenderAnimalPanel": f"{c}/AnimalInfoPanel",
        "totalanimalcount": f"{gp}/Counters/TotalCount:Text",
        "Deadanimalcount": f"{gp}/Counters/DeadCount:Text",
        "cointext": f"{gp}/Counters/CoinText:Text",
        "LevelNoText": f"{c}/LevelBadge/LevelNo:Text",
        "volumeslider": f"{c}/PausePanel/Box/VolumeSlider:Slider",
        "enemykilledmsg": f"{c}/KillMessage",
        "EatingSlider": f"{c}/FeedingBar/Bar:Slider",
        "levelCompletedPanel": f"{c}/LevelCompletedPanel",
        "levelcomletedImage": f"{c}/LevelCompletedBanner",
        "LevelFailedPanel": f"{c}/LevelFailedPanel",
        "levelfailImage": f"{c}/LevelFailedBanner",
        "RateUsPanel": f"{c}/RateUsPanel",
        "levelBonusText": f"{c}/LevelCompletedPanel/BonusText:Text",
        "lostCoinsText": f"{c}/LevelFailedPanel/LostCoins:Text",
        "levelScoreText": f"{c}/LevelCompletedPanel/ScoreText:Text",
        "FinalScoretext": f"{c}/LevelCompletedPanel/FinalText:Text",
        "NextButtonUI": f"{c}/LevelCompletedPanel/NextButton",
        "HomeUIbutton": f"{c}/LevelCompletedPanel/HomeButton",
        "RestartUIbutton": f"{c}/LevelCompletedPanel/RestartButton",
        "freeRestartUI": f"{c}/LevelCompletedPanel/FreeRestartButton",
        "freeHomeUi": f"{c}/LevelCompletedPanel/FreeHomeButton",
        "PausePanel": f"{c}/PausePanel",
        "loadingPanel": f"{c}/LoadingPanel",
        "loadingSlider": f"{c}/LoadingPanel/LoadingBar:Slider",
        "LoadingText": f"{c}/LoadingPanel/LoadingText:Text",
        "bgSound": "#/Music",
        "EatingSound": "#/EatingSound",
        "circleParticles": "#/Templates/TargetRing:ParticleSystem",
        "enemyDeathEffectPrefab": "#/Templates/DeathEffect:ParticleSystem",
        "starsource": f"{c}/LevelCompletedPanel/CoinFlight/CoinSource",
        "startarget": f"{c}/LevelCompletedPanel/CoinFlight/CoinTarget",
    }
    return {"name": "GameManager", "components": [fields]}


def scene():
    rng = random.Random(11)
    levels, records = [], []
    for n in range(1, 21):
        obj, rec = mission_level(n, rng)
        levels.append(obj)
        records.append(rec)
    spawn_points = {"name": "SpawnPoints", "children": [
        {"name": f"Point{i + 1}", "position": at(x, z, 0.05)} for i, (x, z) in
        enumerate([(-100, -100), (100, -100), (-100, 100), (100, 100), (0, -60)])]}
    first_spawn = at(SITES[0][0], SITES[0][1] - 16, 0.05)
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "color": [1, 0.96, 0.88],
                                                                   "intensity": 1}]},
        *cameras(),
        # The controller first, so that the objective text starts after the level is set up.
        game_manager(records),
        *terrain(),
        scenery(rng),
        {"name": "Levels", "children": levels},
        free_mode_area(rng),
        special_animals(),
        wild_herds(),
        spawn_points,
        with_companion_leader(player(first_spawn)),
        companion(),
        templates(),
        *sounds(),
        # Before the canvas: the cut-scene hides the objective before the panel's first frame, so the
        # goal types itself out after the run.
        intro_cut_scene(),
        canvas(),
    ]
    scene_behaviours.dress_gameplay(objects, sys.modules[__name__])
    return {"objects": objects}


SCALARS_PER_LINE = 16


def to_text(value, depth=0):
    """JSON indented by one space a level; lists of plain values stay on one line, or wrap in rows."""
    pad = " " * (depth + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{pad}{json.dumps(k)}: {to_text(v, depth + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in value):
            if len(value) <= SCALARS_PER_LINE:
                return "[" + ", ".join(json.dumps(v) for v in value) + "]"
            rows = [", ".join(json.dumps(v) for v in value[i:i + SCALARS_PER_LINE])
                    for i in range(0, len(value), SCALARS_PER_LINE)]
            return "[\n" + ",\n".join(pad + r for r in rows) + "\n" + " " * depth + "]"
        return "[\n" + ",\n".join(pad + to_text(v, depth + 1) for v in value) + "\n" + " " * depth + "]"
    return json.dumps(value)


def keys_and_look(doc):
    """The hunt's panels work with keys and gamepad, in the menu theme: Escape or Start pauses, and on
    every panel Escape / B backs out (resume, dismiss, home)."""
    c = "#/Canvas"
    gm = lambda op: {"target": GM, "op": op}  # noqa: E731
    theme.add_focus_panels(doc, {
        # B attacks in play, so the display pauses with Escape and Start only.
        "/Canvas/GamePlayPanel": theme.focus_panel(back=gm("PauseButtonFunction"), back_buttons=["Start"],
                                                   pointer_look=True),
        # Escape on the objective is a pause, as everywhere in the hunt; confirm starts it.
        "/Canvas/ObjectivePanel": theme.focus_panel(f"{c}/ObjectivePanel/OkButton", gm("ObjectivePauseFunction")),
        "/Canvas/PausePanel": theme.focus_panel(f"{c}/PausePanel/Box/ResumeButton", gm("ResumeButtonFunction")),
        "/Canvas/LevelCompletedPanel": theme.focus_panel(f"{c}/LevelCompletedPanel/NextButton",
                                                         gm("HomeButtonFunction")),
        "/Canvas/LevelFailedPanel": theme.focus_panel(f"{c}/LevelFailedPanel/RestartButton", gm("HomeButtonFunction")),
        "/Canvas/RateUsPanel": theme.focus_panel(f"{c}/RateUsPanel/LaterButton",
                                                 {"target": f"{c}/RateUsPanel:HideObject", "op": "Hide"}),
        "/Canvas/AnimalInfoPanel": theme.focus_panel(f"{c}/AnimalInfoPanel/BackButton", gm("AnimalRendererBack")),
    })
    theme.no_focus(doc, ["/Canvas/GamePlayPanel/PauseButton", "/Canvas/GamePlayPanel/PhotoButton"])
    theme.frame_panels(doc)
    theme.button_icons(doc)
    return doc


def write_scene(name, data):
    """Writes assets/scenes/<name>.json in the tools' layout, checking it reads back the same."""
    out = ROOT / "assets" / "scenes" / f"{name}.json"
    text = to_text(data) + "\n"
    assert json.loads(text) == data
    out.write_text(text)
    print(f"wrote {out} ({len(text) // 1024} KiB, {text.count(chr(10))} lines)", file=sys.stderr)


def main():
    write_scene("GamePlay", keys_and_look(scene()))


if __name__ == "__main__":
    main()
