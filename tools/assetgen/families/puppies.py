"""The two puppies: skeletons, the dress-up sprite parts and the flat puppy pictures."""
from functools import partial

from lib import arta_dressup as D
from lib import arta_scenes as S
from lib import arta_skel as K

# (file stem, puppy, root x, horizontal stretch, size): the play-area and main-screen puppies are
# drawn squeezed horizontally by their scenes, so their art is widened to match; the completion
# puppy is shown at 0.6 and is drawn larger to fill the stage. Every scene draws the play area's
# layout; the other scenes' roots sit where that layout's legs stand where the scene has them (the
# main screen's puppy 2 a little further back, its nose clear of the camera).
SKELETONS = [
    ("dog_1", 1, 130, 1.15, 1.0), ("dog_2", 2, 190, 1.15, 1.0),
    # the main screen draws puppy 1 at 0.65 x 0.75 and puppy 2 at 0.6 x 0.7, on both classes in
    # the tablet's proportions: each is widened by just what its squeeze takes
    ("dog_1_main_screen", 1, 114, 0.75 / 0.65, 1.0), ("dog_2_main_screen", 2, 248, 0.7 / 0.6, 1.0),
    ("dog_1_comp", 1, -184, 1.0, 1.25), ("dog_2_comp", 2, -55, 1.0, 1.25),
]


def assets():
    out = {}
    for n in (1, 2):
        out[f"dog_{n}.png"] = partial(K.page_png, n)
        for part in D.TREE[n]:
            out[f"DressUp_Char{n}_{part}.png"] = partial(D.write_part, n, part)
        for phase in range(1, 6):
            out[f"Phase_{phase}_character_{n}.png"] = partial(S.phase_picture, phase, n)
    for stem, n, cx, sx, k in SKELETONS:
        # the play-area puppies carry the bath's helper bones and the layout that fits its dirt map
        play = stem == f"dog_{n}"
        out[f"{stem}.json"] = partial(K.write_json, n, cx, sx, k=k, fit=play, same=not play)
        out[f"{stem}.atlas"] = partial(K.write_atlas, n, f"dog_{n}.png")
    # the left card (mirrored by the scene) picks puppy 1, the right card puppy 2
    out["Character_2.png"] = partial(S.character, 1, True)
    out["Character_1.png"] = partial(S.character, 2, False)
    return out
