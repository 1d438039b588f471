#!/usr/bin/python3
"""A fake org.freedesktop.Notifications daemon on the session bus. Each
notification is printed to stdout as one JSON line
{"event":"notify","app","summary","body"}. Prints {"event":"ready"} once the
name is owned."""
import dbus
import dbus.service

from fake_bus_service import say, serve

IFACE = "org.freedesktop.Notifications"


class Daemon(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.last_id = 0

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last_id += 1
        say(event="notify", app=str(app), summary=str(summary), body=str(body))
        return self.last_id

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("kelo-fake-notifications", "kelo", "1.0", "1.2")

    @dbus.service.method(IFACE, in_signature="u")
    def CloseNotification(self, notification_id):
        self.NotificationClosed(notification_id, 3)

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, notification_id, reason):
        pass


def main():
    serve(IFACE, Daemon)


if __name__ == "__main__":
    main()
