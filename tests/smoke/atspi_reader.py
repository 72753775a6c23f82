#!/usr/bin/python3
"""Reads and drives the running program through AT-SPI, as a screen reader does.

usage: atspi_reader.py CHECK
  bus            starts the accessibility bus and waits until its registry answers
  window         the main window: the picture's role, every control's name, the menu items'
                 names without their shortcuts, and the shortcuts as key bindings
  dialog         the open dialog, open on a folder that does not exist: the list tells the
                 notice painted over it, the preview's picture is a picture; then cancels it
  open-and-close opens the open dialog from the menu, waits until it shows, cancels it and
                 ends the program from the menu (the program's exit status is the caller's)

Every wait gives up after 30 s; a failure says what was missing and exits with status 1.
"""
import sys
import time
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402

DEADLINE = 30.0
# The bindings call some of the calls used here deprecated; they are what Debian 12 and 13 share.
warnings.simplefilter('ignore', DeprecationWarning)


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def wait_for(what, find):
    """Polls find() until it gives something: the tree fills in as the program builds it."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail('waited %d s for %s' % (DEADLINE, what))


def children(node):
    node.clear_cache()
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(node, depth=0):
    yield node
    if depth < 14:
        for child in children(node):
            yield from descendants(child, depth + 1)


def program():
    for app in children(Atspi.get_desktop(0)):
        if app.get_name() == 'Flimbrel':
            return app
    return None


# Roles by the names this script gives them. Compared as AT-SPI's numbers: the names the
# library gives differ between its versions ("push button" became "button").
ROLES = {'desktop frame': Atspi.Role.DESKTOP_FRAME, 'frame': Atspi.Role.FRAME, 'image': Atspi.Role.IMAGE,
         'list': Atspi.Role.LIST, 'slider': Atspi.Role.SLIDER, 'progress bar': Atspi.Role.PROGRESS_BAR,
         'push button': Atspi.Role.PUSH_BUTTON, 'check box': Atspi.Role.CHECK_BOX,
         'menu bar': Atspi.Role.MENU_BAR, 'menu item': Atspi.Role.MENU_ITEM, 'text': Atspi.Role.TEXT,
         'label': Atspi.Role.LABEL}


def is_role(node, role):
    return node.get_role() == ROLES[role]


def find(root, role, name=None):
    for node in descendants(root):
        if is_role(node, role) and (name is None or node.get_name() == name):
            return node
    return None


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def press(node):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i).lower() in ('press', 'click'):
            node.do_action(i)
            return
    fail('%s %r has no press action' % (node.get_role_name(), node.get_name()))


def start_bus():
    # Asking for the desktop has the session bus start the accessibility bus and its registry.
    wait_for('the accessibility registry', lambda: Atspi.get_desktop(0) is not None and
             is_role(Atspi.get_desktop(0), 'desktop frame'))


def check_window():
    app = wait_for('the program on the accessibility bus', program)
    window = wait_for('the main window', lambda: find(app, 'frame', 'Flimbrel'))
    image = find(window, 'image')
    if image is None or image.get_name() != 'Frame':
        fail('no picture named "Frame" in the window')
    print('picture: %s %r' % (image.get_role_name(), image.get_name()))
    for role, name in [('list', "BMP's List:"), ('slider', 'Frequency:'), ('progress bar', 'Progress'),
                       ('push button', 'Play'), ('push button', 'Stop'), ('push button', 'Delete Selected'),
                       ('check box', 'Loop')]:
        if find(window, role, name) is None:
            fail('no %s named %r' % (role, name))
    expected = {'Reset Program': 'F1', 'Exit': 'Esc', "Load BMP's": 'Ctrl+Z', 'Play': 'Ctrl+A',
                'Stop': 'Ctrl+S', 'About': ''}
    heard = {}
    for node in descendants(find(window, 'menu bar')):
        if is_role(node, 'menu item') and node.get_name() not in ('File', 'Animation'):
            keys = node.get_key_binding(0) if node.get_n_actions() > 0 else ''
            heard[node.get_name()] = keys
            print('menu item %r, key binding %r' % (node.get_name(), keys))
    if heard != expected:
        fail('menu items heard as %r, expected %r' % (heard, expected))


def open_dialog():
    app = wait_for('the program on the accessibility bus', program)
    window = wait_for('the main window', lambda: find(app, 'frame', 'Flimbrel'))
    press(wait_for('the menu item "Load BMP\'s"', lambda: find(window, 'menu item', "Load BMP's")))
    dialog = wait_for('the open dialog', lambda: next(
        (w for w in children(app) if w.get_name().startswith('Open') and showing(w)), None))
    return app, window, dialog


def check_dialog():
    app = wait_for('the program on the accessibility bus', program)
    dialog = wait_for('the open dialog', lambda: next(
        (w for w in children(app) if w.get_name().startswith('Open') and showing(w)), None))
    files = wait_for('the list of files', lambda: next(
        (n for n in descendants(dialog) if n.get_name() == 'Files' and not is_role(n, 'label')), None))
    told = wait_for('the notice on the list of files',
                    lambda: (files.clear_cache() or files.get_description()) or None)
    print('%s %r says %r' % (files.get_role_name(), files.get_name(), told))
    if told != 'This folder does not exist.':
        fail('the list says %r' % told)
    picture = find(dialog, 'image')
    if picture is None:
        fail('no picture in the dialog')
    print('preview: %s %r' % (picture.get_role_name(), picture.get_name()))
    press(find(dialog, 'push button', 'Cancel'))
    wait_for('the dialog to close', lambda: not any(w.get_name().startswith('Open') and showing(w)
                                                    for w in children(app)))


def open_and_close():
    app, window, dialog = open_dialog()
    name_box = wait_for('the File name box', lambda: find(dialog, 'text', 'File name:'))
    print('dialog %r shows its %r box' % (dialog.get_name(), name_box.get_name()))
    press(find(dialog, 'push button', 'Cancel'))
    wait_for('the dialog to close', lambda: not any(w.get_name().startswith('Open') and showing(w)
                                                    for w in children(app)))
    print('dialog closed')
    press(find(window, 'menu item', 'Exit'))


if __name__ == '__main__':
    checks = {'bus': start_bus, 'window': check_window, 'dialog': check_dialog, 'open-and-close': open_and_close}
    if len(sys.argv) < 2 or sys.argv[1] not in checks:
        print(__doc__)
        sys.exit(2)
    checks[sys.argv[1]]()
