#!/usr/bin/env bash
# The main job: builds the release build and runs the demo. With a display it opens
# the interactive viewer; without one it renders every dialog into ./gallery (open
# gallery/index.html). Installs what is missing first (needs root on a fresh machine).
# Arguments are handed to the demo (e.g. --lang apps/demo/lang/de.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup.sh
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zor_demo

demo=build/release/bin/zor_demo
out=${ZOR_GALLERY_DIR:-gallery}
why="No display"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the interactive demo on the display${DISPLAY:+ $DISPLAY}: each button opens one dialog."
  status=0
  "$demo" "$@" || status=$?
  # 3: the display could not be opened; fall back to the gallery.
  [ "$status" -eq 3 ] || exit "$status"
  why="The display could not be opened"
fi
"$demo" "$@" --gallery "$out"
echo "$why: rendered every dialog to $out/ (open $out/index.html)."
