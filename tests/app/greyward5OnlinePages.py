#!/usr/bin/env python3
"""Plays the real greyward5 on the X display by keys to the online pages: the
title, the new save, the top menu's campaign, then the main menu's third
entry opens the online menu, whose title, entries and connection value are
read with tesseract ("online_menu.png"); its first list entry (Return) opens
the session list, which without the online service shows the offline box
("online_offline.png"); Return acknowledges it and the page goes back to the
main menu. The steps before the main menu are greyward5Route.py's.
Usage: greyward5OnlinePages.py GREYWARD5 DEMO_TREE (DISPLAY names the X server)."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
from greyward5Route import LIGHT, COLOURED, Sight, Stop  # noqa: E402

ONLINE_TITLE, ONLINE_ENTRIES, ONLINE_VALUE = 1136, (1142, 1143), 1139
OFFLINE_BOX = 658
ENTRIES = (440, 280, 840, 372)  # the two entries centred on x 640 at y 300 and 350
VALUE = (780, 192, 1180, 236)  # the connection value from (830, 200)
BOX = (240, 300, 1040, 420)  # a prompted box about y 342


def main():
    exe, demo = os.path.realpath(sys.argv[1]), sys.argv[2]
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    t = table.text
    online = Sight("online menu", [[(route_steps.PAGE_TITLE, LIGHT, t(ONLINE_TITLE))] +
                                   [(ENTRIES, LIGHT, t(n)) for n in ONLINE_ENTRIES] +
                                   [(VALUE, COLOURED, t(ONLINE_VALUE))]])
    offline = Sight("offline box", [[(BOX, LIGHT, t(OFFLINE_BOX))]])
    route = route_steps.Route(exe, demo)
    try:
        route.find_window(60)
        route_steps.watch_logos(route, 150)
        route_steps.read_title(route, 10)
        route.key("a")
        if not route.wait_for(30, route_steps.title_entry_selected):
            route.fail("no selected title-menu entry")
        route_steps.walk(route, [
            Stop("title menu", route_steps.title_entry_selected, sight["title menu"], again=12.0),
            Stop("save question", sight["save question"]),
            Stop("saved notice", sight["saved notice"]),
            Stop("top menu", sight["top menu's input line"], key="Return"),
            Stop("main menu", sight["main menu"], key=None),
        ], 240)
        route_steps.settle(route, sight["main menu"].rects(), 8)
        route_steps.press(route, "Down", 2)
        route_steps.press(route, "Return")
        route_steps.read_screen(route, online, 40)
        route.picture.save_png("online_menu.png")
        route_steps.settle(route, online.rects(), 8)
        route_steps.press(route, "Return")
        route_steps.read_screen(route, offline, 40)
        route.picture.save_png("online_offline.png")
        route_steps.press(route, "Return")
        route_steps.read_screen(route, sight["main menu"], 40)
        route_steps.say("back at the main menu")
    finally:
        route.stop()
    print("online pages: ok")


if __name__ == "__main__":
    main()
