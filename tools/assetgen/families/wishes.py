"""The eighty wish pictures shown in the thought bubble."""
from lib.artb_core import writer


def assets():
    return {f"Think_item{n}.png": writer("artb_wishes", "think_item", n) for n in range(1, 81)}
