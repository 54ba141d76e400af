#!/usr/bin/env bash
# Builds the DVD test discs the media tests read: make-discs.sh OUTDIR.
#
# Every picture is dark grey but for one white frame at each whole second, and every
# audio track is silent but for a 40 ms burst at each whole second, so a test can check
# sync; the burst's pitch names the track (English 440 Hz, French 880 Hz, English
# commentary 1320 Hz). A disc is made under a hidden name and renamed into place when
# complete, and a disc whose folder exists is kept: the caller caches OUTDIR, keyed by a
# hash of this script. Quiet but for a summary; a failure names its step.
set -Eeuo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
for tool in ffmpeg ffprobe dvdauthor spumux genisoimage python3 flock; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make-discs: $tool is missing" >&2; exit 1; }
done
mkdir -p "$1"
out=$(cd "$1" && pwd)
export VIDEO_FORMAT=PAL
started=$SECONDS
made=" "

# One run at a time per OUTDIR: a second waits, then finds the discs made.
exec 9>"$out/.lock"
flock 9
# Scratch space beside the discs; what an interrupted run left is of no use.
rm -rf "$out"/.work.* "$out"/.*.partial
work=$(mktemp -d "$out/.work.XXXXXX")
log=$work/log
partial=""
cleanup() {
  rm -rf "$work"
  if [ -n "$partial" ]; then rm -rf "$partial"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
step="setup"
trap 'echo "make-discs: failed while $step (line $LINENO)" >&2' ERR

fail() {
  echo "make-discs: failed while $1" >&2
  if [ -s "$log" ]; then tail -n 30 "$log" >&2; fi
  exit 1
}

# Runs one program with its chatter kept in the log, shown only when it fails.
run() {
  step=$1
  shift
  "$@" >"$log" 2>&1 || fail "$step"
}

# begin NAME: true when NAME is still to be made; it is then built in $partial.
begin() {
  if [ -e "$out/$1" ]; then return 1; fi
  partial="$out/.$1.partial"
  mkdir "$partial"
}

finish() {
  step="moving $1 into place"
  mv "$partial" "$out/$1"
  partial=""
  made+="$1 "
}

# A hard link where the file system allows one: the copies are only ever read.
link() {
  ln "$1" "$2" 2>/dev/null || cp "$1" "$2"
}

# Copies a disc as hard links; a file to be changed must be replaced, never written through.
copy_disc() {
  cp -al "$1/." "$2/" 2>/dev/null || cp -a "$1/." "$2/"
}

# burst FREQ RATE SECONDS [LAYOUT]: silence with a 40 ms tone at each whole second. The
# tone is cut in 40 ms frames, so each burst covers exactly the first frame of its second,
# and whole-number frequencies start every burst at phase 0. LAYOUT: stereo (the tone in
# both channels), 5.1 (in the centre only), or downmix (stereo as the standard downmix of
# that 5.1 gives it: the centre at -3 dB in both channels).
burst() {
  local pan
  case ${4:-stereo} in
    stereo) pan="pan=stereo|c0=c0|c1=c0" ;;
    5.1) pan="pan=5.1|FC=c0" ;;
    downmix) pan="pan=stereo|c0=0.7071*c0|c1=0.7071*c0" ;;
    *) fail "making a burst: no layout $4" ;;
  esac
  echo "sine=f=$1:r=$2:samples_per_frame=$(($2 / 25)):d=$3,volume='0.5*eq(mod(n,25),0)':eval=frame,$pan"
}

