#!/usr/bin/env bash
# Runs a command under a virtual X server of its own, on a display Xvfb picks itself (so tests
# running side by side never share one), and stops the server afterwards. The server stays up
# between clients (-noreset): resetting after each window would refuse the next one for a moment.
# Exits 77, which CTest reports as skipped, when Xvfb is not installed.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (scripts/setup.sh installs it); the window tests need it"
  exit 77
fi
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:"
  cat "$tmp/xvfb.log"
  kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
display=$(head -n1 "$tmp/display")
for _ in $(seq 100); do
  [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.05
done
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
"$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
