"""Photo studio pictures: backdrops, curtains and their buttons, lights, camera, flash and the preview."""
from lib.artb_core import writer

M = "artb_photo"


def assets():
    a = {
        "phase3_bg_i-pad.png": writer(M, "backdrop_tablet"),
        "phase3_bg_i-phone5.png": writer(M, "backdrop_wide"),
        "phase3_Stand.png": writer(M, "stand"),
        "phase3_Stand_move.png": writer(M, "stand_move"),
        "phase3_white_cutrain.png": writer(M, "curtain", 0),
        "phase3_light1.png": writer(M, "light", False),
        "phase3_light1-copy.png": writer(M, "light", True),
        "phase3_camera.png": writer(M, "camera"),
        "phase3_camera_dummy.png": writer("artb_core", "blank", 200, 220),
        "phase3_white_flash.png": writer(M, "flash"),
        "phase3_shadow.png": writer(M, "shadow"),
        "phase3_main_Panel.png": writer(M, "main_panel"),
        "phase3_magazine.png": writer(M, "magazine_frame"),
        "phase3_btn_cancle.png": writer(M, "btn_cancel"),
        "phase3_btn_Download.png": writer(M, "btn_download"),
        "phase3_panel_chosen.png": writer(M, "curtain_button_chosen"),
    }
    for n in range(1, 6):
        a[f"phase3_curtain_img{n}.png"] = writer(M, "curtain", n)
        a[f"phase3_panel_img{n}.png"] = writer(M, "curtain_button", n)
        a[f"phase3_magazine_img{n}.png"] = writer(M, "magazine_cover", n)
    return a
