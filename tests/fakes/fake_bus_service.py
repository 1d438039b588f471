"""What every fake desktop service on the test session bus shares: one JSON
line per event on stdout, and owning a well-known name while serving."""
import json
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def say(**fields):
    sys.stdout.write(json.dumps(fields) + "\n")
    sys.stdout.flush()


def serve(well_known_name, make_service):
    """Builds the service on the session bus with make_service(bus), owns
    well_known_name, prints {"event":"ready"} and runs until killed."""
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = make_service(bus)
    name = dbus.service.BusName(well_known_name, bus, do_not_queue=True)
    say(event="ready")
    GLib.MainLoop().run()
    del service, name
