#!/usr/bin/env python3
# The one look of the menus and the hunt's panels: colours, type sizes, panel frames, button states,
# level states and the keyboard/gamepad focus, used by the scene tools (menu_scenes.py,
# gameplay_scene.py). Change the look here, rerun the tools, commit the scenes.

# ---- palette

GOLD = (0.95, 0.72, 0.22, 1)
GREY = (0.7, 0.7, 0.7, 1)
DANGER = (0.85, 0.4, 0.3, 1)
GREEN = (0.3, 0.62, 0.3, 1)
TEXT = (1, 1, 1, 1)
TEXT_DIM = (0.8, 0.8, 0.8, 1)
TEXT_ON_BUTTON = (0.1, 0.08, 0.05, 1)
TEXT_ACCENT = (1, 0.85, 0.3, 1)
PANEL = (0.06, 0.08, 0.06, 0.9)
PANEL_FRAME = (0.95, 0.72, 0.22, 0.55)
DIM = (0, 0, 0, 0.6)
FOCUS = (1, 0.97, 0.85, 1)

# ---- type sizes (reference units of the 1920 x 1080 frame)

TYPE = {"display": 140, "title": 60, "heading": 44, "button": 38, "body": 34, "caption": 28}

# ---- button states: one base colour gives all five looks

HOVER_LIGHTEN = 0.45
FOCUS_LIGHTEN = 0.35  # with the focus frame around it
PRESS_DARKEN = 0.35
DISABLED = (0.45, 0.45, 0.45, 0.55)


def _mix(c, target, t):
    return [round(c[i] + (target[i] - c[i]) * t, 3) for i in range(3)] + [c[3] if len(c) > 3 else 1]


def button_look(base):
    """The Image colour and the Button's state colours for a button whose face is `base`: the face is
    white and the states tint it, so normal, hover, pressed, focused and disabled each show."""
    base = tuple(base) + ((1,) if len(base) == 3 else ())
    return {"normalColor": list(base),
            "highlightedColor": _mix(base, (1, 1, 1), HOVER_LIGHTEN),
            "selectedColor": _mix(base, (1, 1, 1), FOCUS_LIGHTEN),
            "pressedColor": _mix(base, (0, 0, 0), PRESS_DARKEN),
            "disabledColor": list(DISABLED)}


# ---- levels in the level selection strip

LEVEL_OPEN = GOLD
LEVEL_LOCKED = (0.16, 0.16, 0.16, 0.95)   # the lock overlay over the button
LEVEL_DONE = GREEN                        # the "won" badge and its star
LEVEL_STAR = (1, 0.88, 0.3, 1)

# ---- focus panels: keyboard and gamepad


def focus_panel(first=None, back=None, wrap=True, back_keys=None, back_buttons=None, pointer_look=False):
    """A FocusPanel component: `first` the path of the control focused when the panel opens, `back`
    a click entry {target, op[, arg]} run by Escape / gamepad B; `pointer_look` for a play display,
    whose buttons leave the mouse pointer to the view."""
    c = {"type": "FocusPanel", "wrap": wrap, "focusColor": list(FOCUS)}
    if pointer_look:
        c["pointerLook"] = True
    if first:
        c["firstSelected"] = first
    if back:
        c["onBack"] = [back]
    if back_keys is not None:
        c["backKeys"] = back_keys
    if back_buttons is not None:
        c["backButtons"] = back_buttons
    return c


# ---- whole-document passes, so each tool adds the look and the keys in one call


def objects(doc, prefix=""):
    """Every object of a scene document with its path ("/Canvas/Menu")."""
    for o in doc.get("objects", doc.get("children", [])):
        path = f"{prefix}/{o['name']}"
        yield path, o
        yield from objects(o, path)


def add_focus_panels(doc, panels):
    """Adds a FocusPanel to each object named in `panels` (path -> focus_panel(...)); a path the scene
    does not have is skipped, so the table can name panels other tools may not have built yet."""
    found = dict(objects(doc))
    for path, component in panels.items():
        o = found.get(path)
        if o is not None and not any(c.get("type") == "FocusPanel" for c in o.setdefault("components", [])):
            o["components"].append(component)


def no_focus(doc, paths):
    """Buttons that keys never reach (a hunt's on-screen pause button: Escape and Start pause)."""
    found = dict(objects(doc))
    for path in paths:
        o = found.get(path)
        if o is None:
            continue
        for c in o.get("components", []):
            if c.get("type") in ("Button", "Toggle", "Slider"):
                c["navigation"] = "None"


def frame_panels(doc):
    """A thin frame along the edge of every dark panel box, over its content (not inside controls:
    a lock overlay on a button is no panel)."""
    def visit(o):
        comps = o.get("components", [])
        if any(c.get("type") in ("Button", "Toggle", "Slider") for c in comps):
            return
        img = next((c for c in comps if c.get("type") == "Image"), None)
        col = (img or {}).get("color", [1, 1, 1, 1])
        framed = (img and img.get("sprite") == "rounded" and max(col[:3]) <= 0.2 and col[3] >= 0.85
                  and not any(ch["name"] == "Frame" for ch in o.get("children", [])))
        for child in o.get("children", []):
            visit(child)
        if framed:
            o.setdefault("children", []).append(
                {"name": "Frame", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                     "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                    {"type": "Image", "sprite": "frame", "color": list(PANEL_FRAME), "raycastTarget": False}]})

    for o in doc.get("objects", []):
        visit(o)


# Icons drawn before a button's caption, by the caption.
ICONS = {"Back": "arrow_left", "Play": "arrow_right", "Resume": "arrow_right", "Next": "arrow_right",
         "Quit": "cross", "Stay": "check", "OK": "check"}


def button_icons(doc):
    """An icon (a shape of the window's painter) at the left of every button whose caption has one."""
    for _, o in list(objects(doc)):
        if not any(c.get("type") == "Button" for c in o.get("components", [])):
            continue
        kids = o.get("children", [])
        caption = next((k for k in kids if k["name"] == "Label"), None)
        text = caption and next((c for c in caption["components"] if c.get("type") == "Text"), None)
        sprite = text and ICONS.get(text.get("text"))
        if not sprite or any(k["name"] == "Icon" for k in kids):
            continue
        size = [26, 34] if sprite.startswith("arrow") else [34, 34]
        kids.append({"name": "Icon", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
             "anchoredPosition": [24, 0], "sizeDelta": size},
            {"type": "Image", "sprite": sprite, "color": list(TEXT_ON_BUTTON), "raycastTarget": False}]})
