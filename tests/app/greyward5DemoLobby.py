#!/usr/bin/env python3
"""Two copies of the real greyward5, both started as the demo edition
(--property mSystemFlag=0x1), meet in the online demo's lobby through the
local lobby (gw5-lobby on 127.0.0.1). Copy B, the guest, goes first: title,
top menu, the demo menu's co-op entry, the role page's "Guest"; its lobby
finds no session and waits ("demo_lobby_guest.png", its waiting words read
with tesseract). Copy A, the host, takes "Host", its stage choice's first
stage, and its lobby opens the session and waits for a partner
("demo_lobby_host.png"). The guest's next search finds it and joins: both
leave the lobby for the co-op demo's item arrangement. Copy B is also given
a property the main system does not have: the program tells it in one line
and goes on.
Usage: greyward5DemoLobby.py GREYWARD5 DEMO_TREE HOME_A HOME_B (each home
holds its config.ini with the lobby settings; DISPLAY names the X server)."""
import os
import pwd
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
from greyward5Route import COLOURED, LIGHT, Sight  # noqa: E402
from greyward5TwoCopies import CopyRoute, box_state, to_main_menu, tell_outputs  # noqa: E402

DEMO_EDITION = ["--property", "mSystemFlag=0x1"]
UNKNOWN = "mNoSuchFlag=1"
DEMO_FIRST, DEMO_COOP = 960, 961  # the demo menu's first two entries
DEMO_ENTRIES = (440, 276, 840, 374)  # centred on x 640 at y 300 and 350
ROLE_TITLE, HOST, GUEST = 996, 1924, 1925
ROLE_HELP = {1: 1928, 2: 1929}  # the help line of host and guest under the cursor
PUBLIC_HELP = 1003  # the rule entry's help while it says "Public"
HELP_LINE = (200, 503, 1080, 548)  # at y 525
ROLE_ENTRIES = (440, 275, 840, 375)  # host and guest centred on x 640 at y 300 and 350
STAGE_NAME = 1091  # the first demo stage, under the cursor (in red) when the choice opens
STAGE_FIRST = (120, 550, 460, 596)  # its name under its picture, centred on x 290
LOBBY_LINE = (200, 525, 1080, 580)  # the lobby's waiting words centred on (640, 552)
HOST_WAITING, GUEST_WAITING = 1895, 1863


def to_lobby(route, sight, table, role):
    """From the start through the demo menu's co-op entry and the role page's
    `role` (1 host, 2 guest) to the page after it."""
    t = table.text
    demo_menu = Sight("demo menu", [[(DEMO_ENTRIES, LIGHT, t(DEMO_FIRST)), (DEMO_ENTRIES, LIGHT, t(DEMO_COOP))]])
    roles = Sight("role page", [[(route_steps.PAGE_TITLE, LIGHT, t(ROLE_TITLE)),
                                 (ROLE_ENTRIES, LIGHT, t(HOST)), (ROLE_ENTRIES, LIGHT, t(GUEST))]])
    # The demo edition's title menu has no quit entry (its caption stands there).
    title = Sight("title menu", [[(route_steps.TITLE_MENU, route_steps.COLOURED, t(n))
                                  for n in route_steps.TITLE_ENTRY_MESSAGES[:3]]])
    to_main_menu(route, sight, demo_menu, title)
    route_steps.read_screen(route, demo_menu, 20)
    route_steps.settle(route, demo_menu.rects(), 8)
    route_steps.press(route, "Down")
    route_steps.press(route, "Return")
    route_steps.read_screen(route, roles, 40)
    route_steps.settle(route, roles.rects(), 8)
    # The cursor opens on the rule entry, above host and guest. Its value
    # goes to "Public" (a friends-only guest waits for an invitation instead
    # of searching): Left until its help line says so. Then Down until the
    # role's help line shows (a key sent as the page fades in is not taken),
    # then Return.
    public = Sight("public session", [[(HELP_LINE, LIGHT, t(PUBLIC_HELP))]])
    for _ in range(6):
        if public.shows(route.read()):
            break
        route_steps.press(route, "Left", 1, 1.0)
    route_steps.read_screen(route, public, 5)
    chosen = Sight("role chosen", [[(HELP_LINE, LIGHT, t(ROLE_HELP[role]))]])
    for _ in range(6):
        route_steps.press(route, "Down", 1, 1.0)
        if chosen.shows(route.read()):
            break
    route_steps.read_screen(route, chosen, 5)
    route_steps.press(route, "Return")


def main():
    exe, demo, home_a, home_b = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    t = table.text
    guest_lobby = Sight("guest's lobby", [[(LOBBY_LINE, LIGHT, t(GUEST_WAITING))]])
    host_lobby = Sight("host's lobby", [[(LOBBY_LINE, LIGHT, t(HOST_WAITING))]])
    stage_choice = Sight("stage choice", [[(STAGE_FIRST, COLOURED, t(STAGE_NAME))]])
    user = pwd.getpwuid(os.getuid()).pw_name
    b = CopyRoute(exe, demo, home_b, user, DEMO_EDITION + ["--property", UNKNOWN])
    a = None
    try:
        to_lobby(b, sight, table, 2)
        route_steps.read_screen(b, guest_lobby, 60)
        b.picture.save_png("demo_lobby_guest.png")
        route_steps.say("copy B waits in the lobby as the guest")
        a = CopyRoute(exe, demo, home_a, user, DEMO_EDITION)
        to_lobby(a, sight, table, 1)
        route_steps.read_screen(a, stage_choice, 40)
        route_steps.settle(a, stage_choice.rects(), 8)
        route_steps.press(a, "Return")
        # The guest searches again every 5 s: the host's words stand until
        # its next search has found and joined the session. A search that
        # comes as the session opens takes the host on to the arrangement
        # before a loaded machine's next picture; the meeting below tells it.
        def lobby_or_met(picture):
            return host_lobby.shows(picture) or box_state(picture)[0] in ("menu", "waiting")
        if not a.wait_for(60, lobby_or_met, 0.5):
            route_steps.read_screen(a, host_lobby, 1)
        if host_lobby.shows(a.picture):
            a.picture.save_png("demo_lobby_host.png")
            route_steps.say("copy A waits in the lobby as the host")
        else:
            route_steps.say("copy A's session was joined before its lobby's words were read")
        # Met: each copy leaves its lobby for the co-op start of the demo
        # stage, whose item arrangement shows (its menu, or its wait for the
        # partner).
        for route, name in ((b, "copy B"), (a, "copy A")):
            if not route.wait_for(120, lambda p: box_state(p)[0] in ("menu", "waiting"), 1.0):
                route.picture.save_png("demo_lobby_%s_stays.png" % route.name)
                route.fail("%s did not leave the lobby for the demo stage" % name)
            route.picture.save_png("demo_lobby_%s_met.png" % route.name)
            route_steps.say("%s arranges its items for the co-op demo" % name)
        b.log.seek(0)
        said = [line for line in b.log.read().decode(errors="replace").splitlines() if UNKNOWN in line]
        if len(said) != 1 or not said[0].startswith("GREYWARD 5: --property "):
            b.fail("the unknown property was told as %s" % said)
        route_steps.say("copy B told: %s" % said[0])
    except SystemExit:
        tell_outputs(((a, "copy A"), (b, "copy B")))
        raise
    finally:
        b.stop()
        if a:
            a.stop()
    print("demo lobby: ok")


if __name__ == "__main__":
    main()
