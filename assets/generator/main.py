"""Makes every asset of the game and of the component into the given assets folder."""

import os
import sys
import tempfile

import icons
import music
import pictures
import sounds


def main(argv):
    if len(argv) != 2:
        print("usage: main.py ASSETS_FOLDER", file=sys.stderr)
        return 2
    assets_dir = os.path.abspath(argv[1])
    for folder in ("game", "component", "sounds"):
        os.makedirs(os.path.join(assets_dir, folder), exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tavoliere-assets-") as scratch:
        pictures.make_all(assets_dir, scratch)
        icons.make_all(assets_dir, scratch)
    sounds.make_all(assets_dir)
    music.make_all(assets_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
