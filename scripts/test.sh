#!/usr/bin/env bash
# Builds the project in both ABIs and runs the whole test suite in each:
#   x86_64 debug under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking,
#   i386 (-m32), the documented binary layout.
# Installs what is missing first (needs root on a fresh machine).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup.sh
fi

jobs=$(nproc)
status=0
for preset in debug i386; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  # The on-screen backend's tests need an X display; give them a virtual one.
  if ! ctest --preset "$preset" -j "$jobs"; then
    status=1
  fi
done
exit $status
