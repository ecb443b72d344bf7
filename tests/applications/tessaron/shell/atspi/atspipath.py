#!/usr/bin/python3
"""Walks the user's first path through the running program by its accessibility tree alone.

New location from the launch dialog, the Controllers view, a project imported through the file
dialog (its path typed, its button pressed), a login to each controller (the password typed, OK
pressed) and Sync, until the sync dialog says every controller synced; then a clip imported into
the media library and added to a new playlist by its Press in the playlist editor's Media tab, and
a schedule made, opened, moved and deleted on the Schedule view. Each step finds its
control by accessible name and role among the showing objects of the program (found by its
process id) and uses AT-SPI actions and editable text only, and on the calendar the Up and Return keys a keyboard user
presses: no pointer, no coordinates.

Every wait is bounded. On a failure it prints what the program's tree held, and exits 1.
ATSPI_PATH_DUMP=1 prints the tree at the end as well, ATSPI_PATH_SCREENSHOT=file saves the screen.
"""

import argparse
import os
import re
import subprocess
import sys
import time
import traceback

import xml.etree.ElementTree

import pyatspi
from gi.repository import GLib

# A tree walk stops after this many objects: a file dialog listing a large folder stays cheap.
WALK_LIMIT = 4000
# Seconds a step may take: a few alone, far more beside the whole suite under a sanitizer.
STEP = 60


class PathFailed(Exception):
    pass


def pump():
    """Takes the bus's news (applications come and go, trees change) into the library's caches."""
    context = GLib.MainContext.default()
    for _ in range(1000):
        if not context.iteration(False):
            break


def say(*words):
    print(*words, flush=True)


def safe(call, default=None):
    try:
        return call()
    except Exception:  # an object gone between two calls
        return default


def showing(accessible):
    states = safe(accessible.getState)
    return states is not None and states.contains(pyatspi.STATE_SHOWING)


def children(accessible):
    count = safe(lambda: accessible.childCount, 0) or 0
    for index in range(count):
        child = safe(lambda: accessible.getChildAtIndex(index))
        if child is not None:
            yield child


def walk(root, limit=WALK_LIMIT):
    """The showing objects below root, breadth first."""
    queue = [root]
    seen = 0
    while queue and seen < limit:
        accessible = queue.pop(0)
        seen += 1
        yield accessible
        for child in children(accessible):
            if showing(child):
                queue.append(child)


def describe(accessible):
    role = safe(accessible.getRoleName, "?")
    name = safe(lambda: accessible.name, "?")
    actions = ""
    action = safe(accessible.queryAction)
    if action is not None:
        actions = " [%s]" % ", ".join(safe(lambda i=i: action.getName(i), "?") for i in range(action.nActions))
    return "%s %r%s" % (role, name, actions)


def dump(root, out=sys.stdout, limit=1500):
    """The tree below root, indented, showing objects only."""
    lines = 0

    def visit(accessible, depth):
        nonlocal lines
        if lines >= limit:
            return
        lines += 1
        out.write("  " * depth + describe(accessible) + "\n")
        for child in children(accessible):
            if showing(child):
                visit(child, depth + 1)

    visit(root, 0)
    if lines >= limit:
        out.write("... (cut after %d objects)\n" % limit)
    out.flush()


class Program:
    def __init__(self, pid):
        self.pid = pid

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if safe(app.get_process_id) == self.pid:
                return app
        return None

    def windows(self):
        app = self.application()
        return [window for window in children(app) if showing(window)] if app is not None else []

    def find(self, name, roles, within=None):
        """The first showing object of one of the roles whose name is name (or matches it)."""
        for window in [within] if within is not None else self.windows():
            for accessible in walk(window):
                if safe(accessible.getRole) in roles and matches(safe(lambda: accessible.name, ""), name):
                    return accessible
        return None

    def wait(self, what, probe, seconds):
        """probe()'s first true answer within seconds; PathFailed naming what otherwise."""
        end = time.monotonic() + seconds
        while True:
            found = safe(probe)
            if found:
                return found
            if time.monotonic() > end:
                raise PathFailed("after %d s still no %s" % (seconds, what))
            time.sleep(0.2)
            pump()

    def wait_for(self, name, roles, seconds=STEP, within=None):
        label = "%s named %s" % ("/".join(role_name(r) for r in roles), name if isinstance(name, str) else "so")
        return self.wait(label, lambda: self.find(name, roles, within), seconds)

    def dump(self):
        app = self.application()
        if app is None:
            say("no application of process %d is on the accessibility bus" % self.pid)
            desktop = pyatspi.Registry.getDesktop(0)
            for other in children(desktop):
                say("  there is:", describe(other), safe(other.get_process_id))
            return
        say("the program's tree:")
        dump(app)


