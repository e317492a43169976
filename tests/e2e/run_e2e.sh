#!/usr/bin/env bash
# Drives the real program as a user would: copied alone into a fresh folder, started on a
# private X server, operated by key presses only. Types a pet name, adds an action, outputs
# the scripts, closes the "done" box, asks to leave and answers Yes; then checks the exit
# status and the three files the program wrote.
# Usage: run_e2e.sh <zav_setting executable> [runner...]
# A Windows executable (zav_setting.exe) runs through the runner (tools/wine-run --home <folder>)
# from a folder named デスクトップ, as on a Japanese desktop.
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"

start_xvfb
start_program "$program/$name"

focus_window ZAV_Setting
# The focus starts in the pet's name box; 22 Tabs lead to the editor's image box.
xdotool type --delay 40 "piyo"
xdotool key --delay 30 $(printf 'Tab %.0s' {1..22})
xdotool type --delay 40 "e2e.gif"
xdotool key alt+s
sleep "$settle"
output_and_leave

ini="$program/zav_setting.ini"
const="$program/zav_const.js"
action="$program/zav_action.js"
for f in "$ini" "$const" "$action"; do [ -f "$f" ] || fail "$(basename "$f") was not written"; done
grep -aqF $'ZAV_Pet_Name="piyo"\r' "$ini" || fail "the name is not in zav_setting.ini"
grep -aqF $'ZAV_Pet_Action_Count=2\r' "$ini" || fail "zav_setting.ini does not hold 2 actions"
grep -aqF $'Act2_Image="e2e.gif"\r' "$ini" || fail "the new action is not in zav_setting.ini"
grep -aqF 'var ZAV_Pet_Name            = "piyo";' "$const" || fail "the name is not in zav_const.js"
grep -aqF 'var ZAV_Pet_Action_Count    = 2;' "$const" || fail "zav_const.js does not count 2 actions"
grep -aqF '   this.Action2 = new BeAction("e2e.gif", "", ZAV_Type_Move, ZAV_Act_S_time);' "$action" ||
    fail "the new action is not in zav_action.js"
[ "$(grep -ac '^   this\.Action[0-9]* = ' "$action")" -eq 2 ] || fail "zav_action.js does not hold 2 actions"
echo "e2e: passed"
