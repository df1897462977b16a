#!/usr/bin/env bash
# Counts instructions with callgrind.
#
# usage: callgrind.sh [IMAGE.png] [PNG-BENCH]
#   One encode into memory of each kind; prints, per raw input byte, the
#   instructions spent outside zlib's deflate: the inclusive cost of the
#   encode call minus the inclusive cost of deflate.
# usage: callgrind.sh --process [IMAGE.png ...]
#   Whole processes on each image written as a 24-bit BMP file (default:
#   every image of the corpus): png-encode against png-peer's libpng and
#   floor programs; prints every process's total and the ratios. The
#   programs are taken from BUILD_DIR (default: build-bench).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
corpus="$repo/../shared/corpus"

for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "callgrind.sh: $tool not found (apt-get install valgrind)" >&2; exit 2; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The whole-process measure, then exit.
if [[ "${1:-}" == "--process" ]]; then
  shift
  build="${BUILD_DIR:-$repo/build-bench}"
  encode="$build/tools/png-encode/png-encode"
  peer="$build/bench/png-bench/png-peer"
  bench="$build/bench/png-bench/png-bench"
  for program in "$encode" "$peer" "$bench"; do
    [[ -x "$program" ]] || { echo "callgrind.sh: no $program; build png-bench first" >&2; exit 2; }
  done
  (($# > 0)) || set -- "$corpus"/*.png
  limit_floor=1.03
  echo "whole-process instructions (targets: ours <= $limit_floor x floor, ours < libpng)"
  printf '  %-16s %15s %15s %15s %11s %11s\n' image ours libpng floor ours/floor ours/libpng
  # All instructions of a whole process, from its first to its last.
  total() {
    valgrind --tool=callgrind --callgrind-out-file="$work/process.out" "$@" >"$work/process.log" 2>&1 ||
      { cat "$work/process.log" >&2; exit 1; }
    sed -n 's/^summary: *//p' "$work/process.out"
  }
  missed=0
  for image in "$@"; do
    "$bench" --write-bmp "$image" "$work/in.bmp"
    ours=$(total "$encode" "$work/in.bmp" "$work/ours.png")
    libpng=$(total "$peer" libpng "$work/in.bmp" "$work/libpng.png")
    floor=$(total "$peer" floor "$work/in.bmp" "$work/floor.zlib")
    read -r per_floor per_libpng < <(awk -v o="$ours" -v l="$libpng" -v f="$floor" 'BEGIN { printf "%.4f %.4f\n", o / f, o / l }')
    printf '  %-16s %15d %15d %15d %11s %11s\n' "$(basename "$image")" "$ours" "$libpng" "$floor" "$per_floor" "$per_libpng"
    awk -v a="$per_floor" -v b="$per_libpng" -v l="$limit_floor" 'BEGIN { exit !(a <= l && b < 1) }' || missed=1
  done
  ((missed == 0)) && echo "targets met on every image" || echo "a target was MISSED (see above)"
  exit 0
fi

image="${1:-$corpus/doc-1080.png}"
binary="${2:-$repo/build-bench/bench/png-bench/png-bench}"
limit=2.5
[[ -x "$binary" ]] || { echo "callgrind.sh: no png-bench at $binary; build it first" >&2; exit 2; }
[[ -f "$image" ]] || { echo "callgrind.sh: no image $image" >&2; exit 2; }

# Runs one encode of a kind under callgrind. Collection is switched on and
# off on entering and leaving each function named by a --toggle-collect
# pattern, so only the encode call is counted, never the decoding before it.
count_encode() {
  local kind="$1" name="$2"
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" \
    "$binary" --once "$kind" "$image" >"$work/$name.log" 2>"$work/$name.err" ||
    { cat "$work/$name.err" >&2; exit 1; }
}

# The inclusive instruction count of the first function in the listing whose
# line matches the pattern.
inclusive_cost() {
  awk -v pattern="$2" '$0 ~ pattern { gsub(",", "", $1); print $1; found = 1; exit } END { if (!found) print 0 }' "$1"
}

echo "instructions per raw byte outside deflate, one encode of $(basename "$image") (target for ours: <= $limit)"
printf '  %-7s %15s %15s %15s %9s\n' encoder encode deflate outside per-byte
for kind in ours libpng floor; do
  count_encode "$kind" "$kind" '--toggle-collect=*Encoder::Encode()'
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$kind.out" >"$work/$kind.listing"
  raw=$(sed -n 's/.*raw \([0-9]*\) bytes.*/\1/p' "$work/$kind.log")
  encode=$(inclusive_cost "$work/$kind.listing" 'Encoder::Encode\\(\\) \\[')
  deflate=$(inclusive_cost "$work/$kind.listing" ':deflate \\[')
  outside=$((encode - deflate))
  printf '  %-7s %15d %15d %15d %9.3f\n' "$kind" "$encode" "$deflate" "$outside" \
    "$(awk -v n="$outside" -v d="$raw" 'BEGIN { print n / d }')"
done

# Toggling at deflate as well switches collection off for the time deflate
# runs, which leaves ours' cost outside deflate split by function.
count_encode ours ours-outside '--toggle-collect=*Encoder::Encode()' '--toggle-collect=deflate'
echo
echo "ours outside deflate, by function (cost of its own):"
callgrind_annotate --threshold=100 "$work/ours-outside.out" |
  awk '/file:function/ { listing = 1; next } listing && /^ *[0-9]/' | head -n 8
