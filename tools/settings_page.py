#!/usr/bin/env python3
# The settings panel of the MainMenu scene (volume, quality, look, fullscreen) and its controls page;
# tools/menu_scenes.py places it in the scene.
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gameplay_scene import bar, label, rect, widget  # noqa: E402

SETTINGS = "#/Canvas/SettingsPanel"
SCRIPT = f"{SETTINGS}:SettingScript"
BOX = f"{SETTINGS}/Box"
CONTROLS = f"{SETTINGS}/ControlsPanel"
ROW_LABEL_X = -560
ROW_VALUE_X = -120


def _row_label(name, text, y):
    return label(name, text, rect((0.5, 1), (ROW_LABEL_X, y), (420, 70), (0, 0.5)), size=38, align="MiddleLeft")


def _toggle(name, y, op):
    path = f"{BOX}/{name}"
    return widget(name, rect((0.5, 1), (ROW_VALUE_X, y), (90, 70), (0, 0.5)),
                  {"type": "Image", "sprite": "rounded", "color": [0.85, 0.85, 0.82, 1]},
                  {"type": "Toggle", "isOn": False, "graphic": f"{path}/Check:Image",
                   "onValueChanged": [{"target": SCRIPT, "op": op, "dynamic": True}]},
                  children=[widget("Check", rect(size=(54, 44)),
                                   {"type": "Image", "sprite": "rounded", "color": [0.2, 0.62, 0.28, 1],
                                    "raycastTarget": False})])


def _slider(name, y, low, high, value, op, gold):
    path = f"{BOX}/{name}"
    s = bar(name, rect((0.5, 1), (ROW_VALUE_X, y), (520, 40), (0, 0.5)), value, high, gold, path, interactable=True,
            handle=True, extra=[{"type": "Slider", "onValueChanged": [{"target": SCRIPT, "op": op, "dynamic": True}]}])
    s["components"][2]["minValue"] = low
    return s


def controls_page(dialog, hide_button):
    columns = [("Actions", "Action", -640, 300), ("Keyboard", "Keyboard", -320, 380), ("Gamepad", "Gamepad", 90, 340),
               ("Touch", "Touch", 440, 340)]
    heads = [label(f"{name}Head", head, rect((0.5, 1), (x, -200), (w, 60), (0, 0.5)), size=34, bold=True,
                   align="MiddleLeft", color=(1, 0.85, 0.3, 1)) for name, head, x, w in columns]
    bodies = [label(name, "", rect((0.5, 1), (x, -245), (w, 520), (0, 1)), size=34, align="UpperLeft")
              for name, _, x, w in columns]
    page = {"type": "ControlsPage", **{k.lower(): f"{CONTROLS}/Box/{name}:Text"
                                       for k, (name, *_rest) in zip(("actions", "keyboard", "gamepad", "touch"),
                                                                    columns)}}
    panel = dialog("ControlsPanel", (1600, 900), extra=[page, {"type": "HideObject"}], children=[
        label("Title", "Controls", rect((0.5, 1), (0, -70), (800, 90)), size=60, bold=True),
        *heads, *bodies,
        hide_button("BackButton", "Back", rect((0.5, 0), (0, 50), (260, 100)), CONTROLS),
    ])
    panel["children"][0]["components"][1]["color"][3] = 1  # opaque: the settings behind would show through
    return panel


def settings_panel():
    from menu_scenes import GOLD, GOLD_TEXT, button, dialog, hide_button

    rows = {"volume": -215, "quality": -320, "look": -425, "invert": -530, "fullscreen": -635}
    quality_buttons = [button(f"Quality{name}", name, rect((0.5, 1), (x, rows["quality"]), (180, 84), (0, 0.5)), SCRIPT,
                              "SetQuality", i, font=32)
                       for i, (name, x) in enumerate([("Low", ROW_VALUE_X), ("Medium", ROW_VALUE_X + 195),
                                                      ("High", ROW_VALUE_X + 390)])]
    box_children = [
        label("Title", "Settings", rect((0.5, 1), (0, -70), (800, 90)), size=60, bold=True),
        _row_label("VolumeLabel", "Volume", rows["volume"]),
        _slider("VolumeSlider", rows["volume"], 0, 1, 1, "ChangeSound", GOLD),
        _row_label("QualityLabel", "Graphics", rows["quality"]),
        *quality_buttons,
        label("QualityValue", "Medium", rect((0.5, 1), (ROW_VALUE_X + 590, rows["quality"]), (170, 70), (0, 0.5)),
              size=34, bold=True, color=GOLD_TEXT, align="MiddleLeft"),
        _row_label("LookLabel", "Look sensitivity", rows["look"]),
        _slider("LookSlider", rows["look"], 0.2, 3, 1, "ChangeLookSensitivity", GOLD),
        label("LookValue", "1.0x", rect((0.5, 1), (ROW_VALUE_X + 560, rows["look"]), (160, 70), (0, 0.5)), size=34,
              bold=True, color=GOLD_TEXT, align="MiddleLeft"),
        _row_label("InvertLabel", "Invert look", rows["invert"]),
        _toggle("InvertToggle", rows["invert"], "SetInvertLook"),
        _row_label("FullscreenLabel", "Fullscreen", rows["fullscreen"]),
        _toggle("FullscreenToggle", rows["fullscreen"], "SetFullscreen"),
        button("ControlsButton", "Controls", rect((0.5, 0), (-160, 50), (280, 100)), SCRIPT, "ShowControls"),
        hide_button("CloseButton", "Close", rect((0.5, 0), (160, 50), (280, 100)), SETTINGS),
    ]
    script = {"type": "SettingScript", "audioSlider": f"{BOX}/VolumeSlider:Slider",
              "qualityText": f"{BOX}/QualityValue:Text",
              "qualityButtons": [f"{BOX}/Quality{n}:Image" for n in ("Low", "Medium", "High")],
              "lookSensitivitySlider": f"{BOX}/LookSlider:Slider",
              "lookSensitivityText": f"{BOX}/LookValue:Text", "invertLookToggle": f"{BOX}/InvertToggle:Toggle",
              "fullscreenToggle": f"{BOX}/FullscreenToggle:Toggle", "controlsPanel": CONTROLS}
    panel = dialog("SettingsPanel", (1300, 900), active=False, extra=[script, {"type": "HideObject"}],
                   children=box_children)
    panel["children"].append(controls_page(dialog, hide_button))
    return panel
