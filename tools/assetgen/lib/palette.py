"""The one palette of Wiggle Woof: warm, flat, soft-outlined cartoon for children of 3-6."""

OUTLINE = "#5a3d2b"        # soft dark brown, never black
OUTLINE_WIDTH = 4          # at 1x design units
CREAM = "#fff4e0"
SKY_TOP = "#8fd3ff"
SKY_BOTTOM = "#d6f0ff"
GRASS = "#9ad56b"
SUN = "#ffd25a"
PINK = "#ff8fb1"
CORAL = "#ff7a6b"
ORANGE = "#ffb347"
YELLOW = "#ffe066"
MINT = "#7fdcc0"
TEAL = "#3fb8af"
BLUE = "#5aa9e6"
LILAC = "#b79cf2"
RED = "#f25c54"
WOOD = "#c98b52"
WOOD_DARK = "#9c6536"
WHITE = "#ffffff"
GREY = "#cfd6de"

# Puppy 1: a golden puppy with floppy chocolate ears and a cream muzzle.
PUPPY1 = {
    "fur": "#f2b25c", "fur_shade": "#d9913a", "ear": "#8a5a33", "muzzle": "#fff0d6",
    "nose": "#4a3024", "eye": "#3b2a20", "tongue": "#ff7f93", "collar": "#3fa7e0",
    "spot": "#d9913a",
}
# Puppy 2: a white puppy with grey-blue patches, a black patch round one eye and a red collar.
PUPPY2 = {
    "fur": "#f7f7f2", "fur_shade": "#d8dde3", "ear": "#6e7f94", "muzzle": "#ffffff",
    "nose": "#30343b", "eye": "#2a2e35", "tongue": "#ff7f93", "collar": "#f25c54",
    "spot": "#8a9bb0",
}
PUPPIES = {1: PUPPY1, 2: PUPPY2}
