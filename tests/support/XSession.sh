# Shell helpers for the tests that drive the real program on a private X server. Source it
# after setting $work (a fresh folder, removed by the caller); the caller sets app_pid when
# it starts the program. Needs Xvfb and xdotool (tools/install-deps).
xvfb_pid=
app_pid=

stop_session() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}

fail() {
    echo "$(basename "$0"): $*" >&2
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

# A private X server of 1024 x 768 pixels; DISPLAY names it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for 100 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORMTHEME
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
