# Wine on a display of its own, for the scripts that run the Windows programs: sourced, it gives
# wine_display_start and cleans up when the script ends.
# shellcheck shell=bash
#
#   wine_display_start PREFIX SCREEN [XVFB_OPTION...]    e.g. "$build/wine-prefix" 1280x1024x24
#
# starts Xvfb on a free display (Xvfb picks it, so scripts running side by side never share one),
# exports DISPLAY, WINEPREFIX and the settings below, and stops any wine server of the prefix, which
# must start with this display. When the script ends, the prefix's wine server and Xvfb are
# stopped, after the script's own steps given to wine_display_at_exit (a function's name).

wine_display_xvfb=""
wine_display_file=""
wine_display_steps=()

wine_display_at_exit() { wine_display_steps+=("$1"); }

wine_display_cleanup() {
  local step
  for step in "${wine_display_steps[@]}"; do "$step" || true; done
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  [ -n "$wine_display_xvfb" ] && kill "$wine_display_xvfb" 2>/dev/null
  [ -n "$wine_display_file" ] && rm -f "$wine_display_file"
  return 0
}
trap wine_display_cleanup EXIT

wine_display_start() {
  local prefix="$1" screen="$2"
  shift 2
  export WINEPREFIX="$prefix"
  export WINEARCH=win64
  # No debug chatter on standard error, no offer to download Mono or Gecko (nothing uses them).
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wine_display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$wine_display_file" 2>/dev/null &
  wine_display_xvfb=$!
  for _ in $(seq 100); do
    [ -s "$wine_display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$wine_display_file" ]; then
    echo "Xvfb startade inte" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$wine_display_file")"
  export DISPLAY
  wineserver -k 2>/dev/null || true
}
