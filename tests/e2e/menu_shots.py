"""Finds a tray host's own pop-up menus in a screenshot, for pointer clicks on their
rows: a menu is a light rectangle (the hosts' GTK menus are white), a row a band of
dark text across it. Separators are thin lines, not rows.

    import menu_shots
    menus = menu_shots.menus(png)      # [{"x0", "x1", "y0", "y1", "rows": [centre y, ...]}]
    menu = menu_shots.wait_for_menu(session, shoot, menu_shots.new_one(shown), "the submenu")
"""

import subprocess
import time

LIGHT = 235      # menu ground
DARK = 150       # text
MIN_WIDTH = 80
MIN_ROW = 5      # a band thinner than this is a separator line


def gray(png):
    """(width, height, bytes) of the screenshot in 8-bit grey."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    data = subprocess.run(["convert", png, "-colorspace", "Gray", "-depth", "8", "gray:-"],
                          capture_output=True, check=True).stdout
    return width, height, data


def light_runs(row, width):
    runs, start = [], None
    for x in range(width + 1):
        light = x < width and row[x] >= LIGHT
        if light and start is None:
            start = x
        elif not light and start is not None:
            if x - start >= MIN_WIDTH:
                runs.append((start, x - 1))
            start = None
    return runs


def menus(png):
    width, height, data = gray(png)
    spans = {}  # (x0, x1) of a full-width light line: the rows it is found in
    for y in range(height):
        row = data[y * width:(y + 1) * width]
        for run in light_runs(row, width):
            spans.setdefault(run, []).append(y)
    found = []
    # The widest lines first: a line that a menu's text cuts short lies inside it.
    for (x0, x1), ys in sorted(spans.items(), key=lambda item: item[0][0] - item[0][1]):
        if len(ys) < 3 or any(m["x0"] - 2 <= x0 and x1 <= m["x1"] + 2 and m["y0"] <= ys[0] <= m["y1"]
                              for m in found):
            continue
        menu = {"x0": x0, "x1": x1, "y0": min(ys), "y1": max(ys), "rows": []}
        # Text between the menu's edges, from the top line to the bottom one.
        band = None
        for y in range(menu["y0"], menu["y1"] + 1):
            row = data[y * width + x0 + 4:y * width + x1 - 4]
            text = any(v < DARK for v in row)
            if text and band is None:
                band = y
            elif not text and band is not None:
                if y - band >= MIN_ROW:
                    menu["rows"].append((band + y - 1) // 2)
                band = None
        if menu["rows"]:
            found.append(menu)
    return found



def wait_for_menu(session, shoot, pick, what):
    """The menu that pick chooses from the menus of shoot()'s screenshot, once two
    screenshots in a row agree (the host has finished drawing it)."""
    seen = [None]

    def settled():
        time.sleep(0.3)
        found = pick(menus(shoot()))
        stable = found is not None and found == seen[0]
        seen[0] = found
        return stable and found
    return session.wait_for(settled, timeout=10, what=what)


def same_place(menu, other):
    return all(abs(menu[k] - other[k]) <= 2 for k in ("x0", "x1"))


def new_one(shown):
    """A pick: the first menu that stands where none of shown does."""
    return lambda found: next((m for m in found if not any(same_place(m, o) for o in shown)), None)


def glide(point, start, end, step=5):
    """The pointer from start to end in small steps, up or down first, quickly (rows
    passed on the way open no submenu), then slowly across: a host's menu follows a
    pointer into a submenu only if it sees it pass."""
    (x, y), (tx, ty) = start, end
    while y != ty:
        y += max(-step, min(step, ty - y))
        point(x, y)
    while x != tx:
        x += max(-step, min(step, tx - x))
        point(x, y)
        time.sleep(0.05)
    return x, y


def choose_last_entry(session, menu, items, point, click, shoot):
    """From a host's open menu down its last blocks to the last launch row, which it
    clicks: point(x, y) moves the pointer, click() presses the left button, shoot(name)
    takes a screenshot. items are the menu's launch items as the host's item gives them
    (sni_host's layout nodes); each block opens as the pointer rests on its row.
    Returns how many blocks were opened."""
    path, shown = [], [menu]
    at = (menu["x0"] + 10, menu["rows"][len(items) - 1])
    point(*at)
    while True:
        centre = (menu["x0"] + menu["x1"]) // 2
        at = glide(point, at, (centre, menu["rows"][len(items) - 1]))
        if items[-1]["children-display"] != "submenu":
            break
        parent = menu
        wanted = path + [items[-1]["id"]]

        def children():
            node = session.sni.layout()  # as the host has it: its opening fetched the rows
            for step in wanted:
                node = next(c for c in node["children"] if c["id"] == step)
            return node["children"]

        def last_block(found):
            # A host may keep the submenu of a row passed on the way open for a while
            # (GTK follows a pointer heading for it): the one wanted shows its block's rows.
            new = new_one(shown)(found)
            return new if new is not None and len(new["rows"]) == len(children()) else None

        menu = wait_for_menu(session, lambda: shoot("block-%d" % len(path)), last_block, "a block's submenu")
        shown.append(menu)
        path = wanted
        items = children()
        if len(menu["rows"]) != len(items):
            raise AssertionError("the submenu shows %d rows of %d: %r" % (len(menu["rows"]), len(items), menu))
        # Across the row into the submenu, then in it to its last row.
        inside = menu["x0"] + 10 if menu["x0"] > parent["x0"] else menu["x1"] - 10
        at = glide(point, at, (inside, at[1]))
    time.sleep(0.3)
    shoot("last-row")
    click()
    return len(path)


def colour_share(png, colour):
    """The part of a screenshot drawn in this colour (20% fuzz)."""
    out = subprocess.run(["convert", png, "-fuzz", "20%", "-fill", "white", "-opaque", colour, "-fill", "black",
                          "+opaque", "white", "-format", "%[fx:mean]", "info:"], capture_output=True, text=True,
                         check=True).stdout
    return float(out)
