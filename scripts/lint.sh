#!/usr/bin/env bash
# clang-tidy, with the checks .clang-tidy names, over every C++ source a build compiles (the dev
# build's unless another build folder is given), a compile command per core at a time. Any finding
# fails it.
#
# A source the build compiles with several commands (different flags for different targets) is
# checked once per distinct command: what clang-tidy finds can differ between them. A source that
# a unity build compiles within a batch is checked on its own, with the batch's command.
#
# Test sources get the static analyser with a small inlining budget: its path search through
# GoogleTest's and Qt's inline code took four fifths of the time, and every test also runs under
# ASan/UBSan. Product sources get its full depth.
#
# A command found clean is remembered in the user's cache folder under a key made of everything its
# result depends on: clang-tidy's version, the .clang-tidy files, the command, and the contents of
# the source and of every header the compiler lists for that command now (its -M output, which
# takes a fraction of a second; the build's own record of headers is stale once a source changes
# its includes and is not rebuilt). A later run skips it until one of those changes; findings are
# never remembered, nor a clean result when one of those files changed while clang-tidy ran.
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

# Each distinct compile command of a source of ours (not of the files the build generates, such as
# moc's) gets a folder with a compile_commands.json of that command alone. Those not remembered
# clean go to the to-do list: cache key, whether it is a test source, the folder, the object it
# builds and the source's path.
work=$(mktemp -d "${TMPDIR:-/tmp}/tavoliere-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT
listing_start=$SECONDS
python3 - "$commands" "$repo_root" "$build_dir" "$work" "$cache_dir" "$tidy_version ${test_budget[*]}" \
    >"$work/counts" <<'PY'
import concurrent.futures, hashlib, json, os, re, shlex, subprocess, sys

commands, root, build, work, cache = (os.path.realpath(p) for p in sys.argv[1:6])
tool = sys.argv[6]

# Options that only name the compiler's outputs: two commands that differ in them alone are one.
OUTPUT_OPTIONS = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_SWITCHES = {"-MD", "-MMD"}

# The command without them, and the object it builds.
def split_outputs(words):
    kept, object_file, option = [], "", None
    for word in words:
        if option is not None:
            object_file = word if option == "-o" else object_file
            option = None
        elif word in OUTPUT_OPTIONS:
            option = word
        elif word not in OUTPUT_SWITCHES:
            kept.append(word)
    return kept, object_file

# A unity build compiles a batch of sources as one file the build writes, which includes them.
UNITY_FILE = re.compile(r"/CMakeFiles/[^/]+\.dir/Unity/unity_[^/]+$")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"$', re.M)

# The sources an entry compiles: its file, or each one its unity file includes.
def sources_of(path):
    if not (path.startswith(build + os.sep) and UNITY_FILE.search(path)):
        return [path]
    with open(path) as f:
        return [os.path.realpath(os.path.join(os.path.dirname(path), name))
                for name in UNITY_INCLUDE.findall(f.read())]

# (source, directory, command without outputs) -> the first object it builds. A source of a unity
# file gets the unity file's command with its own name in place of the unity file's.
units = {}
for entry in json.load(open(commands)):
    directory = entry["directory"]
    compiled = os.path.realpath(os.path.join(directory, entry["file"]))
    words, object_file = split_outputs(entry.get("arguments") or shlex.split(entry.get("command", "")))
    for path in sources_of(compiled):
        if not path.startswith(root + os.sep) or path.startswith(build + os.sep):
            continue
        own = words if path == compiled else [
            path if os.path.realpath(os.path.join(directory, w)) == compiled else w for w in words]
        units.setdefault((path, directory, tuple(own)), object_file or path)

# The headers the compiler reads for a command, as its -M lists them; None when it cannot.
def headers_of(unit):
    path, directory, words = unit
    listing = subprocess.run([w for w in words if w != "-c"] + ["-M", "-MT", "lint"], cwd=directory,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if listing.returncode != 0:
        return None
    rule = listing.stdout.replace("\\\n", " ").partition(":")[2]
    names = (re.sub(r"\\(.)", r"\1", name).replace("$$", "$") for name in re.split(r"(?<!\\)\s+", rule))
    return [os.path.normpath(os.path.join(directory, name)) for name in names if name]

with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
    headers = dict(zip(units, pool.map(headers_of, units)))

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
            found.append(config)
        folder = os.path.dirname(folder)
    return found

remembered = 0
with open(os.path.join(work, "todo"), "w") as todo:
    for number, unit in enumerate(sorted(units)):
        path, directory, words = unit
        is_test = "/tests/" in path[len(root):]
        key, inputs = "-", []
        if headers[unit] is not None:
            inputs = sorted({path, *tidy_configs(path), *headers[unit]})
            h = hashlib.sha256()
            for part in [tool, json.dumps(words), directory, str(is_test), path,
                         *(f"{d} {digest(d)}" for d in inputs)]:
                h.update(part.encode() + b"\0")
            key = h.hexdigest()
            if os.path.exists(os.path.join(cache, key)):
                remembered += 1
                continue
        folder = os.path.join(work, str(number))
        os.mkdir(folder)
        with open(os.path.join(folder, "compile_commands.json"), "w") as f:
            json.dump([{"directory": directory, "file": path, "arguments": list(words)}], f)
        # The key's inputs as sha256sum checks them, to see whether one changed during the check.
        with open(os.path.join(folder, "inputs"), "w") as f:
            f.writelines(f"{digest(d)}  {d}\n" for d in inputs)
        todo.write("\0".join([key, str(int(is_test)), folder, units[unit], path]) + "\0")
print(len(units), remembered)
PY
read -r total remembered <"$work/counts"
listing_seconds=$((SECONDS - listing_start))

start=$SECONDS
status=0
export cache_dir test_budget_words="${test_budget[*]}"
# shellcheck disable=SC2016 # expanded by the inner shell
xargs -0 -r -n 5 -P "$(nproc)" sh -c '
    key=$1 is_test=$2 folder=$3 object=$4 path=$5
    budget=
    [ "$is_test" = 0 ] || budget=$test_budget_words
    # $budget is a list of words.
    if ! clang-tidy -p "$folder" --quiet --warnings-as-errors="*" $budget "$path"; then
        echo "lint: findings above in $path, compiled for $object" >&2
        exit 1
    fi
    # Not remembered when a file changed while clang-tidy read it: the key may not be what it saw.
    if [ "$key" != - ] && sha256sum --check --strict --status "$folder/inputs"; then
        touch "$cache_dir/$key"
    fi
' lint <"$work/todo" || status=$?
echo "lint: clang-tidy checked $((total - remembered)) of $total compile commands in $((SECONDS - start)) s" \
    "($remembered unchanged since they were found clean, in $cache_dir; the headers of all $total" \
    "listed in $listing_seconds s)"
if [ "$status" -ne 0 ]; then
    echo "lint: clang-tidy reported findings (above)" >&2
    exit 1
fi
