"""Drops on the manage dialog's list from another program, through the X server's
drag-and-drop protocol under openbox, the pointer moved by xdotool: dropped folders
and a program file are added one after the other through the alias dialog; a text
file, a remote address and a listed folder are refused, the last with the Add rule's
message; a drag ended with Escape adds nothing. The list and the settings file after
"&Minimize" show what was added.

The drag source (drag_source.cpp) offers its URIs as a file manager does: a
text/uri-list with every action, a move proposed; it tells what the list answered
and how the drop was finished. The windows' texts are read on the
accessibility bus; every input is the pointer's and the keyboard's."""

import os
import socket
import subprocess
import sys
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility_e2e  # noqa: E402  (runs this file under the system's Python when needed)
import harness  # noqa: E402

MANAGE = "Quorvel 1.0 - Manage directories"
ALIAS = "Directory alias"


def visible_named(s, pid, name):
    out = s.x("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % name, check=False)
    return [int(w) for w in out.split()]


def focused(s):
    return int(s.x("xdotool", "getwindowfocus", check=False).strip() or 0)


class Drag:
    """One drag from a new source window to a point, and what the source was told. The
    source stays until the block ends: the target reads the dropped data from it after
    the drop, as from a file manager that goes on running."""

    def __init__(self, s, uris, name):
        self.s = s
        self.log = os.path.join(s.out, name + ".drag.txt")
        with open(self.log, "w") as out:
            self.proc = s.popen([os.environ["QUORVEL_E2E_DRAG_SOURCE"]] + uris, env=s._env(), stdout=out,
                                stderr=subprocess.STDOUT)
        self.window = s.wait_for(lambda: visible_named(s, self.proc.pid, "Drag source"), what="the drag source")[0]
        time.sleep(0.3)

    def lines(self):
        return harness.read_text(self.log).splitlines()

    def said(self, word, what):
        return self.s.wait_for(lambda: [l for l in self.lines() if l.startswith(word + " ")], what=what)[0]

    def ended(self):
        return self.said("ended", "the end of the drag")

    def finished(self):
        """The target's last word on the drop."""
        return self.said("finished", "the target to finish the drop")

    def hover(self, to):
        """Presses in the source and moves over to the point in steps, then a little about it."""
        x, y, w, h = self.s.geometry(self.window)
        start = (x + w // 2, y + h // 2)
        self.s.x("xdotool", "mousemove", str(start[0]), str(start[1]))
        self.s.x("xdotool", "mousedown", "1")
        steps = 24
        for i in range(1, steps + 1):
            px = start[0] + (to[0] - start[0]) * i // steps
            py = start[1] + (to[1] - start[1]) * i // steps
            self.s.x("xdotool", "mousemove", str(px), str(py))
            time.sleep(0.02)
        for dx in (4, 8, 4, 0):  # the target answers each position
            self.s.x("xdotool", "mousemove", str(to[0] + dx), str(to[1]))
            time.sleep(0.05)

    def release(self):
        self.s.x("xdotool", "mouseup", "1")
        return self.ended()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)


class DragTest(unittest.TestCase):
    def test_drops_on_the_list_are_added_by_the_add_rules(self):
        with harness.Session("drag") as s:
            close = s.close
            s.close = lambda: (s.stop("quorvel"), s.stop("atspi"), close())  # before its bus goes
            s.start_display()
            s.start_window_manager()
            s.start_session_bus()
            tree = accessibility_e2e.Tree(accessibility_e2e.start_accessibility(s), s)
            music, photos, films = (os.path.join(s.work, n) for n in ("Music", "Photos d'été #2 50%", "Films"))
            cancelled = os.path.join(s.work, "Cancelled")
            for folder in (music, photos, films, cancelled):
                os.makedirs(folder)
            tool = os.path.join(s.work, "tool.sh")
            notes = os.path.join(s.work, "notes.txt")
            for path, text, mode in ((tool, "#!/bin/sh\n", 0o755), (notes, "text\n", 0o644)):
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, mode)
            remote = "https://example.org/music/"
            s.start_quorvel("[taskdir]\nnombre=1\nmenu0=Films\npath0=%s\n" % films,
                            env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            ini = os.path.join(s.app_dir, "quorvel.ini")
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["&Manage Directories and Applications"])
            dialog = s.wait_for(lambda: s.windows_named(MANAGE), what="the manage dialog")[0]
            manage = tree.window(MANAGE)
            launch_list = tree.find(manage, "list", "Launch list")
            rows = lambda: [launch_list.getChildAtIndex(i).name for i in range(launch_list.childCount)]  # noqa: E731
            x, y, _, _ = s.geometry(dialog)
            on_list = (x + 93 + 118, y + 21 + 120)  # lb1's place in the dialog, below its rows
            on_first_row = (x + 93 + 118, y + 21 + 10)

            # Folders and a program file among a text file and a remote address: each
            # addable one through its own alias dialog, in the order dropped.
            # The program's address names this machine, as some file managers write it.
            tool_address = "file://%s%s" % (socket.gethostname(), urllib.parse.quote(tool))
            with Drag(s, [music, notes, photos, remote, tool_address], "addable") as drag:
                drag.hover(on_list)
                s.wait_for(lambda: "action copy" in drag.lines(), what="the list to take the drag as a copy")
                self.assertEqual(drag.release(), "ended copy")
                # Before the alias dialogs: a file manager is not kept waiting. Told
                # "move", it would take the folders away.
                self.assertEqual(drag.finished(), "finished copy")
                for path, alias in ((music, "Tunes"), (photos, "Summer"), (tool, "Tool")):
                    wid = s.wait_for(lambda: s.windows_named(ALIAS), what="the alias dialog for " + path)[0]
                    prompt = "Enter an alias for the directory " + path
                    window = tree.window(ALIAS)
                    s.wait_for(lambda: tree.find(window, "label", matches=r"\S").name == prompt,
                               what="the alias dialog's prompt for " + path)
                    self.assertEqual(tree.text(tree.find(window, "text", "Alias")), path)
                    s.wait_for(lambda: focused(s) == wid, what="the alias dialog to have the keyboard")
                    time.sleep(0.2)
                    s.screenshot("alias-" + alias, wid)
                    s.keys("ctrl+a", "BackSpace")
                    s.x("xdotool", "type", "--delay", "20", alias)
                    time.sleep(0.2)
                    # Return ends nothing here (a later key would go elsewhere): "&add" does.
                    s.keys("Return", "alt+a")
                s.wait_for(lambda: tree.gone(ALIAS), what="the last alias dialog to close")
                s.wait_for(lambda: focused(s) == dialog, what="the manage dialog to have the keyboard back")
            s.wait_for(lambda: rows() == ["Films", "Tunes", "Summer", "Tool"], what="the dropped rows")
            s.screenshot("dropped", dialog)

            # Nothing of these can be added, and only the list takes a drop: refused.
            beside_list = (x + 50, y + 120)  # between the buttons on the left
            for name, uri, to in (("text-file", notes, on_list), ("remote", remote, on_list),
                                  ("beside-list", cancelled, beside_list)):
                with Drag(s, [uri], name) as drag:
                    drag.hover(to)
                    self.assertEqual(drag.release(), "ended ignore", name)
                    taken = [l for l in drag.lines() if l.startswith(("action copy", "finished"))]
                    self.assertEqual(taken, [], name)

            # A listed folder, dropped on its own row: taken, then refused by the Add rule.
            with Drag(s, [films], "listed") as drag:
                drag.hover(on_first_row)
                s.wait_for(lambda: "action copy" in drag.lines(), what="the list to take the listed folder")
                self.assertEqual(drag.release(), "ended copy")
                self.assertEqual(drag.finished(), "finished copy")
                box = tree.window("Quorvel 1.0", what="the message about the listed folder")
                self.assertEqual(tree.find(box, "label", matches="listed").name,
                                 "Directory is already listed !\n\r\n\rALIAS : Films")
                wid = s.wait_for(lambda: s.windows_named("Quorvel 1.0"), what="the message's window")[0]
                s.wait_for(lambda: focused(s) == wid, what="the message to have the keyboard")
                s.screenshot("listed", wid)
                s.keys("Return")
                s.wait_for(lambda: tree.gone("Quorvel 1.0"), what="the message to close")

            # Escape during the drag ends it: nothing is dropped, and the dialog, which
            # Escape would close, never sees the key.
            with Drag(s, [cancelled], "escape") as drag:
                drag.hover(on_list)
                s.wait_for(lambda: "action copy" in drag.lines(), what="the list to take the drag")
                s.keys("Escape")
                self.assertEqual(drag.ended(), "ended ignore")
                s.x("xdotool", "mouseup", "1")
            self.assertIn(dialog, s.mapped_windows())
            self.assertEqual(rows(), ["Films", "Tunes", "Summer", "Tool"])

            s.click(x + 200, y + 14)  # on the dialog's heading, as a user gives it the keyboard back
            s.keys("alt+m")
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            s.wait_for_tray_icon()
            self.assertEqual(harness.read_text(ini),
                             "[TASKDIR]\nNombre=4\nmenu0=Films\nPath0=%s\nmenu1=Tunes\nPath1=%s\n"
                             "menu2=Summer\nPath2=%s\nmenu3=Tool\nPath3=%s\n" % (films, music, photos, tool))
            self.assertTrue(all(os.path.exists(p) for p in (music, photos, films, cancelled, tool)))
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()
