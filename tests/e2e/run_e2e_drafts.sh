#!/usr/bin/env bash
# Nothing typed is lost: the program is killed (SIGKILL) after an edit and started again; the
# draft is offered and はい brings the edit back, which the next output writes. The same after
# SIGTERM, which writes the draft at once. The exit question's はい keeps the state among the
# earlier ones and leaves no draft. Outputs A then B keep A's files byte for byte, and the
# program's folder never holds anything but the program and its three files.
# Usage: run_e2e_drafts.sh <zav_setting executable>
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
cp "$(dirname "$0")/../data/default_zav_setting.ini" "$program/zav_setting.ini"
state="$XDG_STATE_HOME/io.github.zavsetting.ZavSetting"

# The site's draft, whatever the hash in its folder's name.
draft_file() { ls "$state"/program-*/draft 2>/dev/null | head -n 1; }
draft_holds() { local f; f=$(draft_file) && [ -n "$f" ] && grep -aq "$1" "$f"; }
no_draft() { [ -z "$(draft_file)" ]; }
expect_listing() {
    local listing
    listing=$(cd "$program" && ls -A | tr '\n' ' ')
    [ "$listing" = "$1" ] || fail "the program's folder holds: $listing"
}
# Types a new pet name into the box that has the focus at the start.
type_name() {
    focus_window ZAV_Setting
    xdotool key ctrl+a
    xdotool type --delay 40 "$1"
}

start_xvfb

# 1. SIGKILL: the draft follows the edit within seconds, and survives the kill.
start_program "$program/$name"
type_name pochi
wait_for 300 draft_holds pochi || fail "no draft with the typed name"
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
start_program "$program/$name"
answer_window "ZAV Setting" Return  # the offer: はい is the default
focus_window ZAV_Setting
output_and_leave
grep -aqF 'ZAV_Pet_Name="pochi"' "$program/zav_setting.ini" || fail "the output did not write the draft's name"
no_draft || fail "the output left the draft"
expect_listing "zav_action.js zav_const.js zav_setting zav_setting.ini "
first_ini=$(od -An -tx1 "$program/zav_setting.ini" | tr -d ' \n')
first_action=$(od -An -tx1 "$program/zav_action.js" | tr -d ' \n')

# 2. SIGTERM right after typing: the draft is written at once, before the program ends.
start_program "$program/$name"
type_name tama
sleep 0.3
kill -TERM "$app_pid"
wait_for 300 program_ended || fail "the program did not end on SIGTERM"
draft_holds tama || fail "SIGTERM left no draft with the typed name"
start_program "$program/$name"
answer_window "ZAV Setting" Return
focus_window ZAV_Setting
output_and_leave
grep -aqF 'ZAV_Pet_Name="tama"' "$program/zav_setting.ini" || fail "the output after SIGTERM did not write the name"
# Output B kept what output A wrote, byte for byte.
kept=$(ls -d "$state"/program-*/20*Z | tail -n 1)
[ "$(od -An -tx1 "$kept/zav_setting.ini" | tr -d ' \n')" = "$first_ini" ] || fail "zav_setting.ini of A was not kept"
[ "$(od -An -tx1 "$kept/zav_action.js" | tr -d ' \n')" = "$first_action" ] || fail "zav_action.js of A was not kept"

# 3. The exit question's はい: no draft, and the state among the earlier ones.
start_program "$program/$name"
type_name mike
focus_window ZAV_Setting
xdotool key Escape
answer_window "ZAV Setting" Return
expect_clean_end
no_draft || fail "the exit question's はい left a draft"
grep -alq mike "$state"/program-*/20*Z/draft || fail "the state at the exit is not among the earlier ones"
expect_listing "zav_action.js zav_const.js zav_setting zav_setting.ini "
echo "e2e drafts: passed"
