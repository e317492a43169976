#!/usr/bin/env bash
# What a screen reader reads of the window, over AT-SPI on a private X server and a private
# session bus: every label the label-for of its box, the drop-downs' values and items, the
# list's cells named by their row (an empty one 空欄), the edited row described as such, and a
# moved row told with its new place and texts. Needs at-spi2-core and python3-pyatspi
# (tools/install-deps test). Usage: run_a11y_tree.sh <zav_setting executable>
set -euo pipefail

if [ -z "${ZAV_A11Y_SESSION:-}" ]; then
    export ZAV_A11Y_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
exe=$1
work=$(mktemp -d)
. "$(dirname "$0")/../support/XSession.sh"
trap 'stop_session; rm -rf "$work"' EXIT

start_xvfb
mkdir "$work/site"
# Qt offers its tree on the accessibility bus once asked to, as a desktop with a screen reader does.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$exe" "$work/site" 2>"$work/program.log" &
app_pid=$!
focus_window ZAV_Setting
# The system's Python, whose modules the Debian packages install.
/usr/bin/python3 "$(dirname "$0")/a11y_tree.py" || fail "the accessible tree: see above ($(cat "$work/program.log"))"
echo "a11y tree: passed"
