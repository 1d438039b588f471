#!/usr/bin/python3
"""Reads and clicks a StatusNotifierItem's menu over D-Bus, as a tray host
would.

  tray_menu_client.py describe <service> <path>
      prints {"title","status","iconName","items":[{"id","label"}]}
  tray_menu_client.py click <service> <path> <label>
      sends the dbusmenu "clicked" event for the item with that label
"""
import json
import sys
import time

import dbus

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"


def menu_items(bus, service, menu_path):
    menu = dbus.Interface(bus.get_object(service, menu_path), MENU)
    _, layout = menu.GetLayout(0, -1, ["label", "enabled", "visible"])
    items = []
    for child in layout[2]:
        item_id, props, _ = child
        items.append({"id": int(item_id), "label": str(props.get("label", "")),
                      "enabled": bool(props.get("enabled", True))})
    return menu, items


def main():
    command, service, path = sys.argv[1:4]
    bus = dbus.SessionBus()
    props = dbus.Interface(bus.get_object(service, path), dbus.PROPERTIES_IFACE)
    menu_path = props.Get(ITEM, "Menu")
    menu, items = menu_items(bus, service, menu_path)
    if command == "describe":
        print(json.dumps({
            "title": str(props.Get(ITEM, "Title")),
            "status": str(props.Get(ITEM, "Status")),
            "iconName": str(props.Get(ITEM, "IconName")),
            "items": items,
        }))
        return 0
    if command == "click":
        label = sys.argv[4]
        matches = [item for item in items if item["label"].replace("_", "") == label]
        if not matches:
            print(json.dumps({"error": "no item " + label, "items": items}))
            return 1
        menu.Event(matches[0]["id"], "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(int(time.time())))
        print(json.dumps({"clicked": matches[0]}))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main())
