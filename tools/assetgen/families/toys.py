"""Toy room pictures: backdrops, toys, shadows, strip buttons, the CD chooser and gesture hints."""
from lib.artb_core import writer

M = "artb_toys"


def assets():
    a = {
        "PlayingView_IPad.png": writer(M, "backdrop_tablet"),
        "PlayingView_IPhone5.png": writer(M, "backdrop_wide"),
        "PlayingView_ball.png": writer(M, "ball"),
        "PlayingView_ball-sadow.png": writer(M, "_shadow", 92, 26),
        "PlayingView_basketball.png": writer(M, "basketball"),
        "PlayingView_dish.png": writer(M, "dish"),
        "PlayingView_dish-sadow.png": writer(M, "_shadow", 150, 30),
        "PlayingView_dish-on-face.png": writer(M, "dish_on_face"),
        "PlayingView_Nwbird_01.png": writer(M, "bird", 1),
        "PlayingView_Nwbird_02.png": writer(M, "bird", 2),
        "PlayingView_car.png": writer(M, "car"),
        "PlayingView_tyre.png": writer(M, "tyre"),
        "PlayingView_car-sadow.png": writer(M, "_shadow", 200, 30),
        "PlayingView_duck.png": writer(M, "duck"),
        "PlayingView_duck-sadow.png": writer(M, "_shadow", 130, 26),
        "PlayingView_helicopter.png": writer(M, "helicopter"),
        "PlayingView_top-ani01.png": writer(M, "rotor_top", 1),
        "PlayingView_top-ani02.png": writer(M, "rotor_top", 2),
        "PlayingView_back-ani01.png": writer(M, "rotor_back", 1),
        "PlayingView_back-ani02.png": writer(M, "rotor_back", 2),
        "PlayingView_pichkari-playarea.png": writer(M, "water_gun"),
        "PlayingView_radio.png": writer(M, "radio"),
        "PlayingView_RadioSadow.png": writer(M, "_shadow", 170, 30),
        "PlayingView_teddy.png": writer(M, "teddy"),
        "PlayingView_Set_player-part03.png": writer(M, "cd_player"),
        "PlayingView_Set_player-part01.png": writer(M, "cd_lid", False),
        "PlayingView_Set_player-part02.png": writer(M, "cd_lid", True),
        "PlayingView_Set_cd-cover.png": writer(M, "cd_cover"),
        "PlayingView_Set_popup-bg-ipad.png": writer(M, "popup_bg"),
        "PlayingView_Set_popup.png": writer(M, "popup_panel"),
        "PlayingView_CD_PopUp_close.png": writer(M, "close_button"),
        "PlayingView_indication-1.png": writer(M, "hint_tap"),
        "PlayingView_indication-2.png": writer(M, "hint_swipe"),
        "PlayingView_indication-3.png": writer(M, "hint_turn"),
    }
    for n in range(1, 9):
        a[f"PlayingView_PopUp_cd0{n}.png"] = writer(M, "cd", n, 132)
        a[f"PlayingView_Set_cd0{n}.png"] = writer(M, "cd", n, 116)
    for n in range(11):
        a[f"PlayingViewBottomImg{n + 1}.png"] = writer(M, "toy_button", n)
    return a
