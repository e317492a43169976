#!/usr/bin/env bash
# `zav_setting --check` as a site's build script runs it: in the site's folder, with and without
# --page. The fixture folder gives a table of places to kinds; a folder that holds nothing, a
# settings file that cannot be read and hostile folders end with a clear line and status 2.
# No run writes anything: each folder's names, sizes and contents are the same afterwards.
# Usage: run_check_command.sh FIXTURE_DATA_FOLDER ZAV_SETTING [runner...] (wine-run for Windows)
set -uo pipefail

data=$1
exe=$2
shift 2
runner=("$@")
windows=0
[ ${#runner[@]} -gt 0 ] && windows=1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Names, sizes and a checksum of every file: what "nothing written" compares.
snapshot() { (cd "$1" && find . -printf '%p %y %s\n' | sort && find . -type f -readable -exec md5sum {} + | sort); }

# Runs the check in folder $1 with the arguments after it; sets out, err and status.
run_check() {
    local folder=$1
    shift
    local before
    before=$(snapshot "$folder")
    out=$(cd "$folder" && timeout 60 "${runner[@]}" "$exe" --check "$@" 2>"$work/stderr")
    status=$?
    err=$(cat "$work/stderr")
    [ "$(snapshot "$folder")" = "$before" ] || fail "--check $* wrote into $folder"
    if [ $windows = 1 ]; then
        # The console's code page under Wine's Japanese setting.
        out=$(printf '%s' "$out" | iconv -f CP932 -t UTF-8) || fail "the output is no CP932 text"
        err=$(printf '%s' "$err" | iconv -f CP932 -t UTF-8) || fail "standard error is no CP932 text"
    else
        printf '%s' "$out" | iconv -f UTF-8 -t UTF-8 >/dev/null || fail "the output is no UTF-8 text"
    fi
    out=$(printf '%s' "$out" | tr -d '\r')
    err=$(printf '%s' "$err" | tr -d '\r')
}

# The first two columns of each line.
places_and_kinds() { printf '%s\n' "$out" | awk -F '\t' 'NF { print $1 "\t" $2 }'; }

expect_status() {
    [ "$status" = "$1" ] || fail "$2: status $status, expected $1 (stderr: $err)"
}

# A clear line on standard error and no findings.
expect_refusal() {
    expect_status 2 "$1"
    [ -z "$out" ] || fail "$1: printed findings: $out"
    printf '%s' "$err" | grep -q '^zav_setting: ' || fail "$1: no line on standard error: $err"
}

# --- the fixture site ------------------------------------------------------------------------
site="$work/site"
mkdir -p "$site/img"
cp "$data/site/pet.gif" "$site/img/pet.gif"
cp "$data/site/walk.png" "$site/walk.png"
sed -e 's|^ZAV_Pet_Default_Image=.*|ZAV_Pet_Default_Image="img/Pet.GIF"|' \
    -e 's|^ZAV_Pet_DD_Image=.*|ZAV_Pet_DD_Image="images\\walk1.gif"|' \
    -e 's|^ZAV_Msg_Width=.*|ZAV_Msg_Width="120"|' \
    -e 's|^ZAV_Cookie_Name=.*|ZAV_Cookie_Name="my_pet_counter"|' \
    -e 's|^ZAV_Pet_Action_Count=.*|ZAV_Pet_Action_Count=3|' \
    -e 's|^Act1_Image=.*|Act1_Image="walk.png"|' \
    -e 's|^Act1_Message=.*|Act1_Message="hello"|' \
    "$data/default_zav_setting.ini" > "$site/zav_setting.ini"
printf 'Act2_Image="nofile.gif"\r\nAct2_Message="0"\r\nAct2_Move="0"\r\nAct2_Time=\r\n' >> "$site/zav_setting.ini"
printf 'Act3_Image="C:\\Users\\hanako\\new.gif"\r\nAct3_Message="0"\r\nAct3_Move="0"\r\nAct3_Time=\r\n' >> "$site/zav_setting.ini"

run_check "$site"
expect_status 1 "the fixture site"
expected=$(printf '%s\n' \
    $'ZAV_Pet_Default_Image\tcase' \
    $'ZAV_Pet_DD_Image\tbackslash' \
    $'ZAV_Msg_Width\tcss' \
    $'Act2_Image\tmissing' \
    $'Act3_Image\tlocal-path' \
    $'Act3_Image\tbackslash')
[ "$(places_and_kinds)" = "$expected" ] || fail "the fixture site's findings:"$'\n'"$out"$'\n'"expected:"$'\n'"$expected"
printf '%s\n' "$out" | grep -q $'^ZAV_Pet_Default_Image\tcase\timg/Pet.GIF\t.*img/pet\.gif' ||
    fail "the case finding does not name the file as the folder holds it:"$'\n'"$out"
printf '%s\n' "$out" | awk -F '\t' 'NF != 4 { exit 1 }' || fail "a line without its four columns"

# The page beside it: both scripts reversed and without their charset.
printf '<!DOCTYPE html><meta charset="utf-8">\n<script src="zav_action.js"></script>\n<script src="zav_const.js" charset="Shift_JIS"></script>\n' > "$site/index.html"
run_check "$site" --page index.html
expect_status 1 "the page"
printf '%s\n' "$out" | grep -q $'^index.html\tpage-order\tzav_action.js\t' || fail "no page-order line: $out"
printf '%s\n' "$out" | grep -q $'^index.html\tpage-charset\tzav_action.js\t' || fail "no page-charset line: $out"

# A clean site gives nothing and status 0.
clean="$work/clean"
mkdir -p "$clean/img"
cp "$data/site/pet.gif" "$clean/img/pet.gif"
sed -e 's|^ZAV_Pet_Default_Image=.*|ZAV_Pet_Default_Image="img/pet.gif"|' \
    -e 's|^ZAV_Pet_DD_Image=.*|ZAV_Pet_DD_Image="img/pet.gif"|' \
    -e 's|^ZAV_Cookie_Name=.*|ZAV_Cookie_Name="my_pet_counter"|' \
    -e 's|^Act1_Image=.*|Act1_Image="img/pet.gif"|' \
    -e 's|^Act1_Message=.*|Act1_Message="0"|' \
    "$data/default_zav_setting.ini" > "$clean/zav_setting.ini"
run_check "$clean"
expect_status 0 "a clean site"
[ -z "$out" ] || fail "a clean site printed: $out"

# --- folders that cannot be read -------------------------------------------------------------
mkdir "$work/empty"
run_check "$work/empty"
expect_refusal "a folder that holds nothing"

mkdir -p "$work/folder-as-file/zav_setting.ini"
run_check "$work/folder-as-file"
expect_refusal "a folder under the settings file's name"

mkdir "$work/missing-page"
cp "$clean/zav_setting.ini" "$work/missing-page/"
run_check "$work/missing-page" --page nothing.html
expect_refusal "a page that is not there"

if [ $windows = 0 ]; then
    mkdir "$work/loop"
    ln -s zav_setting.ini "$work/loop/zav_setting.ini"
    run_check "$work/loop"
    expect_refusal "a settings file that is a link to itself"

    # A FIFO would wait for a writer for ever.
    mkdir "$work/fifo"
    mkfifo "$work/fifo/zav_setting.ini"
    run_check "$work/fifo"
    expect_refusal "a FIFO under the settings file's name"

    mkdir "$work/fifo-page"
    cp "$clean/zav_setting.ini" "$work/fifo-page/"
    mkfifo "$work/fifo-page/index.html"
    run_check "$work/fifo-page" --page index.html
    expect_refusal "a FIFO as the page"

    if [ "$(id -u)" != 0 ]; then
        mkdir "$work/unreadable"
        cp "$clean/zav_setting.ini" "$work/unreadable/"
        chmod 000 "$work/unreadable/zav_setting.ini"
        run_check "$work/unreadable"
        expect_refusal "a settings file this user may not read"
    fi
fi

# Scripts that never end, with no settings file: nothing of the site could be read.
mkdir "$work/hostile"
printf 'var ZAV_Pet_Name = "x";\r\nwhile (true) {}\r\n' > "$work/hostile/zav_const.js"
printf 'function BeActions() {}\r\n' > "$work/hostile/zav_action.js"
run_check "$work/hostile"
expect_refusal "scripts that never end"

# Settings that read: the check runs in the child too, which never writes.
[ $failures = 0 ] && echo "check command: all cases pass"
exit $((failures > 0))