# clip OUT SECONDS "TRACK..." [ffmpeg output options]: one MPEG-2 program stream with DVD
# navigation packs, one AC-3 track per TRACK in the order given: FREQ, or FREQ/LAYOUT as
# burst takes it (stereo when not said).
clip() {
  local dest=$1 secs=$2 freqs=$3
  shift 3
  local inputs=(-f lavfi -i "color=c=0x404040:s=720x576:r=25:d=$secs,drawbox=c=white:t=fill:enable='eq(mod(n,25),0)'")
  local maps=(-map 0:v) n=1 f layout
  for f in $freqs; do
    layout=stereo
    if [[ $f == */* ]]; then layout=${f#*/}; fi
    inputs+=(-f lavfi -i "$(burst "${f%%/*}" 48000 "$secs" "$layout")")
    maps+=(-map "$n:a")
    n=$((n + 1))
  done
  # B-frames as on real discs, and GOPs that scene cuts (the flashes) leave alone, so a
  # forced key frame starts the VOBU that a chapter needs. The source's square pixels
  # have no DVD aspect code: 4:3 is set.
  run "encoding $(basename "$dest")" ffmpeg -nostdin -v error "${inputs[@]}" "${maps[@]}" \
    -target pal-dvd -aspect 4:3 -b:v 1500k -maxrate:v 4M -bf 2 -sc_threshold 1000000000 \
    -c:a ac3 -b:a 192k -ar 48000 "$@" -y "$dest"
}

# author NAME TRACKS PGCS: dvdauthor writes NAME/VIDEO_TS: one PAL title set with the
# audio and subpicture table TRACKS and the program chains PGCS.
author() {
  cat >"$work/$1.xml" <<EOF
<dvdauthor>
  <vmgm/>
  <titleset>
    <titles>
      <video format="pal" aspect="4:3"/>
      $2
      $3
    </titles>
  </titleset>
</dvdauthor>
EOF
  run "authoring $1" dvdauthor -o "$partial" -x "$work/$1.xml"
}

# The audio table of the discs with one English track.
english_only='<audio lang="en"/>'

# ---- two-titles: a short title and a 30 s title with three chapters, three audio tracks
# and a subtitle track.
if begin two-titles; then
  en=440 fr=880 commentary=1320
  clip "$work/title1.mpg" 5 "$en $fr $commentary"
  # Key frames where the chapters start, so each chapter begins on its own VOBU and flash.
  clip "$work/title2.mpg" 30 "$en $fr $commentary" -force_key_frames 0,10,20
  printf '%s\n' 1 '00:00:02,000 --> 00:00:04,000' 'First subtitle' '' \
    2 '00:00:12,000 --> 00:00:14,000' 'Second subtitle' '' >"$work/title2.srt"
  cat >"$work/title2-subs.xml" <<EOF
<subpictures format="PAL">
  <stream>
    <textsub filename="$work/title2.srt" characterset="UTF-8" font="DejaVuSans" fontsize="28.0"
      horizontal-alignment="center" vertical-alignment="bottom" subtitle-fps="25" movie-fps="25"
      movie-width="720" movie-height="574" aspect="4:3"/>
  </stream>
</subpictures>
EOF
  # spumux puts the palette in the stream for dvdauthor to find; its times are from the
  # clip's first picture.
  step="adding subtitles to title 2"
  spumux -s 0 "$work/title2-subs.xml" <"$work/title2.mpg" >"$work/title2-subs.mpg" 2>"$log" || fail "$step"
  # One title set, so both titles share the audio table; the commentary is marked in it.
  author two-titles "<audio lang='en'/> <audio lang='fr'/> <audio lang='en' content='comments1'/> <subpicture lang='en'/>" \
    "<pgc><vob file='$work/title1.mpg'/></pgc> <pgc><vob file='$work/title2-subs.mpg' chapters='0,10,20'/></pgc>"
  rm -f "$work"/title*.mpg
  finish two-titles
fi

# ---- subtitles: a 20 s title with English and French sound and subtitle tracks drawn
# as pictures of known colours and place: English at 2-4 s and a forced English line at
# 12-14 s, French at 6-8 s. Each is a yellow bar with a blue core (360 x 40 at 180,480 on
# the 720 x 576 picture) on a clear ground.
if begin subtitles; then
  clip "$work/subs.mpg" 20 "440 880"
  run "drawing the subtitle picture" ffmpeg -nostdin -v error -f lavfi \
    -i "color=c=yellow:s=360x40,format=rgba,drawbox=x=20:y=10:w=320:h=20:c=blue:t=fill,pad=400:80:20:20:color=black@0" \
    -frames:v 1 -y "$work/bar.png"
  spu() {  # spu START END [force]
    echo "<spu start='$1' end='$2' image='$work/bar.png' xoffset='160' yoffset='460' ${3:+force='yes'}/>"
  }
  printf '<subpictures format="PAL"><stream>%s %s</stream></subpictures>\n' \
    "$(spu 00:00:02.00 00:00:04.00)" "$(spu 00:00:12.00 00:00:14.00 force)" >"$work/subs-en.xml"
  printf '<subpictures format="PAL"><stream>%s</stream></subpictures>\n' "$(spu 00:00:06.00 00:00:08.00)" >"$work/subs-fr.xml"
  step="adding the English subtitles"
  spumux -s 0 "$work/subs-en.xml" <"$work/subs.mpg" >"$work/subs-en.mpg" 2>"$log" || fail "$step"
  step="adding the French subtitles"
  spumux -s 1 "$work/subs-fr.xml" <"$work/subs-en.mpg" >"$work/subs-both.mpg" 2>"$log" || fail "$step"
  author subtitles "<audio lang='en'/> <audio lang='fr'/> <subpicture lang='en'/> <subpicture lang='fr'/>" \
    "<pgc><vob file='$work/subs-both.mpg'/></pgc>"
  rm -f "$work"/subs*.mpg
  finish subtitles
fi

# ---- pieces: one title of three separately muxed streams, so the timestamps start
# again at each cell, as on discs edited from several recordings.
if begin pieces; then
  for i in 1 2 3; do
    clip "$work/piece$i.mpg" 8 440
  done
  author pieces "$english_only" \
    "<pgc> <vob file='$work/piece1.mpg'/> <vob file='$work/piece2.mpg'/> <vob file='$work/piece3.mpg'/> </pgc>"
  rm -f "$work"/piece*.mpg
  # The disc is only worth having if dvdauthor left the timestamps as they were.
  step="checking the pieces' timestamps start again"
  resets=$(ffprobe -v error -select_streams v -show_entries packet=dts_time -of csv=p=0 \
    "$partial/VIDEO_TS/VTS_01_1.VOB" | awk '$1 != "N/A" { if (seen && $1 < last) n++; last = $1; seen = 1 } END { print n + 0 }')
  [ "$resets" -eq 2 ] || fail "$step: $resets resets instead of 2"
  finish pieces
fi

# ---- big: a title over 1 GiB, so it spans VTS_01_1.VOB and VTS_01_2.VOB. Its 40 s of
# pictures are ordinary; padding packs spread between 5 s and 30 s make up the size, so
# it is cheap to write and to decode. The first 5 s are unpadded, so a probe of the
# title's start meets every stream as on a real disc, and the last 10 s lie in the
# second file.
if begin big; then
  clip "$work/big.mpg" 40 440
  # Writes the padded stream to stdout for dvdauthor, which reads it through a pipe so
  # the 1 GiB is written once; the mark file says the stream was written to its end.
  cat >"$work/pad.py" <<'EOF'
import sys

src, first, last, mib, mark = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
SECTOR, CLOCK = 2048, 27_000_000


def scr(pack):
    b = pack[4:10]
    base = ((b[0] >> 3) & 7) << 30 | (b[0] & 3) << 28 | b[1] << 20 | (b[2] >> 3) << 15 \
        | (b[2] & 3) << 13 | b[3] << 5 | b[4] >> 3
    return base * 300 + ((b[4] & 3) << 7 | b[5] >> 1)


def scr_bytes(value):
    base, ext = divmod(value, 300)
    bits = (1 << 46 | (base >> 30) << 43 | 1 << 42 | (base >> 15 & 0x7fff) << 27 | 1 << 26
            | (base & 0x7fff) << 11 | 1 << 10 | ext << 1 | 1)
    return bits.to_bytes(6, "big")


data = open(src, "rb").read()
packs = [data[i:i + SECTOR] for i in range(0, len(data), SECTOR)]
if any(p[:4] != b"\x00\x00\x01\xba" or p[13] & 7 or scr_bytes(scr(p)) != p[4:10] for p in packs):
    sys.exit("pad.py: not the pack layout expected")
clocks = [scr(p) for p in packs]
spread = [i for i in range(len(packs) - 1) if first * CLOCK <= clocks[i] < last * CLOCK]
# Enough padding that the stream up to the end of the padded span passes the size asked.
wanted = mib * 1024 * 1024 // SECTOR - (spread[-1] + 1)
body = b"\x00\x00\x01\xbe" + (SECTOR - 20).to_bytes(2, "big") + b"\xff" * (SECTOR - 20)
out = sys.stdout.buffer
out.write(data[:spread[0] * SECTOR])
done = 0
for n, i in enumerate(spread):
    out.write(packs[i])
    count = (n + 1) * wanted // len(spread) - done
    done += count
    # The padding's clock values lie between its neighbours', so the clock never goes back.
    a, step = clocks[i], (clocks[i + 1] - clocks[i]) / (count + 1)
    head, tail = packs[i][:4], packs[i][10:13] + b"\xf8" + body
    out.write(b"".join(head + scr_bytes(a + int(step * (j + 1))) + tail for j in range(count)))
out.write(data[(spread[-1] + 1) * SECTOR:])
out.flush()
open(mark, "w").close()
EOF
  author big "$english_only" \
    "<pgc><vob file=\"python3 '$work/pad.py' '$work/big.mpg' 5 30 $((1024 + 16)) '$work/padded' |\"/></pgc>"
  [ -e "$work/padded" ] || fail "padding the big title"
  rm -f "$work/big.mpg"
  step="checking the big title spans two files"
  if ! [ -s "$partial/VIDEO_TS/VTS_01_2.VOB" ] || [ -e "$partial/VIDEO_TS/VTS_01_3.VOB" ]; then fail "$step"; fi
  finish big
fi

# ---- surround: one 12 s title with the same sound twice, in English: stereo, then AC-3
# 5.1 whose standard downmix is that stereo track, so a test can compare their loudness.
if begin surround; then
  clip "$work/surround.mpg" 12 "440/downmix 440/5.1" -b:a:1 384k
  author surround "<audio lang='en'/> <audio lang='en'/>" \
    "<pgc><vob file='$work/surround.mpg'/></pgc>"
  rm -f "$work/surround.mpg"
  finish surround
fi

# ---- iso: disc 1 as an image.
if begin iso; then
  run "making iso/two-titles.iso" genisoimage -quiet -dvd-video -V TWO_TITLES -o "$partial/two-titles.iso" "$out/two-titles"
  finish iso
fi

# ---- VOBs copied without their IFOs.
if begin vob-only; then
  step="linking vob-only"
  link "$out/big/VIDEO_TS/VTS_01_1.VOB" "$partial/VTS_01_1.VOB"
  link "$out/big/VIDEO_TS/VTS_01_2.VOB" "$partial/VTS_01_2.VOB"
  finish vob-only
fi
if begin pieces-vob-only; then
  step="linking pieces-vob-only"
  for vob in "$out"/pieces/VIDEO_TS/VTS_*_[1-9].VOB; do
    link "$vob" "$partial/$(basename "$vob")"
  done
  finish pieces-vob-only
fi

# ---- bad-ifo: both copies of each IFO are unreadable, the VOBs are intact.
if begin bad-ifo; then
  step="making bad-ifo"
  copy_disc "$out/two-titles" "$partial"
  run "writing garbage IFOs" python3 - "$partial/VIDEO_TS" <<'EOF'
import os, random, sys

for name in ("VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"):
    path = os.path.join(sys.argv[1], name)
    size = os.path.getsize(path)
    os.unlink(path)  # a hard link to disc 1: replace it, never write through it
    with open(path, "wb") as f:
        f.write(random.Random(name).getrandbits(8 * size).to_bytes(size, "little"))
EOF
  finish bad-ifo
fi

# ---- missing-piece: the big disc without its second VOB file.
if begin missing-piece; then
  step="making missing-piece"
  copy_disc "$out/big" "$partial"
  rm "$partial/VIDEO_TS/VTS_01_2.VOB"
  finish missing-piece
fi

# ---- scrambled: disc 1 with the PES scrambling bits set on every video and private
# stream 1 packet, as on a disc copied without its keys. The payload stays clear and
# decodes: only the bits tell.
if begin scrambled; then
  step="making scrambled"
  copy_disc "$out/two-titles" "$partial"
  vob=$partial/VIDEO_TS/VTS_01_1.VOB
  rm "$vob"
  cp "$out/two-titles/VIDEO_TS/VTS_01_1.VOB" "$vob"
  run "setting the scrambling bits" python3 - "$vob" <<'EOF'
import sys

SECTOR = 2048
with open(sys.argv[1], "r+b") as f:
    data = bytearray(f.read())
    marked = 0
    for at in range(0, len(data), SECTOR):
        sector = memoryview(data)[at:at + SECTOR]
        if sector[:4] != b"\x00\x00\x01\xba":
            sys.exit(f"no pack header at sector {at // SECTOR}")
        pos = 14 + (sector[13] & 7)
        while pos + 6 <= SECTOR and sector[pos:pos + 3] == b"\x00\x00\x01":
            stream = sector[pos + 3]
            length = int.from_bytes(sector[pos + 4:pos + 6], "big")
            if stream in (0xE0, 0xBD):
                sector[pos + 6] |= 0x30
                marked += 1
            pos += 6 + length
    if not marked:
        sys.exit("no packets to mark")
    f.seek(0)
    f.write(data)
EOF
  finish scrambled
fi

# ---- no-title: the only title is shorter than any the program offers.
if begin no-title; then
  clip "$work/short.mpg" 3 440
  author no-title "$english_only" \
    "<pgc><vob file='$work/short.mpg'/></pgc>"
  finish no-title
fi

# ---- vcd: a Video CD image of a 10 s MPEG-1 clip, with the clip beside it. Optional:
# without a working vcdimager the folder is left out and the run goes on.
if begin vcd; then
  run "encoding the Video CD clip" ffmpeg -nostdin -v error \
    -f lavfi -i "color=c=0x404040:s=352x288:r=25:d=10,drawbox=c=white:t=fill:enable='eq(mod(n,25),0)'" \
    -f lavfi -i "$(burst 440 44100 10)" \
    -target pal-vcd -y "$partial/videocd.mpg"
  if command -v vcdimager >/dev/null 2>&1 \
    && (cd "$partial" && vcdimager -t vcd2 -c videocd.cue -b videocd.bin videocd.mpg) >"$log" 2>&1; then
    finish vcd
  else
    echo "make-discs: note: no Video CD image (vcdimager failed or is missing); vcd left out" >&2
    rm -rf "$partial"
    partial=""
  fi
fi

step="writing the summary"
for disc in two-titles subtitles pieces big surround iso vob-only pieces-vob-only bad-ifo missing-piece scrambled no-title vcd; do
  [ -d "$out/$disc" ] || continue
  case "$made" in *" $disc "*) how=made ;; *) how=kept ;; esac
  files=$(cd "$out/$disc" && find . -type f -printf '%P %s\n' | sort \
    | while read -r name size; do printf ' %s=%s' "$name" "$(numfmt --to=iec "$size")"; done)
  printf '%-16s %s:%s\n' "$disc" "$how" "$files"
done
echo "make-discs: $((SECONDS - started)) s"
