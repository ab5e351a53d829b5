#!/usr/bin/env python3
# The big-cat roster of the menus: the roster table (model, coat, price; speeds and powers come from
# assets/animals), the roster panel with its dialogs, the field guide and the lit 3D stage behind
# the menus. menu_scenes.py and gameplay_scene.py import it.
import json
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Roster order is the order of "SelectedAnimal": the hunt's player looks come from the same table.
# (asset in assets/animals, model in assets/models, coat colour, price in coins)
ROSTER = [
    ("cheetah", "cheetah", (0.9, 0.72, 0.4), 0),
    ("leopard", "leopard", (0.86, 0.66, 0.34), 500),
    ("puma", "puma", (0.7, 0.53, 0.36), 1000),
    ("jaguar", "jaguar", (0.86, 0.58, 0.22), 1600),
    ("snowleopard", "snowleopard", (0.84, 0.84, 0.8), 2200),
    ("panther", "panther", (0.17, 0.16, 0.19), 3000),
    ("tiger", "tiger", None, 4000),
    ("lion", "lion", None, 5000),
]
# The field guide's prey, then the player's own cat last.
GUIDE_PREY = ["deer", "boar", "buffalo"]

SPACING = 6.0  # metres between the roster's stands
GUIDE_AT = (-40.0, 0.0, 0.0)
CAMERA_OFFSET = [0, 0.8, 0.4]  # the rig sits at the cat's chest (the roster backs it off 0.4 m)


def info(asset):
    return json.loads((ROOT / "assets" / "animals" / f"{asset}.json").read_text())


def model_color(model):
    doc = json.loads((ROOT / "assets" / "models" / f"{model}.json").read_text())
    return tuple(doc["parts"][0]["color"][:3])


def player_looks():
    """The hunt's player coat and model per roster animal, in roster order."""
    coats = [list(coat or model_color(model)) + [1] for _, model, coat, _ in ROSTER]
    return coats, [model for _, model, _, _ in ROSTER]


# ---- 3D stage


def stand_x(i):
    return i * SPACING


def roster_models():
    cats = []
    for i, (asset, model, _, _) in enumerate(ROSTER):
        stat = info(asset)
        cats.append({"name": stat["Animal_name"], "position": [stand_x(i), 0.21, 0], "rotation": [0, 200, 0],
                     "scale": [1.25, 1.25, 1.25],
                     "components": [{"type": "ModelRenderer", "model": model},
                                    {"type": "lionSpac", "Speed": stat["speed"], "Damage": stat["power"]}]})
    return cats


def guide_models():
    x, y, z = GUIDE_AT
    prey = [{"name": info(a)["Animal_name"], "active": False, "position": [x, 0.21, z], "rotation": [0, 200, 0],
             "components": [{"type": "ModelRenderer", "model": a}]} for a in GUIDE_PREY]
    own = [{"name": f"Own {info(asset)['Animal_name']}", "active": False, "position": [x, 0.21, z],
            "rotation": [0, 200, 0], "scale": [1.25, 1.25, 1.25], "components": [{"type": "ModelRenderer",
                                                                                   "model": model}]}
           for asset, model, _, _ in ROSTER]
    return prey + own


