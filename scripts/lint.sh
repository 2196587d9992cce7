#!/usr/bin/env bash
# clang-tidy, with the checks .clang-tidy names, over every C++ source a build compiles (the dev
# build's unless another build folder is given), a file per core at a time. Any finding fails it.
#
# Test sources get the static analyser with a small inlining budget: its path search through
# GoogleTest's and Qt's inline code took four fifths of the time, and every test also runs under
# ASan/UBSan. Product sources get its full depth.
#
# A file found clean is remembered in the user's cache folder under a key made of everything its
# result depends on: clang-tidy's version, the .clang-tidy files, its compile command, and the
# contents of the source and of every header the build recorded for it. A later run skips it
# until one of those changes; findings are never remembered.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(realpath -m "${1:-$repo_root/build/dev}")
commands=$build_dir/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "lint: $commands is missing; build the dev preset first" >&2
    exit 2
fi
cache_dir=${XDG_CACHE_HOME:-$HOME/.cache}/tavoliere/lint
mkdir -p "$cache_dir"
test_budget=(--extra-arg=-Xclang --extra-arg=-analyzer-config --extra-arg=-Xclang --extra-arg=max-inlinable-size=4)
tidy_version=$(clang-tidy --version)

# One line per source of ours (not the files the build generates, such as moc's): its cache key,
# whether it is a test source, and its path.
work=$(mktemp -d "${TMPDIR:-/tmp}/tavoliere-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$commands" "$repo_root" "$build_dir" "$tidy_version ${test_budget[*]}" >"$work/sources" <<'PY'
import hashlib, json, os, shlex, subprocess, sys

commands, root, build = (os.path.realpath(p) for p in sys.argv[1:4])
tool = sys.argv[4]
entries = {}
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + os.sep) and not path.startswith(build + os.sep):
        entries.setdefault(path, entry)

def object_of(entry):
    words = entry.get("arguments") or shlex.split(entry.get("command", ""))
    return words[words.index("-o") + 1] if "-o" in words[:-1] else ""

# The headers each object was built with, as ninja recorded them.
objects = {path: object_of(e) for path, e in entries.items()}
deps, current = {}, None
listing = subprocess.run(["ninja", "-C", build, "-t", "deps", *filter(None, objects.values())],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
for line in listing.splitlines():
    if line and not line.startswith(" "):
        name = line.split(":", 1)[0]
        current = deps.setdefault(name, []) if "(VALID)" in line else None
    elif line.strip() and current is not None:
        current.append(os.path.join(build, line.strip()))

digests = {}
def digest(path):
    if path not in digests:
        try:
            with open(path, "rb") as f:
                digests[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            digests[path] = "missing"
    return digests[path]

def tidy_configs(path):
    folder, found = os.path.dirname(path), []
    while folder.startswith(root):
        config = os.path.join(folder, ".clang-tidy")
        if os.path.exists(config):
            found.append(config + " " + digest(config))
        folder = os.path.dirname(folder)
    return found

for path in sorted(entries):
    entry = entries[path]
    is_test = "/tests/" in path[len(root):]
    headers = deps.get(objects[path])
    key = "-"
    if headers is not None:
        h = hashlib.sha256()
        command = entry.get("arguments") or entry.get("command", "")
        for part in [tool, json.dumps(command), entry["directory"], str(is_test), path, digest(path),
                     *tidy_configs(path), *(f"{d} {digest(d)}" for d in sorted(set(headers)))]:
            h.update(part.encode() + b"\0")
        key = h.hexdigest()
    print(f"{key} {int(is_test)} {path}")
PY

total=$(wc -l <"$work/sources")
: >"$work/todo"
remembered=0
while read -r key is_test path; do
    if [ "$key" != - ] && [ -e "$cache_dir/$key" ]; then
        remembered=$((remembered + 1))
    else
        printf '%s\0%s\0%s\0' "$key" "$is_test" "$path" >>"$work/todo"
    fi
done <"$work/sources"

start=$SECONDS
status=0
export build_dir cache_dir test_budget_words="${test_budget[*]}"
# shellcheck disable=SC2016 # expanded by the inner shell
xargs -0 -r -n 3 -P "$(nproc)" sh -c '
    key=$1 is_test=$2 path=$3
    budget=
    [ "$is_test" = 0 ] || budget=$test_budget_words
    # $budget is a list of words.
    clang-tidy -p "$build_dir" --quiet --warnings-as-errors="*" $budget "$path" || exit 1
    [ "$key" = - ] || touch "$cache_dir/$key"
' lint <"$work/todo" || status=$?
echo "lint: clang-tidy checked $((total - remembered)) of $total files in $((SECONDS - start)) s" \
    "($remembered unchanged since they were found clean, in $cache_dir)"
if [ "$status" -ne 0 ]; then
    echo "lint: clang-tidy reported findings (above)" >&2
    exit 1
fi
