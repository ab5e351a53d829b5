#!/usr/bin/env python3
# Writes assets/scenes/Splash.json and MainMenu.json: the splash with its loading bar, and the menu
# panels (main menu, settings, quit, mode and level selection) in the look of the gameplay panels.
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import menu_theme as theme  # noqa: E402
from gameplay_scene import bar, label, panel_image, rect, widget  # noqa: E402
from settings_page import settings_panel  # noqa: E402
import scene_behaviours  # noqa: E402
import menus_roster  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
LEVELS = 20

GOLD = theme.GOLD
GOLD_TEXT = theme.TEXT_ACCENT
DARK_TEXT = theme.TEXT_ON_BUTTON
GREY = theme.GREY
DIM = list(theme.DIM)

C = "#/Canvas"
MAIN = f"{C}/MainMenuPanel"
MODE = f"{C}/ModeSelectionPanel"
LEVEL = f"{C}/LevelSelectionPanel"
SETTINGS = f"{C}/SettingsPanel"
LOADING = f"{C}/LoadingPanel"
ROSTER_P = f"{C}/AnimalSelectionPanel"
MAIN_T = f"{MAIN}:MainMenuScript"
MODE_T = f"{MODE}:ModeSelectionScript"
LEVEL_T = f"{LEVEL}:LevelSelectionScript"


def button(name, text, r, target, op, arg=None, color=GOLD, font=theme.TYPE["button"], children=(), active=True, dynamic=None):
    click = {"target": target, "op": op}
    if arg is not None:
        click["arg"] = arg
    return widget(name, r, {"type": "Image", "sprite": "rounded", "color": [1, 1, 1, 1]},
                  {"type": "Button", "onClick": [click], **theme.button_look(color)},
                  children=[*children, label("Label", text, rect(stretch=True), size=font, color=DARK_TEXT, bold=True)],
                  active=active)


def hide_button(name, text, r, panel_path, color=GREY):
    return button(name, text, r, f"{panel_path}:HideObject", "Hide", color=color)


def dialog(name, size, children, active=False, extra=()):
    """A dimmed full screen with a framed box in the middle."""
    return widget(name, rect(stretch=True), {"type": "Image", "color": DIM}, *extra, active=active,
                  children=[widget("Box", rect(size=size), panel_image((0.1, 0.12, 0.1, 0.98)), children=children)])


def loading_panel():
    return widget("LoadingPanel", rect(stretch=True), {"type": "Image", "color": [0.04, 0.05, 0.04, 1]},
                  active=False, children=[
        label("Title", "Loading", rect(pos=(0, 80), size=(800, 100)), size=64, bold=True),
        bar("LoadingBar", rect(pos=(0, -40), size=(900, 40)), 0, 100, GOLD, f"{LOADING}/LoadingBar"),
        label("LoadingText", " 0 %", rect(pos=(0, -120), size=(400, 60)), size=40),
    ])


# ---- splash


