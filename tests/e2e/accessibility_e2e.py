"""Every window through the accessibility bus (AT-SPI, what screen readers use): each
one's tree has no interactive object without a name, and the main functions are done
by the objects' own actions (press, toggle, set text), checked in the settings file.

The test starts its own D-Bus session with the accessibility bus on it and opens the
windows through a StatusNotifierItem host, so that no pointer or key event is made."""

import glob
import importlib.util
import os
import re
import subprocess
import sys
import time
import unittest

# pyatspi comes with the system's Python (Debian python3-pyatspi).
if importlib.util.find_spec("pyatspi") is None and os.path.exists("/usr/bin/python3") \
        and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
INI = "[taskdir]\nnombre=2\nmenu0=Home\npath0=/tmp\nmenu1=Tools\npath1=/opt/tools\n"


def start_accessibility(s):
    """The accessibility bus on the session's D-Bus, and this process's client of it."""
    log = open(os.path.join(s.out, "at-spi.log"), "w")
    s.procs["atspi"] = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=s._env(),
                                        stdout=log, stderr=log)
    log.close()
    # The client library asks the session bus for the accessibility bus when it starts.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = s.bus_address
    os.environ["DISPLAY"] = s.display
    s.wait_for(lambda: "org.a11y.Bus" in subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.ListNames"], capture_output=True, text=True, env=s._env()).stdout,
        what="the accessibility bus")
    import pyatspi
    return pyatspi