def stage():
    """The lit ground, the stands with the roster's cats, the field guide's stand and the cameras."""
    stands = [{"name": f"Stand{i + 1}", "position": [stand_x(i), 0, 0],
               "components": [{"type": "ModelRenderer", "model": "stand"}]} for i in range(len(ROSTER))]
    width = SPACING * len(ROSTER) + 120
    scenery = [{"name": f"Tree{i}", "position": [x, 0, z], "scale": [s, s, s],
                "components": [{"type": "ModelRenderer", "model": kind}]}
               for i, (kind, x, z, s) in enumerate([
                   ("tree", -8, 12, 1.5), ("tree", 4, 16, 1.7), ("tree", 13, 11, 1.3), ("tree", 22, 17, 1.8),
                   ("tree", 31, 12, 1.4), ("tree", 40, 15, 1.6), ("tree", 50, 11, 1.5), ("tree", -30, 10, 1.6),
                   ("tree", -47, 12, 1.4), ("rock", 9, 5, 1.3), ("rock", 27, 6, 1.6), ("rock", 45, 4, 1.2),
                   ("bush", -3, 6, 1.2), ("bush", 18, 7, 1.4), ("bush", 36, 8, 1.1), ("rock", -44, 5, 1.4),
                   ("bush", -34, 6, 1.3)])]
    gx, _, gz = GUIDE_AT
    return [
        {"name": "Sun", "rotation": [42, -35, 0], "components": [{"type": "Light", "color": [1, 0.9, 0.76],
                                                                  "intensity": 1.1}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -5], "rotation": [10, 20, 0],
         "components": [{"type": "Camera", "fieldOfView": 40, "farClipPlane": 220},
                        {"type": "CameraBrain", "blendTime": 0.8}, {"type": "AudioListener"}]},
        {"name": "Ground", "position": [width / 2 - 60, -0.05, 20], "scale": [width, 0.1, 90],
         "components": [{"type": "ModelRenderer", "model": "block", "color": [0.42, 0.5, 0.27, 1]}]},
        {"name": "Roster", "children": roster_models() + stands},
        {"name": "GuideStage", "active": False, "position": [0, 0, 0], "children": [
            {"name": "Stand", "position": [gx, 0, gz], "components": [{"type": "ModelRenderer", "model": "stand"}]},
            *guide_models()]},
        *scenery,
        # The roster moves the rig to the cat on show; the preview camera orbits the rig.
        {"name": "PreviewRig", "position": [CAMERA_OFFSET[0], CAMERA_OFFSET[1], CAMERA_OFFSET[2] - 0.4],
         "components": [{"type": "RosterBackdrop", "roster": "#/Canvas/AnimalSelectionPanel:AnimalSelectionScript"}]},
        orbit_camera("PreviewCamera", "#/PreviewRig", 10, 6.4, True),
        guide_target(),
        orbit_camera("GuideCamera", "#/GuideStage/Stand", 20, 6.0, False, look_height=0.9),
    ]


def orbit_camera(name, target, priority, distance, active, look_height=None):
    o = {"name": name, "position": [0, 2.2, -distance], "rotation": [12, 20, 0],
         "components": [{"type": "VirtualCamera", "priority": priority, "fieldOfView": 40},
                        {"type": "MouseOrbitScript", "target": target, "distance": distance, "lerpSpeed": 6,
                         "xSpeed": 60, "ySpeed": 120, "yMinLimit": 2, "yMaxLimit": 40}]}
    if look_height is not None:
        # The guide's stand is on the ground: orbit a point at the animals' chests instead.
        o["components"][1]["target"] = f"#/{name}Target"
    if not active:
        o["active"] = False
    return o


def guide_target():
    x, _, z = GUIDE_AT
    return {"name": "GuideCameraTarget", "position": [x, 0.9, z]}


# ---- panels