def role_name(role):
    return str(role).replace("ROLE_", "").lower()


def matches(name, wanted):
    if callable(wanted):
        return bool(name) and wanted(name)
    return name == wanted


def do_action(accessible, names, blocking_ok=False):
    """Does the first of the actions named; True once asked. A press that opens a modal dialog
    answers only when the dialog closes, so its call may time out while the dialog is up."""
    action = accessible.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for wanted in names:
        if wanted in offered:
            try:
                action.doAction(offered.index(wanted))
            except Exception as error:
                if not blocking_ok:
                    raise
                say("  (no answer yet: %s)" % str(error).split("\n")[0])
            return True
    raise PathFailed("%s offers no %s action" % (describe(accessible), "/".join(names)))


def press(accessible, blocking_ok=False):
    say("press", describe(accessible))
    return do_action(accessible, ["Press", "press", "click"], blocking_ok)


def type_text(accessible, text, shown=None):
    say("type %r into %s" % (shown if shown is not None else text, describe(accessible)))
    editable = accessible.queryEditableText()
    if not editable.setTextContents(text):
        raise PathFailed("%s refused the text" % describe(accessible))


BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
TAB_OR_BUTTON = (pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON,
                 pyatspi.ROLE_RADIO_BUTTON)
TEXT = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
PASSWORD = (pyatspi.ROLE_PASSWORD_TEXT,)


def table_rows(table):
    """The table's rows as lists of their cells' names."""
    cells = table.queryTable()
    rows = []
    for row in range(cells.nRows):
        rows.append([safe(lambda c=c: cells.getAccessibleAt(row, c).name, "") for c in range(cells.nColumns)])
    return rows


def controllers_view(program):
    say("step: the Controllers view")
    # A new location opens on it; its tab is pressed when the view bar is in the tree.
    program.wait("frame named ... [Primary Window]", lambda: any(
        safe(w.getRole) == pyatspi.ROLE_FRAME and safe(lambda: w.name, "").endswith("[Primary Window]")
        for w in program.windows()), 90)
    view = program.find("Controllers", TAB_OR_BUTTON)
    if view is not None:
        states = safe(view.getState)
        if not (states and (states.contains(pyatspi.STATE_SELECTED) or states.contains(pyatspi.STATE_CHECKED))):
            do_action(view, ["Press", "press", "click", "Toggle", "SetFocus"])
    program.wait("window showing the Controllers view", lambda: any(
        safe(lambda: w.name, "").startswith("Controllers - ") for w in program.windows()), STEP)


def controllers_table(program, controllers):
    return program.wait("table named Controllers with %d rows" % controllers, lambda: next(
        (t for t in walk_all(program, (pyatspi.ROLE_TABLE,)) if safe(lambda: t.name) == "Controllers"
         and safe(lambda: t.queryTable().nRows, 0) >= controllers), None), STEP)


def save_location(program, path):
    """Save Location in the main menu, the location's path typed into the file dialog, Save."""
    say("step: save the location as", path)
    # The menu runs its own loop: the call may answer only once it closes.
    do_action(program.wait_for("Main menu", BUTTON), ["ShowMenu"], blocking_ok=True)
    item = program.wait("enabled Save Location",
                        lambda: enabled(program.find("Save Location", (pyatspi.ROLE_MENU_ITEM,))), STEP)
    say("press", describe(item))
    do_action(item, ["Press", "press", "click", "Toggle"], blocking_ok=True)
    dialog = program.wait("file dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
         and program.find("File name:", TEXT, within=w)), None), STEP)
    type_text(program.find("File name:", TEXT, within=dialog), path)
    press(program.wait_for("Save", BUTTON, within=dialog), blocking_ok=True)
    program.wait("the location saved", lambda: os.path.isfile(path) and not any(
        program.find("File name:", TEXT, within=w) for w in program.windows()), STEP)


