#!/usr/bin/env python3
"""Reads the accessible tree of the running program through AT-SPI and checks what a screen
reader is told of each control: its role, its name and, for the sound list, its description.

Usage: accessible_tree.py <pid of the program> <seconds to wait for its window>
Prints the tree, one object a line ("role | name | description", indented by depth), then
"PASS", or "FAIL: ..." with exit code 1."""
import sys
import time

import pyatspi

# The window's controls as a screen reader meets them: role, name, description. The buttons are
# named by their captions, the fields, the list and the spinner by their headings, the readout by
# its text (empty before a run), the headings by theirs.
EXPECTED = [
    ("push button", "Start", ""),
    ("push button", "Állj", ""),
    ("push button", "Kilépés", ""),
    ("push button", "Teszt", ""),
    ("list", "Hangfájlok (*.wav)", "A program könyvárában található hangfájlok"),
    ("text", "Kiválasztva", ""),
    ("text", "Tamb", ""),
    ("spin button", "Tamb", ""),
    ("label", "Hangfájlok (*.wav)", ""),
    ("label", "Kiválasztva", ""),
    ("label", "Tamb", ""),
    ("label", "", ""),
]
# Roles of the window itself and of what holds the controls; not controls of their own.
FRAMES = {"frame", "filler", "panel", "scroll pane", "viewport", "application"}


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                continue
        time.sleep(0.2)
    return None


def walk(node, depth, lines, controls):
    role = node.getRoleName()
    name = node.name or ""
    description = node.description or ""
    lines.append("%s%s | %s | %s" % ("  " * depth, role, name, description))
    if role == "list item":
        return
    if role not in FRAMES:
        controls.append((role, name, description, node))
        if role == "list":
            for index in range(node.childCount):
                walk(node.getChildAtIndex(index), depth + 1, lines, [])
            return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, lines, controls)


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    app = find_application(pid, seconds)
    if app is None:
        print("FAIL: the program's accessible tree did not appear on the AT-SPI bus")
        return 1
    lines, controls = [], []
    # The window's children arrive once it is shown: read again until every control is there.
    deadline = time.monotonic() + seconds
    while True:
        lines, controls = [], []
        walk(app, 0, lines, controls)
        if len(controls) >= len(EXPECTED) or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    print("\n".join(lines))

    found = sorted((role, name, description) for role, name, description, _ in controls)
    if found != sorted(EXPECTED):
        missing = sorted(set(EXPECTED) - set(found))
        extra = sorted(set(found) - set(EXPECTED))
        print("FAIL: the controls differ: missing %s, unexpected %s" % (missing, extra))
        return 1
    # A spin button tells its value and bounds, and steps by its actions.
    spinner = next(node for role, _, _, node in controls if role == "spin button")
    value = spinner.queryValue()
    print("spin button value %g, %g..%g, step %g" % (value.currentValue, value.minimumValue,
                                                     value.maximumValue, value.minimumIncrement))
    if (value.currentValue, value.minimumValue, value.maximumValue) != (90, 20, 400):
        print("FAIL: the spin button's value is not 90 within 20..400")
        return 1
    action = spinner.queryAction()
    names = [action.getName(index).lower() for index in range(action.nActions)]
    if "increase" not in names or "decrease" not in names:
        print("FAIL: the spin button has the actions %s, not increase and decrease" % names)
        return 1
    action.doAction(names.index("increase"))
    stepped_deadline = time.monotonic() + 5
    while spinner.queryValue().currentValue != 100 and time.monotonic() < stepped_deadline:
        time.sleep(0.1)
    tempo = next(node for role, name, _, node in controls if role == "text" and name == "Tamb")
    text = tempo.queryText().getText(0, -1)
    if spinner.queryValue().currentValue != 100 or text != "100":
        print("FAIL: the increase action gave the value %g and the field %r, not 100" %
              (spinner.queryValue().currentValue, text))
        return 1
    print("increase: the spin button and the tempo field show 100")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
