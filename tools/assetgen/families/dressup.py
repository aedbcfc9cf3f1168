"""Dress-up room pictures: backdrops, wardrobe and every garment of both puppies."""
from lib.artb_core import writer

M = "artb_dressup"


def assets():
    a = {
        "DressUp_i-pad.png": writer(M, "backdrop_tablet"),
        "DressUp_i-phone5.png": writer(M, "backdrop_wide"),
        "Bottom_panel.png": writer(M, "bottom_panel"),
    }
    for d in range(4):
        a[f"DressUp_Cupboard_{d}.png"] = writer(M, f"cupboard{d}")
    for d in range(5):
        a[f"DressUp_Cupboard_thing_{d}.png"] = writer(M, "wardrobe_button", d)
    for n in range(1, 11):
        for p in (1, 2):
            a[f"DressUp_Character_{p}_DressNW_{n}.png"] = writer(M, "worn_dress", p, n)
            a[f"DressUp_Character_{p}_Belt_{n}.png"] = writer(M, "worn_belt", p, n)
            a[f"DressUp_Char{p}_Shoes_{n}.png"] = writer(M, "worn_shoes", p, n)
        a[f"DressUp_shoes{n}.png"] = writer(M, "shoe_icon", n)
        a[f"DressUp_Hat_{n}.png"] = writer(M, "hat", n)
        a[f"DressUp_Glasses_{n}.png"] = writer(M, "glasses", n)
    return a
