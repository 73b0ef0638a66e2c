"""Finds a tray host's own pop-up menus in a screenshot, for pointer clicks on their
rows: a menu is a light rectangle (the hosts' GTK menus are white), a row a band of
dark text across it. Separators are thin lines, not rows.

    import menu_shots
    menus = menu_shots.menus(png)      # [{"x0", "x1", "y0", "y1", "rows": [centre y, ...]}]
"""

import subprocess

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


def menu_at(png, x):
    """The menu that spans column x."""
    for menu in menus(png):
        if menu["x0"] <= x <= menu["x1"]:
            return menu
    raise AssertionError("no menu at x=%d in %s: %r" % (x, png, menus(png)))


def new_menu(png, old):
    """The menu in png that is none of the menus in old (a submenu just opened)."""
    for menu in menus(png):
        if not any(abs(menu["x0"] - m["x0"]) <= 2 and abs(menu["x1"] - m["x1"]) <= 2 for m in old):
            return menu
    raise AssertionError("no new menu in %s" % png)
