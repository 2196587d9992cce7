#!/usr/bin/env bash
# The lint cache never remembers a wrong clean: a copy of scripts/lint.sh lints a tiny CMake project
# in a temporary folder with the real clang-tidy, while its sources and headers change and the
# build is not run again, so the build's record of headers grows stale; one source has two compile
# commands, one header changes while clang-tidy runs, and two sources are compiled as one unity file.
set -euo pipefail
lint_script=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lint.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/lint-cache-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
project=$work/project
export XDG_CACHE_HOME=$work/cache
mkdir -p "$project/scripts" "$project/src"
cp "$lint_script" "$project/scripts/lint.sh"

cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(tiny OBJECT src/main.cpp)
# One source, two commands: only the second reads extra.h.
add_library(plain OBJECT src/shared.cpp)
add_library(extra OBJECT src/shared.cpp)
target_compile_definitions(extra PRIVATE WITH_EXTRA)
# Two sources compiled as one file that includes both; each is checked on its own.
add_library(batched OBJECT src/left.cpp src/right.cpp)
set_target_properties(batched PROPERTIES UNITY_BUILD ON)
CMAKE
# A function defined, not only declared, in a header is the fault clang-tidy is to find.
cat >"$project/.clang-tidy" <<'TIDY'
Checks: '-*,misc-definitions-in-headers'
HeaderFilterRegex: '.*'
TIDY
clean() { printf 'inline int %s(int value) { return value; }\n' "$2" >"$project/src/$1"; }
faulty() { printf 'int %s(int value) { return value; }\n' "$2" >"$project/src/$1"; }
clean first.h First
clean added.h Added
clean extra.h Extra
clean left.h Left
clean right.h Right
printf '#include "first.h"\nint Main() { return First(0); }\n' >"$project/src/main.cpp"
printf '#ifdef WITH_EXTRA\n#include "extra.h"\n#endif\nint Shared() { return 0; }\n' >"$project/src/shared.cpp"
printf '#include "left.h"\nint LeftOf() { return Left(0); }\n' >"$project/src/left.cpp"
printf '#include "right.h"\nint RightOf() { return Right(0); }\n' >"$project/src/right.cpp"

cmake -S "$project" -B "$project/build" -G Ninja >/dev/null
cmake --build "$project/build" >/dev/null

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# lint EXPECTED_STATUS CHECKED WHAT: runs the lint, which must end with EXPECTED_STATUS having
# run clang-tidy on CHECKED of the five compile commands (a source of the unity file counts as one).
lint() {
    local status=0
    bash "$project/scripts/lint.sh" "$project/build" >"$work/output" 2>&1 || status=$?
    if [ "$status" -ne "$1" ]; then
        fail "$3: lint ended with $status, not $1"
        sed 's/^/    /' "$work/output" >&2
    elif ! grep -q "checked $2 of 5 compile commands" "$work/output"; then
        fail "$3: lint did not check $2 of the 5 compile commands"
        sed 's/^/    /' "$work/output" >&2
    fi
}
reported() { grep -q -- "$1" "$work/output" || fail "$2: the lint's output lacks \"$1\""; }

if ! grep -q '"file": ".*/Unity/unity_0_cxx\.cxx"' "$project/build/compile_commands.json"; then
    fail "the build did not compile left.cpp and right.cpp as a unity file"
fi
lint 0 5 "the first lint"
lint 0 0 "a second lint with nothing changed"

# main.cpp now reads added.h, which the build never saw.
printf '#include "first.h"\n#include "added.h"\nint Main() { return First(Added(0)); }\n' >"$project/src/main.cpp"
lint 0 1 "the lint of a source that reads a new header"
faulty added.h Added
lint 1 1 "the lint after a fault in the new header"
reported "added.h:1:5: error: function 'Added' defined in a header file" "the fault in added.h"

# Only the command with WITH_EXTRA reads extra.h; plain's stays remembered, as does main.cpp's
# once added.h is back to what was found clean.
clean added.h Added
faulty extra.h Extra
lint 1 1 "the lint after a fault in a header that one command of two reads"
reported "extra.h:1:5: error: function 'Extra' defined in a header file" "the fault in extra.h"
reported "shared.cpp, compiled for CMakeFiles/extra.dir/src/shared.cpp.o" "the command that read extra.h"
if grep -q "plain.dir" "$work/output"; then
    fail "the command that does not read extra.h was reported"
fi

# added.h mended while clang-tidy runs: what it found clean is not what the key describes, so
# nothing is remembered and the faulty text is checked again.
clean extra.h Extra
faulty added.h Added
real_tidy=$(command -v clang-tidy)
mkdir "$work/bin"
cat >"$work/bin/clang-tidy" <<WRAPPER
#!/bin/sh
[ "\$1" = --version ] || printf 'inline int Added(int value) { return value; }\\n' >"$project/src/added.h"
exec "$real_tidy" "\$@"
WRAPPER
chmod +x "$work/bin/clang-tidy"
PATH=$work/bin:$PATH lint 0 1 "the lint while added.h is mended"
faulty added.h Added
lint 1 1 "the lint after added.h is back to its fault"

# A fault that only right.cpp reads is found in right.cpp, not in the unity file nor in left.cpp,
# and only right.cpp is checked again (main.cpp with the mended added.h is remembered clean).
clean added.h Added
faulty right.h Right
lint 1 1 "the lint after a fault in a header of a unity file's source"
reported "right.h:1:5: error: function 'Right' defined in a header file" "the fault in right.h"
reported "findings above in $project/src/right.cpp, compiled for CMakeFiles/batched.dir/Unity/unity_0_cxx.cxx.o" \
    "right.cpp with its unity file's object"
if grep -q "left\.cpp" "$work/output"; then
    fail "left.cpp, which does not read right.h, was checked again"
fi

[ "$failures" -eq 0 ] || exit 1
echo "lint cache: every change was seen"
