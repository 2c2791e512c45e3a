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
# wait_for NAME PID LOG CHECK...: waits up to ten seconds for CHECK to hold while
# the process PID runs; its log is shown when it ended or CHECK never held.
wait_for() {
  local name=$1 pid=$2 log=$3
  shift 3
  for _ in $(seq 100); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; echo "$name did not start" >&2; exit 1; }
    sleep 0.1
  done
  cat "$log" >&2
  echo "$name did not get ready" >&2
  exit 1
}
# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for "Xvfb" "$xvfb" "$work/xvfb.log" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
# openbox with its own configuration, so no person's settings apply; it marks
# when it manages the screen.
mkdir -p "$work/config/openbox"
sed "s|<focusNew>yes</focusNew>|<focusNew>$focus_new</focusNew>|" /etc/xdg/openbox/rc.xml >"$work/config/openbox/rc.xml"
XDG_CONFIG_HOME="$work/config" openbox --config-file "$work/config/openbox/rc.xml" \
  --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
wm=$!
wait_for "openbox" "$wm" "$work/openbox.log" test -e "$work/managing"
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
