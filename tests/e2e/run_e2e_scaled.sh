#!/usr/bin/env bash
# A user with display scaling: the screen of the given size at the given dots per inch (Windows:
# the system's DPI in the Wine prefix; Linux: QT_SCALE_FACTOR), starting the program on a folder
# named ペット😀, a character outside CP932 included. The whole window must lie on the screen;
# the user clicks the two foot buttons where they show: the output writes the three files into
# that folder, the exit command asks and ends the program.
# Usage: run_e2e_scaled.sh <zav_setting executable> <WIDTHxHEIGHT> <dpi> [runner...]
set -euo pipefail

exe=$1
screen=$2
dpi=$3
shift 3
work=$(mktemp -d)
source "$(dirname "$0")/e2e_lib.sh"
use_runner "$@"

copy_program "$exe"
folder="$work/ペット😀"
mkdir "$folder"
# Wine's first process starts its desktop on the display of that moment.
start_xvfb "$screen"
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
eval "$(xdotool getwindowgeometry --shell "$id")"
read -r screen_w screen_h <<<"${screen/x/ }"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ] ||
    fail "the window ${WIDTH}x${HEIGHT} at $X,$Y leaves the $screen screen"
# The foot buttons' centres, in the layout's pixels from the window's bottom right corner.
scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
click_from_corner() {
    xdotool mousemove "$(awk -v x=$((X + WIDTH)) -v d="$1" -v s="$scale" 'BEGIN { printf "%d", x - d * s }')" \
        "$(awk -v y=$((Y + HEIGHT)) -v d="$2" -v s="$scale" 'BEGIN { printf "%d", y - d * s }')" click 1
}
[ -n "${ZAV_SCREENSHOT:-}" ] && xwd -root -silent >"$ZAV_SCREENSHOT"
click_from_corner 164 26  # スクリプト出力(P)
focus_window "ZAV Setting"
xdotool key Return
sleep "$settle"
for f in zav_setting.ini zav_const.js zav_action.js; do
    [ -f "$folder/$f" ] || fail "$f is not in ペット😀: $(cat "$work/program.log")"
done
focus_window ZAV_Setting
click_from_corner 56 26  # 終了(X)
focus_window "ZAV Setting"
xdotool key Return
expect_clean_end
echo "e2e scaled $screen at $dpi dpi: passed"
