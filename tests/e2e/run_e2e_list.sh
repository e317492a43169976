#!/usr/bin/env bash
# Reordering the action list by keys alone: the program starts on a settings file of five
# actions; the fourth is moved to the top with Ctrl+Up three times, copied with Ctrl+D, the
# copy undone with Ctrl+Z, and the scripts output. Both files must hold the new order.
# Usage: run_e2e_list.sh <zav_setting executable> [runner...] (a Windows one as in run_e2e.sh)
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
# The first-run template's settings with five actions a1.gif .. a5.gif.
ini_with_actions a1.gif:m1 a2.gif:m2 a3.gif:m3 a4.gif:m4 a5.gif:m5 >"$program/zav_setting.ini"

start_xvfb
start_program "$program/$name"

focus_window ZAV_Setting
# The focus starts in the pet's name box; 21 Tabs lead to the list, whose first row is selected.
xdotool key --delay 30 $(printf 'Tab %.0s' {1..21})
xdotool key --delay 60 Down Down Down
xdotool key --delay 60 ctrl+Up ctrl+Up ctrl+Up
xdotool key --delay 60 ctrl+d
xdotool key --delay 60 ctrl+z
sleep "$settle"
output_and_leave

ini="$program/zav_setting.ini"
action="$program/zav_action.js"
grep -aqF $'ZAV_Pet_Action_Count=5\r' "$ini" || fail "zav_setting.ini does not hold 5 actions"
order=(4 1 2 3 5)
for i in 0 1 2 3 4; do
    n=$((i + 1))
    a=${order[i]}
    grep -aqF "Act${n}_Image=\"a${a}.gif\"" "$ini" || fail "action $n of zav_setting.ini is not a${a}.gif"
    grep -aqF "   this.Action${n} = new BeAction(\"a${a}.gif\", \"m${a}\", ZAV_Type_Move, ${a}000);" "$action" ||
        fail "action $n of zav_action.js is not a${a}.gif: $(grep -a "this.Action${n} " "$action")"
done
[ "$(grep -ac '^   this\.Action[0-9]* = ' "$action")" -eq 5 ] || fail "zav_action.js does not hold 5 actions"
echo "e2e list: passed"
