#!/usr/bin/env python3
# The small scene behaviours and panel effects placed in the scenes: camps with a flickering fire
# and a spinning vane, pushable crates, foot dust, scrolling water, photo mode, typed objective,
# panel close effects, flag-driven buttons and dialogues, and tips every few openings.
#
# gameplay_scene.py and menu_scenes.py call dress_gameplay / dress_menu on the scenes they build
# (passing themselves for their widget helpers). The test yard has no tool of its own: run this file
# to dress assets/scenes/TestYard.json in place (idempotent):
#
#     python3 tools/scene_behaviours.py
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

WOOD = [0.55, 0.37, 0.2, 1]
CANVAS = [0.66, 0.58, 0.42, 1]
# Foot volumes at the four paws of the cat model, just into the ground when it stands.
PAWS = {"PawFL": [-0.15, 0.06, 0.48], "PawFR": [0.15, 0.06, 0.48],
        "PawBL": [-0.15, 0.06, -0.42], "PawBR": [0.15, 0.06, -0.42]}


def find(objects, path):
    """The object at a slash path ("Canvas/PausePanel/Box") in a list of scene objects, or None."""
    first, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == first:
            return find(o.get("children", []), rest) if rest else o
    return None


def must_find(objects, path):
    o = find(objects, path)
    if o is None:
        raise SystemExit(f"scene_behaviours: no object {path} to dress")
    return o


def replace_named(children, obj):
    """Puts obj in the list in place of a same-named one, or at the end: reruns stay the same."""
    for i, o in enumerate(children):
        if o["name"] == obj["name"]:
            children[i] = obj
            return
    children.append(obj)


def component(obj, type_name):
    return next((c for c in obj.get("components", []) if c["type"] == type_name), None)


def ensure_component(obj, comp):
    existing = component(obj, comp["type"])
    if existing is not None:
        existing.clear()
        existing.update(comp)
    else:
        obj.setdefault("components", []).append(comp)


def block(name, pos, scale, color, rotation=(0, 0, 0), extra=()):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "ModelRenderer", "model": "block", "color": list(color)}, *extra]}
    if any(rotation):
        o["rotation"] = list(rotation)
    return o


# ---- world pieces


def crate(name, pos, size=0.8, yaw=0.0):
    """A loose wooden crate on the Props layer that the player animal shoves along."""
    o = block(name, pos, (size, size, size), WOOD, (0, yaw, 0),
              extra=[{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 6, "angularDrag": 0.5}])
    o["layer"] = "Props"
    return o


def crates(prefix, x, y, z):
    """Two crates side by side and one on top, a little apart from the camp."""
    ground, top = round(y + 0.41, 2), round(y + 1.23, 2)
    return [crate(f"{prefix}1", (x, ground, z), yaw=8), crate(f"{prefix}2", (round(x + 0.9, 2), ground, z + 0.1), yaw=-5),
            crate(f"{prefix}3", (round(x + 0.45, 2), top, z + 0.05), size=0.7, yaw=30)]


def campfire():
    logs = [block(f"Log{i}", (0, 0.07, 0), (0.12, 0.12, 0.95), (0.32, 0.2, 0.1, 1), (0, yaw, 0))
            for i, yaw in enumerate((0, 60, 120))]
    stones = [{"name": f"Stone{i}", "position": [0.55 * dx, 0, 0.55 * dz], "scale": [0.22, 0.22, 0.22],
               "components": [{"type": "ModelRenderer", "model": "rock"}]}
              for i, (dx, dz) in enumerate(((1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87)))]
    flames = {"name": "Flames", "position": [0, 0.1, 0], "components": [
        {"type": "ParticleSystem", "loop": True, "emissionRate": 40, "startLifetime": 0.45, "startSpeed": 0.7,
         "startSize": 0.42, "startColor": [1, 0.42, 0.1, 0.85], "gravityModifier": -0.1, "coneAngle": 28,
         "maxParticles": 60},
        ], "children": [{"name": "Core", "position": [0, 0.05, 0], "components": [
            {"type": "ParticleSystem", "loop": True, "emissionRate": 30, "startLifetime": 0.3, "startSpeed": 0.6,
             "startSize": 0.26, "startColor": [1, 0.85, 0.35, 0.9], "coneAngle": 18, "maxParticles": 30}]}]}
    smoke = {"name": "Smoke", "position": [0, 0.7, 0], "components": [
        {"type": "ParticleSystem", "loop": True, "emissionRate": 5, "startLifetime": 2.6, "startSpeed": 0.6,
         "startSize": 0.55, "startColor": [0.36, 0.34, 0.32, 0.32], "gravityModifier": -0.05, "coneAngle": 10,
         "maxParticles": 40}]}
    light = {"name": "FireLight", "position": [0, 0.8, 0], "components": [
        {"type": "Light", "lightType": "Point", "color": [1, 0.58, 0.24], "intensity": 1, "range": 9},
        {"type": "FlickerLight", "MinLightIntensity": 0.65, "MaxLightIntensity": 1.7, "AccelerateTime": 0.12}]}
    return {"name": "Fire", "children": [*logs, *stones, flames, smoke, light]}


