"""A small StatusNotifierItem host for end-to-end tests: a tray as KDE Plasma, GNOME's
AppIndicator extension or waybar offer it, without their panels.

The host process owns org.kde.StatusNotifierWatcher on the session bus, counts itself as
the registered host, records every item that registers (and forgets it when its owner
leaves the bus), reads an item's properties and drives its com.canonical.dbusmenu menu.
It needs python3-dbus-next and a session bus in DBUS_SESSION_BUS_ADDRESS.

From a test, through the SniHost class (one host process, requests answered in order):

    import sni_host

    host = sni_host.SniHost(env, log_path)   # starts the host; returns once the
                                             # watcher name is owned
    host = sni_host.SniHost(env, log_path, with_host=False)   # the watcher alone, as
                                             # a desktop's service starts it before its panel
    host.register_host()                     # ... and the panel coming later
    host.wait_for_item(timeout=20)           # "service/path" of the first item
    props = host.properties()                # {"Title", "Id", "Status", "Category",
                                             #  "ItemIsMenu", "Menu": object path,
                                             #  "ToolTip": {"title", "text", "icons"},
                                             #  "IconPixmap": [[w, h], ...]}
    tree = host.menu()                       # the layout from GetLayout(0, -1, []):
                                             # {"id", "label", "type", "enabled",
                                             #  "visible", "icon": bool, "children-display",
                                             #  "children": [...]} with the root's id 0
    host.labels()                            # the root's children as (label, [sub labels])
    host.click(["Utils", "Start _Screen Saver"])   # a click ("clicked": EventGroup for
                                             # a menu of Version 3, as libdbusmenu sends
                                             # it, else Event) on the item found by its
                                             # labels (dbusmenu's: "_" before an access
                                             # key), one level per label, each submenu
                                             # opened (AboutToShowGroup) on the way
    host.open_submenu(item_id)               # the layout once that submenu is shown
    host.layout()                            # the layout, nothing shown
    host.layout_sizes(first=True)            # {"sizes": [(path of ids, bytes)], "rows"}:
                                             # every GetLayout reply down the first (last)
                                             # submenus, and the rows at the end
    host.event(item_id, "clicked")           # any event on an item id
    host.save_icon(path)                     # the largest IconPixmap as a PPM on white
    host.items()                             # every registered item, in order
    host.stop()

With client=True (sni_host.py --client) it owns no watcher and reads the items that
the desktop's own watcher (a panel's tray, such as waybar's) has registered.

As a script (python3 sni_host.py [--watcher-only | --client]) it reads one JSON request per line
on standard input ({"cmd": "items"}, {"cmd": "properties"}, {"cmd": "menu"},
{"cmd": "event", "id": 5, "name": "clicked"}, {"cmd": "save_icon", "path": ...},
{"cmd": "register_host"}) and answers each with one JSON line on standard output ({"ok": value} or {"error": text}); the first line it writes is
{"ready": true}. Item calls time out after 5 s, so a hung item fails a request rather
than the host.
"""

import asyncio
import json
import os
import subprocess
import sys
import time

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"
CALL_TIMEOUT = 5.0


# -- the host process -------------------------------------------------------------------

def _plain(value):
    """D-Bus values as JSON-friendly Python values."""
    from dbus_next import Variant
    if isinstance(value, Variant):
        return _plain(value.value)
    if isinstance(value, (bytes, bytearray)):
        return list(value)
    if isinstance(value, dict):
        return {k: _plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_plain(v) for v in value]
    return value


def _pixmap_sizes(pixmaps):
    return [[w, h] for w, h, _ in pixmaps or []]


def _layout_node(node):
    item_id, props, children = node
    props = {k: _plain(v) for k, v in props.items()}
    return {
        "id": item_id,
        "label": props.get("label", ""),
        "type": props.get("type", "standard"),
        "enabled": props.get("enabled", True),
        "visible": props.get("visible", True),
        "icon": bool(props.get("icon-data")) or bool(props.get("icon-name")),
        "children-display": props.get("children-display", ""),
        "toggle-type": props.get("toggle-type", ""),
        "toggle-state": props.get("toggle-state", -1),
        "children": [_layout_node(c.value) for c in children],
    }


