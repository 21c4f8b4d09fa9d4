#!/usr/bin/env bash
# Builds the benchmarks in an optimised build with debug information and prints the
# reading table: packs and Lists of 1,000 to 120,000 persons against xmllint's
# streaming parse and libxml2's DOM of the same files, every figure in a process of
# its own (see bench/reading/bench_reading.cpp); then the tables of whole headless
# runs (bench/whole_run/bench_whole_run.cpp): by persons (1,000 to 240,000), by
# staff positions of the List (300 to 3,000 at 120,000 persons) and by periods per
# person (2 to 20 at 10,000 persons). The staff-position check alone, in counted
# instructions, is scripts/bench-staff-positions.sh.
# Usage: scripts/bench.sh [--persons N,N,...] [--runs N] [--dir DIR]
#   --persons chooses the reading table's sizes; --runs and --dir serve every table.
#   --dir keeps the generated files there for the next run (the 120,000-person
#   pack is about 176 MiB); without it they go to a temporary folder and away.
# MORVEL_BENCH_BUILD_DIR overrides the build folder (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${MORVEL_BENCH_BUILD_DIR:-build/bench}
jobs=$(nproc 2>/dev/null || echo 2)

whole=()
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
  case "${args[i]}" in
    --dir) whole+=(--dir "${args[i + 1]}/whole-run") ;;
    --runs) whole+=(--runs "${args[i + 1]}") ;;
  esac
done

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_BUILD_UI=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target bench_reading bench_read_once morvel-gen bench_whole_run
"$dir/bin/bench_reading" "$@"
# Whole headless runs of a generated employer (pack, correction, List) against the
# reference List server.
echo
"$dir/bin/bench_whole_run" "${whole[@]}"
echo
"$dir/bin/bench_whole_run" --persons 120000 --positions 300,1000,2000,3000 "${whole[@]}"
echo
"$dir/bin/bench_whole_run" --persons 10000 --periods 2,5,10,20 "${whole[@]}"
