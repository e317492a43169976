#!/bin/sh
# The CSS table against a real browser: Chromium, headless, asks CSS.supports for every row
# and the page it renders lists the rows where the browser and the table disagree.
# Usage: css_in_browser.sh CHROMIUM TABLE_WRITER
set -eu
chromium=$1
writer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$writer" > "$work/table.txt"
{
    echo '<!DOCTYPE html><meta charset="utf-8"><body><pre id="out"></pre><script>'
    printf 'const table = %s;\n' "$(node -e '
        const lines = require("fs").readFileSync(process.argv[1], "utf8").split("\n").filter(Boolean);
        console.log(JSON.stringify(lines.map(l => l.split("\t"))));' "$work/table.txt")"
    cat <<'JS'
const wrong = [];
for (const [property, value, taken] of table) {
    const browser = CSS.supports(property, value) ? "1" : "0";
    if (browser !== taken) wrong.push(property + ": [" + value + "] table " + taken + ", browser " + browser);
}
document.getElementById("out").textContent =
    "ROWS " + table.length + "\n" + (wrong.length ? wrong.join("\n") : "AGREE");
JS
    echo '</script></body>'
} > "$work/table.html"

# The profile in the test's own folder; root needs the sandbox off.
"$chromium" --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile" \
    --dump-dom "file://$work/table.html" > "$work/dom.html" 2> "$work/chromium.log" || {
    cat "$work/chromium.log" >&2
    exit 1
}
sed -n '/<pre id="out">/,/<\/pre>/p' "$work/dom.html"
grep -q 'ROWS [1-9]' "$work/dom.html" && grep -q '^AGREE' "$work/dom.html"
