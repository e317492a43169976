#!/usr/bin/env bash
# A user on a new PC: the folder holds only the two scripts of an earlier output. Session 1
# makes that output (a name with `\"`, an action with a message and the time 1e3); then the
# settings file is removed. Session 2 starts, answers the question about reading the scripts
# with Return, closes the notice that follows, outputs at once and leaves. The scripts must come out byte for byte as before,
# and the settings file must be the one session 1 wrote.
# Usage: run_e2e_import.sh <zav_setting executable> [runner...] (a Windows one as in run_e2e.sh)
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
mkdir "$work/earlier"
start_xvfb

start_program "$program/$name"
focus_window ZAV_Setting
# The focus starts in the pet's name box; 22 Tabs lead to the editor's image box, then come
# its message and time boxes.
xdotool type --delay 40 'pi\"yo'
xdotool key --delay 30 $(printf 'Tab %.0s' {1..22})
xdotool type --delay 40 "e2e.gif"
xdotool key Tab
xdotool type --delay 40 "hello"
xdotool key Tab
xdotool type --delay 40 "1e3"
xdotool key alt+s
sleep "$settle"
output_and_leave

for f in zav_setting.ini zav_const.js zav_action.js; do
    [ -f "$program/$f" ] || fail "session 1 did not write $f"
    mv "$program/$f" "$work/earlier/$f"
done
grep -aqF 'var ZAV_Pet_Name            = "pi\"yo";' "$work/earlier/zav_const.js" || fail "session 1 did not keep the name"
grep -aqF '   this.Action2 = new BeAction("e2e.gif", "hello", ZAV_Type_Move, 1e3);' "$work/earlier/zav_action.js" ||
    fail "session 1 did not write the new action"
cp "$work/earlier/zav_const.js" "$work/earlier/zav_action.js" "$program/"

start_program "$program/$name"
# The question comes before the window; Return takes its default answer, Yes. The box that
# says the settings are only in the window until the output comes next; Return closes it.
answer_window "ZAV Setting" Return
answer_window "ZAV Setting" Return
focus_window ZAV_Setting
output_and_leave

for f in zav_const.js zav_action.js zav_setting.ini; do
    cmp -s "$work/earlier/$f" "$program/$f" || fail "$f differs from the earlier output: $(diff <(od -c "$work/earlier/$f") <(od -c "$program/$f") | head -n 8)"
done
echo "e2e import: passed"
