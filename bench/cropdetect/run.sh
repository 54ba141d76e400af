#!/usr/bin/env bash
# The search for black bars (page 2's Detect bars, qxconvert --crop auto) on an hour-long
# letterboxed DVD source, against the ffmpeg command's cropdetect looking at the same
# dozen key pictures (one seek and one picture each), in the same run; goal: under a
# second, and no slower than the peer.
#   bench/cropdetect/run.sh [RUNS]      (after a build; RUNS defaults to 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/common.sh
need_built bench_cropdetect
# An hour of a 2.35:1 film in a 720x576 frame, as a DVD carries it: 134 black rows above,
# 136 below, a key picture every 15.
make_source "$work/hour-letterboxed.vob" -f lavfi -i "testsrc2=size=720x306:rate=25:duration=3600" \
  -vf "pad=720:576:0:134:black" -c:v mpeg2video -b:v 800k -g 15 -f vob
src=$work/hour-letterboxed.vob
length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$src")

now_ns() { date +%s%N; }
: >"$work/bars-ours.txt"; : >"$work/bars-peer.txt"
for ((i = 0; i < runs; i++)); do
  line=$("$bin/bench_cropdetect" "$src")
  echo "ours: $line"
  echo "$line" | sed -n 's/.* in \([0-9.]*\) ms/\1/p' >>"$work/bars-ours.txt"
  start=$(now_ns)
  for ((k = 1; k <= 12; k++)); do
    at=$(awk -v l="$length" -v k="$k" 'BEGIN { printf "%.3f", l * k / 13 }')
    ffmpeg -nostdin -v error -ss "$at" -skip_frame nokey -i "$src" -frames:v 1 -an \
      -vf cropdetect=limit=24:round=2:reset=1 -f null - 2>/dev/null
  done
  awk -v a="$start" -v b="$(now_ns)" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }' | tee -a "$work/bars-peer.txt" \
    | sed 's/^/ffmpeg cropdetect, 12 pictures: /; s/$/ ms/'
done
ours=$(median <"$work/bars-ours.txt"); peer=$(median <"$work/bars-peer.txt")
awk -v o="$ours" -v p="$peer" -v runs="$runs" 'BEGIN {
  printf "black bars of an hour of DVD: %.0f ms vs ffmpeg cropdetect %.0f ms: ratio %.2f (median of %d; goal: under 1000 ms and <= 1)\n", o, p, o / p, runs
}'
