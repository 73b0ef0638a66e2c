"""Desktop services for the end-to-end tests, on the session bus: a notification server
and, with --screen-saver, the session's screen saver. Each call is recorded as one JSON
line in RECORD; the first line, {"call": "ready"}, says that the names are owned.
Needs python3-dbus-next.

    python3 desktop_services.py RECORD [--screen-saver]
"""

import asyncio
import json
import sys


async def serve(record, screen_saver):
    from dbus_next.aio import MessageBus
    from dbus_next.service import ServiceInterface, method

    bus = await MessageBus().connect()

    def note(**call):
        with open(record, "a", encoding="utf-8") as f:
            f.write(json.dumps(call) + "\n")

    class Notifications(ServiceInterface):
        def __init__(self):
            super().__init__("org.freedesktop.Notifications")
            self.counter = 0

        @method()
        def Notify(self, app: "s", replaces: "u", icon: "s", summary: "s", body: "s", actions: "as",
                   hints: "a{sv}", timeout: "i") -> "u":
            note(call="Notify", app=app, summary=summary, body=body)
            self.counter += 1
            return self.counter

        @method()
        def GetCapabilities(self) -> "as":
            return ["body"]

        @method()
        def CloseNotification(self, ident: "u"):
            pass

        @method()
        def GetServerInformation(self) -> "ssss":
            return ["recorder", "tests", "1", "1.2"]

    class ScreenSaver(ServiceInterface):
        def __init__(self):
            super().__init__("org.freedesktop.ScreenSaver")

        @method()
        def SetActive(self, on: "b") -> "b":
            note(call="SetActive", on=on)
            return True

    bus.export("/org/freedesktop/Notifications", Notifications())
    await bus.request_name("org.freedesktop.Notifications")
    if screen_saver:
        saver = ScreenSaver()
        bus.export("/org/freedesktop/ScreenSaver", saver)
        bus.export("/ScreenSaver", saver)
        await bus.request_name("org.freedesktop.ScreenSaver")
    note(call="ready")
    await bus.wait_for_disconnect()


if __name__ == "__main__":
    asyncio.run(serve(sys.argv[1], "--screen-saver" in sys.argv[2:]))
