"""Bathroom pictures: backdrops, tub layers, tools, foam, water drops, dirt and the invisible hit areas."""
from functools import partial

from lib import artb_bath_map
from lib.artb_core import writer

M = "artb_bath"


def assets():
    a = {
        "bath_i-pad.png": writer(M, "backdrop_tablet"),
        "bath_i-phone5.png": writer(M, "backdrop_wide"),
        "bath_Bottom_panel.png": writer(M, "bottom_panel"),
        "bath_Shampoo-Use-2.png": writer(M, "shampoo"),
        "bath_new_shower.png": writer(M, "shower_rest"),
        "bath_shower1.png": writer(M, "shower_hand"),
        "bath_hairDryer.png": writer(M, "dryer_rest"),
        "bath_hairDryer1.png": writer(M, "dryer_hand"),
        "bath_air.png": writer(M, "air"),
        "bath_sponge.png": writer(M, "sponge"),
        "bath_tub_back.png": writer(M, "tub_back"),
        "bath_tub_front.png": writer(M, "tub_front"),
        "bath_New_water_front-change.png": writer(M, "water_back"),
        "New_water_front-change01.png": writer(M, "water_front"),
        "bath_bubbles_back.png": writer(M, "bubbles_back"),
        "bath_bubbles_front.png": writer(M, "bubbles_front"),
        "bath_water_drop.png": writer(M, "water_drop"),
        "shampoo_bubble-hd Small.png": writer(M, "bubble"),
        # invisible hit areas and bone holders: only their sizes matter (an ear holder's size puts
        # its dirt, drawn at its centre, on the ear's wash rectangle)
        "CloseSelected.png": writer("artb_core", "blank", 40, 40),
        "imgBehindShower.png": writer("artb_core", "blank", 260, 70),
        "NoseTemp.png": writer("artb_core", "blank", 130, 180),
        "NoseTemp2.png": writer("artb_core", "blank", 90, 170),
        "EarLeftTemp.png": writer("artb_core", "blank", 175, 64),
        "EarLeftTemp2.png": writer("artb_core", "blank", 500, 52),
    }
    # where the tools are tested against each puppy, made from the puppy art
    for n in (1, 2):
        a[f"dog_{n}_bath_map.json"] = partial(artb_bath_map.write_dirt_map, n)
    for n in (1, 2, 3, 4, 6, 7, 8, 9):
        a[f"bath_dust0{n}.png"] = writer(M, "dust", n)
    return a
