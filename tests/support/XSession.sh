# Shell helpers for the tests that drive the real program on a private X server. Source it
# after setting $work (a fresh folder, removed by the caller); the caller sets app_pid when
# it starts the program. Needs Xvfb and xdotool (tools/install-deps).
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib.sh"
xvfb_pid=
app_pid=
# Seconds a window is given to take the focus; Wine activates its windows later than Qt does.
settle=0.3
# The Wine home (tools/wine-run --home) of a Windows program under test, whose Wine processes
# end with the session.
wine_home=

stop_session() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$wine_home" ] && WINEPREFIX="$wine_home/prefix" wineserver -k 2>/dev/null || true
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

# A private X server of 1024 x 768 pixels, or of the size $1 (WIDTHxHEIGHT); DISPLAY names it.
start_xvfb() {
    start_private_xvfb "$work/display" "${1:-1024x768}x24" "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORMTHEME
}

# The newest window with exactly this title, waited for up to 20 seconds, and given the focus
# (no window manager runs to do that). Wine leaves a closed box's window mapped for a while.
focus_window() {
    local id="" tries
    # A window that closes while xdotool looks at the others makes that search fail with an X
    # error (BadWindow), so each search is one try of many within 20 seconds.
    for ((tries = 0; tries < 100; tries++)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) || id=""
        [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null && break
        id=""
        sleep 0.2
    done
    [ -n "$id" ] || fail "no window \"$1\""
    sleep "$settle"
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
