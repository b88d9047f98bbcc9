#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, ASan+UBSan) and runs every fuzz
# target for a short while over its seeds and the saved regression inputs.
# Exits non-zero when a target finds a crash, a leak or a failed check.
#
#   fuzz/run_smoke.sh [SECONDS]      (default 20 per target; ZOR_FUZZ_SECONDS too)
#   ZOR_FUZZ_BUILD=DIR               build folder (default build/fuzz)
#   ZOR_FUZZ_JOBS=N                  build jobs (default 8)
set -euo pipefail

seconds=${1:-${ZOR_FUZZ_SECONDS:-20}}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZOR_FUZZ_BUILD:-$root/build/fuzz}
jobs=${ZOR_FUZZ_JOBS:-8}

ZOR_FUZZ_BUILD=$build ZOR_FUZZ_JOBS=$jobs bash "$root/fuzz/build.sh" fuzz_all

seeds=$build/seeds
rm -rf "$seeds"
"$build/bin/fuzz_make_seeds" "$seeds"

declare -A dict=([fd_decode]=images.dict [gfx_read_png]=images.dict [format]=format.dict)
# Inputs kept in the tree that start a target's corpus too.
declare -A extra=([translation]=$root/apps/demo/lang)
failed=()
for t in fd_decode gfx_read_png vk_load format fields translation object_record; do
  work=$(mktemp -d)
  artifacts=$build/smoke-artifacts/$t
  mkdir -p "$artifacts"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
        -artifact_prefix="$artifacts/")
  [[ -n ${dict[$t]:-} ]] && args+=(-dict="$root/fuzz/${dict[$t]}")
  dirs=("$work" "$seeds/$t")
  [[ -d $root/fuzz/regressions/$t ]] && dirs+=("$root/fuzz/regressions/$t")
  [[ -n ${extra[$t]:-} ]] && dirs+=("${extra[$t]}")
  echo "== fuzz_$t: $seconds s"
  if "$build/bin/fuzz_$t" "${args[@]}" "${dirs[@]}" >"$build/smoke-$t.log" 2>&1; then
    echo "   ok ($(grep -m1 -o 'number_of_executed_units: *[0-9]*' "$build/smoke-$t.log" || true))"
  else
    echo "   FAILED: see $build/smoke-$t.log, reproducer in $artifacts/"
    grep -m3 -E 'ERROR|runtime error|==fuzz==' "$build/smoke-$t.log" | sed 's/^/   /' || true
    failed+=("$t")
  fi
  rm -rf "$work"
done

if ((${#failed[@]})); then
  echo "fuzz smoke: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz smoke: all targets ran clean"