def run(arguments):
    program = Program(arguments.pid)

    if arguments.reopened:
        reopened_sync(program, arguments)
        return

    say("step: the launch dialog's New")
    new = program.wait_for("New...", BUTTON, seconds=90)
    # What the button says under its title, the reader says after its name.
    if new.description != "Create a new location":
        raise PathFailed("New... is described as %r" % new.description)
    press(new)

    controllers_view(program)

    say("step: import the project")
    load = program.wait_for(lambda name: name.startswith("Load ") and name.endswith("..."), BUTTON)
    press(load, blocking_ok=True)
    dialog = program.wait("file dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
         and program.find("File name:", TEXT, within=w)), None), STEP)
    type_text(program.find("File name:", TEXT, within=dialog), arguments.project)
    press(program.wait_for("Open", BUTTON, within=dialog))
    table = controllers_table(program, arguments.controllers)
    say("  rows:", table_rows(table))
    # The line above the table, drawn cut short when the window is narrow, is read whole.
    program.wait_for("All controllers are online", (pyatspi.ROLE_FRAME, pyatspi.ROLE_LABEL), seconds=STEP)

    for row in range(arguments.controllers):
        say("step: log in to the controller of row %d" % row)
        rows = table.queryTable()
        for other in range(rows.nRows):
            if other != row and rows.isRowSelected(other):
                rows.removeRowSelection(other)
        status = next(c for c in range(rows.nColumns) if rows.getColumnDescription(c) == "Status")
        needs_login = lambda: rows.getAccessibleAt(row, status).name == "Login required"
        program.wait("row %d reading \"Login required\" under Status" % row, needs_login, STEP)
        if not rows.addRowSelection(row):
            raise PathFailed("row %d cannot be selected" % row)
        login = program.wait("enabled Login button", lambda: enabled(program.find("Login", BUTTON)), STEP)
        press(login)
        field = program.wait_for("Password", PASSWORD)
        type_text(field, arguments.password, shown="*" * len(arguments.password))
        box = program.wait_for("OK", BUTTON)
        press(box)
        program.wait("end of the login", lambda: program.find("Password", PASSWORD) is None, STEP)
        program.wait("row %d without \"Login required\"" % row, lambda: not needs_login(), STEP)

    if arguments.save_as:
        save_location(program, arguments.save_as)

    say("step: Sync")
    sync = program.wait("enabled Sync button", lambda: enabled(program.find("Sync", BUTTON)), STEP)
    press(sync)
    if arguments.until_syncing:
        program.wait_for("Syncing...", (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC), seconds=300)
        say("the sync dialog says: Syncing...")
        if arguments.quit:
            quit_while_syncing(program)
        elif arguments.answer_close:
            say("close the main window now")
            if arguments.answer_close == "stop":
                answer_stop(program)
            else:
                answer_keep(program)
        return
    sync_to_the_end(program, arguments.controllers)
    schedule_path(program, arguments.clip)
    month_path(program)

    # For a person to look at: the tree and the screen as the walk left them.
    if os.environ.get("ATSPI_PATH_DUMP"):
        program.dump()
    if os.environ.get("ATSPI_PATH_SCREENSHOT"):
        subprocess.run(["import", "-window", "root", os.environ["ATSPI_PATH_SCREENSHOT"]], check=False, timeout=30)


def reopened_sync(program, arguments):
    """The location the program opened at its start, its controllers logged in by what it kept: Sync
    to the end."""
    controllers_view(program)
    table = controllers_table(program, arguments.controllers)
    say("  rows:", table_rows(table))
    program.wait_for("All controllers are online", (pyatspi.ROLE_FRAME, pyatspi.ROLE_LABEL), seconds=STEP)
    rows = table.queryTable()
    status = next(c for c in range(rows.nColumns) if rows.getColumnDescription(c) == "Status")
    for row in range(arguments.controllers):
        program.wait("row %d without \"Login required\"" % row, lambda: safe(
            lambda: rows.getAccessibleAt(row, status).name, "Login required") != "Login required", STEP)
    say("step: Sync")
    press(program.wait("enabled Sync button", lambda: enabled(program.find("Sync", BUTTON)), STEP))
    sync_to_the_end(program, arguments.controllers)


