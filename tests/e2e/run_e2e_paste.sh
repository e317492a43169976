#!/usr/bin/env bash
# The list and the system's clipboard, by keys alone: the program starts on a settings file of
# three actions; Ctrl+C on row 1 must put that row on the clipboard as a spreadsheet's
# tab-separated line, and rows a spreadsheet put there (with its header, a Japanese message and
# 移動しない) must paste below row 3 with Ctrl+V. Both files must hold them. Under Wine the
# clipboard is the Windows one, which Wine keeps in step with the X clipboard used here.
# Usage: run_e2e_paste.sh <zav_setting executable> [runner...] (a Windows one as in run_e2e.sh)
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"
command -v xclip >/dev/null || fail "xclip is missing (tools/install-deps test)"

copy_program "$exe"
ini_with_actions a1.gif:m1 a2.gif:m2 a3.gif:m3 >"$program/zav_setting.ini"

start_xvfb
start_program "$program/$name"

focus_window ZAV_Setting
# The focus starts in the pet's name box; 21 Tabs lead to the list, whose first row is selected.
xdotool key --delay 30 $(printf 'Tab %.0s' {1..21})
xdotool key ctrl+c
copied() { [ "$(xclip -selection clipboard -o 2>/dev/null | od -An -c | tr -s ' ')" = "$1" ]; }
expected=$(printf 'a1.gif\tm1\t移動する\t1000\r\n' | od -An -c | tr -s ' ')
# Wine hands the Windows clipboard's CR LF to X programs as LF.
[ ${#runner[@]} -gt 0 ] && expected=$(printf 'a1.gif\tm1\t移動する\t1000\n' | od -An -c | tr -s ' ')
wait_for 100 copied "$expected" || fail "the clipboard holds: $(xclip -selection clipboard -o 2>&1 | od -c | head)"

# A spreadsheet's rows on the clipboard, served by xclip until the program has read them.
printf '画像\tメッセージ\t移動\t表示時間\r\np1.gif\tこんにちは\t移動しない\t1500\r\np2.gif\t"a\tb"\t1\t\r\n' |
    xclip -selection clipboard -quiet 2>/dev/null &
clip_pid=$!
pasted_text() { [ "$(xclip -selection clipboard -o 2>/dev/null | head -c 6)" = "画像" ]; }
wait_for 100 pasted_text || fail "xclip did not take the clipboard"
xdotool key --delay 60 Down Down
xdotool key ctrl+v
sleep "$settle"
output_and_leave
kill "$clip_pid" 2>/dev/null || true

ini="$program/zav_setting.ini"
action="$program/zav_action.js"
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
grep -aqF $'ZAV_Pet_Action_Count=5\r' "$ini" || fail "zav_setting.ini does not hold 5 actions"
grep -aqF "$(cp932 'Act4_Message="こんにちは"')" "$ini" || fail "action 4 of zav_setting.ini is not the pasted row"
grep -aqF 'Act4_Move="0"' "$ini" || fail "action 4 does not stay"
grep -aqF "$(printf 'Act5_Message="a\tb"')" "$ini" || fail "action 5 does not hold the tab of its quoted cell"
grep -aqF "$(cp932 '   this.Action4 = new BeAction("p1.gif", "こんにちは", ZAV_Type_NoMove, 1500);')" "$action" ||
    fail "action 4 of zav_action.js: $(grep -a 'this.Action4 ' "$action")"
grep -aqF '   this.Action3 = new BeAction("a3.gif", "m3", ZAV_Type_Move, 3000);' "$action" ||
    fail "action 3 of zav_action.js moved"
echo "e2e paste: passed"
