"""Pictures of the play-area frame: side panel, meter, wish bubble and loading curtain."""
from functools import partial

from lib import arta_frame as F


def assets():
    out = {
        "Side_panel_0.png": F.side_panel_bg,
        "Bottom_panelNW.png": F.bottom_panel,
        "Panel_trasparent.png": F.dim_panel,
        "Prgress_bar_0.png": F.meter_frame,
        "Prgress_bar_1.png": F.meter_track,
        "Prgress_bar_2.png": F.meter_badge,
        "Prgress_bar.png": F.meter_bar,
        "progress-complete.png": F.wish_token,
        "Think_Popup.png": F.think_bubble,
        "loading_close.png": F.close_button,
        "loading_bg-ipad.png": F.curtain_bg,
        "loading_bg-iphone.png": partial(F.curtain_bg, pw=570, ph=320, w=1280),
    }
    for d in range(1, 6):
        out[f"Side_panel_{d}.png"] = partial(F.side_button, d, False)
        out[f"Side_panel_{d}1.png"] = partial(F.side_button, d, True)
    return out