def sync_to_the_end(program, controllers):
    """Waits until the sync dialog says every controller synced, checks its rows and closes it."""
    done = "%d of %d controllers synced" % (controllers, controllers)
    # A sync alone takes seconds; beside the whole suite under the thread checker, minutes.
    label = program.wait_for(done, (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC), seconds=300)
    say("the sync dialog says:", done)
    dialog = label
    while dialog is not None and safe(dialog.getRole) != pyatspi.ROLE_DIALOG:
        dialog = safe(lambda: dialog.parent)
    if dialog is None:
        raise PathFailed("%r stands in no dialog" % done)
    results = program.wait_for("Controllers", (pyatspi.ROLE_TABLE,), within=dialog)
    rows = table_rows(results)
    say("  rows:", rows)
    status = next(c for c in range(results.queryTable().nColumns)
                  if results.queryTable().getColumnDescription(c) == "Status")
    if len(rows) != controllers or any(row[status] != "Sync complete" for row in rows):
        raise PathFailed("the dialog's rows are not all \"Sync complete\"")
    close = program.find("Close", BUTTON, within=dialog) or program.find("Cancel", BUTTON, within=dialog)
    if close is None:
        raise PathFailed("the sync dialog has no Close or Cancel")
    press(close)
    program.wait("the sync dialog closed", lambda: program.find(done, (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)) is None,
                 STEP)


def quit_while_syncing(program):
    """Quit's shortcut in the sync dialog, Stop Sync in the question it asks, and Discard for the
    new location's changes."""
    say("step: Ctrl+Q")
    control = 1 << 2  # the X control modifier, held while q is pressed
    pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        key(ord("q"))
    finally:
        pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_UNLOCKMODIFIERS)
    pump()
    answer_stop(program)


def answer_stop(program):
    """Stop Sync in the question that leaving a sync asks, and Discard for the new location."""
    press(program.wait_for("Stop Sync", BUTTON), blocking_ok=True)
    say("step: Discard")
    press(program.wait_for("Discard", BUTTON), blocking_ok=True)


def answer_keep(program):
    """Cancel in the question that leaving a sync asks (not the sync dialog's own Cancel)."""
    question = program.wait_for("Stop Sync", BUTTON)
    while question is not None and safe(question.getRole) not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
        question = safe(lambda: question.parent)
    if question is None:
        raise PathFailed("Stop Sync stands in no dialog")
    say("step: Cancel in the question")
    press(program.wait_for("Cancel", BUTTON, within=question), blocking_ok=True)
    program.wait("the question closed", lambda: program.find("Stop Sync", BUTTON) is None, STEP)
    program.wait_for("Syncing...", (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC))
    say("the sync dialog still says: Syncing...")


def key(keysym):
    """One key pressed and let go, as the keyboard sends it to the focused window."""
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump()


RETURN = 0xff0d
UP = 0xff52
RIGHT = 0xff53


def occurrence(program, calendar, times):
    return next((item for item in children(calendar) if safe(item.getRole) == pyatspi.ROLE_LIST_ITEM
                 and safe(lambda: item.name, "").endswith(times)), None)


def save_dialog(program):
    dialog = program.wait("schedule dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) == pyatspi.ROLE_DIALOG
         and program.find("Save", BUTTON, within=w)), None), STEP)
    return dialog, program.find("Save", BUTTON, within=dialog)


def focused_child(calendar):
    return next((item for item in children(calendar)
                 if safe(lambda: item.getState().contains(pyatspi.STATE_FOCUSED), False)), None)


def clip_item(within, clip):
    """The media browser's list item of the clip, named as its file."""
    wanted = os.path.basename(clip)
    return next((item for item in walk(within) if safe(item.getRole) == pyatspi.ROLE_LIST_ITEM
                 and safe(lambda: item.name, "") == wanted), None)


