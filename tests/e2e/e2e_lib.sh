# What the end-to-end sessions share beyond the X session helpers: the program started, its
# end waited for, and the output-and-leave steps. Sourced by the run_e2e*.sh scripts, which set
# `work` to a fresh folder first.

. "$(dirname "${BASH_SOURCE[0]}")/../support/XSession.sh"
trap 'stop_session; rm -rf "$work"' EXIT
# Drafts and kept outputs go to a state folder of the test's own, never the tester's.
export XDG_STATE_HOME="$work/state"

# The program's per-user state folder (drafts, earlier states): the session's own, or under
# Wine (set by use_runner) %LOCALAPPDATA%\ZAV Setting of the test's own prefix, which outlives
# each run and so starts empty: what earlier runs kept is no part of this one.
state="$XDG_STATE_HOME/io.github.zavsetting.ZavSetting"

# The settings of the first-run template with the actions given as image:message pairs, each
# moving, action n shown for n000 ms.
ini_with_actions() {
    local n=0 pair
    sed -n '1,/^\[ACTION\]/p' "$(dirname "${BASH_SOURCE[0]}")/../data/default_zav_setting.ini" | sed "s/^ZAV_Pet_Action_Count=1/ZAV_Pet_Action_Count=$#/"
    for pair in "$@"; do
        n=$((n + 1))
        printf 'Act%d_Image="%s"\r\nAct%d_Message="%s"\r\nAct%d_Move="1"\r\nAct%d_Time=%d000\r\n' \
            "$n" "${pair%%:*}" "$n" "${pair#*:}" "$n" "$n" "$n"
    done
}

# The command that runs the program: empty for a native one; for a Windows one tools/wine-run
# with its --home (set by use_runner).
runner=()

# Runs the program under test through the given command (a Windows program: tools/wine-run
# --home <folder>), gives windows more time to take the focus, finds its state folder in the
# prefix, and ends its Wine with the test.
use_runner() {
    runner=("$@")
    [ ${#runner[@]} -eq 0 ] && return 0
    settle=1
    for ((i = 0; i + 1 < ${#runner[@]}; i++)); do
        [ "${runner[i]}" = --home ] && wine_home=${runner[i + 1]}
    done
    if [ -n "$wine_home" ]; then
        state="$wine_home/prefix/drive_c/users/$(id -un)/AppData/Local/ZAV Setting"
        rm -rf "$state"
    fi
    return 0
}

# Copies the program $1 alone into a fresh folder: $work/program, or for a Windows one
# $work/デスクトップ, as on a Japanese desktop. Sets program (the folder) and name (its file).
copy_program() {
    program="$work/program"
    name=zav_setting
    if [[ "$1" == *.exe ]]; then
        program="$work/デスクトップ"
        name=zav_setting.exe
    fi
    mkdir "$program"
    cp "$1" "$program/$name"
}

# A command that a session has the program run within (a mount namespace of its own, say);
# empty for none.
within=()

# Starts the program $1 with the arguments after it in the background; its messages go to
# $work/program.log.
start_program() {
    started=("$@")
    "${within[@]}" "${runner[@]}" "$@" 2>"$work/program.log" &
    app_pid=$!
}

# The private X server of a busy machine now and then refuses a client's connection (Qt then
# ends the program at once with "could not connect to display", before it has read or written
# anything). Such a start is made again, at most twice; focus_window asks while it waits.
refused_starts=0
restart_refused_start() {
    [ -n "${started:-}" ] && [ -n "$app_pid" ] && [ "$refused_starts" -lt 2 ] || return 0
    kill -0 "$app_pid" 2>/dev/null && return 0
    grep -q 'could not connect to display' "$work/program.log" 2>/dev/null || return 0
    wait "$app_pid" 2>/dev/null || true
    refused_starts=$((refused_starts + 1))
    echo "$(basename "$0"): the X server refused the program's connection; started again" >&2
    start_program "${started[@]}"
}

# Waits for the program to end after the exit question and fails unless it ended well.
expect_clean_end() {
    # Wine takes a few seconds to end a process.
    wait_for 300 program_ended || fail "the program did not end after the exit question"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/program.log")"
}

# Outputs the scripts, closes the "done" box, leaves with Esc and Yes, and waits for the end.
output_and_leave() {
    xdotool key alt+p
    answer_window "ZAV Setting" Return
    focus_window ZAV_Setting
    xdotool key Escape
    focus_window "ZAV Setting"
    xdotool key Return
    expect_clean_end
}