async def _serve(with_host, own_watcher=True):
    from dbus_next import BusType, Message, MessageType, Variant
    from dbus_next.aio import MessageBus
    from dbus_next.constants import RequestNameReply
    from dbus_next.service import PropertyAccess, ServiceInterface, dbus_property, method, signal

    bus = await MessageBus(bus_type=BusType.SESSION).connect()
    items = []  # [(bus name, object path)]
    host = {"registered": False}

    class Watcher(ServiceInterface):
        def __init__(self):
            super().__init__(WATCHER)
            self.pending_sender = None

        @method()
        def RegisterStatusNotifierItem(self, service: "s"):
            # A bus name (path /StatusNotifierItem) or an object path on the caller's name.
            sender = self.pending_sender
            name, path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            if (name, path) not in items:
                items.append((name, path))
                self.StatusNotifierItemRegistered("%s%s" % (name, path))

        @method()
        def RegisterStatusNotifierHost(self, service: "s"):
            pass

        @dbus_property(access=PropertyAccess.READ)
        def RegisteredStatusNotifierItems(self) -> "as":
            return ["%s%s" % item for item in items]

        @dbus_property(access=PropertyAccess.READ)
        def IsStatusNotifierHostRegistered(self) -> "b":
            return host["registered"]

        @dbus_property(access=PropertyAccess.READ)
        def ProtocolVersion(self) -> "i":
            return 0

        @signal()
        def StatusNotifierItemRegistered(self, service) -> "s":
            return service

        @signal()
        def StatusNotifierItemUnregistered(self, service) -> "s":
            return service

        @signal()
        def StatusNotifierHostRegistered(self):
            pass

    watcher = Watcher()

    def note_sender(msg):
        # The service interface does not tell a method who called it.
        if msg.message_type == MessageType.METHOD_CALL and msg.member == "RegisterStatusNotifierItem":
            watcher.pending_sender = msg.sender
        elif (msg.message_type == MessageType.SIGNAL and msg.member == "NameOwnerChanged"
              and msg.body and msg.body[2] == ""):
            for item in [i for i in items if i[0] == msg.body[0]]:
                items.remove(item)
                watcher.StatusNotifierItemUnregistered("%s%s" % item)
        return None

    bus.add_message_handler(note_sender)
    await bus.call(Message(destination="org.freedesktop.DBus", path="/org/freedesktop/DBus",
                           interface="org.freedesktop.DBus", member="AddMatch", signature="s",
                           body=["type='signal',interface='org.freedesktop.DBus',member='NameOwnerChanged'"]))
    if own_watcher:
        bus.export("/StatusNotifierWatcher", watcher)
        reply = await bus.request_name(WATCHER)
        if reply not in (RequestNameReply.PRIMARY_OWNER, RequestNameReply.ALREADY_OWNER):
            raise RuntimeError("the watcher name is taken")

    async def register_host():
        await bus.request_name("org.kde.StatusNotifierHost-%d" % os.getpid())
        host["registered"] = True
        watcher.StatusNotifierHostRegistered()
        return True

    if with_host and own_watcher:
        await register_host()

    async def call(destination, path, interface, member, signature="", body=()):
        msg = Message(destination=destination, path=path, interface=interface, member=member,
                      signature=signature, body=list(body))
        reply = await asyncio.wait_for(bus.call(msg), CALL_TIMEOUT)
        if reply.message_type == MessageType.ERROR:
            raise RuntimeError("%s: %s" % (reply.error_name, reply.body[0] if reply.body else ""))
        return reply.body

    async def registered():
        if own_watcher:
            return list(items)
        # A client of the desktop's own watcher (a panel's tray).
        try:
            (value,) = await call(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                                  "ss", [WATCHER, "RegisteredStatusNotifierItems"])
        except RuntimeError:
            return []  # no watcher (yet)
        return [(e[:e.index("/")], e[e.index("/"):]) if "/" in e else (e, "/StatusNotifierItem")
                for e in value.value]

    async def item():
        found = await registered()
        if not found:
            raise RuntimeError("no item is registered")
        return found[-1]

    async def registered_names():
        return ["%s%s" % i for i in await registered()]

    async def properties():
        name, path = await item()
        (props,) = await call(name, path, "org.freedesktop.DBus.Properties", "GetAll", "s", [ITEM_IFACE])
        props = {k: v.value for k, v in props.items()}
        result = {k: _plain(props[k]) for k in ("Id", "Title", "Status", "Category", "ItemIsMenu", "IconName")
                  if k in props}
        result["Menu"] = props.get("Menu")
        tip = props.get("ToolTip")
        if tip:
            result["ToolTip"] = {"icon": tip[0], "icons": _pixmap_sizes(tip[1]), "title": tip[2], "text": tip[3]}
        result["IconPixmap"] = _pixmap_sizes(props.get("IconPixmap"))
        return result

    async def menu_path():
        name, path = await item()
        (value,) = await call(name, path, "org.freedesktop.DBus.Properties", "Get", "ss", [ITEM_IFACE, "Menu"])
        return name, value.value

    # As libdbusmenu asks: AboutToShowGroup, then the whole layout again when an update
    # is needed; clicks as EventGroup from version 3 on, as Event before.
    async def about_to_show(name, path, item_id):
        updates, errors = await call(name, path, MENU_IFACE, "AboutToShowGroup", "ai", [[item_id]])
        if errors:
            raise RuntimeError("AboutToShowGroup: unknown ids %r" % errors)
        return bool(updates)

    async def layout(name, path, parent=0):
        revision, node = await call(name, path, MENU_IFACE, "GetLayout", "iias", [parent, -1, []])
        return node

    async def menu():
        name, path = await menu_path()
        await about_to_show(name, path, 0)
        return _layout_node(await layout(name, path))

    async def layout_only():
        name, path = await menu_path()
        return _layout_node(await layout(name, path))

    async def open_submenu(item_id):
        """The layout once the host has shown this submenu, as the host fetches it."""
        name, path = await menu_path()
        await about_to_show(name, path, item_id)
        return _layout_node(await layout(name, path))

    async def event(item_id, name_of_event):
        name, path = await menu_path()
        (version,) = await call(name, path, "org.freedesktop.DBus.Properties", "Get", "ss",
                                [MENU_IFACE, "Version"])
        stamp = int(time.time()) & 0xffffffff
        if version.value >= 3:
            (errors,) = await call(name, path, MENU_IFACE, "EventGroup", "a(isvu)",
                                   [[[item_id, name_of_event, Variant("i", 0), stamp]]])
            if errors:
                raise RuntimeError("EventGroup: unknown ids %r" % errors)
        else:
            await call(name, path, MENU_IFACE, "Event", "isvu", [item_id, name_of_event, Variant("i", 0), stamp])
        return True

    async def layout_sizes(depth_first):
        """The byte size of every GetLayout reply while each submenu down the first
        (or last) path is opened in turn: {"sizes": [(id path, bytes)], "rows": the
        rows (label, id) at its end}."""
        name, path = await menu_path()
        sizes = []
        await about_to_show(name, path, 0)
        trail = []
        parent = 0
        while True:
            msg = Message(destination=name, path=path, interface=MENU_IFACE, member="GetLayout",
                          signature="iias", body=[0, -1, []])
            reply = await asyncio.wait_for(bus.call(msg), CALL_TIMEOUT)
            if reply.message_type == MessageType.ERROR:
                raise RuntimeError(reply.error_name)
            sizes.append((list(trail), len(reply._marshall(False))))
            node = _layout_node(reply.body[1])
            for step in trail:
                node = next(c for c in node["children"] if c["id"] == step)
            subs = [c for c in node["children"] if c["children-display"] == "submenu" and c["label"] != "Utils"]
            if not subs:
                return {"sizes": sizes, "rows": [(c["label"], c["id"]) for c in node["children"]]}
            chosen = subs[0] if depth_first else subs[-1]
            trail.append(chosen["id"])
            await about_to_show(name, path, chosen["id"])

    async def save_icon(target):
        name, path = await item()
        (value,) = await call(name, path, "org.freedesktop.DBus.Properties", "Get", "ss",
                              [ITEM_IFACE, "IconPixmap"])
        pixmaps = value.value
        if not pixmaps:
            raise RuntimeError("the item has no IconPixmap")
        w, h, data = max(pixmaps, key=lambda p: p[0] * p[1])
        rgb = bytearray()
        for i in range(0, len(data), 4):  # ARGB32, network byte order; composed on white
            a, r, g, b = data[i:i + 4]
            rgb += bytes(((c * a + 255 * (255 - a)) // 255) for c in (r, g, b))
        with open(target, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))
        return [w, h]

    handlers = {
        "items": lambda req: registered_names(),
        "properties": lambda req: properties(),
        "menu": lambda req: menu(),
        "open_submenu": lambda req: open_submenu(req["id"]),
        "layout": lambda req: layout_only(),
        "layout_sizes": lambda req: layout_sizes(req.get("first", True)),
        "event": lambda req: event(req["id"], req.get("name", "clicked")),
        "save_icon": lambda req: save_icon(req["path"]),
        "register_host": lambda req: register_host(),
    }

    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)

    def answer(obj):
        sys.stdout.write(json.dumps(obj) + "\n")
        sys.stdout.flush()

    answer({"ready": True})
    while True:
        line = await reader.readline()
        if not line:
            break
        try:
            req = json.loads(line)
            answer({"ok": await handlers[req["cmd"]](req)})
        except Exception as e:  # every failure goes back to the test as text
            answer({"error": "%s: %s" % (type(e).__name__, e)})