def import_clip(program, clip):
    """The clip imported by the Panorama view's Media Library, through the file dialog; its item is
    named in the browser and offers no Press there, where no playlist takes it."""
    say("step: import a clip into the media library")
    do_action(program.wait_for("Panorama", TAB_OR_BUTTON), ["Press", "press", "click", "Toggle"])
    press(program.wait_for("Import...", BUTTON), blocking_ok=True)
    dialog = program.wait("file dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
         and program.find("File name:", TEXT, within=w)), None), STEP)
    type_text(program.find("File name:", TEXT, within=dialog), clip)
    press(program.wait_for("Open", BUTTON, within=dialog))
    item = program.wait("the clip's item in the media library", lambda: next(
        (i for w in program.windows() for i in [clip_item(w, clip)] if i is not None), None), STEP)
    say("  in the library:", describe(item))
    offered = [item.queryAction().getName(i) for i in range(item.queryAction().nActions)]
    if "Press" in offered:
        raise PathFailed("the Panorama view's clip offers Press: %s" % describe(item))


def add_clip_by_press(program, dialog, clip):
    """The playlist editor's Media tab chosen, the clip's Press there, and its row in the playlist."""
    say("step: the clip added by its Press in the Media tab")
    do_action(program.wait_for("Media", (pyatspi.ROLE_PAGE_TAB,), within=dialog), ["Press", "press", "click", "Toggle"])
    item = program.wait("the clip's item in the Media tab", lambda: clip_item(dialog, clip), STEP)
    say("  in the tab:", describe(item))
    # A new playlist starts with an empty Play media row of its own.
    rows = lambda: [r for r in walk(dialog) if safe(r.getRole) == pyatspi.ROLE_PANEL
                    and safe(lambda: r.name, "") == "Play media"]
    before = len(rows())
    do_action(item, ["Press"])
    program.wait("a Play media row more in the playlist", lambda: len(rows()) > before, STEP)
    say("  rows:", [describe(r) for r in rows()])
    if len(rows()) != before + 1:
        raise PathFailed("one Press made %d rows, not one" % (len(rows()) - before))