def splash():
    p = "#/Canvas/LoadingPanel"
    return {"objects": [
        {"name": "Splash", "components": [{"type": "SplashLoader", "LoadingPanel": p,
                                           "loadingbar": f"{p}/LoadingBar:Slider",
                                           "loadingtext": f"{p}/LoadingText:Text"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            widget("Background", rect(stretch=True), {"type": "Image", "color": [0.04, 0.05, 0.04, 1]}),
            label("Title", "PROWL", rect(pos=(0, 120), size=(1400, 220)), size=180, bold=True, color=GOLD_TEXT),
            label("Tagline", "Hunt as the big cat", rect(pos=(0, -20), size=(1200, 80)), size=48),
            widget("LoadingPanel", rect((0.5, 0), (0, 150), (1000, 160)), active=False, children=[
                bar("LoadingBar", rect((0.5, 1), (0, -20), (900, 40)), 0, 100, GOLD, f"{p}/LoadingBar"),
                label("LoadingText", "0%", rect((0.5, 0), (0, 10), (400, 60)), size=40),
            ]),
        ]},
    ]}


# ---- main menu


def main_menu_panel():
    box = widget("Menu", rect((0, 0), (110, 60), (620, 564), (0, 0)), panel_image(), children=[
        button("PlayButton", "Play", rect((0.5, 1), (0, -60), (520, 130), (0.5, 1)), MAIN_T, "PlayButton", font=60),
        button("SettingsButton", "Settings", rect((0.5, 1), (0, -220), (520, 96), (0.5, 1)), MAIN_T,
               "SettingsButton"),
        button("PrivacyButton", "Privacy", rect((0.5, 1), (-134, -336), (252, 96), (0.5, 1)), MAIN_T,
               "OpenPrivacyPolicy", color=GREY, font=34),
        button("MoreButton", "Website", rect((0.5, 1), (134, -336), (252, 96), (0.5, 1)), MAIN_T, "OpenURL",
               arg="link:website", color=GREY, font=34),
        button("QuitButton", "Quit", rect((0.5, 1), (0, -452), (520, 96), (0.5, 1)), MAIN_T, "Exitbtn",
               color=(0.85, 0.4, 0.3, 1)),
    ])
    # Free coins come from a rewarded ad: beside the balance, and not offered where no ad can load.
    reward = button("RewardButton", "Free coins  +100", rect((0, 1), (560, -40), (380, 90), (0, 1)), MAIN_T,
                    "showadd", font=34)
    reward["components"].append({"type": "AdOffer"})
    coins = widget("Coins", rect((0, 1), (110, -40), (420, 90), (0, 1)), panel_image((0, 0, 0, 0.55)), children=[
        widget("Coin", rect((0, 0.5), (20, 0), (56, 56), (0, 0.5)), {"type": "Image", "sprite": "circle",
                                                                      "color": [1, 0.82, 0.2, 1]}),
        label("Caption", "Coins", rect((0, 0.5), (92, 0), (130, 70), (0, 0.5)), size=34, align="MiddleLeft"),
        label("TotalEarning", "0", rect((0, 0.5), (222, 0), (180, 70), (0, 0.5)), size=44, bold=True,
              align="MiddleLeft", color=GOLD_TEXT),
    ])
    script = {"type": "MainMenuScript", "nextPanel": ROSTER_P, "exitpanel": f"{C}/ExitPanel",
              "settingspanel": SETTINGS, "loadingpanel": LOADING, "loadingbar": f"{LOADING}/LoadingBar:Slider",
              "loadingPercentageText": f"{LOADING}/LoadingText:Text",
              "totalEarningTxt": f"{MAIN}/Coins/TotalEarning:Text", "timeToLoad": 0.6}
    return widget("MainMenuPanel", rect(stretch=True), script, children=[
        label("Title", "PROWL", rect((0, 1), (110, -150), (900, 170), (0, 1)), size=140, bold=True,
              align="MiddleLeft", color=GOLD_TEXT),
        box, coins, reward])


def mode_card(name, title, text, op, arg=None, children=()):
    r = rect((0.5, 0.5), (0, 0), (380, 420))
    card = button(name, title, r, MODE_T, op, arg=arg, font=46, children=children)
    card["children"][-1]["components"][0] = {**rect((0.5, 1), (0, -30), (360, 80), (0.5, 1))}
    card["children"].append(label("About", text, rect((0.5, 0), (0, 40), (330, 220), (0.5, 0)), size=30,
                                  color=DARK_TEXT))
    return card


def mode_selection_panel():
    lock = widget("Lock", rect(stretch=True), {"type": "Image", "sprite": "rounded", "color": [0.14, 0.14, 0.13, 1]},
                  children=[padlock(rect((0.5, 1), (0, -70), (110, 130), (0.5, 1))),
                            label("Caption", "Locked", rect((0.5, 1), (0, -215), (360, 60), (0.5, 1)), size=40,
                                  bold=True),
                            label("Why", "Win nine missions to open the special hunts.",
                                  rect((0.5, 0), (0, 30), (330, 110), (0.5, 0)), size=28, color=(0.85, 0.85, 0.85, 1))])
    cards = [
        mode_card("FreeModeButton", "Free hunt", "Roam the open ground and hunt every animal in it.", "SelectTheMode",
                  1),
        mode_card("MissionModeButton", "Missions", "Twenty levels, each a hunt of its own. Win one to open the next.",
                  "SelectTheMode", 2),
        mode_card("SpecialModeButton", "Special hunts", "Four legendary animals, one at a time.", "Specialmode"),
    ]
    for card, x in zip(cards, (-420, 0, 420)):
        card["components"][0]["anchoredPosition"] = [x, -20]
    cards[2]["children"].append(lock)
    special = dialog("SpecialModePanel", (1200, 620), extra=[{"type": "HideObject"}], children=[
        label("Title", "Special hunts", rect((0.5, 1), (0, -70), (1000, 90)), size=60, bold=True, color=GOLD_TEXT),
        *[button(f"Special{i + 1}", name, rect((0.5, 0.5), (x, 20), (480, 110)), MODE_T, "SelectTheMode", 3 + i)
          for i, (name, x) in enumerate([("The great stag", -260), ("The elk", 260), ("The tusker", -260),
                                         ("The old bull", 260)])],
        hide_button("CloseButton", "Back", rect((0.5, 0), (0, 60), (260, 100)), f"{MODE}/SpecialModePanel"),
    ])
    # Two rows of two.
    for i, b in enumerate(special["children"][0]["children"][1:5]):
        b["components"][0]["anchoredPosition"][1] = 90 if i < 2 else -50
    script = {"type": "ModeSelectionScript", "previouspanel": ROSTER_P, "NextPanel": LEVEL,
              "specialmodepanel": f"{MODE}/SpecialModePanel",
              "specialmodeLock": f"{MODE}/Box/SpecialModeButton/Lock", "loadingPanel": LOADING,
              "loadingbar": f"{LOADING}/LoadingBar:Slider", "loadingtext": f"{LOADING}/LoadingText:Text",
              "timetoload": 0.6}
    box = widget("Box", rect(size=(1400, 760)), panel_image(), children=[
        label("Title", "Choose your hunt", rect((0.5, 1), (0, -60), (1200, 90)), size=60, bold=True),
        *cards,
        button("BackButton", "Back", rect((0, 0), (40, 30), (240, 90), (0, 0)), MODE_T, "BackButtonFun",
               color=GREY),
    ])
    return widget("ModeSelectionPanel", rect(stretch=True), script, active=False, children=[box, special])


def padlock(r):
    return widget("Padlock", r, children=[
        widget("Shackle", rect((0.5, 1), (0, 0), (70, 80), (0.5, 1)), {"type": "Image", "sprite": "ring",
                                                                       "color": [0.85, 0.85, 0.85, 1]}),
        widget("Body", rect((0.5, 0), (0, 0), (110, 80), (0.5, 0)), {"type": "Image", "sprite": "rounded",
                                                                     "color": [0.85, 0.85, 0.85, 1]}),
    ])


def level_button(n):
    x = 30 + (n - 1) * 250
    lock = widget("Lock", rect(stretch=True), {"type": "Image", "sprite": "rounded", "color": list(theme.LEVEL_LOCKED)},
                  children=[padlock(rect((0.5, 0), (0, 24), (70, 70), (0.5, 0)))])
    lock["children"][0]["children"][0]["components"][0]["sizeDelta"] = [44, 44]
    lock["children"][0]["children"][1]["components"][0]["sizeDelta"] = [70, 42]
    done = widget("Done", rect((0.5, 0), (0, 26), (150, 50), (0.5, 0)),
                  {"type": "Image", "sprite": "rounded", "color": list(theme.LEVEL_DONE)},
                  children=[widget("Star", rect((0, 0.5), (8, 0), (40, 40), (0, 0.5)),
                                   {"type": "Image", "sprite": "star", "color": list(theme.LEVEL_STAR),
                                    "raycastTarget": False}),
                            label("Label", "WON", rect((0, 0), (48, 0), (96, 50), (0, 0)), size=30, bold=True)],
                  active=False)
    caption = label("Caption", "Level", rect((0.5, 1), (0, -20), (200, 50), (0.5, 1)), size=30, color=DARK_TEXT)
    number = label("Number", str(n), rect((0.5, 0.5), (0, 20), (200, 100)), size=84, bold=True, color=DARK_TEXT)
    b = widget(f"Level{n}", rect((0, 0.5), (x, 0), (220, 280), (0, 0.5)),
               {"type": "Image", "sprite": "rounded", "color": [1, 1, 1, 1]},
               {"type": "Button", "onClick": [{"target": LEVEL_T, "op": "LoadLevel", "arg": n}],
                **theme.button_look(theme.LEVEL_OPEN)},
               children=[lock, done, caption, number])
    return b


def level_selection_panel():
    strip = f"{LEVEL}/Box/Strip"
    content_width = 30 + LEVELS * 250
    strip_obj = widget("Strip", rect((0.5, 0.5), (0, 10), (1460, 340)), {"type": "Image", "color": [0, 0, 0, 0.35]},
                       {"type": "RectMask"},
                       {"type": "ScrollRect", "content": f"{strip}/Content:RectTransform",
                        "viewport": f"{strip}:RectTransform", "horizontal": True, "vertical": False},
                       children=[widget("Content", {**rect((0, 0.5), (0, 0), (content_width, 340), (0, 0.5))},
                                        children=[level_button(n) for n in range(1, LEVELS + 1)])])
    lock_dialog = dialog("LockLevelPanel", (900, 460), children=[
        label("Title", "Level locked", rect((0.5, 1), (0, -70), (800, 90)), size=56, bold=True, color=GOLD_TEXT),
        label("Text", "Win the level before it to open this one.", rect((0.5, 1), (0, -190), (800, 80)), size=34),
        button("OkButton", "OK", rect((0.5, 0), (0, 60), (260, 100)), LEVEL_T, "OkButtonClick"),
    ])
    script = {"type": "LevelSelectionScript", "scroll": f"{strip}:ScrollRect",
              "levelButton": [f"{strip}/Content/Level{n}:Button" for n in range(1, LEVELS + 1)],
              "previousPanel": MODE, "lockLevelPanel": f"{LEVEL}/LockLevelPanel", "loadingpanel": LOADING,
              "loadingbar": f"{LOADING}/LoadingBar:Slider", "loadingPercentageText": f"{LOADING}/LoadingText:Text",
              "timeToLoad": 0.6}
    box = widget("Box", rect(size=(1580, 700)), panel_image(), children=[
        label("Title", "Choose a level", rect((0.5, 1), (0, -60), (1200, 90)), size=60, bold=True),
        label("Hint", "Drag the strip or use the arrow keys to see every level", rect((0.5, 0), (0, 40), (900, 50)), size=28,
              color=(0.8, 0.8, 0.8, 1)),
        strip_obj,
        button("BackButton", "Back", rect((0, 0), (40, 30), (240, 90), (0, 0)), LEVEL_T, "BackButton", color=GREY),
    ])
    return widget("LevelSelectionPanel", rect(stretch=True), script, active=False, children=[box, lock_dialog])


def exit_panel():
    return dialog("ExitPanel", (900, 440), children=[
        label("Title", "Leave the hunt?", rect((0.5, 1), (0, -80), (800, 90)), size=56, bold=True),
        label("Text", "Your coins and levels are kept.", rect((0.5, 1), (0, -190), (800, 70)), size=34),
        button("YesButton", "Quit", rect((0.5, 0), (-160, 60), (260, 100)), MAIN_T, "YesButton",
               color=(0.85, 0.4, 0.3, 1)),
        button("NoButton", "Stay", rect((0.5, 0), (160, 60), (260, 100)), MAIN_T, "NoButton"),
    ])


def main_menu():
    hub = {"type": "AudioScript", "buttonclick": "button_click", "settingbuttonclick": "setting_click",
           "panelsound": "panel", "popupSound": "popup"}
    return {"objects": [
        *menus_roster.stage(),
        {"name": "Audio", "components": [{"type": "AudioSource", "playOnAwake": False}, hub]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            with_guide_button(main_menu_panel()), menus_roster.roster_panel(roster_ui()),
            menus_roster.with_legend_stats(mode_selection_panel(), roster_ui()),
            level_selection_panel(), menus_roster.guide_panel(roster_ui()), settings_panel(), exit_panel(),
            loading_panel()]},
    ]}


