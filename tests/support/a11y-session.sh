#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader's plumbing: a session bus of its own
# (dbus-run-session), an X server with a window manager (x-session.sh), and AT-SPI's
# accessibility bus and registry. Qt programs started under it speak to the bus
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), as they do when a screen reader runs. Listing the
# tests needs none of it.
set -u
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-run-session dbus-send "$launcher"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "error: $tool is missing (./test installs it)" >&2; exit 1; }
done

if [ -z "${QX_A11Y_SESSION:-}" ]; then
  # Outside: a session bus, and in it an X server; then this script again, inside both.
  QX_A11Y_SESSION=1 exec dbus-run-session -- "$here/x-session.sh" "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi

"$launcher" --launch-immediately &
bus=$!
trap 'kill "$bus" 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 \
  || { echo "error: the accessibility bus did not start" >&2; exit 1; }
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
