# The companion as scene objects: the white tiger with its follower, agent, fight and health, and the
# invisible leader it follows. Used by tools/companion_yard_scene.py and tools/gameplay_scene.py.

COMPANION_LAYER = 12
GROUND_LAYERS = ["Default", "Ground", "Props"]


def companion_object(path, position, leader, offset, active=True):
    """Its mover, state machine, follower, agent (off until it fights), the volume in which it
    notices animals, its fight and its health, and the white tiger's model."""
    return {
        "name": path.rsplit("/", 1)[1], "layer": COMPANION_LAYER, "position": position, "active": active,
        "components": [
            {"type": "CharacterController", "radius": 0.34, "height": 1.2, "center": [0, 0.62, 0], "skinWidth": 0.02,
             "stepOffset": 0.3, "slopeLimit": 45},
            {"type": "Animator", "controller": "companion"},
            # The wider ground sphere keeps it grounded on the navigation mesh's lift while its agent
            # carries it.
            {"type": "ThirdPersonControllerAI", "mainPlayer": leader, "offset": offset, "GroundLayers": GROUND_LAYERS,
             "GroundedRadius": 0.4, "CameraTarget": f"#{path}/CameraRoot"},
            {"type": "NavMeshAgent", "enabled": False, "speed": 2, "acceleration": 10, "angularSpeed": 360,
             "radius": 0.4, "height": 1.2},
            {"type": "SphereCollider", "isTrigger": True, "radius": 6, "center": [0, 0.6, 0]},
            {"type": "CoplayerAttack"},
            {"type": "PlayerTriggerAI", "maxhealth": 100},
        ],
        "children": [
            {"name": "Model", "scale": [1.12, 1.12, 1.12],
             "components": [{"type": "ModelRenderer", "model": "whitetiger"}]},
            {"name": "CameraRoot", "position": [0, 0.9, 0]},
        ],
    }


def leader_object(move_speed, sprint_speed):
    """A second controller with no mover, state machine, camera or widgets: it reads the player's
    input and publishes it, with the player's speeds, for the companion to follow."""
    return {"name": "Leader", "components": [
        {"type": "ThirdPersonController", "MoveSpeed": move_speed, "SprintSpeed": sprint_speed}]}