def tent(pos, yaw):
    # A box turned on its edge and half sunk: the ridge tent's two slopes.
    o = block("Tent", pos, (1.7, 1.7, 2.6), CANVAS, (0, yaw, 45), extra=[{"type": "BoxCollider", "size": [1, 1, 1]}])
    o["layer"] = "Props"  # scenery the cameras keep clear of, like rocks and trees
    return o


def vane(pos):
    """A post with a weather vane on top, turning steadily (in real time, so through pauses too)."""
    blade = block("Blade", (0, 0, 0.15), (0.06, 0.06, 0.9), (0.25, 0.22, 0.2, 1))
    fin = block("Fin", (0, 0.08, -0.25), (0.03, 0.3, 0.32), (0.85, 0.25, 0.15, 1))
    arrow = block("Arrow", (0, 0, 0.62), (0.16, 0.06, 0.16), (0.85, 0.25, 0.15, 1), (0, 45, 0))
    return {"name": "Vane", "position": list(pos), "children": [
        block("Post", (0, 1.1, 0), (0.09, 2.2, 0.09), (0.4, 0.28, 0.16, 1)),
        {"name": "Spinner", "position": [0, 2.25, 0], "components": [{"type": "PlaneRotator", "speed": 40}],
         "children": [blade, fin, arrow]}]}


def camp(name, pos, yaw=0.0):
    x, y, z = pos
    camp_obj = {"name": name, "position": [x, y, z], "rotation": [0, yaw, 0], "children": [
        campfire(), tent((2.4, -0.15, 1.6), 20), vane((-2.0, 0, 1.4))]}
    return camp_obj


def foot_dust(name, pos):
    return {"name": name, "layer": "Ignore Raycast", "position": pos, "components": [
        # Only the ground: the feet stay out of every other volume's trigger events.
        {"type": "SphereCollider", "radius": 0.1, "isTrigger": True, "triggerLayers": ["Ground"]},
        {"type": "FootDust"}],
            "children": [{"name": "Dust", "components": [
                {"type": "ParticleSystem", "loop": False, "playOnAwake": False, "duration": 0.2, "emissionRate": 0,
                 "burstCount": 7, "startLifetime": 0.7, "startSpeed": 0.9, "startSize": 0.3,
                 "startColor": [0.62, 0.55, 0.42, 0.55], "gravityModifier": 0.05, "coneAngle": 75,
                 "maxParticles": 14}]}]}


def dress_player(player):
    ensure_component(player, {"type": "BasicRigidBodyPush", "pushLayers": ["Props"], "canPush": True,
                              "strength": 1.1})
    # Paw steps at the controller's own walking and sprinting speeds.
    cheetah = component(player, "CheetahController") or {}
    ensure_component(player, {"type": "FootstepSounds", "walkSpeed": cheetah.get("MoveSpeed", 2.0),
                              "runSpeed": cheetah.get("SprintSpeed", 5.335)})
    feet = player.setdefault("children", [])
    for name, pos in PAWS.items():
        replace_named(feet, foot_dust(name, pos))


def scrolling_water(obj, size, scroll=0.06):
    """The surface as engine water whose sheen drifts with the current."""
    obj["components"] = [{"type": "Water", "size": list(size), "waveHeight": 0.05, "waveLength": 3.0,
                          "textureScale": 5},
                         {"type": "UVOffset", "scrollSpeed": scroll}]
    obj.pop("scale", None)


# ---- photo mode


