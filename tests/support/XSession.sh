# Shell helpers for the tests that drive the real program on a private X server. Source it
# after setting $work (a fresh folder, removed by the caller); the caller sets app_pid when
# it starts the program. Needs Xvfb, xdotool, xprop and openbox (tools/install-deps).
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

# A window manager on the X server (openbox, which reports each window's frame in
# _NET_FRAME_EXTENTS and the screen's work area in _NET_WORKAREA), keeping $1 pixels (default 0)
# at the screen's bottom free as a taskbar would. Waits until it runs.
start_window_manager() {
    cat >"$work/openbox.xml" <<XML
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>${1:-0}</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
    openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
    wait_for 100 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        fail "the window manager did not start: $(cat "$work/openbox.log")"
}

# The window $1 and its frame as the window manager draws it, title bar included, and the
# work area of the screen: sets X, Y, WIDTH, HEIGHT (the window, inside the frame),
# FRAME_X, FRAME_Y, FRAME_W, FRAME_H and AREA_X, AREA_Y, AREA_W, AREA_H. Without a window
# manager the frame is the window and the area is the whole screen of size $2 (WIDTHxHEIGHT).
frame_and_work_area() {
    local left=0 right=0 top=0 bottom=0 value
    # xwininfo, as xdotool counts a framed window's offset in its frame twice.
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left \([XY]\): *\(-\?[0-9]*\)$/\1=\2/p
        s/^ *Width: *\([0-9]*\)$/WIDTH=\1/p; s/^ *Height: *\([0-9]*\)$/HEIGHT=\1/p')"
    value=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$value" ] && IFS=, read -r left right top bottom <<<"$value"
    FRAME_X=$((X - left)) FRAME_Y=$((Y - top)) FRAME_W=$((WIDTH + left + right)) FRAME_H=$((HEIGHT + top + bottom))
    AREA_X=0 AREA_Y=0
    read -r AREA_W AREA_H <<<"${2/x/ }"
    value=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$value" ] && IFS=, read -r AREA_X AREA_Y AREA_W AREA_H _ <<<"$value"
    return 0
}

# The X id of the window that focus_window gave the focus last.
focused_window=

# The newest window with exactly this title, waited for up to a minute, and given the focus
# (no window manager runs to do that). Wine leaves a closed box's window mapped for a while.
focus_window() {
    local id="" tries
    # A window that closes while xdotool looks at the others makes that search fail with an X
    # error (BadWindow), so each search is one try of many within a minute.
    for ((tries = 0; tries < 300; tries++)); do
        # A start the X server refused is made again where the caller knows how (e2e_lib.sh).
        if declare -F restart_refused_start >/dev/null; then restart_refused_start; fi
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) || id=""
        [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null && break
        id=""
        sleep 0.2
    done
    [ -n "$id" ] || fail "no window \"$1\""
    focused_window=$id
    sleep "$settle"
}

# Whether the window $1 no longer shows (closed, or unmapped at last under Wine).
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# Answers the box titled $1 with the key $2, and waits up to a minute until that box is gone:
# what the answer leads to (an import, the next box) is then what the next step finds, however
# long it takes on a busy machine.
answer_window() {
    focus_window "$1"
    local id=$focused_window
    xdotool key "$2"
    wait_for 600 window_gone "$id" || fail "the window \"$1\" stayed after $2"
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
