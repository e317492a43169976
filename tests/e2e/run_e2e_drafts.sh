#!/usr/bin/env bash
# Nothing typed is lost. After edits of every kind (a setting, a row added, the order changed,
# a row loaded into the editor and its message typed over), the program is ended hard (SIGKILL;
# under Wine taskkill /F) and started again: the draft is offered, and はい brings back the
# window's whole state, which the next output writes. The session's end (SIGTERM; under Wine
# WM_QUERYENDSESSION and WM_ENDSESSION, sent by wineboot --end-session as Windows sends them at
# a logout; and WM_ENDSESSION alone) writes the draft at once and ends the program without the
# exit question. The exit question's はい leaves no draft, and no offer at the next start, but
# keeps the state among the earlier ones. Outputs A then B keep A's files byte for byte, and the
# program's folder never holds anything but the program and its three files.
# Usage: run_e2e_drafts.sh <zav_setting executable> [--send-end-session <send_end_session.exe>]
#        [runner...] (a Windows one as in run_e2e.sh)
set -euo pipefail

exe=$1
shift
# The Windows build's send_end_session.exe, for the round of WM_ENDSESSION alone.
send_end_session=
if [ "${1:-}" = --send-end-session ]; then
    send_end_session=$2
    shift 2
fi
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
cp "$(dirname "$0")/../data/default_zav_setting.ini" "$program/zav_setting.ini"
# The site's folder there is named by the program's folder, whatever the hash after it.
site=$(basename "$program")