def photo_mode_panel(g):
    hint = "Left drag: turn    Right drag: pan    Middle drag: move    C or Esc: back to the hunt"
    return g.widget("PhotoModePanel", g.rect(stretch=True), active=False, children=[
        g.label("Title", "PHOTO MODE", g.rect((0, 1), (40, -40), (600, 80)), size=52, bold=True, align="MiddleLeft",
                color=(1, 0.85, 0.3, 1)),
        g.widget("HintBar", g.rect((0, 0), (60, 40), (1400, 90)), g.panel_image((0, 0, 0, 0.55)), children=[
            g.label("Hint", hint, g.rect((0, 0.5), (30, 0), (1200, 80)), size=30, align="MiddleLeft")]),
        g.button("BackButton", "Back", g.rect((1, 0), (-60, 40), (220, 90), (1, 0)), "ExitPhotoMode",
                 target="#/PhotoMode:PhotoMode", font=36),
    ])


def photo_mode(hidden):
    return {"name": "PhotoMode", "components": [
        {"type": "PhotoMode", "toggleKey": "C", "freeCamera": "#/Main Camera:MoveCamera",
         "overlay": "#/Canvas/PhotoModePanel", "hud": [f"#/Canvas/{h}" for h in hidden]}]}


# ---- panels


def open_tweens(duration=0.25):
    """The opening of a dialogue: it grows and fades in; the close effects play these backwards."""
    return [{"type": "CanvasGroup"},
            {"type": "TweenAnimation", "id": "scale", "kind": "Scale", "duration": duration, "hasFrom": True,
             "fromVector": [0.85, 0.85, 1], "toVector": [1, 1, 1], "ease": "OutBack"},
            {"type": "TweenAnimation", "id": "fade", "kind": "Fade", "duration": duration, "hasFrom": True,
             "fromValue": 0, "toValue": 1}]


def close_with_fade(panel, path, button):
    """The panel at `path` opens with its tweens and closes through PanelFadeInOut from `button`."""
    for c in open_tweens():
        if c["type"] == "TweenAnimation":
            panel["components"] = [o for o in panel["components"] if o.get("id") != c["id"]]
            panel["components"].append(c)
        else:
            ensure_component(panel, c)
    ensure_component(panel, {"type": "PanelFadeInOut"})
    component(button, "Button")["onClick"] = [{"target": f"#/{path}:PanelFadeInOut", "op": "ClosePanel"}]


def tip_dialog(g, name, path, tip, anchor, pos, closer, unscaled=False):
    """A tip strip: a caption and the tip on the left, an OK button (closer: target, op) on the right.
    Its first child grows in when it shows; RewindAnimation plays that backwards."""
    target, op = closer
    grow = {"type": "TweenAnimation", "kind": "Scale", "duration": 0.3, "hasFrom": True,
            "fromVector": [0.6, 0.6, 1], "toVector": [1, 1, 1], "ease": "OutBack", "unscaled": unscaled}
    return {"name": name, "active": False, "components": [g.rect(anchor, pos, (920, 140))], "children": [
        g.widget("Card", g.rect(stretch=True), g.panel_image((0.16, 0.2, 0.14, 0.97)), grow, children=[
            g.label("Caption", "Hunting tip", g.rect((0, 1), (30, -14), (400, 44)), size=30, bold=True,
                    align="MiddleLeft", color=(1, 0.85, 0.3, 1)),
            g.label("Text", tip, g.rect((0, 0), (30, 14), (640, 78)), size=28, align="MiddleLeft"),
            g.button("OkButton", "Got it", g.rect((1, 0.5), (-25, 0), (190, 86)), op, target=f"#/{path}:{target}",
                     font=30)])]}


