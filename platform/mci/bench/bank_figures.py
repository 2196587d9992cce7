#!/usr/bin/env python3
"""Open time and memory while playing for each song on each of Debian's banks, side by side. Each case
runs in a process of its own, so that its memory is its own.

usage: bank_figures.py PATH/TO/mci_bench
"""
import json
import subprocess
import sys

BANKS = ["TimGM6mb.sf2", "FluidR3_GM.sf2", "MuseScore_General_Lite.sf3"]
SONGS = ["musica.mid", "music001.mid (planetblupi)"]


def run(bench, name):
    out = subprocess.run([bench, f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    results = json.loads(out)["benchmarks"]
    if len(results) != 1 or results[0].get("error_occurred"):
        sys.exit(f"{name}: {results}")
    return results[0]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    cells = {}
    for b in range(len(BANKS)):
        for s in range(len(SONGS)):
            cells[b, s] = run(bench, f"BM_SongOnBank/{b}/{s}/iterations:1/real_time")
    width = 30
    print("Open (first / later, ms) and resident memory while playing (MiB), offline output")
    print(" " * 28 + "".join(f"{bank:>{width}}" for bank in BANKS))
    for s, song in enumerate(SONGS):
        opens = "".join(f"{cells[b, s]['first_open_ms']:>{width - 10}.0f} / {cells[b, s]['open_ms']:>5.0f} ms"
                        for b in range(len(BANKS)))
        memory = "".join(f"{cells[b, s]['rss_playing_MB']:>{width - 14}.1f} (peak {cells[b, s]['peak_MB']:5.1f}) MiB"
                         for b in range(len(BANKS)))
        print(f"{song:<28}{opens}")
        print(f"{'':<28}{memory}")


if __name__ == "__main__":
    main()
