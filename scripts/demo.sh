#!/usr/bin/env bash
# The main job: builds the release build and runs the demo. With a display it opens
# the interactive viewer; without one it renders every dialog into ./gallery (open
# gallery/index.html). Installs what is missing first (needs root on a fresh machine).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup.sh
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zor_demo

demo=build/release/bin/zor_demo
if [ -n "${DISPLAY:-}" ] && [ "${1:-}" != "--gallery" ]; then
  echo "Starting the interactive demo on display $DISPLAY."
  exec "$demo" "$@"
fi
out=${ZOR_GALLERY_DIR:-gallery}
"$demo" --gallery "$out"
echo "No display: rendered every dialog to $out/ (open $out/index.html)."
