#!/usr/bin/env bash
# Compares a built libsonarello-api with the committed baseline. "baseline": the library must keep
# the baseline's interface (added functions are allowed). "broken": the library was built to break
# it, and the comparison must say so.
# Usage: check_abi.sh baseline|broken BASELINE LIBRARY
set -uo pipefail
mode=$1 baseline=$2 library=$3

if ! command -v abidiff >/dev/null; then
    echo "abidiff is missing (package abigail-tools)"
    exit 77
fi
for file in "$baseline" "$library"; do
    [ -f "$file" ] || { echo "FAIL: no file $file"; exit 1; }
done
abidiff --no-added-syms "$baseline" "$library"
status=$?
echo "abidiff exit status: $status"
# Bits of the status: 1 error, 2 usage, 4 the interface changed, 8 an incompatible change.
if ((status & 3)); then
    echo "FAIL: abidiff could not compare"
    exit 1
fi
case $mode in
    baseline)
        ((status == 0)) || { echo "FAIL: the binary interface differs from the baseline"; exit 1; } ;;
    broken)
        ((status & 12)) || { echo "FAIL: the deliberate break went unnoticed"; exit 1; } ;;
esac
echo "$mode: passed"
