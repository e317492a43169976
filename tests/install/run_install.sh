#!/usr/bin/env bash
# The program as a Linux user gets it: installed with `cmake --install` into a fresh prefix,
# and packaged with CPack. Checks the desktop entry and the AppStream metainfo with their
# validators, the theme icons and the man page; lintian on the package; the unpacked package's
# --version; the command line's exit statuses; and that the installed program, run by a
# normal user with no argument, keeps its files in the per-user data folder.
# Usage: run_install.sh <build folder> <program id>
set -euo pipefail

build=$1
id=$2
work=$(mktemp -d)
source "$(dirname "$0")/../e2e/e2e_lib.sh"
# The normal user must reach the installed program and its own home below here.
chmod 755 "$work"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
exe="$prefix/bin/zav_setting"
# The scripts' helper stands in the helpers' folder beside bin/, where the program looks for it,
# and answers a request it cannot read with status 2.
helper="$prefix/libexec/zav-setting/zav_script_child"
[ -x "$helper" ] || fail "the scripts' helper is not installed at libexec/zav-setting"
status=0
"$helper" </dev/null || status=$?
[ "$status" -eq 2 ] || fail "the helper answered an empty request with $status, not 2"
! ldd "$helper" | grep -q 'libQt\|libstdc++' || fail "the helper loads Qt or the shared C++ library"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate failed"
grep -qx 'Exec=zav_setting %f' "$prefix/share/applications/$id.desktop" || fail "Exec does not take a folder"
# Where no file manager claims folders, a MIME type of folders would start this program on any
# folder opened; KDE's file manager offers it in a folder's menu instead.
! grep -q '^MimeType=' "$prefix/share/applications/$id.desktop" || fail "the desktop entry claims a MIME type"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
menu="$prefix/share/kio/servicemenus/$id.desktop"
[ -f "$menu" ] || fail "no KDE service menu"
# The program's one name, as its boxes are titled, in every language of the menu entries.
names=$(sed -n 's/^Name\(\[[a-z_]*\]\)\?=//p' "$prefix/share/applications/$id.desktop" | sort -u)
[ "$names" = "ZAV Setting" ] || fail "the desktop entry names the program otherwise: $names"
sed -n 's/^Name\(\[[a-z_]*\]\)\?=//p' "$menu" | grep -v 'ZAV Setting' &&
    fail "the service menu names the program otherwise"
names=$(sed -n 's|^  <name[^>]*>\(.*\)</name>$|\1|p' "$prefix/share/metainfo/$id.metainfo.xml" | sort -u)
[ "$names" = "ZAV Setting" ] || fail "the metainfo names the program otherwise: $names"
grep -qx 'MimeType=inode/directory;' "$menu" || fail "the service menu is not offered on folders"
action=$(sed -n 's/^Actions=\([^;]*\);$/\1/p' "$menu")
[ -n "$action" ] && sed -n "/^\[Desktop Action $action\]/,/^\[/p" "$menu" | grep -qx 'Exec=zav_setting %f' ||
    fail "the service menu's action does not start the program on the folder"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
    fail "appstreamcli validate failed: $(cat "$work/appstream.log")"
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no $size pixel icon"
    # The PNG header holds width and height as 4-byte big-endian numbers from byte 16.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w $h" = "$size $size" ] || fail "the $size pixel icon is $w x $h"
done
# The MIT licence in the package's copyright file (Debian calls it Expat) and the metainfo.
grep -qx 'License: Expat' "$prefix/share/doc/zav-setting/copyright" || fail "the copyright file does not give the MIT licence"
grep -q 'Permission is hereby granted' "$prefix/share/doc/zav-setting/copyright" || fail "the copyright file lacks the MIT text"
grep -q '<project_license>MIT</project_license>' "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not give the MIT licence"
man=$(zcat "$prefix/share/man/man1/zav_setting.1.gz")
grep -q -- 'version' <<<"$man" || fail "the man page lacks --version"

