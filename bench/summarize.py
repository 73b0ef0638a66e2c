#!/usr/bin/env python3
"""Turns the benchmarks' JSON output into one table of times by size, and checks the goals.

Usage: summarize.py RESULT.json [RESULT.json ...]
"""

import json
import sys

SIZES = (10, 1000, 10000, 100000)

ROWS = [
    ("MmapParseFloor", "the floor: the file mapped and walked once"),
    ("ReadParseFloor", "  the same walk over the file read in blocks"),
    ("ReadLaunchList", "read of the launch list"),
    ("PerKeyReadLaunchList", "  the same, one file read per key"),
    ("StartupBuild", "start-up build of the menu model (read included)"),
    ("LaunchLookup", "a launch's alias lookup (read included)"),
    ("PerKeyLaunchLookup", "  the same, one file read per key"),
    ("SaveLaunchList", "save of the launch list"),
    ("ManageLoad", "loading the manage dialog's working list"),
    ("ManageDialogOpen", "  the manage dialog opened with it in its list"),
    ("ManageDialogOpenLongAliases", "  the same, every alias 300 characters long"),
    ("ReminderLoad", "reminder load"),
    ("ReminderSave", "reminder save"),
    ("DueCheckTick", "one due-check tick"),
    ("TrayMenuBuildAndShow", "tray menu made from the model and popped up"),
    ("TrayMenuShow", "tray menu popped up as it stands"),
]


def load(paths):
    times = {}  # (name, size) -> wall milliseconds
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                # With --benchmark_repetitions only the medians are taken.
                if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                    continue
                name, _, size = b.get("run_name", b["name"]).partition("/")
                times[(name, int(size))] = b["real_time"] * scale[b["time_unit"]]
    return times


def fmt(ms):
    if ms is None:
        return "-"
    return "%.4f" % ms if ms < 0.1 else "%.3f" % ms if ms < 10 else "%.1f" % ms


def main():
    t = load(sys.argv[1:])
    print("Times in milliseconds (wall clock), by number of launch entries or reminder events")
    print()
    print("| operation | " + " | ".join("%d" % s for s in SIZES) + " |")
    print("|---|" + "---:|" * len(SIZES))
    for name, label in ROWS:
        if any((name, s) in t for s in SIZES):
            print("| %s | %s |" % (label, " | ".join(fmt(t.get((name, s))) for s in SIZES)))

    goals = []

    def under(name, size, limit):
        v = t.get((name, size))
        goals.append(("%s at %d: %s ms < %g ms" % (name, size, fmt(v), limit), v is not None and v < limit))

    def growth(name):
        a, b = t.get((name, 10000)), t.get((name, 100000))
        return b / a if a and b else None

    floor = growth("MmapParseFloor")

    def linear(name):
        # Within 1.1 times the growth of the bare walk of the same files in the same run.
        ratio = growth(name)
        limit = 1.1 * floor if floor else None
        goals.append(("%s 100,000 / 10,000: %s <= 1.1 x the floor's %s" % (
            name, "%.1f" % ratio if ratio else "-", "%.1f" % floor if floor else "-"),
            ratio is not None and limit is not None and ratio <= limit))

    def gain(base, ours):
        a, b = t.get((base, 10000)), t.get((ours, 10000))
        ratio = a / b if a and b else None
        goals.append(("%s / %s at 10,000: %s >= 100" % (base, ours, "%.0f" % ratio if ratio else "-"),
                      ratio is not None and ratio >= 100))

    under("StartupBuild", 10000, 3)
    under("LaunchLookup", 10000, 1)
    under("SaveLaunchList", 10000, 30)
    for name in ("ReadParseFloor", "ReadLaunchList", "StartupBuild", "LaunchLookup", "SaveLaunchList",
                 "ManageLoad"):
        linear(name)
    gain("PerKeyReadLaunchList", "ReadLaunchList")
    gain("PerKeyLaunchLookup", "LaunchLookup")
    under("DueCheckTick", 10000, 1)
    under("TrayMenuBuildAndShow", 1000, 100)
    print()
    print("Goals")
    for text, met in goals:
        print("- %s: %s" % (text, "met" if met else "MISSED"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