def schedule_path(program, clip=None):
    """A schedule made by Return on the empty quarter hour of 09:00 that Up reaches from noon, opened
    by its Open action, moved by its start time typed in the dialog, and deleted by its menu's
    action. With a clip, the playlist it starts plays the clip, added by its Press."""
    if clip:
        import_clip(program, clip)
    say("step: the Schedule view")
    do_action(program.wait_for("Schedule", TAB_OR_BUTTON), ["Press", "press", "click", "Toggle"])
    # A schedule starts a playlist: one made first, from the playlist list.
    press(program.wait_for("New unscheduled playlist...", BUTTON), blocking_ok=True)
    dialog, save = save_dialog(program)
    if clip:
        add_clip_by_press(program, dialog, clip)
    press(save)
    program.wait("the playlist dialog closed", lambda: program.find("Save", BUTTON) is None, STEP)
    calendar = program.wait_for("Calendar", (pyatspi.ROLE_LIST,))
    calendar.queryComponent().grabFocus()
    program.wait("the calendar focused", lambda: calendar.getState().contains(pyatspi.STATE_FOCUSED), STEP)
    before = calendar.childCount

    say("step: Up to 09:00 on the empty day, a quarter hour a key")
    program.wait("the noon quarter hour focused",
                 lambda: safe(lambda: focused_child(calendar).name, "").endswith(", 12:00"), STEP)
    for _ in range(12):
        key(UP)
    program.wait("the 09:00 quarter hour focused and named",
                 lambda: safe(lambda: focused_child(calendar).name, "").endswith(", 09:00"), STEP)
    say("  focused:", describe(focused_child(calendar)))

    say("step: Return on it makes a schedule at 09:00")
    key(RETURN)
    dialog, save = save_dialog(program)
    start = program.wait_for("Start time", (pyatspi.ROLE_SPIN_BUTTON,), within=dialog)
    shown = lambda: safe(lambda: start.queryText().getText(0, -1), "")
    say("  start time reads", repr(shown()))
    if not shown().startswith("09:00"):
        raise PathFailed("the new schedule's start reads %r, not 09:00" % shown())
    press(save)
    made = program.wait("an occurrence from 09:00 to 12:00",
                        lambda: occurrence(program, calendar, "09:00 to 12:00"), STEP)
    say("  made:", describe(made))

    say("step: Open it and move it by the dialog")
    do_action(made, ["Open"], blocking_ok=True)
    dialog, save = save_dialog(program)
    start = program.wait_for("Start time", (pyatspi.ROLE_SPIN_BUTTON,), within=dialog)
    shown = lambda: safe(lambda: start.queryText().getText(0, -1), "")
    say("  start time reads", repr(shown()))
    type_text(start, shown().replace("09:00", "14:00", 1))
    program.wait("the start time reading 14:00", lambda: shown().startswith("14:00"), STEP // 4)
    press(save)
    moved = program.wait("the occurrence moved to 14:00", lambda: occurrence(program, calendar, "14:00 to 17:00"),
                         STEP)

    say("step: delete it by its menu's action")
    do_action(moved, ["Delete schedule event"])
    program.wait("the occurrence gone", lambda: calendar.childCount == before
                 and occurrence(program, calendar, "14:00 to 17:00") is None, STEP)


def month_path(program):
    """The Month view chosen by its switch: its days are the calendar's children, and Right moves
    the focus from the grabbed day to the next, whose name the focused child then has."""
    say("step: the Month view, its days by grab and Right")
    do_action(program.wait_for("Month", (pyatspi.ROLE_RADIO_BUTTON,)), ["Press", "press", "Toggle"])
    calendar = program.wait("the month's calendar with its days", lambda: next(
        (c for c in walk_all(program, (pyatspi.ROLE_LIST,)) if safe(lambda: c.name, "") == "Calendar"
         and showing(c) and c.childCount >= 28), None), STEP)
    days = [item for item in children(calendar) if safe(item.getRole) == pyatspi.ROLE_LIST_ITEM]
    day = days[len(days) // 2]
    name = safe(lambda: day.name, "")
    say("  grabbing", describe(day))
    day.queryComponent().grabFocus()
    program.wait("the grabbed day focused", lambda: safe(lambda: focused_child(calendar).name, "") == name, STEP)
    key(RIGHT)
    moved = program.wait("another day focused after Right", lambda: (lambda n: n if n and n != name else None)(
        safe(lambda: focused_child(calendar).name, "")), STEP)
    say("  focused:", moved)


class Texts:
    """The program's texts in the language it runs in: its translation file's, or the English."""

    def __init__(self, ts_file=None):
        self.texts = {}
        if ts_file:
            for context in xml.etree.ElementTree.parse(ts_file).getroot().iter("context"):
                name = context.findtext("name")
                for message in context.iter("message"):
                    translation = message.findtext("translation")
                    if translation:
                        self.texts[(name, message.findtext("source"))] = translation

    def __call__(self, context, source):
        return self.texts.get((context, source), source)


class FocusEvents:
    """Each focus the program reports on the bus, with the name its object had when it came, as a
    screen reader reads it then, and the object's path."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.arrived, "object:state-changed:focused")

    def arrived(self, event):
        if event.detail1 == 1:
            self.heard.append((safe(lambda: event.source.name, "?"), safe(lambda: event.source.path, "?")))

    def since(self, count, seconds=STEP // 4):
        """The events after the first count, once one came and a moment passed without more."""
        end = time.monotonic() + seconds
        while len(self.heard) <= count and time.monotonic() < end:
            time.sleep(0.1)
            pump()
        quiet = time.monotonic() + 0.5
        seen = len(self.heard)
        while time.monotonic() < quiet:
            time.sleep(0.1)
            pump()
            if len(self.heard) != seen:
                seen = len(self.heard)
                quiet = time.monotonic() + 0.5
        return self.heard[count:]


def focus_heard(program, events, calendar, what, press, failures):
    """Presses (each press here moves the focus, so a focus event must come), then checks that the last focus event names what has the focus now, read fresh,
    and that no object the reader met before under another name comes back: a reader that keeps
    names would say the old one. Returns that name."""
    count = len(events.heard)
    press()
    heard = events.since(count)
    focused = program.wait("a focused part of the calendar after %s" % what, lambda: focused_child(calendar), STEP)
    focused.clear_cache()
    now = safe(lambda: focused.name, "")
    if not heard:
        failures.append("%s: no focus event" % what)
        return now
    name, path = heard[-1]
    say("  %s: heard %r" % (what, name))
    if name != now:
        failures.append("%s: the focus event says %r, the focused part is %r" % (what, name, now))
    for earlier_name, earlier_path in events.heard[:count]:
        if earlier_path == path and earlier_name != name:
            failures.append("%s: %r comes from the object that said %r before" % (what, name, earlier_name))
            break
    return now


DOWN = 0xff54
LEFT = 0xff51
F4 = 0xffc1
TAB = 0xff09


def calendar_focus_path(program, tr):
    """A new location from the launch dialog, a playlist, then the calendar by keys as a screen
    reader's user moves over it: in the 7-day view, on empty quarter hours, onto a schedule that
    Return made where the last focus event said, and off it again; in the 4-week and the month
    views over their days. Every focus event must name the part that has the focus."""
    say("step: the launch dialog's New")
    press(program.wait_for(tr("LaunchDialog", "New..."), BUTTON, seconds=90))
    program.wait("the primary window", lambda: any(
        safe(w.getRole) == pyatspi.ROLE_FRAME and safe(lambda: w.name, "").endswith("]") for w in program.windows()), 60)
    do_action(program.wait_for(tr("TessaronGui", "Schedule"), TAB_OR_BUTTON), ["Press", "press", "click", "Toggle"])
    press(program.wait_for(tr("PlaylistViewWidget", "New unscheduled playlist..."), BUTTON), blocking_ok=True)
    save = tr("UndoDialog", "Save")
    press(program.wait_for(save, BUTTON))
    program.wait("the playlist dialog closed", lambda: program.find(save, BUTTON) is None, STEP)
    name = tr("AccessibleScheduleView", "Calendar")
    calendar = program.wait_for(name, (pyatspi.ROLE_LIST,))
    events = FocusEvents()
    failures = []

    say("step: the 7-day view by keys")
    focus_heard(program, events, calendar, "the grab", lambda: calendar.queryComponent().grabFocus(), failures)
    for what, keysym in (("Up", UP), ("Up", UP), ("Up", UP), ("Down", DOWN), ("Right", RIGHT), ("Left", LEFT)):
        last = focus_heard(program, events, calendar, what, lambda k=keysym: key(k), failures)
    say("step: Return where the last focus event said")
    key(RETURN)
    dialog = program.wait("schedule dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) == pyatspi.ROLE_DIALOG and program.find(save, BUTTON, within=w)),
        None), STEP)
    start = program.wait_for(tr("ScheduleEditWidget", "Start time"), (pyatspi.ROLE_SPIN_BUTTON,), within=dialog)
    typed = safe(lambda: start.queryText().getText(0, -1), "")
    said = (re.findall(r"\d\d:\d\d", last) or ["?"])[-1]
    say("  heard %r, the dialog starts at %r" % (said, typed))
    if not typed.startswith(said):
        failures.append("Return after %r opened a schedule starting at %r" % (last, typed))
    count = len(events.heard)
    press(program.wait_for(save, BUTTON, within=dialog))
    program.wait("the schedule dialog closed", lambda: program.find(save, BUTTON, within=dialog) is None, STEP)
    heard = events.since(count)
    focused = focused_child(calendar)
    if focused is not None:
        focused.clear_cache()
    if not heard or focused is None or heard[-1][0] != safe(lambda: focused.name, ""):
        failures.append("back in the calendar: heard %r, focused %r" % (heard[-1:], safe(lambda: focused.name)))
    say("step: onto the schedule and off it")
    on_schedule = False
    for what, keysym in (("Up", UP), ("Down", DOWN), ("Down", DOWN), ("Up", UP), ("Up", UP)):
        now = focus_heard(program, events, calendar, what, lambda k=keysym: key(k), failures)
        # An occurrence is named by its start and its end.
        on_schedule |= len(re.findall(r"\d\d:\d\d", now)) == 2
    if not on_schedule:
        failures.append("the keys never reached the schedule made")

    for mode in ("4-week", "Month"):
        say("step: the %s view by keys" % mode)
        do_action(program.wait_for(tr("ScheduleViewWidget", mode), (pyatspi.ROLE_RADIO_BUTTON,)), ["Press", "press", "Toggle"])
        grid = program.wait("the %s calendar with its days" % mode, lambda: next(
            (c for c in walk_all(program, (pyatspi.ROLE_LIST,)) if safe(lambda: c.name, "") == name
             and showing(c) and c.childCount >= 28), None), STEP)
        days = [item for item in children(grid) if safe(item.getRole) == pyatspi.ROLE_LIST_ITEM]
        day = days[len(days) // 2]
        focus_heard(program, events, grid, mode + " grab", lambda: day.queryComponent().grabFocus(), failures)
        for what, keysym in (("Right", RIGHT), ("Right", RIGHT), ("Down", DOWN), ("Left", LEFT)):
            focus_heard(program, events, grid, mode + " " + what, lambda k=keysym: key(k), failures)
    date_typing_path(program, tr, failures)
    if failures:
        raise PathFailed("; ".join(failures))


def type_keys(text):
    for character in text:
        key(ord(character))


def date_typing_path(program, tr, failures):
    """Return on the focused day opens the schedule dialog; a date typed into its start date field
    with the picker open (F4, then Return), and one typed over the field (Ctrl+A, then Tab), is the
    date the field keeps, as the locale writes it."""
    say("step: dates typed in the schedule dialog")
    key(RETURN)
    save = tr("UndoDialog", "Save")
    dialog = program.wait("schedule dialog", lambda: next(
        (w for w in program.windows() if safe(w.getRole) == pyatspi.ROLE_DIALOG and program.find(save, BUTTON, within=w)),
        None), STEP)
    field = program.wait_for(tr("ScheduleEditWidget", "Start date"), (pyatspi.ROLE_SPIN_BUTTON,), within=dialog)
    shown = lambda: safe(lambda: field.queryText().getText(0, -1), "")
    # The locale's own order: "2026/12/26" in 中文, "26 Dec 2026" in English.
    year_first = re.match(r"^\d{4}/", shown()) is not None
    for how, typed in (("with the picker open", ("2027/3/28", "28 Mar 2027")),
                       ("over the field", ("2027/1/15", "15 Jan 2027"))):
        text = typed[0] if year_first else typed[1]
        field.queryComponent().grabFocus()
        program.wait("the start date focused", lambda: field.getState().contains(pyatspi.STATE_FOCUSED), STEP)
        if how == "over the field":
            control = 1 << 2
            pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_LOCKMODIFIERS)
            try:
                key(ord("a"))
            finally:
                pyatspi.Registry.generateKeyboardEvent(control, None, pyatspi.KEY_UNLOCKMODIFIERS)
        else:
            key(F4)
            time.sleep(0.5)
            pump()
        type_keys(text)
        # Return takes the date in the picker; over the field it would also press Save.
        key(RETURN if how != "over the field" else TAB)
        try:
            program.wait("the start date reading %r" % text, lambda: shown() == text, STEP // 4)
            say("  typed %r %s: the field reads %r" % (text, how, shown()))
        except PathFailed:
            failures.append("%r typed %s: the field reads %r" % (text, how, shown()))
    press(program.wait_for(save, BUTTON, within=dialog))


def enabled(accessible):
    if accessible is None:
        return None
    states = accessible.getState()
    return accessible if states.contains(pyatspi.STATE_ENABLED) or states.contains(pyatspi.STATE_SENSITIVE) \
        else None


def walk_all(program, roles):
    for window in program.windows():
        for accessible in walk(window):
            if safe(accessible.getRole) in roles:
                yield accessible


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--project")
    parser.add_argument("--password")
    parser.add_argument("--controllers", type=int)
    # A clip to import and add to the schedule's playlist by its Press.
    parser.add_argument("--clip")
    # Ends the walk once the sync dialog says "Syncing...", with --quit after Quit and Stop Sync.
    parser.add_argument("--until-syncing", action="store_true")
    parser.add_argument("--quit", action="store_true")
    # Or, once it says "close the main window now", answers the question that the close asks.
    parser.add_argument("--answer-close", choices=("stop", "keep"))
    # Saves the new location at this path (Ctrl+S) once its controllers are logged in, before Sync.
    parser.add_argument("--save-as")
    # Only Sync to the end, on the location the program opened at its start.
    parser.add_argument("--reopened", action="store_true")
    # Only the calendar's focus events, from a new location, in the language of the texts given.
    parser.add_argument("--calendar-focus", action="store_true")
    parser.add_argument("--texts", help="the translation file of the language the program runs in")
    arguments = parser.parse_args()
    program = Program(arguments.pid)
    try:
        if arguments.calendar_focus:
            calendar_focus_path(program, Texts(arguments.texts))
        else:
            run(arguments)
    except Exception as error:
        say("FAILED:", error if isinstance(error, PathFailed) else traceback.format_exc())
        program.dump()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
