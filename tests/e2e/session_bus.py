"""The session-bus side of the Wayland end-to-end tests, run as the session's user
(the bus only lets its own user in). Needs python3-dbus and python3-gi.

    session_bus.py items                       registered StatusNotifierItems, as JSON
    session_bus.py item SERVICE PATH           the item's properties, as JSON
    session_bus.py layout SERVICE PATH         its dbusmenu layout: [id, label, type, children]
    session_bus.py click SERVICE PATH ID       the host's "clicked" event on a menu item
    session_bus.py serve RECORD [--saver]      a notification server (and, with --saver,
                                               a screen saver service) recording each call
                                               as one JSON line in RECORD
"""

import json
import sys
import time

import dbus

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def plain(value):
    """D-Bus values as JSON-ready Python values."""
    if isinstance(value, (dbus.Array, list)):
        if getattr(value, "signature", None) == "y":
            return len(value)  # pixel data: its size is enough here
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Struct, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Dictionary):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, dbus.Signature)):
        return str(value)
    if isinstance(value, dbus.Byte):
        return int(value)
    if isinstance(value, (int, float)):
        return value
    return str(value)


def items(bus):
    try:
        watcher = bus.get_object(WATCHER, "/StatusNotifierWatcher")
        return plain(watcher.Get(WATCHER, "RegisteredStatusNotifierItems",
                                 dbus_interface="org.freedesktop.DBus.Properties"))
    except dbus.DBusException:
        return []  # no watcher (yet)


def item(bus, service, path):
    props = bus.get_object(service, path).GetAll(ITEM, dbus_interface="org.freedesktop.DBus.Properties")
    return plain(props)


def layout(bus, service, path):
    menu = dbus.Interface(bus.get_object(service, path), MENU)
    menu.AboutToShow(0)
    _, root = menu.GetLayout(0, -1, [])

    def node(entry):
        ident, props, children = entry
        return [int(ident), str(props.get("label", "")), str(props.get("type", "standard")),
                [node(c) for c in children]]

    return node(root)


def click(bus, service, path, ident):
    menu = dbus.Interface(bus.get_object(service, path), MENU)
    menu.Event(dbus.Int32(ident), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(int(time.time())))
    return True


def serve(record, saver):
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()

    def note(**call):
        with open(record, "a", encoding="utf-8") as f:
            f.write(json.dumps(call) + "\n")

    class Notifications(dbus.service.Object):
        counter = 0

        @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
        def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
            note(call="Notify", app=str(app), summary=str(summary), body=str(body))
            Notifications.counter += 1
            return Notifications.counter

        @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
        def GetCapabilities(self):
            return ["body"]

        @dbus.service.method("org.freedesktop.Notifications", in_signature="u")
        def CloseNotification(self, ident):
            pass

        @dbus.service.method("org.freedesktop.Notifications", out_signature="ssss")
        def GetServerInformation(self):
            return ("recorder", "tests", "1", "1.2")

    class ScreenSaver(dbus.service.Object):
        @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="b", out_signature="b")
        def SetActive(self, on):
            note(call="SetActive", on=bool(on))
            return True

    names = [dbus.service.BusName("org.freedesktop.Notifications", bus)]
    objects = [Notifications(bus, "/org/freedesktop/Notifications")]
    if saver:
        names.append(dbus.service.BusName("org.freedesktop.ScreenSaver", bus))
        objects += [ScreenSaver(bus, "/org/freedesktop/ScreenSaver"), ScreenSaver(bus, "/ScreenSaver")]
    note(call="ready")
    GLib.MainLoop().run()


def main(argv):
    command = argv[1]
    if command == "serve":
        serve(argv[2], "--saver" in argv[3:])
        return
    bus = dbus.SessionBus()
    if command == "items":
        result = items(bus)
    elif command == "item":
        result = item(bus, argv[2], argv[3])
    elif command == "layout":
        result = layout(bus, argv[2], argv[3])
    elif command == "click":
        result = click(bus, argv[2], argv[3], int(argv[4]))
    else:
        raise SystemExit("unknown command " + command)
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv)
