#!/usr/bin/env bash
# Compares a built libsonarello-api with the committed 3.0 baseline. "baseline": the library keeps
# the baseline's interface and adds exactly the functions ADDED lists, each under its version node.
# "broken": the library was built to break it, and the comparison must say so.
# Usage: check_abi.sh baseline|broken BASELINE LIBRARY ADDED
set -uo pipefail
mode=$1 baseline=$2 library=$3 added=$4

if ! command -v abidiff >/dev/null; then
    echo "abidiff is missing (package abigail-tools)"
    exit 77
fi
for file in "$baseline" "$library" "$added"; do
    [ -f "$file" ] || { echo "FAIL: no file $file"; exit 1; }
done
report=$(abidiff "$baseline" "$library")
status=$?
echo "$report"
echo "abidiff exit status: $status"
# Bits of the status: 1 error, 2 usage, 4 the interface changed, 8 an incompatible change.
if ((status & 3)); then
    echo "FAIL: abidiff could not compare"
    exit 1
fi
case $mode in
    baseline)
        ((status & 8)) && { echo "FAIL: an incompatible change"; exit 1; }
        # Nothing removed or changed, of functions or of variables: only additions.
        if grep -E '^(Functions|Variables) changes summary:' <<<"$report" | grep -vqE ': 0 Removed, 0 Changed'; then
            echo "FAIL: the binary interface differs from the baseline in more than added functions"
            exit 1
        fi
        if grep -E '^Variables changes summary:' <<<"$report" | grep -vqE ', 0 Added variable'; then
            echo "FAIL: a variable was added"
            exit 1
        fi
        found=$(grep -oE '^  \[A\] .*\{([^}]+)\}$' <<<"$report" | sed -E 's/.*\{([^}]+)\}$/\1/' | sort)
        wanted=$(grep -v '^#' "$added" | sort)
        if [ "$found" != "$wanted" ]; then
            echo "FAIL: the functions added since the baseline are"
            echo "${found:-(none)}"
            echo "and $added lists"
            echo "${wanted:-(none)}"
            exit 1
        fi ;;
    broken)
        ((status & 12)) || { echo "FAIL: the deliberate break went unnoticed"; exit 1; } ;;
esac
echo "$mode: passed"
