"""Pictures of the menu scenes: splash, main screen, selection, settings, language picker, completion."""
from functools import partial

from lib import palette as pal
from lib import arta_ui as U

WIDE = (570, 320)  # wide-screen backdrops are drawn scaled 2.25 x 2.4 in a layer squeezed to 0.8
# Round buttons drawn squeezed to 0.78 (main screen) or 0.8 (settings panel) in width are widened
# so they read round; the picker's close button sits in its 0.8 layer. The settings panel's gear
# sits 42 units from the tablet's left edge, so the widened buttons are kept to 88 pixels.
SQUEEZED = 1.27


def assets():
    out = {
        "Default~ipad 2.png": U.splash,
        "sky.png": U.sky,
        "front-bg.png": U.front,
        "iphone-sky-bg.png": partial(U.sky, pw=WIDE[0], ph=WIDE[1], w=1280),
        "front-bg.iphone.png": partial(U.front, pw=WIDE[0], ph=WIDE[1], w=1280),
        "cloud.png": U.cloud,
        "camera.png": U.camera,
        "cap_1.png": partial(U.cap, 1),
        "cap_2.png": partial(U.cap, 2),
        "dog-shadow.png": U.dog_shadow,
        "light.png": U.light,
        "goggals.png": U.goggles,
        "play.png": U.play_button,
        # home and globe sit 69 units apart on the selection screen: small enough not to touch
        "multy.png": partial(U.icon_button, "globe", pal.ORANGE, 70, 70, stretch=1.28),
        "sound-on.png": partial(U.icon_button, "sound_on", pal.TEAL, 88, 88, stretch=SQUEEZED),
        "sound off.png": partial(U.icon_button, "sound_off", pal.GREY, 88, 88, stretch=SQUEEZED),
        "back.png": partial(U.icon_button, "home", pal.CORAL, 70, 70, stretch=1.28),
        "setting.png": partial(U.icon_button, "gear", pal.LILAC, 88, 88, stretch=SQUEEZED),
        "menu.png": partial(U.icon_button, "home", pal.CORAL, 88, 88, stretch=SQUEEZED),
        "share.png": partial(U.icon_button, "share", pal.BLUE, 88, 88, stretch=SQUEEZED),
        "title.png": partial(U.title, None),
        "Complete_PopupBg.png": U.popup_dim,
        "PopUp_Box.png": U.popup_box,
        "PopUp_Close.png": partial(U.icon_button, "close", pal.RED, 90, 90, stretch=1 / U.PICKER_SQUEEZE),
        "Level_comp_bg_ipad.png": U.complete_bg,
        "Level_comp_bg_iphone.png": partial(U.complete_bg, pw=WIDE[0], ph=WIDE[1], w=1280),
        "Pink_Kiss_Mark1.png": U.kiss_mark,
    }
    for key in U.TITLES:
        if key:
            out[f"{key}.png"] = partial(U.title, key)
    for i in range(11):
        out[f"Language_{i}.png"] = partial(U.language_button, i)
    out["Language_chosen.png"] = U.language_chosen
    return out