# The command line needs no display.
(
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    [ "$("$exe" --version)" = "zav_setting 1.00" ] || fail "--version does not print zav_setting 1.00"
    help=$("$exe" --help)
    grep -q '^使い方: zav_setting' <<<"$help" || fail "--help does not show the usage in Japanese"
    for bad in --bogus "$work/missing" "$exe" "a b"; do
        status=0
        if [ "$bad" = "a b" ]; then "$exe" a b 2>"$work/err" || status=$?; else "$exe" "$bad" 2>"$work/err" || status=$?; fi
        [ "$status" -eq 2 ] || fail "zav_setting $bad ended with $status, not 2"
        [ -s "$work/err" ] || fail "zav_setting $bad said nothing on standard error"
    done
    # A display that is named but cannot be reached (a DISPLAY left from a session that ended)
    # changes nothing: there is no box to show, and the status stays 2.
    n=4000
    while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "X11-unix/X$n\$" /proc/net/unix; do n=$((n + 1)); done
    status=0
    DISPLAY=":$n" "$exe" "$work/missing" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "a missing folder with an unreachable display ended with $status, not 2"
    grep -q "$work/missing" "$work/err" || fail "a missing folder with an unreachable display is not named"
)

# The package: lintian finds no error, and the unpacked program runs.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/*.deb)
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian found errors: $(cat "$work/lintian.log")"
control=$(dpkg-deb -I "$deb")
grep -q '^ Depends: .*libqt6widgets6' <<<"$control" || fail "the package does not depend on Qt's widgets"
dpkg-deb -x "$deb" "$work/unpacked"
[ -x "$work/unpacked/usr/libexec/zav-setting/zav_script_child" ] || fail "the package lacks the scripts' helper"
[ "$(env -u DISPLAY "$work/unpacked/usr/bin/zav_setting" --version)" = "zav_setting 1.00" ] ||
    fail "the unpacked program does not run --version"

# Goes through a first start without a folder argument: the box that names the per-user
# folder, then output and leave. The program has been started in the background.
first_start_output_and_leave() {
    focus_window ZAV_Setting
    # The first start in the per-user folder names it in a box.
    answer_window "ZAV Setting" Return
    focus_window ZAV_Setting
    output_and_leave
}

# The three files are in the per-user folder of home $1, none beside the program.
expect_per_user_files() {
    local data="$1/.local/share/$id"
    for f in zav_setting.ini zav_const.js zav_action.js; do
        [ -f "$data/$f" ] || fail "$f is not in the per-user folder: $(cat "$work/program.log")"
        [ ! -e "$prefix/bin/$f" ] || fail "$f was written beside the program"
    done
    [ "$(grep -c "$data" "$work/program.log")" -eq 1 ] || fail "the start notice does not name the folder once"
}

# A normal user with a home of its own cannot write the program's folder.
home="$work/home"
mkdir "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod 555 "$prefix/bin"
fi
start_xvfb
(cd "$home" && env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" "${as_user[@]}" "$exe" 2>"$work/program.log") &
app_pid=$!
focus_window ZAV_Setting
# Docks match the window to its entry by the window's class.
found=""
for window in $(xdotool search --onlyvisible --class "^$wmclass\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$window")" = ZAV_Setting ] && found=$window
done
[ -n "$found" ] || fail "no window of class $wmclass"
first_start_output_and_leave
expect_per_user_files "$home"

# Started from the desktop entry on a folder that is gone, the program says why in a box too,
# and ends with status 2 once it is closed.
"$exe" "$work/gone" 2>"$work/program.log" &
app_pid=$!
focus_window "ZAV Setting"
xdotool key Return
wait_for 100 program_ended || fail "the program did not end after the box on a missing folder"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 2 ] || fail "a missing folder ended with $status, not 2"
grep -q "$work/gone" "$work/program.log" || fail "a missing folder is not named on standard error"

# Root may write every folder, but an installed program keeps out of the bin folder it is in:
# here /usr/local/bin, which in a mount namespace of its own is the fresh prefix's bin folder.
if [ "$(id -u)" -eq 0 ] && [ -d /usr/local/bin ]; then
    root_home="$work/root-home"
    mkdir "$root_home"
    (cd "$root_home" && env -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$root_home" unshare --mount sh -c \
        'mount --bind "$1" /usr/local/bin && exec /usr/local/bin/zav_setting' sh "$prefix/bin" 2>"$work/program.log") &
    app_pid=$!
    first_start_output_and_leave
    expect_per_user_files "$root_home"
else
    echo "install: not root, the run as root is left out"
fi
echo "install: passed"
