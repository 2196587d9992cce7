#!/usr/bin/env bash
# clang-tidy, with the checks .clang-tidy names, over every C++ source a build compiles (the dev
# build's unless another build folder is given), two files at a time. Any finding fails it.
set -euo pipefail
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$repo_root/build/dev}
commands=$build_dir/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "lint: $commands is missing; build the dev preset first" >&2
    exit 2
fi

# Our own sources only: not the files the build generates (moc) inside its folder.
mapfile -t sources < <(python3 - "$commands" "$repo_root" "$build_dir" <<'PY'
import json, os, sys
commands, root, build = (os.path.realpath(p) for p in sys.argv[1:4])
files = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + os.sep) and not path.startswith(build + os.sep):
        files.add(path)
print("\n".join(sorted(files)))
PY
)

start=$SECONDS
status=0
printf '%s\0' "${sources[@]}" |
    xargs -0 -n 1 -P 2 clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' || status=$?
echo "lint: clang-tidy checked ${#sources[@]} files in $((SECONDS - start)) s"
if [ "$status" -ne 0 ]; then
    echo "lint: clang-tidy reported findings (above)" >&2
    exit 1
fi
