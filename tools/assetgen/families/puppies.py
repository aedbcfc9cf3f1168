"""The two puppies as skeletons for the play area, the main screen and the completion screen."""
from functools import partial

from lib import arta_skel as K

# (file stem, puppy, root x, horizontal stretch): the play-area and main-screen puppies are drawn
# squeezed horizontally by their scenes, so their art is widened to match.
SKELETONS = [
    ("dog_1", 1, 130, 1.15), ("dog_2", 2, 190, 1.15),
    ("dog_1_main_screen", 1, 167, 1.12), ("dog_2_main_screen", 2, 250, 1.12),
    ("dog_1_comp", 1, -20, 1.0), ("dog_2_comp", 2, -20, 1.0),
]


def assets():
    out = {}
    for n in (1, 2):
        out[f"dog_{n}.png"] = partial(K.page_png, n)
    for stem, n, cx, sx in SKELETONS:
        out[f"{stem}.json"] = partial(K.write_json, n, cx, sx)
        out[f"{stem}.atlas"] = partial(K.write_atlas, n, f"dog_{n}.png")
    return out
