#!/usr/bin/env bash
# The CP932 converter's two branches give the same result for every code point and every byte
# sequence: the POSIX build's cp932_dump and the Windows build's, run under Wine, print the same.
# Usage: compare_cp932_dumps.sh <POSIX cp932_dump> <runner...> <Windows cp932_dump.exe>
set -euo pipefail

posix=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$posix" >"$work/posix.txt"
"$@" | tr -d '\r' >"$work/windows.txt"
lines=$(wc -l <"$work/posix.txt")
[ "$lines" -gt 1000000 ] || { echo "the POSIX dump holds only $lines lines" >&2; exit 1; }
if ! cmp -s "$work/posix.txt" "$work/windows.txt"; then
    echo "the branches differ in $(diff "$work/posix.txt" "$work/windows.txt" | grep -c '^<') of $lines lines; the first:" >&2
    diff "$work/posix.txt" "$work/windows.txt" | head -n 20 >&2
    exit 1
fi
echo "cp932: both branches agree on all $lines lines"
