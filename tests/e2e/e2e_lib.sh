# What the end-to-end sessions share: a private X server, the program started on it, its windows
# found and focused, and its end waited for. Sourced by the run_e2e*.sh scripts, which set
# `work` to a fresh folder first.

xvfb_pid=
app_pid=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The window with exactly this title, waited for up to 20 seconds, and given the focus (no
# window manager runs to do that).
focus_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || fail "no window \"$1\""
    xdotool windowfocus --sync "$id"
    sleep 0.3
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for 100 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORMTHEME
}

# Starts the program $1 in the background; its messages go to $work/program.log.
start_program() {
    "$1" 2>"$work/program.log" &
    app_pid=$!
}

# Waits for the program to end after the exit question and fails unless it ended well.
expect_clean_end() {
    wait_for 100 program_ended || fail "the program did not end after the exit question"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/program.log")"
}

# Outputs the scripts, closes the "done" box, leaves with Esc and Yes, and waits for the end.
output_and_leave() {
    xdotool key alt+p
    focus_window "ZAV Setting"
    xdotool key Return
    sleep 0.3
    focus_window ZAV_Setting
    xdotool key Escape
    focus_window "ZAV Setting"
    xdotool key Return
    expect_clean_end
}
