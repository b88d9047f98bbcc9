#!/usr/bin/env bash
# Builds the project in both ABIs and runs the whole test suite in each:
#   x86_64 debug under AddressSanitizer, UndefinedBehaviorSanitizer and leak checking,
#   i386 (-m32), the documented binary layout;
# then the Windows DLL (mingw-w64), 32-bit (win32, the documented interface) and
# 64-bit (win64), each with its suite under Wine.
# Installs what is missing first (needs root on a fresh machine).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup.sh
fi

jobs=$(nproc)
status=0
# The monkey soak's figures (runs, time, actions per dialog family), read from the
# log of the run that just ended: ctest shows a passing test's output nowhere else.
soak_figures() {
  grep -h '^soak ' "build/$1/Testing/Temporary/LastTest.log" 2>/dev/null || true
}
for preset in debug i386; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  # The on-screen backend's tests need an X display; give them a virtual one.
  if ! ctest --preset "$preset" -j "$jobs"; then
    status=1
  fi
  soak_figures "$preset"
done

# Windows: a Wine prefix made anew for this run in the build tree (and kept there
# for a look afterwards), its server started before the build so that listing the
# tests at ctest time does not wait for it, and stopped at the end.
for preset in win32 win64; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  wine_dir=build/$preset/wine
  [ -d "$wine_dir/prefix" ] && WINEPREFIX=$PWD/$wine_dir/prefix wineserver -k 2>/dev/null || true
  rm -rf "$wine_dir/prefix"
  "$wine_dir/run" cmd /c exit >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests under Wine"
  if ! ctest --preset "$preset" -j "$jobs"; then
    status=1
  fi
  soak_figures "$preset"
  WINEPREFIX=$PWD/$wine_dir/prefix wineserver -k 2>/dev/null || true
done
exit $status
