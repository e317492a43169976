#!/usr/bin/env bash
# The four ways a user's work used to be lost, each as a user meets it, by keys (and one
# double-click) on a private X server; each session in a folder of its own:
#   a. a folder with only the two scripts of 9 actions, the import declined: the first output
#      asks before replacing them, naming zav_action.js and its 9 actions, いいえ by default;
#      いいえ writes nothing; はい writes, and the replaced scripts are kept byte for byte
#      among the earlier states in the state folder;
#   b. a 600-character message (1,200 CP932 bytes) pasted into a box: the output is refused,
#      naming the box and the byte count, and nothing is written; a settings file that another
#      program wrote with a longer value: the start's notice lists the cut value;
#   c. texts typed into the editor and not set, then another row loaded (Enter, 修正,
#      double-click): Ctrl+Z brings back the typed texts and the row they were for, which the
#      next セット and output show;
#   d. a read-only folder: the output is refused, the failure box offers 「別のフォルダーに
#      出力…」; cancelling the chooser leaves everything as it was; a writable folder typed into
#      the chooser gets the three files, and the window then works on it: a second output goes
#      there, its lock is taken and the old one released.
# What a box says is read from the clipboard, where Ctrl+C puts a message box's text.
# Under Wine (a Windows executable and its runner, as in run_e2e.sh) the folders are the Linux
# ones Wine shows as drive Z:, the state folder %LOCALAPPDATA%\ZAV Setting of the prefix.
# ZAV_E2E_SESSIONS (default "a b c d") runs only the sessions named.
# Usage: run_e2e_nothing_lost.sh <zav_setting executable> [runner...]
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
# The read-only folders must be writable again for the folder to be removed.
trap 'chmod -R u+w "$work" 2>/dev/null; stop_session; rm -rf "$work"' EXIT
use_runner "$@"
command -v xclip >/dev/null || fail "xclip is missing (tools/install-deps test)"
data="$(dirname "$0")/../data"
# Nothing goes into the tester's own data folder, whatever a session does wrong.
export XDG_DATA_HOME="$work/data-home"

# A site: the folder $work/$1 with the program alone in it. Sets site and program, name.
new_site() {
    site="$work/$1"
    mkdir "$site"
    name=$(basename "$exe")
    [[ "$exe" == *.exe ]] && name=zav_setting.exe
    cp "$exe" "$site/$name"
    program=$site
}