def dress_gameplay(objects, g):
    """Adds this module's pieces to the GamePlay scene; g is the gameplay_scene module."""
    sx, sz = g.SITES[0]
    spawn_x, spawn_z = sx, sz - 16
    world = [
        # On the left of the first level's start: its lone animal grazes off to the right.
        camp("CampLevel1", g.at(spawn_x - 9, spawn_z + 6), yaw=30),
        camp("CampLake", g.at(g.LAKE[0] - 14, g.LAKE[1] - g.LAKE[2] - 5), yaw=160),
        camp("CampSouth", g.at(6, -52), yaw=200),
        {"name": "Crates", "children": [
            *crates("Level1Crate", *g.at(spawn_x - 4, spawn_z + 3)),
            *crates("LakeCrate", *g.at(g.LAKE[0] - 18, g.LAKE[1] - g.LAKE[2] - 3)),
            *crates("SouthCrate", *g.at(2, -55)),
        ]},
        photo_mode(["GamePlayPanel", "Minimap", "LevelBadge", "TouchControls"]),
    ]
    for o in world:
        replace_named(objects, o)
    scrolling_water(must_find(objects, "Water"), (g.LAKE[2] * 2.5, g.LAKE[2] * 2.5))
    dress_player(must_find(objects, "Player"))
    camera = must_find(objects, "Main Camera")
    ensure_component(camera, {"type": "MoveCamera", "enabled": False, "turnSpeed": 4, "panSpeed": 2,
                              "zoomSpeed": 3})

    canvas = must_find(objects, "Canvas")
    replace_named(canvas["children"], photo_mode_panel(g))
    hud = must_find(objects, "Canvas/GamePlayPanel")
    replace_named(hud["children"], g.button("PhotoButton", "Photo", g.rect((1, 1), (-420, -145), (100, 70)),
                                            "EnterPhotoMode", target="#/PhotoMode:PhotoMode", font=24))
    # The objective is typed out while the level waits behind it.
    goal = must_find(objects, "Canvas/ObjectivePanel/Goal")
    ensure_component(goal, {"type": "TypeWriterTextEffects", "delay": 0.03, "activeSound": True})

    # The rate prompt grows in and, put off, shrinks away; once rated it never shows again.
    rate = must_find(objects, "Canvas/RateUsPanel")
    close_with_fade(rate, "Canvas/RateUsPanel", must_find(objects, "Canvas/RateUsPanel/LaterButton"))
    ensure_component(rate, {"type": "OnEnableDisableDialogues", "prefVariable": "RateUs"})

    # Tips on every third opening of the pause or the failure panel, counted together: above the
    # pause box, and between the failure panel's words and its buttons. Paused, game time stands
    # still, so the pause tip grows in real time and closes at once.
    pause = must_find(objects, "Canvas/PausePanel")
    pause_tip = "Canvas/PausePanel/PauseTip"
    replace_named(pause["children"], tip_dialog(
        g, "PauseTip", pause_tip, "Stay low and walk: a sprinting cat is heard from far away.",
        (0.5, 1), (0, -20), ("HideObject", "Hide"), unscaled=True))
    must_find(objects, pause_tip)["components"].append({"type": "HideObject"})
    ensure_component(pause, {"type": "OnEnableDisableEventHandler", "counter": 3, "dialogue": f"#/{pause_tip}"})
    # A rate button under the pause box that goes grey once the game has been rated.
    rate_button = g.button("RateButton", "Rate Prowl", g.rect((0.5, 0), (0, 70), (320, 90)), "OpenUrl",
                           arg="link:rate", font=30,
                           color=(0.55, 0.75, 0.95, 1))
    ensure_component(rate_button, {"type": "OnEnableDisableButton", "prefVariable": "RateUs"})
    replace_named(pause["children"], rate_button)

    failed = must_find(objects, "Canvas/LevelFailedPanel")
    fail_tip = "Canvas/LevelFailedPanel/FailTip"
    replace_named(failed["children"], tip_dialog(
        g, "FailTip", fail_tip, "Buffalo charge when hurt: bite, step aside, then bite again.",
        (0.5, 0), (0, 195), ("RewindAnimation", "OkButtonFun")))
    must_find(objects, fail_tip)["components"].append({"type": "RewindAnimation", "playSound": True})
    ensure_component(failed, {"type": "OnEnableDisableEventHandler", "counter": 3, "dialogue": f"#/{fail_tip}"})


# ---- menus


def intro_loading(m):
    """The menu's opening cover: its bar fills over two seconds while the backdrop settles, fading as it
    fills; clicks reach the menu from its second frame, and the first showing of the run alone has it."""
    p = "#/Canvas/IntroLoading"
    return m.widget("IntroLoading", m.rect(stretch=True), {"type": "Image", "color": [0.04, 0.05, 0.04, 1]},
                    {"type": "CanvasGroup"},
                    {"type": "LoadingScript", "loadingbar": f"{p}/LoadingBar:Slider",
                     "loadingtext": f"{p}/LoadingText:Text"},
                    {"type": "IntroCover", "group": f"{p}:CanvasGroup", "bar": f"{p}/LoadingBar:Slider"}, children=[
        m.label("Title", "PROWL", m.rect(pos=(0, 120), size=(900, 160)), size=120, bold=True,
                color=(1, 0.85, 0.3, 1)),
        m.bar("LoadingBar", m.rect(pos=(0, -40), size=(900, 40)), 0, 100, m.GOLD, f"{p}/LoadingBar"),
        m.label("LoadingText", "0", m.rect(pos=(0, -120), size=(400, 60)), size=40),
    ])


