#!/usr/bin/env bash
# Converts a list of four DVD-like sources (20 s each, cut from the engine benchmark's
# interlaced MPEG-2 minute) with qxconvert --output-dir one at a time (--jobs 1, the peer)
# and side by side (--jobs 2 and 3), alternating runs, and prints for each way the wall
# time, the throughput against one at a time and the processor use, so that the default
# number of side-by-side runs is chosen from a measurement.
#   bench/list/run.sh [RUNS] [SCREEN]      (after a build; RUNS defaults to 3, SCREEN vga)
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/common.sh
need_built qxconvert
[ -x /usr/bin/time ] || { echo "error: /usr/bin/time is needed: apt-get install -y time" >&2; exit 1; }
screen=${2:-vga}
make_dvd60
sources=()
for i in 1 2 3 4; do
  make_source "$work/list-$i.vob" -ss $(((i - 1) * 10)) -t 20 -i "$work/dvd60.vob" -c copy -f vob
  sources+=("$work/list-$i.vob")
done

declare -A wall cpu
for jobs in 1 2 3; do : >"$work/list-jobs$jobs.txt"; done
for ((r = 0; r < runs; r++)); do
  for jobs in 1 2 3; do
    rm -rf "$work/list-out"
    /usr/bin/time -f "%e %P" -o "$work/time.txt" "$bin/qxconvert" "${sources[@]}" --output-dir "$work/list-out" \
      --screen "$screen" --jobs "$jobs" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
    cat "$work/time.txt" >>"$work/list-jobs$jobs.txt"
  done
done
for jobs in 1 2 3; do
  wall[$jobs]=$(cut -d' ' -f1 "$work/list-jobs$jobs.txt" | median)
  cpu[$jobs]=$(cut -d' ' -f2 "$work/list-jobs$jobs.txt" | tr -d % | median)
done
cores=$(nproc)
for jobs in 1 2 3; do
  awk -v j="$jobs" -v t="${wall[$jobs]}" -v t1="${wall[1]}" -v c="${cpu[$jobs]}" -v cores="$cores" -v runs="$runs" 'BEGIN {
    printf "--jobs %d: 4 videos in %.2f s, throughput %.2f x one at a time, processor %d%% of %d cores (median of %d)\n",
      j, t, t1 / t, c, cores, runs
  }'
done
echo "default on this machine: --jobs $(( cores / 2 > 0 ? cores / 2 : 1 )) (half the cores)"
