#!/usr/bin/env bash
# Runs every bench_micro_* program once, briefly, to prove it works; no
# time is checked. Exit status 1 when a program fails or reports an error.
#   bench/micro/smoke.sh [BUILD_DIR]   (default: build)
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-${BUILD_DIR:-$here/../../build}}"
bin="$build/bin"

shopt -s nullglob
programs=("$bin"/bench_micro_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "micro-benchmarks: none built in $bin (Google Benchmark missing?), nothing run"
  exit 0
fi

# Google Benchmark before 1.8 takes the minimum time as plain seconds,
# later versions want a unit ("0.01s").
min_time=0.01
if "${programs[0]}" --help 2>&1 | grep -q '<float>s'; then min_time=0.01s; fi

failed=0
for p in "${programs[@]}"; do
  name="$(basename "$p")"
  out="$(mktemp)"
  if "$p" --benchmark_min_time="$min_time" >"$out" 2>&1 && ! grep -q 'ERROR OCCURRED' "$out"; then
    echo "ok      $name"
  else
    echo "FAILED  $name"
    sed 's/^/    /' "$out"
    failed=1
  fi
  rm -f "$out"
done
exit $failed
