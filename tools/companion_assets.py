#!/usr/bin/env python3
# Writes the companion's assets: the state machines of the companion, of the cat driven by the second
# controller and of the cut-scene's runner (assets/animators/companion.json, leadcat.json,
# cutscene_run.json), derived from the player's bigcat.json so that locomotion reads the same on all
# of them, and the companion's model, a white tiger (assets/models/whitetiger.json) made from the
# tiger so that it reads apart from the player's tawny cat at any distance.
#
#     python3 tools/companion_assets.py
import copy
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ANIMATORS = ROOT / "assets" / "animators"

LOCOMOTION = ["Idle", "Walk", "Run"]


def eating_as_trigger(machine, eating_length):
    """Eating becomes a one-shot started by a trigger, back to idle when the clip ends."""
    for p in machine["parameters"]:
        if p["name"] == "Eating":
            p.clear()
            p.update({"name": "Eating", "type": "trigger"})
    for s in machine["states"]:
        if s["name"] == "Eating":
            s["loop"] = False
            s["length"] = eating_length
    kept = []
    for t in machine["transitions"]:
        uses_eating = any(c.get("param") == "Eating" for c in t.get("conditions", []))
        if not uses_eating:
            kept.append(t)
    for state in LOCOMOTION:
        kept.append({"from": state, "to": "Eating", "conditions": [{"param": "Eating", "op": "trigger"}],
                     "duration": 0.2})
    kept.append({"from": "Eating", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.2})
    machine["transitions"] = kept


def set_events(machine, events):
    """Replaces the clip events: state name -> list of (time, op); states not named lose theirs."""
    for s in machine["states"]:
        s.pop("events", None)
        if s["name"] in events:
            s["events"] = [{"time": t, "op": op} for t, op in events[s["name"]]]


def leadcat(bigcat):
    m = copy.deepcopy(bigcat)
    eating_as_trigger(m, 2.0)
    set_events(m, {"Attack Paw Right": [(0.12, "AttackSound")], "Attack Paw left": [(0.12, "AttackSound")],
                   "Special Attack": [(0.25, "SpecialSound")]})
    return m


def agent_locomotion(machine):
    """While its navigation agent moves it, the companion walks and runs by the agent's speed too."""
    machine["parameters"].append({"name": "AgentSpeed", "type": "float", "default": 0})
    for t in machine["transitions"]:
        conds = t.get("conditions", [])
        if len(conds) != 1 or conds[0].get("param") != "Speed":
            continue
        c = conds[0]
        if c["op"] == "less":
            # Slowing down needs both speeds to have dropped.
            conds.append({"param": "AgentSpeed", "op": "less", "value": c["value"]})
    speeding_up = [t for t in machine["transitions"]
                   if [c.get("param") for c in t.get("conditions", [])] == ["Speed"] and t["conditions"][0]["op"] == "greater"]
    for t in speeding_up:
        alt = copy.deepcopy(t)
        alt["conditions"][0]["param"] = "AgentSpeed"
        machine["transitions"].append(alt)


def companion(bigcat):
    m = copy.deepcopy(bigcat)
    eating_as_trigger(m, 2.0)
    agent_locomotion(m)
    # The blow lands at the swipe's reach, a third into the clip.
    set_events(m, {"Attack Paw Right": [(0.12, "AttackSound"), (0.25, "CoPlayerDamage")],
                   "Attack Paw left": [(0.12, "AttackSound"), (0.25, "CoPlayerDamage")],
                   "Special Attack": [(0.25, "SpecialSound")]})
    return m


def cutscene_run():
    return {
        "parameters": [{"name": "Run", "type": "bool", "default": False}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "idle", "length": 2.0, "loop": True},
                   {"name": "Run", "clip": "run", "length": 0.5, "loop": True}],
        "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"param": "Run", "op": "true"}], "duration": 0.15},
            {"from": "Run", "to": "Idle", "conditions": [{"param": "Run", "op": "false"}], "duration": 0.3}],
    }


TIGER_ORANGE = [0.9, 0.47, 0.14]
WHITE_COAT = [0.93, 0.92, 0.89]
ICE_BLUE_EYES = [0.45, 0.7, 0.95]
TIGER_EYES = [0.9, 0.75, 0.2]


def white_tiger(tiger):
    m = copy.deepcopy(tiger)
    m["coat"]["mark"] = [0.06, 0.06, 0.08]
    m["coat"]["belly"] = [1.0, 1.0, 0.98]
    for part in m["parts"]:
        if part.get("color") == TIGER_ORANGE:
            part["color"] = WHITE_COAT
        elif part.get("color") == TIGER_EYES:
            part["color"] = ICE_BLUE_EYES
    return m


def main():
    models = ROOT / "assets" / "models"
    tiger = json.loads((models / "tiger.json").read_text())
    (models / "whitetiger.json").write_text(json.dumps(white_tiger(tiger), indent=1) + "\n")
    bigcat = json.loads((ANIMATORS / "bigcat.json").read_text())
    for name, machine in [("leadcat", leadcat(bigcat)), ("companion", companion(bigcat)),
                          ("cutscene_run", cutscene_run())]:
        (ANIMATORS / f"{name}.json").write_text(json.dumps(machine, indent=1) + "\n")


if __name__ == "__main__":
    main()
