#!/usr/bin/python3
"""A Sonarello host in Python: plays the MIDI file named on its command line (or, without one, the
file its saved settings name), prints "Completed" or "MidiError N: text" and keeps its settings."""

import sys
from pathlib import Path

import sonarello

SETTINGS = Path("sonarello-player.settings")


def main(argv: list) -> int:
    stored = SETTINGS.read_text(encoding="utf-8") if SETTINGS.exists() else ""
    with sonarello.Player(settings=stored) as player:
        if len(argv) > 1:
            player.FileName = argv[1]
        SETTINGS.write_text(player.save_settings(), encoding="utf-8")
        if not player.FileName:
            print("no MIDI file to play: name one", file=sys.stderr)
            return 1
        player.MidiPlay()
        # A song may last longer than any one wait: wait a second at a time until it ends.
        while (event := player.wait_event(1)) is None or event.name not in ("Completed", "MidiError"):
            pass
        if event.name == "Completed":
            print("Completed", flush=True)
            return 0
        number, text = event.args
        print(f"MidiError {number}: {text}", flush=True)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