class Tree:
    """Quorvel's objects on the accessibility bus."""

    def __init__(self, pyatspi, s):
        self.at = pyatspi
        self.s = s

    def application(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.s.quorvel.pid:
                    return app
            except Exception:
                continue
        return None

    def showing(self, acc):
        return acc.getState().contains(self.at.STATE_SHOWING)

    def window(self, name, what=None):
        """The shown window of this name, once there."""
        def find():
            app = self.application()
            if app is None:
                return None
            for i in range(app.childCount):
                win = app.getChildAtIndex(i)
                if win is not None and win.name == name and self.showing(win):
                    return win
            return None
        return self.s.wait_for(find, what=what or "the window %r on the accessibility bus" % name)

    def gone(self, name):
        app = self.application()
        return all(not (w.name == name and self.showing(w))
                   for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None)

    def walk(self, acc, depth=0):
        yield acc, depth
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def actions(self, acc):
        try:
            action = acc.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def interactive(self, acc):
        """What a user acts on: an object with an action, text to edit, or the focus to take."""
        interfaces = self.at.listInterfaces(acc)
        return (bool(self.actions(acc)) or "EditableText" in interfaces
                or acc.getState().contains(self.at.STATE_FOCUSABLE))

    def listing(self, win):
        lines = []
        for acc, depth in self.walk(win):
            lines.append("%s[%s] %r %s" % ("  " * depth, acc.getRoleName(), acc.name, self.actions(acc)))
        return "\n".join(lines)

    def unnamed(self, win):
        """The interactive objects without a name, each with its role and the names above it."""
        found = []

        def visit(acc, path):
            here = path + ["%s %r" % (acc.getRoleName(), acc.name)]
            if self.interactive(acc) and not acc.name.strip():
                found.append(" > ".join(here))
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None:
                    visit(child, here)

        visit(win, [])
        return found

    def find(self, within, role, name=None, matches=None):
        """The first object of a role (and name, or name matching a pattern) in a window."""
        for acc, _ in self.walk(within):
            if acc.getRoleName() != role:
                continue
            if name is not None and acc.name.strip() != name:
                continue
            if matches is not None and not re.search(matches, acc.name):
                continue
            return acc
        raise AssertionError("no %s %r in:\n%s" % (role, name or matches, self.listing(within)))

    def do(self, acc, action_name):
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == action_name:
                self.at_call(lambda: action.doAction(i))
                return
        raise AssertionError("%r has no action %r, only %r" % (acc.name, action_name, self.actions(acc)))

    def press(self, within, name):
        self.do(self.find(within, "push button", name), "Press")

    def at_call(self, call):
        call()
        time.sleep(0.3)  # the program's answer to the bus, before the next look

    def set_text(self, acc, text):
        editable = acc.queryEditableText()
        self.at_call(lambda: editable.setTextContents(text))

    def text(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)


class AccessibilityTest(unittest.TestCase):
    def session(self, name, ini, env=None):
        s = harness.Session(name)
        s.start_display(tray=False)
        s.start_window_manager()
        s.start_session_bus()
        pyatspi = start_accessibility(s)
        close = s.close
        s.close = lambda: (s.stop("quorvel"), s.stop("atspi"), close())  # before its bus goes
        host = s.start_sni_host()
        s.start_quorvel(ini, env=dict({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **(env or {})))
        host.wait_for_item()
        return s, host, Tree(pyatspi, s)

    def assertAllNamed(self, tree, win, what):
        listing = tree.listing(win)
        with open(os.path.join(tree.s.out, re.sub(r"\W+", "-", what) + ".tree.txt"), "w") as f:
            f.write(listing + "\n")
        self.assertEqual(tree.unnamed(win), [], "unnamed in %s:\n%s" % (what, listing))

    def test_every_window_is_named_and_works_by_accessible_actions(self):
        s, host, tree = self.session("accessibility", INI)
        with s:
            ini = os.path.join(s.app_dir, "quorvel.ini")
            pictures = os.path.join(s.work, "Pictures")
            os.makedirs(pictures)

            # The manage dialog: add a folder through the picker and the alias dialog,
            # move the new entry up, remove another, and save.
            host.click(["_Manage Directories and Applications"])
            manage = tree.window("Quorvel 1.0 - Manage directories")
            self.assertAllNamed(tree, manage, "manage dialog")
            launch_list = tree.find(manage, "list", "Launch list")
            tree.press(manage, "Add")
            picker = tree.window("Choose a directory to add")
            tree.set_text(tree.find(picker, "text", matches="Directory"), pictures)
            tree.press(picker, "Choose")
            alias = tree.window("Directory alias")
            self.assertAllNamed(tree, alias, "alias dialog")
            field = tree.find(alias, "text", "Alias")
            self.assertEqual(tree.text(field), pictures)
            tree.set_text(field, "My pictures")
            tree.press(alias, "add")
            s.wait_for(lambda: tree.gone("Directory alias"), what="the alias dialog to close")
            rows = lambda: [launch_list.getChildAtIndex(i).name for i in range(launch_list.childCount)]  # noqa: E731
            s.wait_for(lambda: rows() == ["Home", "Tools", "My pictures"], what="the new row")

            tree.do(launch_list.getChildAtIndex(2), "Toggle")  # choose the new row
            tree.press(manage, "Move up")
            s.wait_for(lambda: rows() == ["Home", "My pictures", "Tools"], what="the row moved up")
            tree.do(launch_list.getChildAtIndex(0), "Toggle")
            tree.press(manage, "Remove")
            s.wait_for(lambda: rows() == ["My pictures", "Tools"], what="the row removed")

            tree.press(manage, "Clear List")
            box = tree.window("Clear Directories List ?")
            self.assertAllNamed(tree, box, "clear list box")
            tree.press(box, "No")
            s.wait_for(lambda: tree.gone("Clear Directories List ?"), what="the box to close")
            self.assertEqual(rows(), ["My pictures", "Tools"])

            tree.press(manage, "About")
            about = tree.window("About ...")
            self.assertAllNamed(tree, about, "About window")
            tree.press(about, "Close")
            s.wait_for(lambda: tree.gone("About ..."), what="About to close")

            tree.press(manage, "Minimize")
            s.wait_for(lambda: tree.gone("Quorvel 1.0 - Manage directories"), what="the dialog to close")
            s.wait_for(lambda: "My pictures" in harness.read_text(ini), what="the save")
            self.assertEqual(harness.read_text(ini), "[TASKDIR]\nNombre=2\nmenu0=My pictures\nPath0=%s\n"
                             "menu1=Tools\nPath1=/opt/tools\n" % pictures)

            # The reminder list and the event editor: add a timed event, then delete the
            # first row of two and close, which saves.
            host.wait_for_item()
            host.click(["Utils", "Quorvel's Event _Reminder"])
            reminders = tree.window("Quorvel's Reminder")
            self.assertAllNamed(tree, reminders, "reminder list")
            events = tree.find(reminders, "table", "Events")
            table = events.queryTable()
            self.assertEqual([table.getColumnDescription(c) for c in range(table.nColumns)], ["Time", "Note"])
            tree.press(reminders, "Add")
            editor = tree.window("Add an event")
            self.assertAllNamed(tree, editor, "event editor")
            tree.set_text(tree.find(editor, "text", "Note"), "Dentist")
            tree.do(tree.find(editor, "check box", "Reminder time"), "Toggle")
            tree.press(editor, "Add")
            s.wait_for(lambda: tree.gone("Add an event"), what="the editor to close")
            tree.press(reminders, "Add")
            editor = tree.window("Add an event")
            tree.set_text(tree.find(editor, "text", "Note"), "Call back")
            tree.press(editor, "Add")
            s.wait_for(lambda: tree.gone("Add an event"), what="the editor to close")
            cells = lambda: [events.getChildAtIndex(i) for i in range(events.childCount)  # noqa: E731
                             if events.getChildAtIndex(i).getRoleName() == "table cell"]
            s.wait_for(lambda: [c.name for c in cells()][2:] == ["No time", "Call back"], what="the second event")
            tree.do(cells()[3], "Toggle")  # choose the second row
            tree.press(reminders, "Delete")
            tree.press(reminders, "Close")
            s.wait_for(lambda: tree.gone("Quorvel's Reminder"), what="the reminder list to close")
            s.wait_for(lambda: "Dentist" in harness.read_text(ini), what="the save")
            stored = harness.read_text(ini)
            self.assertRegex(stored, r"\[Reminder\]\nTime0=\d\d:\d\d\nEvent0=Dentist\nnombre=1\n$")

            # About from the tray menu: its links and Readme by their actions.
            host.wait_for_item()
            host.click(["_About Quorvel"])
            about = tree.window("About ...")
            self.assertAllNamed(tree, about, "About window from the tray")
            tree.press(about, "Readme")
            s.wait_for(lambda: any(call[-1].endswith("readme.txt") for call in s.opened()), what="the readme")
            mail = tree.find(about, "link", "quorvel@example.org")
            tree.do(mail, "Press")
            s.wait_for(lambda: ["mailto:quorvel@example.org"] in s.opened(), what="the mail link to open")
            tree.do(tree.find(about, "link", "Quorvel 1.0 Homepage"), "Press")
            s.wait_for(lambda: ["https://example.org/quorvel"] in s.opened(), what="the home page to open")
            tree.press(about, "Close")
            s.wait_for(lambda: tree.gone("About ..."), what="About to close")
            host.click(["_Exit"])
            self.assertEqual(s.quorvel.wait(10), 0)
            self.check_pop_up(s, tree)

    def check_pop_up(self, s, tree):
        """The reminder pop-up, in a run on a clock ten times the real speed from 10:00:30:
        the tick of 10:01 comes within 12 s. (One bus a test program: the client library
        keeps the one it met first.)"""
        library = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + [None])[0]
        if not library:
            return
        s.start_quorvel("[Reminder]\nTime0=10:01\nEvent0=Dentist\nnombre=1\n",
                        env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "LD_PRELOAD": library,
                             "FAKETIME": "@2026-12-20 10:00:30 x10"})
        popup = tree.window("Quorvel 1.0 Reminder")
        self.assertAllNamed(tree, popup, "reminder pop-up")
        self.assertEqual(tree.find(popup, "label", matches="-->").name, "10:01 --> Dentist")
        tree.press(popup, "OK")
        s.wait_for(lambda: tree.gone("Quorvel 1.0 Reminder"), what="the pop-up to close")

if __name__ == "__main__":
    unittest.main()
