#!/usr/bin/env bash
# A user with display scaling: the screen of the given size at the given dots per inch (Windows:
# the system's DPI in the Wine prefix; Linux: QT_SCALE_FACTOR), starting the program on a folder
# named ペット😀, a character outside CP932 included. With --window-manager a window manager
# frames the window and keeps a taskbar's 30 pixels at the screen's bottom free. The whole
# window, its frame and title bar included, must lie in the screen's work area; the user clicks
# the two foot buttons where they show: the output writes the three files into that folder, the
# exit command asks and ends the program.
# Usage: run_e2e_scaled.sh <zav_setting executable> <WIDTHxHEIGHT> <dpi> [--window-manager] [runner...]
set -euo pipefail

exe=$1
screen=$2
dpi=$3
shift 3
window_manager=
[ "${1:-}" = --window-manager ] && window_manager=1 && shift
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
folder="$work/ペット😀"
mkdir "$folder"
# Wine's first process starts its desktop on the display of that moment.
start_xvfb "$screen"
[ -n "$window_manager" ] && start_window_manager 30
if [ ${#runner[@]} -gt 0 ]; then
    "${runner[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
else
    export QT_SCALE_FACTOR
    QT_SCALE_FACTOR=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
fi
# The folder as a relative argument (a Windows program takes no Linux path), from its parent.
for ((i = 0; i < ${#runner[@]}; i++)); do
    [ -e "${runner[i]}" ] && runner[i]=$(realpath "${runner[i]}")
done
(cd "$work" && exec "${runner[@]}" "$program/$name" ペット😀 2>"$work/program.log") &
app_pid=$!

focus_window ZAV_Setting
id=$(xdotool search --onlyvisible --name '^ZAV_Setting$' | tail -n 1)
# A window manager frames the window after it shows, and the window may then still move or
# shrink to fit: it is given a few seconds to come to lie inside.
frame_inside() {
    frame_and_work_area "$id" "$screen"
    [ "$FRAME_X" -ge "$AREA_X" ] && [ "$FRAME_Y" -ge "$AREA_Y" ] && [ $((FRAME_X + FRAME_W)) -le $((AREA_X + AREA_W)) ] &&
        [ $((FRAME_Y + FRAME_H)) -le $((AREA_Y + AREA_H)) ]
}
wait_for 50 frame_inside ||
    fail "the window's frame ${FRAME_W}x${FRAME_H} at $FRAME_X,$FRAME_Y leaves the work area ${AREA_W}x${AREA_H} at $AREA_X,$AREA_Y"
# The foot buttons' centres, in the layout's pixels from the window's bottom right corner.
scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
click_from_corner() {
    xdotool mousemove "$(awk -v x=$((X + WIDTH)) -v d="$1" -v s="$scale" 'BEGIN { printf "%d", x - d * s }')" \
        "$(awk -v y=$((Y + HEIGHT)) -v d="$2" -v s="$scale" 'BEGIN { printf "%d", y - d * s }')" click 1
}
[ -n "${ZAV_SCREENSHOT:-}" ] && xwd -root -silent >"$ZAV_SCREENSHOT"
click_from_corner 164 26  # スクリプト出力(P)
answer_window "ZAV Setting" Return
for f in zav_setting.ini zav_const.js zav_action.js; do
    [ -f "$folder/$f" ] || fail "$f is not in ペット😀: $(cat "$work/program.log")"
done
focus_window ZAV_Setting
click_from_corner 56 26  # 終了(X)
focus_window "ZAV Setting"
xdotool key Return
expect_clean_end
echo "e2e scaled $screen at $dpi dpi${window_manager:+ with a window manager}: passed"
