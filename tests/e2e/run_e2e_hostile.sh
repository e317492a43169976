#!/usr/bin/env bash
# The real program on received folders that attack it through what stands under the three
# names, one session each, on a private X server and by key presses only:
#   1. started with standard error closed (zav_setting 2>&-): the window comes all the same;
#   2. zav_const.js a link to a file of the user's outside the folder: the start tells it, the
#      output asks, and its default answer (Return) writes nothing, there or in the folder;
#   3. zav_const.js a link to /proc/self/pagemap beside the untouched template: the start reads
#      the other script, the program stays small and alive, and ends well;
#   4. a 64 GiB sparse zav_setting.ini: the start says why it cannot read it and opens.
# After each: the program is alive until asked to leave, then ends with status 0, and the file
# outside the folder is as it was.
# Under Wine (a Windows executable and its runner, as in run_e2e.sh) sessions 2 and 4 run: the
# folder is the Linux one Wine shows as a drive, its link a Unix one, as a received tar holds it.
# Usage: run_e2e_hostile.sh <zav_setting executable> [runner...]
set -euo pipefail

exe=$1
shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
mkdir "$work/outside"
printf "alias ls='ls --color'\n" >"$work/outside/bashrc"
cp "$work/outside/bashrc" "$work/bashrc.before"
start_xvfb

outside_unchanged() {
    cmp -s "$work/bashrc.before" "$work/outside/bashrc" || fail "$1: the file outside the folder changed"
    [ "$(ls -A "$work/outside")" = bashrc ] || fail "$1: a file appeared outside the folder"
}

leave() {
    focus_window ZAV_Setting
    xdotool key Escape
    answer_window "ZAV Setting" Return
    expect_clean_end
}

# 1. Standard error closed: the X connection must not take descriptor 2.
if [ ${#runner[@]} -eq 0 ]; then
    "$program/$name" 2>&- &
    app_pid=$!
else
    start_program "$program/$name"
fi
focus_window ZAV_Setting
xdotool type --delay 40 "piyo"
xdotool key alt+p
answer_window "ZAV Setting" Return
leave
grep -aqF $'ZAV_Pet_Name="piyo"\r' "$program/zav_setting.ini" || fail "session 1 did not write its output"

# 2. A link out of the folder: told at the start, asked about at the output, いいえ by default.
cp "$program/zav_setting.ini" "$work/ini.before"
ln -sf "$work/outside/bashrc" "$program/zav_const.js"
start_program "$program/$name"
answer_window "ZAV Setting" Return  # the start's notice of the link
focus_window ZAV_Setting
xdotool key alt+p
answer_window "ZAV Setting" Return  # the output's question: いいえ
kill -0 "$app_pid" || fail "session 2: the program ended"
leave
outside_unchanged "session 2"
cmp -s "$work/ini.before" "$program/zav_setting.ini" || fail "session 2: いいえ still wrote zav_setting.ini"
[ -L "$program/zav_const.js" ] || fail "session 2: the link was replaced"

if [ ${#runner[@]} -eq 0 ]; then
# 3. The untouched template beside a script linked to an endless file of the system.
rm "$program/zav_setting.ini" "$program/zav_const.js"
start_program "$program/$name"  # a first start: the template, and nothing to tell
leave
ln -s /proc/self/pagemap "$program/zav_const.js"
start_program "$program/$name"
answer_window "ZAV Setting" Return  # read the scripts? はい
answer_window "ZAV Setting" Return  # what the reading found, and the link
focus_window ZAV_Setting
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$app_pid/status")
[ "${peak:-0}" -lt 1048576 ] || fail "session 3: the program took $peak KiB"
leave
outside_unchanged "session 3"

rm "$program/zav_const.js"
fi

# 4. A sparse settings file of 64 GiB.
rm -f "$program/zav_const.js"
truncate -s 64G "$program/zav_setting.ini"
start_program "$program/$name"
answer_window "ZAV Setting" Return  # why the settings file could not be read
leave
outside_unchanged "session 4"
echo "e2e hostile folders: passed"