def roster_panel(ui):
    """The roster panel; `ui` carries menu_scenes' widget helpers and paths."""
    rect, widget, label, bar, button, dialog, panel_image = (ui[k] for k in (
        "rect", "widget", "label", "bar", "button", "dialog", "panel_image"))
    p = "#/Canvas/AnimalSelectionPanel"
    t = f"{p}:AnimalSelectionScript"
    gold, grey, gold_text = ui["GOLD"], ui["GREY"], ui["GOLD_TEXT"]
    loading = ui["LOADING"]

    def arrow(name, text, x, anchor, op):
        return button(name, text, rect(anchor, (x, 40), (130, 170)), t, op, font=90)

    stats = widget("Stats", rect((0, 0), (60, 60), (560, 250), (0, 0)), panel_image((0, 0, 0, 0.6)), children=[
        label("SpeedLabel", "Speed", rect((0, 1), (30, -40), (150, 60), (0, 0.5)), size=36, align="MiddleLeft"),
        bar("SpeedBar", rect((0, 1), (190, -40), (330, 34), (0, 0.5)), 0, 10, (0.45, 0.8, 1, 1), f"{p}/Stats/SpeedBar"),
        label("PowerLabel", "Power", rect((0, 1), (30, -115), (150, 60), (0, 0.5)), size=36, align="MiddleLeft"),
        bar("PowerBar", rect((0, 1), (190, -115), (330, 34), (0, 0.5)), 0, 10, (1, 0.45, 0.3, 1), f"{p}/Stats/PowerBar"),
        label("Hint", "Drag to turn the view", rect((0, 0), (30, 22), (500, 44), (0, 0)), size=26,
              align="MiddleLeft", color=(0.8, 0.8, 0.8, 1)),
    ])
    price = widget("PriceTag", rect((1, 0), (-60, 200), (460, 96), (1, 0)), panel_image((0, 0, 0, 0.6)), children=[
        widget("Coin", rect((0, 0.5), (24, 0), (56, 56), (0, 0.5)), {"type": "Image", "sprite": "circle",
                                                                    "color": [1, 0.82, 0.2, 1]}),
        label("Caption", "Price", rect((0, 0.5), (96, 0), (120, 70), (0, 0.5)), size=34, align="MiddleLeft"),
        label("Cash", "0", rect((0, 0.5), (216, 0), (220, 70), (0, 0.5)), size=46, bold=True, align="MiddleLeft",
              color=gold_text),
    ])
    coins = widget("Coins", rect((0, 1), (60, -40), (380, 90), (0, 1)), panel_image((0, 0, 0, 0.55)), children=[
        widget("Coin", rect((0, 0.5), (20, 0), (56, 56), (0, 0.5)), {"type": "Image", "sprite": "circle",
                                                                    "color": [1, 0.82, 0.2, 1]}),
        label("Caption", "Coins", rect((0, 0.5), (88, 0), (110, 70), (0, 0.5)), size=34, align="MiddleLeft"),
        label("TotalEarning", "0", rect((0, 0.5), (200, 0), (170, 70), (0, 0.5)), size=44, bold=True,
              align="MiddleLeft", color=gold_text),
    ])

    def message(name, title, text, buttons, size=(900, 460)):
        return dialog(name, size, children=[
            label("Title", title, rect((0.5, 1), (0, -70), (800, 90)), size=56, bold=True, color=gold_text),
            label("Text", text, rect((0.5, 1), (0, -190), (800, 100)), size=34),
            *buttons])

    dialogs = [
        message("UnlockPanel", "Locked", "Buy this big cat with your coins?", [
            button("YesButton", "Buy", rect((0.5, 0), (-160, 60), (260, 100)), t, "UnlockPanelYesButton"),
            button("NoButton", "Not now", rect((0.5, 0), (160, 60), (260, 100)), t, "NO", color=grey)]),
        message("InsufficientCashPanel", "Not enough coins", "Win hunts or watch an ad for more coins.", [
            button("OkButton", "OK", rect((0.5, 0), (0, 60), (260, 100)), t, "OK")]),
        message("PurchaseSuccessPanel", "Unlocked!", "The big cat is yours. Choose it to hunt.", [
            ui["hide_button"]("CloseButton", "Great", rect((0.5, 0), (0, 60), (260, 100)), f"{p}/PurchaseSuccessPanel",
                              color=gold)], ),
        message("FreeCashPanel", "Free coins", "Watch a short ad to earn 100 coins.", [
            button("WatchButton", "Watch", rect((0.5, 0), (-160, 60), (260, 100)), t, "RewardedAdVideo"),
            ui["hide_button"]("CloseButton", "Close", rect((0.5, 0), (160, 60), (260, 100)), f"{p}/FreeCashPanel")]),
    ]
    for d in dialogs:
        if d["name"] in ("PurchaseSuccessPanel", "FreeCashPanel"):
            d["components"].append({"type": "HideObject"})
    # Where no ad can load, coins come from hunts only: no offer of an ad, and the advice says so.
    short = dialogs[1]["children"][0]["children"][1]
    assert short["name"] == "Text"
    short["components"].append({"type": "AdOffer", "label": f"{p}/InsufficientCashPanel/Box/Text:Text",
                                "withoutAds": "Win hunts for more coins."})
    # Closing the success dialog shows the bought cat's "Hunt with it" at once.
    success_close = dialogs[2]["children"][0]["children"][-1]
    assert success_close["name"] == "CloseButton"
    next(c for c in success_close["components"] if c["type"] == "Button")["onClick"].append(
        {"target": t, "op": "CheckLocks"})

    script = {"type": "AnimalSelectionScript",
              "Animals": [f"#/Roster/{info(a)['Animal_name']}:Transform" for a, _, _, _ in ROSTER],
              "prices": [price for _, _, _, price in ROSTER],
              "cam": "#/PreviewRig", "cameraOffset": CAMERA_OFFSET,
              "power_bar": f"{p}/Stats/PowerBar:Slider", "speed_bar": f"{p}/Stats/SpeedBar:Slider",
              "Cashtext": f"{p}/PriceTag/Cash:Text", "TotalEarning": f"{p}/Coins/TotalEarning:Text",
              "animalName": f"{p}/Banner/Name:Text",
              "pricetag": f"{p}/PriceTag", "buyButton": f"{p}/BuyButton", "nextButton": f"{p}/SelectButton",
              "leftArrow": f"{p}/LeftButton", "rightArrow": f"{p}/RightButton",
              "unlockPanel": f"{p}/UnlockPanel", "insufficientCashPanel": f"{p}/InsufficientCashPanel",
              "purchaseSuccesfulpanel": f"{p}/PurchaseSuccessPanel", "freeCashPanel": f"{p}/FreeCashPanel",
              "mainMenupanel": ui["MAIN"], "NextSelectionPanel": ui["MODE"], "loadingPanel": loading,
              "loadingBar": f"{loading}/LoadingBar:Slider", "loadingPercentageText": f"{loading}/LoadingText:Text",
              "timeToLoad": 0.6}
    drag = widget("DragArea", rect(stretch=True), {"type": "Image", "color": [0, 0, 0, 0]},
                  {"type": "TouchLookPad", "acceptsMouse": True, "sensitivity": 0.25},
                  {"type": "EventTrigger", "triggers": [
                      {"eventID": "Drag", "callback": [{"target": "#/PreviewCamera:MouseOrbitScript",
                                                        "op": "OnPointerDrag"}]},
                      {"eventID": "EndDrag", "callback": [{"target": "#/PreviewCamera:MouseOrbitScript",
                                                           "op": "OnEndDrag"}]}]})
    return widget("AnimalSelectionPanel", rect(stretch=True), script, active=False, children=[
        drag,
        widget("Banner", rect((0.5, 1), (0, -30), (640, 190), (0.5, 1)), panel_image((0, 0, 0, 0.55)), children=[
            label("Title", "Choose your big cat", rect((0.5, 1), (0, -16), (620, 80), (0.5, 1)), size=52, bold=True),
            label("Name", "", rect((0.5, 1), (0, -98), (620, 80), (0.5, 1)), size=54, bold=True,
                  color=gold_text)]),
        coins,
        ad_offer(button("FreeCoinsButton", "Free coins  +100", rect((1, 1), (-60, -40), (380, 90), (1, 1)), t,
                        "OpenFreeCashPanel", font=34)),
        arrow("LeftButton", "<", 60, (0, 0.5), "LeftButtonFun"),
        arrow("RightButton", ">", -60, (1, 0.5), "RightButtonFun"),
        stats, price,
        button("BuyButton", "Buy", rect((1, 0), (-60, 60), (460, 120), (1, 0)), t, "BuyButton", font=52),
        button("SelectButton", "Hunt with it", rect((1, 0), (-60, 60), (460, 120), (1, 0)), t, "Next", font=46),
        button("BackButton", "Back", rect((0.5, 0), (0, 60), (240, 90), (0.5, 0)), t, "Back", color=grey),
        *dialogs,
    ])