def dress_menu(doc, m):
    """Adds this module's pieces to the MainMenu scene; m is the menu_scenes module."""
    objects = doc["objects"]
    canvas = must_find(objects, "Canvas")
    settings = find(objects, "Canvas/SettingsPanel")
    close = find(objects, "Canvas/SettingsPanel/Box/CloseButton")
    if settings and close:
        close_with_fade(settings, "Canvas/SettingsPanel", close)
    # Last, so it covers every panel while it shows.
    replace_named(canvas["children"], intro_loading(m))


# ---- the test yard (a hand-written file: pieces go in as text, in its own layout)


def compact(value):
    return json.dumps(value, separators=(", ", ": "))


def top_level(obj):
    lines = ["    {"] + [f'      "{k}": {compact(v)},' for k, v in obj.items() if k not in ("components", "children")]
    for key in ("components", "children"):
        if key in obj:
            items = ",\n".join("        " + compact(v) for v in obj[key])
            lines.append(f'      "{key}": [\n{items}\n      ],')
    lines[-1] = lines[-1].rstrip(",")
    return "\n".join(lines) + "\n    },\n"


def insert_once(text, anchor, addition, marker):
    if marker in text:
        return text
    if anchor not in text:
        raise SystemExit(f"scene_behaviours: the test yard has no {anchor!r} to insert at")
    return text.replace(anchor, addition + anchor, 1)


def test_yard_pieces():
    pickup = {"name": "PickUp", "position": [4, 0.9, 6], "components": [{"type": "PlaneRotator", "speed": 90}],
              "children": [block("Token", (0, 0, 0), (0.5, 0.5, 0.08), (1, 0.8, 0.2, 1)),
                           {"name": "Glow", "components": [
                               {"type": "ParticleSystem", "emissionRate": 6, "startLifetime": 1.2, "startSpeed": 0.3,
                                "startSize": 0.18, "startColor": [1, 0.9, 0.5, 0.7], "coneAngle": 90,
                                "maxParticles": 12}]}]}
    return [camp("Camp", [-7, 0, -6], yaw=40), {"name": "Crates", "children": crates("Crate", -4.5, 0, 5)}, pickup]


def dress_test_yard(text):
    pieces = "".join(top_level(o) for o in test_yard_pieces())
    text = insert_once(text, '    {\n      "name": "Vegetation"', pieces, '"name": "Camp"')
    water = '{"type": "Water", "size": [10, 6.5], "waveHeight": 0.035, "waveLength": 2.5}'
    if '"type": "UVOffset"' not in text:
        text = text.replace(water, water + ',\n        {"type": "UVOffset", "scrollSpeed": 0.05}', 1)
    root = '        {"name": "PlayerCameraRoot", "position": [0, 0.9, 0]}'
    feet = "".join("        " + compact(foot_dust(n, p)) + ",\n" for n, p in PAWS.items())
    text = insert_once(text, root, feet, '"name": "PawFL"')
    # The yard's controls are its play display: the mouse looks around as soon as it starts.
    hud = {"type": "FocusPanel", "backKeys": [], "backButtons": [], "pointerLook": True}
    text = insert_once(text, '        {"type": "TouchControlsVisibility"', "        " + compact(hud) + ",\n",
                       '"pointerLook"')
    push = {"type": "BasicRigidBodyPush", "pushLayers": ["Props"], "canPush": True, "strength": 1.1}
    anchor = '      ],\n      "children": [\n' + feet
    if '"type": "BasicRigidBodyPush"' not in text:
        text = text.replace("        }\n" + anchor, "        },\n        " + compact(push) + "\n" + anchor, 1)
    return text


def main():
    path = ROOT / "assets" / "scenes" / "TestYard.json"
    text = dress_test_yard(path.read_text())
    json.loads(text)
    path.write_text(text)
    print(f"wrote {path}", file=sys.stderr)


if __name__ == "__main__":
    main()
