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
        player.MidiPlay()
        for event in player.events(timeout=60):
            if event.name == "Completed":
                print("Completed", flush=True)
                return 0
            if event.name == "MidiError":
                number, text = event.args
                print(f"MidiError {number}: {text}", flush=True)
                return 2
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
