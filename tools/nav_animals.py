# The game's own navigation-mesh animals as scene objects: a herd animal that flees, an aggressive
# one that bites, the fleeing-only kind, each with a health bar that faces the camera. Used by
# tools/animal_yard_scene.py and tools/gameplay_scene.py.

# Per model: agent size and speed, the living body's capsule, the dead body's box, bar height.
KINDS = {
    "deer": {"speed": 1.4, "radius": 0.45, "height": 1.6, "capsule": (0.4, 1.7, 0.9), "box": ([0.7, 1.3, 1.7], [0, 1.0, 0]),
             "bar": 2.35, "run": 5.2, "health": 30},
    "boar": {"speed": 1.2, "radius": 0.5, "height": 1.1, "capsule": (0.45, 1.2, 0.6), "box": ([0.9, 1.0, 1.6], [0, 0.6, 0]),
             "bar": 1.6, "run": 4.6, "health": 40},
    "buffalo": {"speed": 1.1, "radius": 0.8, "height": 2.0, "capsule": (0.8, 2.0, 1.1), "box": ([1.6, 1.9, 3.0], [0, 1.05, 0]),
                "bar": 2.6, "run": 4.0, "health": 60},
}

FIGHTER_COATS = {"deer": [0.42, 0.24, 0.14, 1], "boar": [0.3, 0.17, 0.12, 1], "buffalo": [0.3, 0.1, 0.08, 1]}
BAR_WIDTH = 0.9
GRADIENT = {"keys": [{"time": 0, "color": [0.85, 0.12, 0.1, 1]}, {"time": 0.5, "color": [0.95, 0.75, 0.15, 1]},
                     {"time": 1, "color": [0.3, 0.85, 0.3, 1]}]}


def health_bar(path, height, health):
    """A bar over the animal: the health bar's slider and fill image drive a pair of flat blocks."""
    bar = f"#{path}/HealthBar"
    return {"name": "HealthBar", "position": [0, height, 0], "components": [
        {"type": "Slider", "minValue": 0, "maxValue": health, "value": health, "interactable": False},
        {"type": "Image", "color": [0.3, 0.85, 0.3, 1]},
        {"type": "HealthBarScript", "slider": f"{bar}:Slider", "filler": f"{bar}:Image", "colorGradient": GRADIENT},
        {"type": "BillBoardScript"},
        {"type": "WorldHealthBar", "slider": f"{bar}:Slider", "filler": f"{bar}:Image", "fill": f"{bar}/Fill:ModelRenderer"},
    ], "children": [
        {"name": "Back", "position": [0, 0, 0.01], "scale": [BAR_WIDTH + 0.06, 0.14, 0.02],
         "components": [{"type": "ModelRenderer", "model": "block", "color": [0.06, 0.06, 0.05, 1]}]},
        {"name": "Fill", "position": [0, 0, -0.005], "scale": [BAR_WIDTH, 0.09, 0.02],
         "components": [{"type": "ModelRenderer", "model": "block", "color": [0.3, 0.85, 0.3, 1]}]},
    ]}


def body(kind, path, position, yaw, behaviour, controller, box_enabled, trigger):
    k = KINDS[kind]
    r, h, cy = k["capsule"]
    size, center = k["box"]
    return {
        "name": path.rsplit("/", 1)[1], "tag": "Enemy", "layer": "Enemy", "position": position, "rotation": [0, round(yaw, 1), 0],
        "components": [
            {"type": "NavMeshAgent", "speed": k["speed"], "acceleration": 8, "angularSpeed": 240, "stoppingDistance": 0.6,
             "radius": k["radius"], "height": k["height"]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "CapsuleCollider", "radius": r, "height": h, "center": [0, cy, 0]},
            {"type": "BoxCollider", "size": size, "center": center, "enabled": box_enabled},
            # The volume in which the player is noticed.
            {"type": "SphereCollider", "isTrigger": True, "radius": trigger, "center": [0, 0.8, 0]},
            {"type": "Animator", "controller": controller},
            {"type": "ModelRenderer", "model": kind, "speedParameter": "speed", "speedScale": 5},
            behaviour,
        ],
        "children": [health_bar(path, k["bar"], behaviour["maxhealth"])],
    }


def herd_animal(kind, path, position, yaw, wander=14):
    """Grazes, wanders and flees from the player."""
    k = KINDS[kind]
    nm = {"type": "NavmeshMovement", "enemytype": "Runnig", "runningSpeed": k["run"], "maxhealth": k["health"],
          "damage": 10, "radius": wander}
    return body(kind, path, position, yaw, nm, "navgrazer", False, 7)


# An aggressive animal attacks only a player who enters its volume nearer than this; the game
# refuses a scene whose fighter's volume reaches that far.
ATTACK_REACH = 5.0
FIGHTER_SCALE = 1.12
# 3.92 m in the world: a walking player's body touches it at about 4.2 m, inside the reach.
FIGHTER_VOLUME = 3.5


def aggressive_animal(kind, path, position, yaw, wander=10):
    """Stands its ground and bites a player that comes near."""
    k = KINDS[kind]
    nm = {"type": "NavmeshMovement", "enemytype": "Attacking", "runningSpeed": k["run"], "maxhealth": k["health"],
          "damage": 10, "radius": wander, "biteDamage": 10}
    assert FIGHTER_VOLUME * FIGHTER_SCALE < ATTACK_REACH
    o = body(kind, path, position, yaw, nm, "navfighter", False, FIGHTER_VOLUME)
    # Darker and a little bigger than the herds, so a player tells at a glance which one bites.
    for c in o["components"]:
        if c["type"] == "ModelRenderer":
            c["color"] = FIGHTER_COATS[kind]
    o["scale"] = [FIGHTER_SCALE] * 3
    return o


def fleeing_animal(kind, path, position, yaw, wander=14):
    """Only ever flees; its box is the body it leaves behind."""
    k = KINDS[kind]
    ae = {"type": "AttackingEnemy", "runningSpeed": k["run"], "maxhealth": k["health"], "damage": 10, "radius": wander}
    return body(kind, path, position, yaw, ae, "navgrazer", True, 7)
