#!/usr/bin/env bash
# One run of vok.exe as a user would: on the display, with xdotool's mouse and keys, press In,
# pick the report in the file list, type the output's name, press Kör, close the notice with
# Enter and press Sluta.
#
#   xdotool_smoke.sh VOK.EXE RUNNER...   (RUNNER: the command that runs a Windows program, wine)
#
# Clicks land at the design places at 96 dots per inch, wine's default.
set -euo pipefail
program="$1"
shift
command -v xdotool >/dev/null 2>&1 || { echo "no xdotool: skipped"; exit 77; }
[ -n "${DISPLAY:-}" ] || { echo "no display: skipped"; exit 77; }

folder="$(mktemp -d)"
vok=""
window=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  # Ending the runner would leave the program running: end the program through its window.
  if [ -n "$vok" ] && [ -n "$window" ]; then xdotool windowkill "$window" 2>/dev/null || true; fi
  if [ -n "$vok" ]; then kill "$vok" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT

# A small SDB2 report, Windows-1252 with CR LF, and the table it gives.
report() {
  printf '%s\r\n' 19010203-1234 'Andersson, Karl Johan' 'Storgatan 5' $'123 45 Sm\xe5by' \
    $'Kyrkobokf\xf6rd i Sm\xe5by f\xf6rsamling,' $'mantalsskriven i Sm\xe5by' $'D\xf6d 4/5 1980' \
    $'F\xf6dd 3/2 1901 i Storby' Gift $'K\xe4llor:' $'Skattel\xe4ngd 1981'
}
report >"$folder/RAPPORT.TXT"
printf '%s\r\n' \
  'Personnr;Efternamn;Fornamn;Adress;Postnr;Ort;Doddat;Kyrkobokf;Mantalskr;Foddat;Fodort;Kommentar;Kalla;' \
  $'19010203-1234;Andersson;Karl Johan;Storgatan 5;123 45;Sm\xe5by;1980-05-04;Kyrkobokf\xf6rd i Sm\xe5by f\xf6rsamling, ;i Sm\xe5by;1901-02-03;Storby;Gift;Skattel\xe4ngd 1981;' \
  >"$folder/expected.table"
output="Z:${folder//\//\\}\\lista.txt"  # the same folder as Windows names it

# Ours is the window named Vok that was not there before.
before=" $( (xdotool search --name '^Vok$' 2>/dev/null || true) | tr '\n' ' ') "
(cd "$folder" && exec "$@" "$program") >/dev/null 2>&1 &
vok=$!
for _ in $(seq 600); do
  for id in $(xdotool search --name '^Vok$' 2>/dev/null || true); do
    case "$before" in *" $id "*) ;; *) window="$id" ;; esac
  done
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the window Vok did not open"; exit 1; }
sleep 1  # the first layout and the lists

# Where the X window holds the title bar and border too (no window manager), the client area
# of 263 x 271 pixels lies inside it by the border's width and the title bar's height.
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$(((WIDTH - 263) / 2))
top=$((HEIGHT - 271 - left))
click() { xdotool mousemove --window "$window" $(($1 + left)) $(($2 + top)) click 1; sleep 0.3; }
click 25 53    # In
click 150 120  # the first name of the file list: RAPPORT.TXT
click 100 71   # the output box
xdotool key End shift+Home
xdotool type --delay 20 "$output"
sleep 0.3
click 19 9     # Kör

for _ in $(seq 100); do
  cmp -s "$folder/lista.txt" "$folder/expected.table" && break
  sleep 0.1
done
if ! cmp "$folder/lista.txt" "$folder/expected.table"; then
  echo "the table is not what the report gives:"
  od -c "$folder/lista.txt" 2>/dev/null | head -n 20 || echo "(no table)"
  exit 1
fi

sleep 1
xdotool key Return  # closes the notice of how the run went
sleep 0.5
click 91 9     # Sluta
for _ in $(seq 300); do
  kill -0 "$vok" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$vok" 2>/dev/null; then
  echo "Sluta did not end the program"
  exit 1
fi
status=0
wait "$vok" || status=$?
vok=""
cmp "$folder/RAPPORT.TXT" <(report)  # the report is never changed
echo "vok.exe ended with $status; the table is right"
exit "$status"