def roster_success_focus(click):
    """Backing out of the purchase success dialog closes it like its button: the lock check runs."""
    focus = theme.focus_panel(back=click(f"{C}/AnimalSelectionPanel/PurchaseSuccessPanel:HideObject", "Hide"))
    focus["onBack"].append(click(f"{C}/AnimalSelectionPanel:AnimalSelectionScript", "CheckLocks"))
    return focus


def keys_and_look(doc):
    """Every menu panel works with keys and gamepad (Escape / B back out), in the menu theme."""
    main_t, mode_t, level_t = MAIN_T, MODE_T, LEVEL_T
    p = "/Canvas"
    click = lambda target, op: {"target": target, "op": op}  # noqa: E731
    theme.add_focus_panels(doc, {
        # The main menu's own behaviour reads Escape (it opens the quit question); B does the same here.
        f"{p}/MainMenuPanel": theme.focus_panel(f"{MAIN}/Menu/PlayButton", click(main_t, "Exitbtn"),
                                                back_keys=[]),
        f"{p}/ModeSelectionPanel": theme.focus_panel(f"{MODE}/Box/FreeModeButton", click(mode_t, "BackButtonFun")),
        f"{p}/ModeSelectionPanel/SpecialModePanel": theme.focus_panel(
            f"{MODE}/SpecialModePanel/Box/Special1", click(f"{MODE}/SpecialModePanel:HideObject", "Hide")),
        f"{p}/LevelSelectionPanel": theme.focus_panel(f"{LEVEL}/Box/Strip/Content/Level1",
                                                      click(level_t, "BackButton"), wrap=False),
        f"{p}/LevelSelectionPanel/LockLevelPanel": theme.focus_panel(f"{LEVEL}/LockLevelPanel/Box/OkButton",
                                                                     click(level_t, "OkButtonClick")),
        f"{p}/SettingsPanel": theme.focus_panel(f"{SETTINGS}/Box/VolumeSlider",
                                                click(f"{SETTINGS}:HideObject", "Hide")),
        f"{p}/ExitPanel": theme.focus_panel(f"{C}/ExitPanel/Box/NoButton", click(main_t, "NoButton")),
        # The roster and the field guide, where the scene has them.
        f"{p}/AnimalSelectionPanel": theme.focus_panel(f"{C}/AnimalSelectionPanel/SelectButton",
                                                       click(f"{C}/AnimalSelectionPanel:AnimalSelectionScript", "Back")),
        f"{p}/AnimalSelectionPanel/UnlockPanel": theme.focus_panel(
            f"{C}/AnimalSelectionPanel/UnlockPanel/Box/YesButton",
            click(f"{C}/AnimalSelectionPanel:AnimalSelectionScript", "NO")),
        f"{p}/AnimalSelectionPanel/InsufficientCashPanel": theme.focus_panel(
            back=click(f"{C}/AnimalSelectionPanel:AnimalSelectionScript", "OK")),
        f"{p}/AnimalSelectionPanel/PurchaseSuccessPanel": roster_success_focus(click),
        f"{p}/AnimalSelectionPanel/FreeCashPanel": theme.focus_panel(
            back=click(f"{C}/AnimalSelectionPanel/FreeCashPanel:HideObject", "Hide")),
        f"{p}/GuidePanel": theme.focus_panel(back=click(f"{C}/GuidePanel:PanelStage", "Close")),
    })
    theme.frame_panels(doc)
    theme.button_icons(doc)
    return doc
def roster_ui():
    """The widget helpers and panel paths the roster module builds its panels with."""
    return {"rect": rect, "widget": widget, "label": label, "bar": bar, "button": button, "dialog": dialog,
            "panel_image": panel_image, "hide_button": hide_button, "GOLD": GOLD, "GREY": GREY,
            "GOLD_TEXT": GOLD_TEXT, "DARK_TEXT": DARK_TEXT, "LOADING": LOADING, "MAIN": MAIN, "MODE": MODE}


def with_guide_button(panel):
    panel["children"].append(menus_roster.guide_button(roster_ui()))
    return panel


def main():
    menu = keys_and_look(main_menu())
    scene_behaviours.dress_menu(menu, sys.modules[__name__])
    for name, doc in (("Splash", splash()), ("MainMenu", menu)):
        out = ROOT / "assets" / "scenes" / f"{name}.json"
        out.write_text(json.dumps(doc, separators=(",", ":")) + "\n")
        print(f"wrote {out}", file=sys.stderr)


if __name__ == "__main__":
    main()