# The folder $1 as the program sees it: a Windows program sees the Linux folders as drive Z:.
shown_path() {
    if [ ${#runner[@]} -eq 0 ]; then printf '%s' "$1"; else printf 'Z:%s' "$1" | tr / '\\'; fi
}

# The folder's listing on one line, sorted.
listing() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }
# Fails unless the folder $2 holds exactly the files after it; $1 names the step.
expect_listing() {
    local step=$1 folder=$2 expected
    shift 2
    expected=$([ $# -eq 0 ] || printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
    [ "$(listing "$folder")" = "$expected" ] || fail "$step: $folder holds: $(listing "$folder")"
}

clipboard() { xclip -selection clipboard -o 2>/dev/null | tr -d '\r\n'; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
clipboard_holds_box() { local text; text=$(clipboard) && [ "$text" != "-" ] && [[ "$text" == *"ZAV Setting"* ]]; }

# The text of the newest box titled "ZAV Setting", given the focus, on one line (the box
# breaks its lines between phrases): Ctrl+C puts a box's title, text and buttons on the clipboard.
box_text() {
    focus_window "ZAV Setting"
    printf '%s' - | xclip -selection clipboard >/dev/null 2>&1
    wait_for 100 clipboard_is - || fail "the clipboard could not be emptied"
    xdotool key ctrl+c
    wait_for 300 clipboard_holds_box || fail "no text of the box came to the clipboard: $(clipboard)"
    clipboard
}

# Fails unless the box showing now says each of the texts after $1 (what the box is).
expect_box() {
    local what=$1 text piece
    shift
    text=$(box_text)
    for piece in "$@"; do
        [[ "$text" == *"$piece"* ]] || fail "$what does not say \"$piece\": $text"
    done
}

# Presses the other button of the newest two-button box, the one that has not the focus: はい on
# a question whose default is いいえ, the extra button on a failure box (right of OK on Linux,
# left of it on Windows; Shift+Tab reaches it either way).
press_other_button() {
    focus_window "ZAV Setting"
    local id=$focused_window
    xdotool key shift+Tab
    sleep "$settle"
    xdotool key space
    wait_for 600 window_gone "$id" || fail "the box stayed after its other button"
}

leave() {
    focus_window ZAV_Setting
    xdotool key Escape
    answer_window "ZAV Setting" Return
    expect_clean_end
}

# The earlier states kept for the site whose folder is named $1.
generations() { ls -d "$state/$1"-*/20*Z 2>/dev/null || true; }

session_a() {
    new_site a
    cp "$data/template_zav_const.js" "$site/zav_const.js"
    local n
    {
        sed -n '1,/^   this\.Action1 = /p' "$data/template_zav_action.js" | sed '$d'
        for n in 1 2 3 4 5 6 7 8 9; do
            printf '   this.Action%d = new BeAction("n%d.gif", "nine %d", ZAV_Type_Move, %d000);\r\n' "$n" "$n" "$n" "$n"
        done
        sed -n '/^   this\.Action1 = /,$p' "$data/template_zav_action.js" | sed '1d'
    } >"$site/zav_action.js"
    mkdir "$work/a-before"
    cp "$site/zav_const.js" "$site/zav_action.js" "$work/a-before/"

    start_program "$site/$name"
    expect_box "the import question" "zav_const.js と zav_action.js から設定を読み込みますか" "「いいえ」では初期設定"
    answer_window "ZAV Setting" Escape  # いいえ
    focus_window ZAV_Setting
    [ -f "$site/zav_setting.ini" ] || fail "a: no template settings after the declined import"
    cp "$site/zav_setting.ini" "$work/a-before/"

    # The first output asks; Enter takes its default, いいえ, which writes nothing.
    xdotool key alt+p
    expect_box "the question before replacing the scripts" "zav_action.js（アクション 9 件）" "あとから取り戻せます" \
        "「いいえ」では何も書き込みません"
    answer_window "ZAV Setting" Return
    focus_window ZAV_Setting
    for f in zav_const.js zav_action.js zav_setting.ini; do
        cmp -s "$work/a-before/$f" "$site/$f" || fail "a: いいえ changed $f"
    done
    [ -z "$(generations a)" ] || fail "a: いいえ kept an earlier state"

    # Asked again, はい writes the template's one action and keeps the scripts it replaced.
    xdotool key alt+p
    expect_box "the question asked again" "zav_action.js（アクション 9 件）"
    press_other_button
    answer_window "ZAV Setting" Return  # done
    grep -aqF 'this.Action1 = new BeAction("http://example.com/hoge3.gif"' "$site/zav_action.js" ||
        fail "a: はい did not write the template's action"
    [ "$(grep -ac '^   this\.Action[0-9]* = ' "$site/zav_action.js")" -eq 1 ] || fail "a: zav_action.js holds other than 1 action"
    local kept
    kept=$(generations a)
    [ "$(printf '%s\n' "$kept" | grep -c .)" -eq 1 ] || fail "a: the earlier states are: $kept"
    for f in zav_const.js zav_action.js; do
        cmp -s "$work/a-before/$f" "$kept/$f" || fail "a: the replaced $f was not kept byte for byte"
    done
    expect_listing a "$site" "$name" zav_action.js zav_const.js zav_setting.ini

    # Once written, the scripts are the settings': the next output asks nothing.
    focus_window ZAV_Setting
    xdotool key alt+p
    expect_box "the next output's box" "出力しました"
    answer_window "ZAV Setting" Return
    leave
    echo "a: passed"
}

session_b() {
    new_site b
    cp "$data/default_zav_setting.ini" "$site/zav_setting.ini"
    cp "$site/zav_setting.ini" "$work/b-before.ini"
    local long
    long=$(printf 'あいうえおかきくけこ%.0s' {1..60})  # 600 characters, 1,200 bytes in CP932

    start_program "$site/$name"
    focus_window ZAV_Setting
    # The focus starts in the pet's name box.
    printf '%s' "$long" | xclip -selection clipboard -quiet 2>/dev/null &
    local clip_pid=$!
    wait_for 100 clipboard_is "$long" || fail "xclip did not take the clipboard"
    xdotool key ctrl+a ctrl+v
    sleep "$settle"
    kill "$clip_pid" 2>/dev/null || true
    xdotool key alt+p
    expect_box "the refusal of the long text" "名前" "1200 バイト" "1024 バイト"
    answer_window "ZAV Setting" Return
    cmp -s "$work/b-before.ini" "$site/zav_setting.ini" || fail "b: the refused output changed zav_setting.ini"
    expect_listing b "$site" "$name" zav_setting.ini
    leave

    # Another program wrote a message of 1,200 bytes: the start tells what was cut.
    local long_cp932
    long_cp932=$(printf '%s' "$long" | iconv -f UTF-8 -t CP932)
    LC_ALL=C sed "s/^ZAV_Cookie_Count_Msg=.*/ZAV_Cookie_Count_Msg=\"$long_cp932\"\r/" "$data/default_zav_setting.ini" \
        >"$site/zav_setting.ini"
    grep -aq "^ZAV_Cookie_Count_Msg=" "$site/zav_setting.ini" || fail "b: the long value was not made"
    start_program "$site/$name"
    expect_box "the start's notice" "ZAV_Cookie_Count_Msg" "1024 バイトを超える分は読めず" "あいうえお"
    answer_window "ZAV Setting" Return
    leave
    echo "b: passed"
}

# Clicks the list's first row (double: $1 = 2), just below its header: the list stands at
# (208, 360) in the window at 96 dots per inch, its header and rows some 16 to 24 pixels high.
click_first_row() {
    focus_window ZAV_Setting
    xdotool mousemove --window "$focused_window" 268 386 click --repeat "${1:-1}" --delay 80 1
    sleep "$settle"
}

session_c() {
    new_site c
    ini_with_actions r1.gif:m1 r2.gif:m2 r3.gif:m3 r4.gif:m4 >"$site/zav_setting.ini"
    start_program "$site/$name"
    focus_window ZAV_Setting
    # The focus starts in the pet's name box; 21 Tabs lead to the list, whose first row is
    # selected; the editor's image and message boxes follow it.
    xdotool key --delay 30 $(printf 'Tab %.0s' {1..21})

    # Enter: row 1 loaded, its message changed and not set, row 3 loaded over it, Ctrl+Z; セット
    # then writes the typed message into the row it was typed for.
    xdotool key --delay 60 Return Tab Tab ctrl+a
    xdotool type --delay 40 "typed-enter"
    xdotool key --delay 60 shift+Tab shift+Tab Down Down Return ctrl+z alt+s
    sleep "$settle"

    # 修正: row 2 loaded and changed, row 3 loaded over it with the button, Ctrl+Z, セット.
    click_first_row
    xdotool key --delay 60 Down Return Tab Tab ctrl+a
    xdotool type --delay 40 "typed-button"
    xdotool key --delay 60 shift+Tab shift+Tab Down alt+r ctrl+z alt+s
    sleep "$settle"

    # A double-click: row 4 loaded and changed, row 1 double-clicked over it, Ctrl+Z, セット.
    click_first_row
    xdotool key --delay 60 Down Down Down Return Tab Tab ctrl+a
    xdotool type --delay 40 "typed-double"
    click_first_row 2
    xdotool key --delay 60 ctrl+z alt+s
    sleep "$settle"
    output_here

    local action="$site/zav_action.js" n expected
    local messages=(typed-enter typed-button m3 typed-double)
    for n in 1 2 3 4; do
        expected="   this.Action$n = new BeAction(\"r$n.gif\", \"${messages[n - 1]}\", ZAV_Type_Move, ${n}000);"
        grep -aqF "$expected" "$action" || fail "c: action $n is not \"${messages[n - 1]}\": $(grep -a "this.Action$n " "$action")"
    done
    [ "$(grep -ac '^   this\.Action[0-9]* = ' "$action")" -eq 4 ] || fail "c: zav_action.js holds other than 4 actions"
    echo "c: passed"
}

# The folder chooser: Qt's own on Linux, Wine's native one (which keeps a title of its own)
# under Wine.
chooser_title="出力するフォルダーを選んでください"
[ ${#runner[@]} -eq 0 ] || chooser_title="フォルダーの選択"

# Chooses the folder $1 in the folder chooser by typing its path, as a user may.
choose_folder() {
    focus_window "$chooser_title"
    local id=$focused_window
    xdotool key ctrl+a
    # A path ending in its separator: the chooser's completion then lists the folder's insides
    # instead of offering its own name.
    local separator=/
    [ ${#runner[@]} -eq 0 ] || separator='\'
    xdotool type --delay 30 "$(shown_path "$1")$separator"
    sleep "$settle"
    xdotool key Return
    wait_for 600 window_gone "$id" || fail "the folder chooser stayed after the folder was typed"
}

# The windows titled $1, by their X ids.
windows_titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n; }
# Gives the focus to the window titled $1 of the program that connected to the X server last
# (a second instance beside the first: X gives each client's windows higher ids than the
# clients' before it); sets focused_window.
focus_latest_window() {
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        focused_window=$(windows_titled "$1" | tail -n 1)
        [ -n "$focused_window" ] && xdotool windowfocus --sync "$focused_window" 2>/dev/null && break
        focused_window=
        sleep 0.2
    done
    [ -n "$focused_window" ] || fail "no window \"$1\""
    sleep "$settle"
}
two_main_windows() { [ "$(windows_titled ZAV_Setting | grep -c .)" -eq 2 ]; }

# Starts a second instance on the folder $1 (the program's own when empty): sets second_pid.
start_second() {
    "${runner[@]}" "$site/$name" ${1:+"$(shown_path "$1")"} 2>"$work/second.log" &
    second_pid=$!
}

session_d() {
    new_site d
    local other="$work/d-other"
    mkdir "$other"
    cp "$data/default_zav_setting.ini" "$site/zav_setting.ini"
    cp "$site/zav_setting.ini" "$work/d-before.ini"
    chmod a-w "$site"
    if [ "$(id -u)" -eq 0 ]; then
        # Root writes into any folder: the program gets a read-only mount of it, as of a USB
        # stick's, in a mount namespace of its own. Under Wine the server that opens files must
        # start in it too.
        unshare -m --propagation private true 2>/dev/null ||
            fail "d: run as root, the read-only folder needs a mount namespace (unshare -m), which this system refuses"
        if [ -n "$wine_home" ]; then
            WINEPREFIX="$wine_home/prefix" wineserver -k 2>/dev/null || true
            WINEPREFIX="$wine_home/prefix" wineserver -w 2>/dev/null || true
        fi
        within=(unshare -m --propagation private sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"'
                "$site")
    fi
    # A program in a folder it cannot write keeps its settings in the user's data folder: the
    # read-only folder is given on the command line, as for a USB stick's.
    start_program "$site/$name" "$(shown_path "$site")"
    within=()
    focus_window ZAV_Setting
    xdotool key ctrl+a
    xdotool type --delay 40 "dname"

    # The output is refused; the failure box offers another folder; cancelling the chooser
    # leaves everything as it was.
    xdotool key alt+p
    expect_box "the failure box" "$(shown_path "$site")" "に書き込めませんでした" "別のフォルダーに出力…"
    # The folder as the user knows it, without the \\?\ of Windows' long paths.
    [[ "$(clipboard)" != *'\\?\'* ]] || fail "d: the failure box names a folder in its long form: $(clipboard)"
    press_other_button
    focus_window "$chooser_title"
    local chooser=$focused_window
    xdotool key Escape
    wait_for 600 window_gone "$chooser" || fail "d: the folder chooser stayed after Escape"
    focus_window ZAV_Setting
    cmp -s "$work/d-before.ini" "$site/zav_setting.ini" || fail "d: the refused output changed zav_setting.ini"
    expect_listing "d, cancelled" "$site" "$name" zav_setting.ini
    expect_listing "d, cancelled" "$other"

    # Chosen by its typed path, the other folder gets the three files.
    xdotool key alt+p
    expect_box "the failure box again" "に書き込めませんでした"
    press_other_button
    choose_folder "$other"
    expect_box "the done box" "出力しました" "$(shown_path "$other")"
    answer_window "ZAV Setting" Return
    expect_listing "d, written elsewhere" "$other" zav_action.js zav_const.js zav_setting.ini
    grep -aqF $'ZAV_Pet_Name="dname"\r' "$other/zav_setting.ini" || fail "d: the other folder's settings lack the name"
    grep -aqF 'var ZAV_Pet_Name            = "dname";' "$other/zav_const.js" || fail "d: the other folder's zav_const.js lacks the name"
    cmp -s "$work/d-before.ini" "$site/zav_setting.ini" || fail "d: zav_setting.ini of the read-only folder changed"
    expect_listing "d, written elsewhere" "$site" "$name" zav_setting.ini

    # The window works on that folder now: the next output goes there, asking nothing.
    focus_window ZAV_Setting
    xdotool key ctrl+a
    xdotool type --delay 40 "dname2"
    xdotool key alt+p
    expect_box "the second output's box" "出力しました" "$(shown_path "$other")"
    answer_window "ZAV Setting" Return
    grep -aqF $'ZAV_Pet_Name="dname2"\r' "$other/zav_setting.ini" || fail "d: the second output did not go to the other folder"

    # Its lock is the window's, the old folder's is free: a second instance on the other folder
    # is told that it is in use and ends; one on the old folder opens its window.
    local first_pid=$app_pid
    start_second "$other"
    expect_box "the second instance's box" "すでに別の ZAV Setting で開かれています"
    answer_window "ZAV Setting" Return
    wait_for 300 eval '! kill -0 "$second_pid" 2>/dev/null' || fail "d: the second instance did not end"
    wait "$second_pid" 2>/dev/null || true
    start_second "$site"
    wait_for 600 two_main_windows || fail "d: no second window on the old folder: $(cat "$work/second.log")"
    focus_latest_window ZAV_Setting
    xdotool key Escape
    wait_for 600 eval '[ "$(windows_titled "ZAV Setting" | grep -c .)" -ge 1 ]' || fail "d: no exit question"
    focus_latest_window "ZAV Setting"
    xdotool key Return
    wait_for 600 eval '! kill -0 "$second_pid" 2>/dev/null' || fail "d: the second instance did not end"
    wait "$second_pid" || fail "d: the second instance ended with a failure: $(cat "$work/second.log")"
    leave
    echo "d: passed"
}

# Outputs, closes the "done" box and leaves.
output_here() {
    focus_window ZAV_Setting
    xdotool key alt+p
    answer_window "ZAV Setting" Return
    leave
}

sessions=${ZAV_E2E_SESSIONS:-a b c d}
start_xvfb
for s in $sessions; do "session_$s"; done
echo "e2e nothing lost: passed"