def ad_offer(obj):
    """An offer paid by a rewarded ad, hidden where no ad can load."""
    obj["components"].append({"type": "AdOffer"})
    return obj


def guide_panel(ui):
    """The field guide: the hunted animals and the player's own cat, one at a time with its stats."""
    rect, widget, label, bar, button, panel_image = (ui[k] for k in (
        "rect", "widget", "label", "bar", "button", "panel_image"))
    p = "#/Canvas/GuidePanel"
    t = f"{p}:RenderAnimalStats"
    names = [info(a)["Animal_name"] for a in GUIDE_PREY] + ["Your cat"]
    buttons = [button(f"Animal{i + 1}", n, rect((0, 1), (40, -40 - i * 110), (300, 90), (0, 1)), t, "selectanimal",
                      i + 1, font=34) for i, n in enumerate(names)]
    card = widget("Card", rect((1, 0.5), (-60, 0), (560, 430), (1, 0.5)), panel_image((0, 0, 0, 0.6)), children=[
        label("Name", "", rect((0.5, 1), (0, -50), (520, 80)), size=50, bold=True, color=ui["GOLD_TEXT"]),
        label("Type", "", rect((0.5, 1), (0, -115), (520, 50)), size=32, color=(0.85, 0.85, 0.85, 1)),
        label("SpeedLabel", "Speed", rect((0, 1), (30, -200), (150, 60), (0, 0.5)), size=34, align="MiddleLeft"),
        bar("SpeedBar", rect((0, 1), (170, -200), (260, 32), (0, 0.5)), 0, 10, (0.45, 0.8, 1, 1), f"{p}/Card/SpeedBar"),
        label("SpeedValue", "", rect((1, 1), (-30, -200), (90, 60), (1, 0.5)), size=34, align="MiddleRight"),
        label("PowerLabel", "Power", rect((0, 1), (30, -280), (150, 60), (0, 0.5)), size=34, align="MiddleLeft"),
        bar("PowerBar", rect((0, 1), (170, -280), (260, 32), (0, 0.5)), 0, 10, (1, 0.45, 0.3, 1), f"{p}/Card/PowerBar"),
        label("PowerValue", "", rect((1, 1), (-30, -280), (90, 60), (1, 0.5)), size=34, align="MiddleRight"),
        label("Hint", "Drag to turn the view", rect((0.5, 0), (0, 30), (500, 44)), size=26,
              color=(0.8, 0.8, 0.8, 1)),
    ])
    script = {"type": "RenderAnimalStats", "RenderAniamlsSpecs": GUIDE_PREY,
              "animals": [f"#/GuideStage/{info(a)['Animal_name']}" for a in GUIDE_PREY],
              "players": [f"#/GuideStage/Own {info(a)['Animal_name']}" for a, _, _, _ in ROSTER],
              "playerspecs": [a for a, _, _, _ in ROSTER],
              "powerbar": f"{p}/Card/PowerBar:Slider", "speedbar": f"{p}/Card/SpeedBar:Slider",
              "nametext": f"{p}/Card/Name:Text", "powertext": f"{p}/Card/PowerValue:Text",
              "speedtext": f"{p}/Card/SpeedValue:Text", "typetext": f"{p}/Card/Type:Text", "firstShown": 1}
    drag = widget("DragArea", rect(stretch=True), {"type": "Image", "color": [0, 0, 0, 0]},
                  {"type": "TouchLookPad", "acceptsMouse": True, "sensitivity": 0.25},
                  {"type": "EventTrigger", "triggers": [
                      {"eventID": "Drag", "callback": [{"target": "#/GuideCamera:MouseOrbitScript",
                                                        "op": "OnPointerDrag"}]},
                      {"eventID": "EndDrag", "callback": [{"target": "#/GuideCamera:MouseOrbitScript",
                                                           "op": "OnEndDrag"}]}]})
    stage_t = f"{p}:PanelStage"
    return widget("GuidePanel", rect(stretch=True), script, {"type": "PanelStage",
                                                             "objects": ["#/GuideStage", "#/GuideCamera"],
                                                             "covers": [ui["MAIN"]]},
                  active=False, children=[
        drag,
        widget("Banner", rect((0.5, 1), (0, -30), (620, 110), (0.5, 1)), panel_image((0, 0, 0, 0.55)), children=[
            label("Title", "Field guide", rect(stretch=True), size=60, bold=True)]),
        widget("List", rect((0, 0.5), (60, 0), (380, 520), (0, 0.5)), panel_image((0, 0, 0, 0.6)),
               children=buttons),
        card,
        button("BackButton", "Back", rect((0.5, 0), (0, 60), (240, 90), (0.5, 0)), stage_t, "Close", color=ui["GREY"]),
    ])


