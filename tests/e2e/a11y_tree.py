"""Reads the window's accessible tree over AT-SPI, as a screen reader does, and drives the list
with xdotool where a step needs the keyboard or the mouse. Fails with the first difference."""
import subprocess
import sys
import time

import pyatspi

failures = []


def fail(text):
    failures.append(text)
    print("a11y_tree:", text, file=sys.stderr)


def wait_for(what, get, seconds=30):
    """get() once it gives something other than None or False, within a generous bound."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = get()
        except Exception:  # the tree is being rebuilt; ask again
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit(f"a11y_tree: {what} did not come within {seconds} s")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "zav_setting":
            return app
    return None


def descendants(node, role):
    return pyatspi.findAllDescendants(node, lambda n: n.getRoleName() == role)


def targets(node, relation):
    found = []
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            found += [r.getTarget(i) for i in range(r.getNTargets())]
    return found


def cells(tree):
    """The list's cells by row (1-based) as lists of (name, description)."""
    rows = {}
    for i in range(tree.childCount):
        cell = tree.getChildAtIndex(i)
        if cell.getRoleName() != "table cell":
            continue
        rows.setdefault(len(rows) + 1 if not rows or len(rows[len(rows)]) == 4 else len(rows), []).append(cell)
    return rows


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


app = wait_for("the program on the accessibility bus", application)
frame = wait_for("the window", lambda: next((f for f in descendants(app, "frame") if f.name == "ZAV_Setting"), None))

# Each label is the label-for of its box, and the box is labelled by it.
inputs = ("text", "combo box", "tree")
# Captions over two or more boxes head their names ("初期表示位置 Top") and label none alone.
headings = {"初期表示位置", "クッキー", "デフォルト時", "メッセージ枠", "メッセージ"}
for label in descendants(frame, "label"):
    if label.name in headings or "&" in label.name:
        continue  # D&D時画像: a buddy would make its "&" an access key
    boxes = [t for t in targets(label, pyatspi.RELATION_LABEL_FOR) if t.getRoleName() in inputs]
    if len(boxes) != 1:
        fail(f"the label {label.name!r} is the label-for of {[b.name for b in boxes]}")
    # Qt's list tells no relations of its own: the label's side says it.
    elif boxes[0].getRoleName() != "tree" and label not in targets(boxes[0], pyatspi.RELATION_LABELLED_BY):
        fail(f"the box {boxes[0].name!r} is not labelled by {label.name!r}")

# The drop-downs: named by their label, their value as their text, their items as a list.
combos = {c.name: c for c in descendants(frame, "combo box")}
for name, items in [("クッキー 使用", ["使用する", "使用しない"]), ("移動", ["移動する", "移動しない"])]:
    combo = combos.get(name)
    if combo is None:
        fail(f"no drop-down named {name!r}: {sorted(combos)}")
        continue
    value = combo.queryText().getText(0, -1)
    if value not in items:
        fail(f"{name}: its value {value!r} is none of its items")
    shown = [item.name for item in descendants(combo, "list item")]
    if shown != items:
        fail(f"{name}: its items are {shown}")
    selected = [item.name for item in descendants(combo, "list item")
                if item.getState().contains(pyatspi.STATE_SELECTED)]
    if selected != [value]:
        fail(f"{name}: the selected items are {selected}, its value {value!r}")

# The list: each cell named by its text (空欄 when empty, the greyed time after it) and
# described by its row.
tree = wait_for("the action list", lambda: next(iter(descendants(frame, "tree")), None))
first = cells(tree)[1]
if [c.description for c in first] != ["アクション 1 行目"] * 4:
    fail(f"row 1 is described as {[c.description for c in first]}")
if first[3].name != "空欄 (6000)":
    fail(f"the empty time of row 1 reads {first[3].name!r}")

# A second row from the editor: 22 Tabs lead from the pet's name to the editor's image box.
xdotool("key", "--delay", "30", *(["Tab"] * 22))
xdotool("type", "--delay", "40", "b.gif")
xdotool("key", "alt+s")
wait_for("the second row", lambda: len(cells(tree)) == 2 and cells(tree)[2][0].name == "b.gif")

# Row 1 to the editor (click, Return), then down one place (Ctrl+Down).
x, y, w, h = cells(tree)[1][0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
xdotool("key", "Return")
wait_for("the edited row's description",
         lambda: cells(tree)[1][0].description == "アクション 1 行目、編集中")
xdotool("key", "ctrl+Down")
moved = "アクション 2 行目に移動しました: http://example.com/hoge3.gif、サンプル、移動しない、空欄 (6000)"
try:
    wait_for("the move's announcement", lambda: tree.description == moved, 10)
except SystemExit as e:
    fail(f"{e}: the list says {tree.description!r}")
if cells(tree)[2][0].description != "アクション 2 行目、編集中":
    fail(f"the moved row is described as {cells(tree)[2][0].description!r}")

sys.exit(1 if failures else 0)
