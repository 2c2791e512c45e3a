#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, a 1366x768 screen) managed by
# openbox, as a desktop runs the program: windows are framed, and the window
# manager decides which window gets the focus. Both are stopped afterwards.
#   with-window-manager.sh [--no-focus-new] command...
# --no-focus-new sets openbox not to give a new window the focus on its own (a
# choice its users have): a window then has the focus only when it asks for it.
set -euo pipefail
focus_new=yes
if [ "${1:-}" = "--no-focus-new" ]; then
  focus_new=no
  shift
fi
work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# openbox with its own configuration, so no person's settings apply; it marks
# when it manages the screen.
mkdir -p "$work/config/openbox"
sed "s|<focusNew>yes</focusNew>|<focusNew>$focus_new</focusNew>|" /etc/xdg/openbox/rc.xml >"$work/config/openbox/rc.xml"
XDG_CONFIG_HOME="$work/config" openbox --config-file "$work/config/openbox/rc.xml" \
  --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  [ -e "$work/managing" ] && break
  kill -0 "$wm" 2>/dev/null || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
  sleep 0.1
done
[ -e "$work/managing" ] || { echo "openbox did not take the screen" >&2; exit 1; }
mkdir -m 700 "$work/run"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"
# Under the address sanitizer: the keyboard library reads the server's key names,
# which are counted and not ended by a zero, with strndup up to their end; the
# strict string checks take that for a read past it.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "interceptor_via_lib:libxkbcommon-x11.so" >"$work/asan.supp"
  export ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$work/asan.supp"
fi
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "== openbox said:" >&2; cat "$work/openbox.log" >&2; }
exit "$status"