# -- the test side ----------------------------------------------------------------------

# python3-dbus-next is a Debian package: the system's interpreter has it, another one
# first on PATH may not.
HOST_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


class SniHost:
    """The host as a child process; see the module's docstring."""

    def __init__(self, env, log_path, ready_timeout=20.0, with_host=True, client=False, script=None, wrap=list):
        """client: no watcher of its own, the items of the one on the bus (a panel's);
        script: a copy of this file to run; wrap: turns the command into the one to start
        (another user's, say)."""
        self.log = open(log_path, "w")
        args = ([] if with_host else ["--watcher-only"]) + (["--client"] if client else [])
        self.proc = subprocess.Popen(wrap([HOST_PYTHON, script or os.path.abspath(__file__)] + args), env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     text=True, bufsize=1)
        first = self._line(ready_timeout)
        if json.loads(first) != {"ready": True}:
            raise RuntimeError("the StatusNotifierItem host did not start: %r (see %s)" % (first, log_path))

    def _line(self, timeout):
        import selectors
        with selectors.DefaultSelector() as sel:
            sel.register(self.proc.stdout, selectors.EVENT_READ)
            if not sel.select(timeout):
                raise RuntimeError("the StatusNotifierItem host did not answer")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the StatusNotifierItem host ended (%s)" % self.proc.poll())
        return line

    def request(self, cmd, **args):
        args["cmd"] = cmd
        self.proc.stdin.write(json.dumps(args) + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self._line(CALL_TIMEOUT * 3))
        if "error" in reply:
            raise RuntimeError("%s: %s" % (cmd, reply["error"]))
        return reply["ok"]

    def items(self):
        return self.request("items")

    def wait_for_item(self, timeout=20.0):
        end = time.monotonic() + timeout
        while True:
            found = self.items()
            if found:
                return found[-1]
            if time.monotonic() > end:
                raise AssertionError("no StatusNotifierItem registered")
            time.sleep(0.1)

    def properties(self):
        return self.request("properties")

    def menu(self):
        return self.request("menu")

    def labels(self):
        """The menu's top level as (label, [labels of its submenu]) pairs."""
        return [(c["label"], [g["label"] for g in c["children"]]) for c in self.menu()["children"]]

    def find(self, labels):
        node = self.menu()
        trail = []
        for label in labels:
            if trail:  # a submenu's rows come when the host shows it
                node = self.open_submenu(trail[-1])
                for step in trail:
                    node = next(c for c in node["children"] if c["id"] == step)
            matches = [c for c in node["children"] if c["label"] == label]
            if not matches:
                raise AssertionError("no menu item %r among %r" % (label, [c["label"] for c in node["children"]]))
            node = matches[0]
            trail.append(node["id"])
        return node

    def layout(self):
        """The layout as it is, no menu shown: what a host that has its menus open sees."""
        return self.request("layout")

    def open_submenu(self, item_id):
        """The whole layout again once the submenu of item_id is about to show."""
        return self.request("open_submenu", id=item_id)

    def layout_sizes(self, first=True):
        return self.request("layout_sizes", first=first)

    def event(self, item_id, name="clicked"):
        return self.request("event", id=item_id, name=name)

    def click(self, labels):
        return self.event(self.find(labels)["id"], "clicked")

    def save_icon(self, path):
        return self.request("save_icon", path=path)

    def register_host(self):
        return self.request("register_host")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()
        self.log.close()


if __name__ == "__main__":
    asyncio.run(_serve(with_host="--watcher-only" not in sys.argv[1:], own_watcher="--client" not in sys.argv[1:]))
