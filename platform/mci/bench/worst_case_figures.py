#!/usr/bin/env python3
"""The worst inputs within the MIDI service's limits as a table: the open of each worst MIDI file,
and the reduction and the whole open of each worst bank, with their time and peak memory. Each case
runs in a process of its own. Times are wall clock and, in brackets, the processor time the process
took (all threads): on a busy machine the first waits for a core, the second does not.

usage: worst_case_figures.py PATH/TO/mci_bench
"""
import json
import subprocess
import sys


def run_all(bench, name):
    """Every case of benchmark `name`, each in a process of its own, in order."""
    listed = subprocess.run([bench, f"--benchmark_filter=^{name}/", "--benchmark_list_tests"],
                            check=True, capture_output=True, text=True).stdout.split()
    results = []
    for case in listed:
        out = subprocess.run([bench, f"--benchmark_filter=^{case}$", "--benchmark_format=json"],
                             check=True, capture_output=True, text=True).stdout
        found = json.loads(out)["benchmarks"]
        if len(found) != 1:
            sys.exit(f"{case}: {found}")
        results.append(found[0])
    return results


def failed(result):
    """The error of a case that failed, as a row's end; empty for one that did not."""
    return f"  failed: {result['error_message']}" if result.get("error_occurred") else ""


def reduced(result):
    """The reduced bank's size, or that there is none: the bank then gives way to the next."""
    size = result["reduced_MB"]
    if size == 0:
        return "     none (gives way)"
    return f"{size:>9.2f} MiB" if size >= 1 else f"{1024 * size:>9.1f} KiB"


def time(result):
    return f"{result['real_time']:>8.0f} ms ({result['cpu_ms']:>6.0f} ms)"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    print("Open of the worst MIDI files (offline output, TimGM6mb)")
    print(f"  {'file':<34}{'size':>9}{'open (processor)':>21}{'peak':>12}")
    for r in run_all(bench, "BM_WorstSongOpen"):
        print(f"  {r['label']:<34}{r['file_MB']:>5.2f} MiB{time(r)}{r['peak_MB']:>8.1f} MiB{failed(r)}")
    print()
    print("Reduction of the worst banks for a song that can select every preset; the bound is 4 x bank + 32 MiB")
    print(f"  {'bank':<38}{'size':>10}{'reduce (processor)':>21}{'grew by':>13}{'bound':>11}{'reduced':>13}")
    for r in run_all(bench, "BM_WorstBankReduction"):
        print(f"  {r['label']:<38}{r['bank_MB']:>6.2f} MiB{time(r)}{r['grew_MB']:>9.1f} MiB"
              f"{r['bound_MB']:>7.1f} MiB{reduced(r)}{failed(r)}")
    print()
    print("Whole open of a one-note song on each worst bank (the synthesizer loads the reduced bank)")
    print(f"  {'open (processor)':>21}{'peak':>12}  bank")
    for r in run_all(bench, "BM_WorstBankOpen"):
        print(f"  {time(r)}{r['peak_MB']:>8.1f} MiB  {r['label']}{failed(r)}")
    print()
    print("A bank whose one sample fills a sparse file, for a one-note song; the bound is 4 x read + 32 MiB")
    print(f"  {'bank':<34}{'reduce (processor)':>21}{'read':>12}{'grew by':>13}{'bound':>11}{'reduced':>13}")
    for r in run_all(bench, "BM_SparseBankReduction"):
        print(f"  {r['label']:<34}{time(r)}{r['read_MB']:>8.1f} MiB{r['grew_MB']:>9.1f} MiB"
              f"{r['bound_MB']:>7.1f} MiB{reduced(r)}{failed(r)}")
    print(f"  {'whole open (processor)':>21}{'read':>12}{'peak':>13}  bank")
    for r in run_all(bench, "BM_SparseBankOpen"):
        print(f"  {time(r)}{r['read_MB']:>8.1f} MiB{r['peak_MB']:>9.1f} MiB  {r['label']}{failed(r)}")


if __name__ == "__main__":
    main()
