#!/bin/sh
# Regenerates every picture, icon, cursor, sound cue and musica.mid of this folder from scratch.
# Needs Debian's imagemagick, fonts-liberation and python3. The results are committed, so the
# build never runs this; run it after changing the generator and commit what it writes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
for tool in /usr/bin/python3 /usr/bin/convert /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf; do
  if [ ! -e "$tool" ]; then
    echo "make-assets: $tool is missing" >&2
    exit 1
  fi
done
exec /usr/bin/python3 -B "$here/generator/main.py" "$here"