now_ms() { date +%s%3N; }
draft_file() { ls "$state/$site"-*/draft 2>/dev/null | head -n 1; }
draft_holds() { local f; f=$(draft_file) && [ -n "$f" ] && grep -aq "$1" "$f"; }
no_draft() { [ -z "$(draft_file)" ]; }
# The window's state in a draft: all of it but the time it was written and the check sum.
state_of() { grep -av -e '^time [0-9]*$' -e '^end [0-9a-f]*$' "$1"; }
# The draft is no longer the one saved in $1 (written again, or gone).
draft_rewritten() { ! cmp -s "$(draft_file)" "$1"; }
# The program's folder holds exactly the files named.
expect_listing() {
    local listing expected
    listing=$(cd "$program" && ls -A | sort | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$listing" = "$expected" ] || fail "the program's folder holds: $listing"
}
bytes_of() { od -An -tx1 "$1" | tr -d ' \n'; }
# Types a new pet name into the box that has the focus at the start (the window has it), and
# waits until the program has taken every key: the box's whole text copied is the name.
type_name() {
    xdotool key ctrl+a
    xdotool type --delay 40 "$1"
    xdotool key ctrl+a ctrl+c
    wait_for 600 clipboard_holds "$1" || fail "the name box holds: $(xclip -selection clipboard -o 2>&1)"
}
clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

# The program ended as by a crash: nothing of it runs on to write anything.
end_hard() {
    if [ -n "$wine_home" ]; then
        "${runner[@]}" taskkill /F /IM "$name" >"$work/taskkill.log" 2>&1 || fail "taskkill: $(cat "$work/taskkill.log")"
    else
        kill -KILL "$app_pid"
    fi
    wait_for 600 program_ended || fail "the program did not end when killed"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}
# The session ends as the system ends it; returns once the system has told the program.
end_session() {
    if [ -n "$wine_home" ]; then
        # Sends WM_QUERYENDSESSION, then WM_ENDSESSION, to the program's windows, waits for
        # their answers and then ends the process, as Windows does. A program that does not
        # answer (a box asking something) keeps it waiting. It prints nothing, so a failure
        # of it must not start it again.
        ZAV_WINE_ONCE=1 timeout 120 "${runner[@]}" wineboot --end-session >"$work/wineboot.log" 2>&1 ||
            fail "the session's end was not answered: $(cat "$work/wineboot.log")"
    else
        kill -TERM "$app_pid"
    fi
}
# WM_ENDSESSION alone to the program's windows (send_end_session.cpp); the program must end
# by itself.
send_only_end_session() {
    ZAV_WINE_ONCE=1 timeout 120 "${runner[@]}" "$send_end_session" ZAV_Setting >"$work/send.log" 2>&1 ||
        fail "WM_ENDSESSION was not answered: $(cat "$work/send.log")"
}
# Waits for the end the session's end brought: the program ended itself with status 0, or
# after wineboot the system ended it (SIGKILL of Wine's process) once it had answered.
expect_session_ended() {
    wait_for 600 program_ended || fail "the program did not end with the session ($1)"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || { [ "$1" = end_session ] && [ -n "$wine_home" ] && [ "$status" -eq 137 ]; } ||
        fail "exit status $status at the session's end ($1): $(cat "$work/program.log")"
}
# The session ends by the command $2 right after a name ($1 and the attempt's number) is typed:
# the draft holds the name at once, the program ends, and the next start offers the draft,
# whose はい the next output writes. When the machine is too slow to tell the session's end
# from the delayed write, the round is made again on the draft.
session_end_round() {
    local stem=$1 ender=$2 attempt typed typed_at ended_at
    for attempt in 1 2 3; do
        ZAV_WINE_ONCE=1 start_program "$program/$name"
        if [ -n "$(draft_file)" ]; then answer_window "ZAV Setting" Return; fi
        focus_window ZAV_Setting
        typed="$stem$attempt"
        typed_at=$(now_ms)
        type_name "$typed"
        "$ender"
        ended_at=$(now_ms)
        # Under Wine the draft is there once the program has answered; kill does not wait
        # for a signal's handling.
        [ -n "$wine_home" ] || wait_for 600 program_ended || fail "the program did not end on SIGTERM"
        draft_holds "$typed" || fail "the session's end ($ender) left no draft with the typed name"
        expect_session_ended "$ender"
        [ $((ended_at - typed_at)) -lt 5000 ] && break
        echo "$(basename "$0"): the session's end ($ender) came $((ended_at - typed_at)) ms after the first key; again" >&2
        [ "$attempt" -lt 3 ] || fail "the session's end ($ender) never came within 5 s of the typing"
    done
    expect_listing "$name" zav_setting.ini zav_const.js zav_action.js
    start_program "$program/$name"
    answer_window "ZAV Setting" Return
    focus_window ZAV_Setting
    output_and_leave
    grep -aqF "ZAV_Pet_Name=\"$typed\"" "$ini" || fail "the output after the session's end ($ender) did not write the name"
}

start_xvfb
command -v xclip >/dev/null || fail "xclip is missing (tools/install-deps test)"

# 1. Ended hard after edits: the draft follows them within seconds and survives the end.
# A start that is killed must not be made again by the runner.
ZAV_WINE_ONCE=1 start_program "$program/$name"
focus_window ZAV_Setting
type_name pochi
# 22 Tabs lead from the name box to the editor's image box; セット adds the row as the second.
xdotool key --delay 30 $(printf 'Tab %.0s' {1..22})
xdotool type --delay 40 "e2e-b.gif"
xdotool key alt+s
# The list comes before the editor: the new row goes to the top, and the template's row, now
# the second, is loaded into the editor, whose message is typed over and not set.
xdotool key --delay 60 shift+Tab End ctrl+Up Down alt+r Tab Tab ctrl+a
xdotool type --delay 40 "typed-msg"
wait_for 600 draft_holds typed-msg || fail "no draft with the typed message"
killed="$work/killed-draft"
cp "$(draft_file)" "$killed"
grep -aq '^editindex 2$' "$killed" || fail "the draft does not edit the second row: $(grep -a '^editindex' "$killed")"
end_hard
cmp -s "$(draft_file)" "$killed" || fail "the draft changed when the program was killed"
expect_listing "$name" zav_setting.ini
start_program "$program/$name"
answer_window "ZAV Setting" Return # the offer: はい is the default
# The window keeps drafts of what it now holds: the same state as the one killed.
wait_for 600 draft_rewritten "$killed" || fail "no draft of the window after はい"
diff <(state_of "$killed") <(state_of "$(draft_file)") >"$work/state.diff" ||
    fail "はい did not bring back the window's state: $(cat "$work/state.diff")"
focus_window ZAV_Setting
output_and_leave
ini="$program/zav_setting.ini"
grep -aqF $'ZAV_Pet_Name="pochi"\r' "$ini" || fail "the output did not write the draft's name"
grep -aqF $'ZAV_Pet_Action_Count=2\r' "$ini" || fail "the output did not write the draft's two rows"
grep -aqF $'Act1_Image="e2e-b.gif"\r' "$ini" || fail "the output did not write the draft's order"
grep -aqF $'Act2_Image="http://example.com/hoge3.gif"\r' "$ini" || fail "the output lost the template's row"
grep -aqF '   this.Action1 = new BeAction("e2e-b.gif", "", ZAV_Type_Move, ZAV_Act_S_time);' "$program/zav_action.js" ||
    fail "zav_action.js does not start with the draft's first row: $(grep -a 'this.Action1 ' "$program/zav_action.js")"
no_draft || fail "the output left the draft"
expect_listing "$name" zav_setting.ini zav_const.js zav_action.js
first_ini=$(bytes_of "$ini")
first_action=$(bytes_of "$program/zav_action.js")

# 2. The session's end right after typing writes the draft at once (not by the delayed write,
# which comes 5 s after the first key at the earliest) and ends the program; the next output
# writes what was typed.
session_end_round 'tama' end_session
# Output B kept what output A wrote, byte for byte.
kept=$(ls -d "$state/$site"-*/20*Z | tail -n 1)
[ "$(bytes_of "$kept/zav_setting.ini")" = "$first_ini" ] || fail "zav_setting.ini of A was not kept"
[ "$(bytes_of "$kept/zav_action.js")" = "$first_action" ] || fail "zav_action.js of A was not kept"

if [ -n "$send_end_session" ]; then
    # WM_ENDSESSION alone, caught before Qt sees it: nothing has saved before it, and nobody
    # ends the process after it.
    session_end_round 'kuro' send_only_end_session
fi

# 3. The exit question's はい: no draft, the state among the earlier ones, no offer next time.
start_program "$program/$name"
focus_window ZAV_Setting
type_name mike
focus_window ZAV_Setting
xdotool key Escape
answer_window "ZAV Setting" Return
expect_clean_end
no_draft || fail "the exit question's はい left a draft"
grep -alq mike "$state/$site"-*/20*Z/draft || fail "the state at the exit is not among the earlier ones"
start_program "$program/$name"
# The offer would come before the window.
focus_window ZAV_Setting
xdotool search --onlyvisible --name '^ZAV Setting$' >/dev/null 2>&1 && fail "a draft was offered after the exit question's はい"
xdotool key Escape
answer_window "ZAV Setting" Return
expect_clean_end
expect_listing "$name" zav_setting.ini zav_const.js zav_action.js
if [ -n "$wine_home" ]; then
    # Everything was kept inside the prefix: nothing in the tester's own state folder, nor
    # through a link of the prefix's profile to the tester's home.
    [ ! -e "$XDG_STATE_HOME" ] || fail "the Windows program wrote into the state folder of the host: $(ls -R "$XDG_STATE_HOME")"
    [[ "$(realpath "$state")" == "$(realpath "$wine_home")"/* ]] || fail "the state folder is outside the prefix: $(realpath "$state")"
fi
echo "e2e drafts: passed"
