#!/usr/bin/env bash
# The staff-position check alone, as the List grows and as the records grow: its
# instructions, counted by callgrind, and its processor time in an ordinary run,
# for three series of generated sets (bench/verification/bench_verification.cpp):
#   positions 300 to 3,000 at 120,000 persons with two periods each;
#   persons 10,000 to 240,000 with two periods each at 300 positions;
#   periods per person 2 to 20 at 10,000 persons and 300 positions.
# Instruction counts are the same from run to run whatever else the machine does,
# so they are what "off the line" is taken from: how far each row lies from the
# straight line through the first and the last row of its series, against the
# positions or against the merged IS periods the check walks (consecutive
# periods of the same work are merged into one).
# Usage: scripts/bench-staff-positions.sh [--against BUILD_DIR] [--quick]
#   --against  the same for the bench_verification of another build (an older
#              one, say), side by side
#   --quick    smaller series: 1,000 to 24,000 persons, positions at 10,000
# MORVEL_BENCH_BUILD_DIR overrides the build folder (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${MORVEL_BENCH_BUILD_DIR:-build/bench}
against=""
quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: $0 [--against BUILD_DIR] [--quick]" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind is missing: scripts/bootstrap.sh installs it" >&2; exit 1; }

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_BUILD_UI=OFF >/dev/null
cmake --build "$dir" -j 2 --target bench_verification
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# measure PROGRAM PERSONS POSITIONS PERIODS: "merged instructions seconds"
measure() {
  local program=$1 out
  shift
  local args=(--persons "$1" --positions "$2" --periods "$3")
  out=$("$program" "${args[@]}")
  local merged seconds instructions
  merged=$(sed -n 's/.*merged IS periods \([0-9]*\);.*/\1/p' <<<"$out")
  seconds=$(sed -n 's/^  staff positions .*processor \([0-9.]*\) s$/\1/p' <<<"$out")
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out" \
    "$program" "${args[@]}" >/dev/null 2>&1
  instructions=$(sed -n 's/^totals: \([0-9]*\)$/\1/p' "$work/callgrind.out")
  echo "$merged $instructions $seconds"
}

# series TITLE X ROWS...; each row "persons positions periods"; X is the column
# the line is drawn against: positions or merged.
series() {
  local title=$1 x=$2
  shift 2
  echo
  echo "$title"
  echo
  local head="| persons | positions | periods each | merged IS periods | instructions | processor time |"
  local rule="|---:|---:|---:|---:|---:|---:|"
  if [ -n "$against" ]; then
    head+=" against: instructions | against: processor time | instructions against/this |"
    rule+="---:|---:|---:|"
  fi
  echo "$head off the line |"
  echo "$rule---:|"
  local rows=() row persons positions periods
  for row in "$@"; do
    read -r persons positions periods <<<"$row"
    local line
    line="$persons $positions $periods $(measure "$dir/bin/bench_verification" "$persons" "$positions" "$periods")"
    if [ -n "$against" ]; then
      line+=" $(measure "$against/bin/bench_verification" "$persons" "$positions" "$periods")"
    fi
    rows+=("$line")
  done
  printf '%s\n' "${rows[@]}" | awk -v x="$x" -v against="$against" '
    function thousands(n,   s, out) {
      s = sprintf("%d", n); out = ""
      while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) }
      return s out
    }
    { n = NR; for (i = 1; i <= NF; ++i) f[NR, i] = $i; xs[NR] = (x == "positions") ? $2 : $4; ys[NR] = $5 }
    END {
      slope = (xs[n] != xs[1]) ? (ys[n] - ys[1]) / (xs[n] - xs[1]) : 0
      for (r = 1; r <= n; ++r) {
        line = ys[1] + slope * (xs[r] - xs[1])
        printf "| %s | %s | %s | %s | %.1f M | %.3f s |", thousands(f[r,1]), thousands(f[r,2]), f[r,3], thousands(f[r,4]), f[r,5] / 1e6, f[r,6]
        if (against != "") printf " %.1f M | %.3f s | %.1f |", f[r,8] / 1e6, f[r,9], f[r,8] / f[r,5]
        printf " %+.1f %% |\n", 100 * (ys[r] - line) / line
      }
    }'
}

if [ "$quick" = 1 ]; then
  big=10000; persons=("1000 300 2" "12000 300 2" "24000 300 2"); periodsAt=1000
else
  big=120000; persons=("10000 300 2" "120000 300 2" "240000 300 2"); periodsAt=10000
fi
echo "Machine: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), $(nproc) cores; $(date +%F)"
echo "Instructions of the staff-position check (callgrind), processor time of it in an ordinary run."
series "Positions ($big persons, two periods each)" positions \
  "$big 300 2" "$big 1000 2" "$big 2000 2" "$big 3000 2"
series "Persons (300 positions, two periods each)" merged "${persons[@]}"
series "Periods per person ($periodsAt persons, 300 positions)" merged \
  "$periodsAt 300 2" "$periodsAt 300 5" "$periodsAt 300 10" "$periodsAt 300 20"
