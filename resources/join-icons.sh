#!/usr/bin/env bash
# Joins Windows icon files into one: join-icons.sh OUT IN.ico... writes OUT with every image of the
# IN files in their order, each image's bytes as they were. icotool makes an icon only from PNGs,
# and would redraw the design's 16-colour picture with another palette; this keeps it as drawn.
set -euo pipefail
fail() { echo "join-icons.sh: $*" >&2; exit 1; }
(($# >= 2)) || fail "usage: join-icons.sh OUT IN.ico..."
out="$1"
shift

# COUNT bytes of FILE from OFFSET; little-endian numbers read from a file, and written out.
u16() { od -An -tu2 --endian=little -j "$2" -N 2 "$1" | tr -d ' '; }
u32() { od -An -tu4 --endian=little -j "$2" -N 4 "$1" | tr -d ' '; }
bytes_of() { dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count="$3" bs=64K status=none; }
byte() { printf '%b' "\\x$(printf %02x "$(($1 & 255))")"; }
le16() { byte "$1"; byte "$(($1 >> 8))"; }
le32() { le16 "$(($1 & 65535))"; le16 "$(($1 >> 16))"; }

# Each image: its file, where its directory entry is and where its bytes are.
files=() entries=() offsets=() sizes=()
for icon in "$@"; do
  [ -f "$icon" ] || fail "$icon: no such file"
  length="$(stat -c %s "$icon")"
  if ((length < 6)) || [ "$(u16 "$icon" 0)" != 0 ] || [ "$(u16 "$icon" 2)" != 1 ]; then
    fail "$icon: not a Windows icon file"
  fi
  count="$(u16 "$icon" 4)"
  ((length >= 6 + 16 * count)) || fail "$icon: its directory is cut short"
  for ((i = 0; i < count; i++)); do
    entry=$((6 + 16 * i))
    size="$(u32 "$icon" $((entry + 8)))"
    offset="$(u32 "$icon" $((entry + 12)))"
    ((size > 0 && offset + size <= length)) || fail "$icon: image $((i + 1)) lies outside the file"
    files+=("$icon") entries+=("$entry") offsets+=("$offset") sizes+=("$size")
  done
done
total=${#files[@]}
((total > 0 && total < 65536)) || fail "$total images: an icon file holds 1 to 65535"

# Written beside OUT and renamed, so that a failed run leaves no half icon behind.
partial="$out.partial"
{
  le16 0
  le16 1
  le16 "$total"
  offset=$((6 + 16 * total))
  for ((i = 0; i < total; i++)); do
    # Width, height, colours, reserved, planes and bits per pixel as they were; size, new place.
    bytes_of "${files[i]}" "${entries[i]}" 8
    le32 "${sizes[i]}"
    le32 "$offset"
    offset=$((offset + sizes[i]))
  done
  for ((i = 0; i < total; i++)); do
    bytes_of "${files[i]}" "${offsets[i]}" "${sizes[i]}"
  done
} >"$partial" || fail "cannot write $partial"
[ "$(stat -c %s "$partial")" = "$offset" ] || fail "$partial came out short"
mv -f "$partial" "$out"
