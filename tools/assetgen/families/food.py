"""Kitchen pictures: backdrops, plate, foods and their panel icons, bite shapes and the bite brush."""
from lib.artb_core import writer

M = "artb_food"


def assets():
    a = {
        "eating_i-pad.png": writer(M, "backdrop_tablet"),
        "eating_i-phone5.png": writer(M, "backdrop_wide"),
        "eating_dish.png": writer(M, "plate"),
        "Shape1_1.png": writer(M, "bite", 1),
        "Shape1_3.png": writer(M, "bite", 3),
        "levelselect_particle_img.png": writer(M, "brush"),
    }
    for i in range(1, 13):
        a[f"use_food{i}.png"] = writer(M, "food", i)
        a[f"panel_food{i}.png"] = writer(M, "panel_food", i)
    return a
