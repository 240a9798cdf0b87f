#!/usr/bin/python3
"""Reads the tool's windows through the accessibility bus, as a screen reader
does, and acts on them the same way.

  a11y_walk.py message CAPTION TEXT   a message box is an alert with its text and a focused OK
  a11y_walk.py main                   the main window: names, roles and states of its controls
  a11y_walk.py about-open             the About box is up, with OK focused
  a11y_walk.py about-closed           no About box
  a11y_walk.py press-download         presses Download through its accessible action
  a11y_walk.py progress CAPTION MESSAGE   a progress window: caption, message and value
"""
import sys
import time

import pyatspi

APP = "korvel-update"
MAIN = "KORVEL QL-7 Update Tool"
KINDS = ["DATA1(M)", "DATA2(T)", "DATA3(F)", "DATA4(M)"]
COLUMNS = [
    "version in the package",
    "checksum in the package",
    "version in the printer before the update",
    "checksum in the printer before the update",
    "version in the printer after the update",
    "checksum in the printer after the update",
]


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == APP:
            return app
    return None


def window(name, seconds=20):
    """The tool's top-level window with this name, once it is showing."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app = application()
        if app is not None:
            for index in range(app.childCount):
                top = app.getChildAtIndex(index)
                if top is not None and top.name == name and top.getState().contains(pyatspi.STATE_SHOWING):
                    return top
        time.sleep(0.2)
    return None


def has(node, state):
    return node.getState().contains(state)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return node.name
    return text.getText(0, -1)


def only(nodes, what):
    if len(nodes) != 1:
        fail("%s: %d found (%s)" % (what, len(nodes), [(n.getRoleName(), n.name) for n in nodes]))
    return nodes[0]


def find(top, role, name=None):
    return [n for n in walk(top) if n.getRole() == role and (name is None or n.name == name)]


def check_message(caption, text):
    box = window(caption)
    if box is None:
        fail("no message box '%s'" % caption)
    # An alert is what a screen reader announces as soon as it appears.
    if box.getRole() != pyatspi.ROLE_ALERT:
        fail("message box role is %s, not alert" % box.getRoleName())
    labels = [text_of(n) for n in find(box, pyatspi.ROLE_LABEL)]
    if text not in labels:
        fail("message text %r not among %r" % (text, labels))
    ok = only(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"), "OK button")
    if not has(ok, pyatspi.STATE_FOCUSED):
        fail("OK does not have the focus")


def check_main():
    main = window(MAIN)
    if main is None:
        fail("no main window")
    for kind in KINDS:
        for column in COLUMNS:
            field = only(find(main, pyatspi.ROLE_LABEL, "%s %s" % (kind, column)), "field %s %s" % (kind, column))
            if not has(field, pyatspi.STATE_SHOWING):
                fail("%s %s is not showing" % (kind, column))
    # The name says what a field is, the description what it holds.
    before = only(find(main, pyatspi.ROLE_LABEL, "DATA2(T) version in the printer before the update"), "before")
    if before.description != "452B11":
        fail("DATA2(T) before reads %r" % before.description)
    for heading in ["Version", "Check sum", "Data in Printer", "Before", "After"]:
        only(find(main, pyatspi.ROLE_LABEL, heading), "heading " + heading)
    # Nothing a screen reader reads out is nameless.
    for node in walk(main):
        if node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON) and not node.name.strip():
            fail("a %s without a name" % node.getRoleName())
    download = only(find(main, pyatspi.ROLE_PUSH_BUTTON, "Download"), "Download button")
    for state, said in [(pyatspi.STATE_ENABLED, "enabled"), (pyatspi.STATE_FOCUSABLE, "focusable"),
                        (pyatspi.STATE_FOCUSED, "focused"), (pyatspi.STATE_IS_DEFAULT, "the default button")]:
        if not has(download, state):
            fail("Download is not %s" % said)
    if not download.description:
        fail("Download has no description")


def check_about(open_):
    about = window("About", 10 if open_ else 0)
    if not open_:
        if about is not None:
            fail("the About box is still open")
        return
    if about is None:
        fail("no About box")
    ok = only(find(about, pyatspi.ROLE_PUSH_BUTTON, "OK"), "About OK")
    if not has(ok, pyatspi.STATE_FOCUSED) or not has(ok, pyatspi.STATE_IS_DEFAULT):
        fail("About's OK is not the focused default button")


def press_download():
    main = window(MAIN)
    download = only(find(main, pyatspi.ROLE_PUSH_BUTTON, "Download"), "Download button")
    action = download.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("Download's actions are %r" % names)
    action.doAction(names.index("Press"))


def check_progress(caption, message):
    progress = window(caption)
    if progress is None:
        fail("no progress window '%s'" % caption)
    texts = [text_of(n) for n in find(progress, pyatspi.ROLE_LABEL)]
    if message not in texts:
        fail("progress message %r not among %r" % (message, texts))
    bar = only(find(progress, pyatspi.ROLE_PROGRESS_BAR), "progress bar")
    if bar.name != caption:
        fail("progress bar is named %r" % bar.name)
    value = bar.queryValue()
    if (value.minimumValue, value.maximumValue) != (0, 100) or not 0 <= value.currentValue <= 100:
        fail("progress value %s in %s..%s" % (value.currentValue, value.minimumValue, value.maximumValue))
    # While it is up, the main window takes no input.
    main = window(MAIN)
    if main is None or has(main, pyatspi.STATE_SENSITIVE):
        fail("the main window takes input under a progress window")


def main(argv):
    command = argv[1]
    if command == "message":
        check_message(argv[2], argv[3])
    elif command == "main":
        check_main()
    elif command == "about-open":
        check_about(True)
    elif command == "about-closed":
        check_about(False)
    elif command == "press-download":
        press_download()
    elif command == "progress":
        check_progress(argv[2], argv[3])
    else:
        fail("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
