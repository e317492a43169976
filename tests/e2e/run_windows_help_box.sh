#!/usr/bin/env bash
# Windows: the program started with no console and no standard handles, as from Explorer or a
# shortcut, still shows what --help, --version and a wrong option print: in a box, which the
# user closes with Return; the exit status stays that of the command line.
# Usage: run_windows_help_box.sh <zav_setting.exe> <runner...> (tools/wine-run --home <folder>)
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

no_box() { ! xdotool search --onlyvisible --name '^ZAV Setting$' >/dev/null 2>&1; }

copy_program "$exe"
start_xvfb
for case in "--help 0" "--version 0" "--bogus 2"; do
    read -r option expected <<<"$case"
    # start /wait /unix gives the program no standard handles and waits for its status, which
    # for a wrong option is 2 with no output: not a failed start to be tried again.
    ZAV_WINE_ONCE=1 "${runner[@]}" start /wait /unix "$program/$name" "$option" >"$work/out" 2>&1 &
    app_pid=$!
    focus_window "ZAV Setting"
    xdotool key Return
    status=0
    wait_for 300 program_ended || fail "$option: the box did not close with Return"
    wait "$app_pid" || status=$?
    app_pid=
    # Wine leaves a closed box mapped for a while; the next case must not find this one.
    wait_for 100 no_box || fail "$option: the box stays on the screen"
    [ "$status" -eq "$expected" ] || fail "$option ended with $status, not $expected"
done
echo "help box: passed"
