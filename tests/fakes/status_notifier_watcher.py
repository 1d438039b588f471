#!/usr/bin/python3
"""A fake StatusNotifierWatcher on the session bus, standing in for a
desktop's tray host. Tray icons register with it; each registration is
printed to stdout as one JSON line
{"event":"registered","service","path","pid"}.
Prints {"event":"ready"} once the name is owned. With
KELO_FAKE_TRAY_HOST_REFUSES_FIRST=1 in its environment the first
registration is answered with an error, as a host that failed to take an
item up."""
import os

import dbus
import dbus.service

from fake_bus_service import say, serve

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.items = []
        self.refuse_next = os.environ.get("KELO_FAKE_TRAY_HOST_REFUSES_FIRST") == "1"

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        if self.refuse_next:
            self.refuse_next = False
            say(event="refused", service=str(service))
            raise dbus.exceptions.DBusException("the host could not take the item up", name="org.freedesktop.DBus.Error.Failed")
        # Items pass either a bus name or an object path on their own name.
        if service.startswith("/"):
            name, path = sender, service
        else:
            name, path = service, "/StatusNotifierItem"
        self.items.append(name + path)
        self.StatusNotifierItemRegistered(name + path)
        pid = self.bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetConnectionUnixProcessID", "s", (sender,))
        say(event="registered", service=str(name), path=str(path), pid=int(pid))

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }


def main():
    serve(WATCHER, Watcher)


if __name__ == "__main__":
    main()