def guide_button(ui):
    return ui["button"]("GuideButton", "Field guide", ui["rect"]((1, 0), (-60, 60), (380, 96), (1, 0)),
                        "#/Canvas/GuidePanel:PanelStage", "Open", color=ui["GREY"], font=34)


# The special hunts' legendary animals, as (speed, power, strength) out of 10, in button order.
LEGENDS = [(7, 5, 6), (6, 6, 8), (5, 8, 7), (4, 9, 9)]


def with_legend_stats(mode_panel, ui):
    """Gives each special-hunt button of the mode panel three stat bars that fill when it opens."""
    rect, widget, label, bar = (ui[k] for k in ("rect", "widget", "label", "bar"))
    special = next(c for c in mode_panel["children"] if c["name"] == "SpecialModePanel")
    box = special["children"][0]
    box["components"][0]["sizeDelta"] = [1200, 760]
    buttons = [c for c in box["children"] if c["name"].startswith("Special")]
    for i, (b, values) in enumerate(zip(buttons, LEGENDS)):
        path = f"{ui['MODE']}/SpecialModePanel/Box/{b['name']}/Stats"
        b["components"][0]["sizeDelta"] = [500, 200]
        b["components"][0]["anchoredPosition"] = [-265 if i % 2 == 0 else 265, 105 if i < 2 else -110]
        title = next(c for c in b["children"] if c["name"] == "Label")
        title["components"][0] = rect((0.5, 1), (0, -10), (480, 64), (0.5, 1))
        rows = []
        for r, name in enumerate(("Speed", "Power", "Strength")):
            y = -8 - r * 40
            rows.append(label(f"{name}Label", name, rect((0, 1), (24, y), (150, 36), (0, 1)), size=26,
                              align="MiddleLeft", color=ui["DARK_TEXT"]))
            rows.append(bar(f"{name}Bar", rect((0, 1), (180, y - 7), (290, 22), (0, 1)), 0, 10,
                            (0.35, 0.2, 0.08, 1), f"{path}/{name}Bar"))
        speed, power, strength = values
        b["children"].append(widget("Stats", rect((0.5, 0), (0, 10), (500, 126), (0.5, 0)),
                                    {"type": "Animal_Info", "speedbar": f"{path}/SpeedBar:Slider",
                                     "powerbar": f"{path}/PowerBar:Slider",
                                     "strenghtbar": f"{path}/StrengthBar:Slider", "speed": speed, "power": power,
                                     "strenght": strength}, children=rows))
    return mode_panel
