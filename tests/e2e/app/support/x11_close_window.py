#!/usr/bin/python3
"""Asks an X11 window to close the way a window manager does: a
WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW (plain Xvfb has no
window manager, and `xdotool windowclose` destroys the window instead).

  x11_close_window.py <window-id>   (decimal or 0x hex)
"""
import sys

from Xlib import X, display, protocol


def main():
    window_id = int(sys.argv[1], 0)
    dpy = display.Display()
    window = dpy.create_resource_object("window", window_id)
    wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
    wm_delete = dpy.intern_atom("WM_DELETE_WINDOW")
    if wm_delete not in (window.get_wm_protocols() or []):
        print("window does not take WM_DELETE_WINDOW", file=sys.stderr)
        return 1
    event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                         data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    dpy.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
