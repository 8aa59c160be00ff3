"""Plays the real greyward5 by keys from the title to the exchange and the
extras, reading the window's picture with the route test's steps
(greyward5Route.py): the title menu, the new save's question and notice, the
top menu, its campaign entry's main menu and its exchange entry. The exchange
reads its title and its bottom line; Down moves the cursor until the panel
on the left names figure 1 (a fresh save offers the two free figures),
Return asks, the bottom line reads the question with its two choices,
Return buys it and the bottom line says so, and the figure's row then reads
as owned. Escape back to the top menu, whose extras entry opens the hub: its
title and its three entries are read. Down and Return open the figure
gallery, whose first cell names figure 1 (its name, not the locked word:
the purchase opened it); Return shows the figure, and once its guide is up
Right held turns it: the picture around the figure changes far more while
it turns than while it stands. Left as exchange_*.png, extras_hub.png,
gallery.png and figure_*.png.
Usage: greyward5Extras.py GREYWARD5 DEMO_TREE"""
import os
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
from greyward5Route import COLOURED, LIGHT, Sight, Stop, press, say  # noqa: E402,F401

# Message numbers of the system table the screens draw.
MAIN_DESCRIPTION = (300, 545, 980, 595)  # the main menu's description of the entry under the cursor, y 570
EXCHANGE_DESCRIPTION_MESSAGE = 950
EXCHANGE_TITLE = (400, 70, 880, 125)  # centred on (640, 96)
EXCHANGE_TITLE_MESSAGE = 940
EXCHANGE_BOTTOM = (200, 530, 1080, 580)  # the bottom line centred on (640, 555)
EXCHANGE_CHOICES = (440, 596, 840, 636)  # yes centred on x 560, no on 720, from y 598
BROWSE_MESSAGE, QUESTION_MESSAGE, BOUGHT_MESSAGE = 279, 368, 370
YES_MESSAGE, NO_MESSAGE = 300, 305
OWNED_MESSAGE = 391
EXCHANGE_DETAIL_NAME = (60, 115, 530, 165)  # the cursor row's name over the left panel, on (291, 139)
EXCHANGE_PRICES = (960, 162, 1170, 482)  # the prices of the eight lines, right-aligned to 1152 from y 182
HUB_TITLE = EXCHANGE_TITLE  # message 1556 on the page's band
HUB_ENTRIES = (540, 228, 740, 372)  # 1557-1559 centred on x 640 at y 250, 300, 350, right of the top menu's plates
HUB_TITLE_MESSAGE, HUB_ENTRY_MESSAGES = 1556, (1557, 1558, 1559)
# The item table names the features: figure n is message 526 + n - 1.
FIGURE_NAME_MESSAGE = 526
TOP_EXTRAS = 3
HUB_HELP = (300, 500, 980, 550)  # the entry's help line at y 525
HUB_GALLERY_HELP_MESSAGE = 1561
GALLERY_NAME = (540, 565, 960, 615)  # the cell's name from (550, 585)
FIGURE_NAME_MESSAGES = 1576  # figure n's name is 1576 + n - 1
FIGURE_GUIDES = (80, 585, 700, 660)  # the view's two guide lines from (100, 600) and (100, 630)
FIGURE_GUIDE_MESSAGES = (2368, 2357)
FIGURE_STAND = (340, 60, 940, 580)  # where the figure stands, in the middle of the window
TURN_SECONDS = 2.0


def main():
    exe, demo = os.path.realpath(sys.argv[1]), sys.argv[2]
    archive = os.path.join(demo, route_steps.MESSAGE_ARCHIVE)
    try:
        table = route_steps.MessageTable(archive, route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
        t = table.text
        figure = route_steps.MessageTable(archive, route_steps.ITEM_TABLE).text(FIGURE_NAME_MESSAGE)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    exchange_title = (EXCHANGE_TITLE, LIGHT, t(EXCHANGE_TITLE_MESSAGE))
    sight.update({s.name: s for s in [
        Sight("exchange entry", [[(MAIN_DESCRIPTION, LIGHT, t(EXCHANGE_DESCRIPTION_MESSAGE))]]),
        Sight("exchange", [[exchange_title, (EXCHANGE_BOTTOM, LIGHT, t(BROWSE_MESSAGE))]]),
        Sight("figure 1 under the cursor", [[(EXCHANGE_DETAIL_NAME, LIGHT, figure)]]),
        Sight("exchange question", [[(EXCHANGE_BOTTOM, LIGHT, t(QUESTION_MESSAGE)),
                                      (EXCHANGE_CHOICES, LIGHT, t(YES_MESSAGE)),
                                      (EXCHANGE_CHOICES, LIGHT, t(NO_MESSAGE))]]),
        Sight("exchange bought", [[(EXCHANGE_BOTTOM, LIGHT, t(BOUGHT_MESSAGE))]]),
        Sight("an owned row", [[(EXCHANGE_PRICES, COLOURED, t(OWNED_MESSAGE))]]),  # grey words
        Sight("hub", [[(HUB_TITLE, LIGHT, t(HUB_TITLE_MESSAGE))] +
                      [(HUB_ENTRIES, LIGHT, t(n)) for n in HUB_ENTRY_MESSAGES]]),
        Sight("the gallery's entry", [[(HUB_HELP, LIGHT, t(HUB_GALLERY_HELP_MESSAGE))]]),
        Sight("gallery", [[(GALLERY_NAME, LIGHT, t(FIGURE_NAME_MESSAGES))]]),
        Sight("figure", [[(FIGURE_GUIDES, LIGHT, t(n)) for n in FIGURE_GUIDE_MESSAGES]]),
    ]})
    route = route_steps.Route(exe, demo)
    try:
        route.find_window(60)
        route_steps.watch_logos(route, 150)
        route.key("a")
        if not route.wait_for(30, route_steps.title_entry_selected):
            route.fail("no selected title-menu entry")
        route_steps.walk(route, [
            Stop("title menu", route_steps.title_entry_selected, sight["title menu"], again=12.0),
            Stop("save question", sight["save question"]),
            Stop("saved notice", sight["saved notice"]),
            Stop("top menu", sight["top menu's input line"], key=None),
        ], 240)
        route_steps.settle(route, sight["top menu's input line"].rects(), 8)
        route_steps.walk(route, [
            Stop("top menu", sight["top menu's input line"]),
            Stop("main menu", sight["main menu"], key=None),
        ], 120)
        buy_figure(route, sight)
        route_steps.back_to_top(route, sight)
        route_steps.select_top_entry(route, TOP_EXTRAS, sight)
        press(route, "Return")
        route_steps.read_screen(route, sight["hub"], 40)
        route.picture.save_png("extras_hub.png")
        turn_figure(route, sight)
    finally:
        if route.proc.poll() is None:
            route.stop()


def until(route, sight, key, seconds=40):
    """`key` again until a picture shows `sight`, a press a second and a
    half after the last (a loaded machine draws a few frames a second)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if sight.shows(route.read()):
            route_steps.read_screen(route, sight, 5)
            return
        press(route, key, 1, 0.1)
        time.sleep(1.5)
    route.fail("no %s after %s" % (sight.name, key))


def buy_figure(route, sight):
    until(route, sight["exchange entry"], "Down")
    press(route, "Return")
    route_steps.read_screen(route, sight["exchange"], 40)
    route.picture.save_png("exchange_list.png")
    if sight["an owned row"].shows(route.picture):
        route.fail("a fresh save owns a row of the exchange")
    until(route, sight["figure 1 under the cursor"], "Down")
    route_steps.settle(route, [EXCHANGE_DETAIL_NAME], 8)
    press(route, "Return", 1, 1.0)
    route_steps.read_screen(route, sight["exchange question"], 20)
    route.picture.save_png("exchange_question.png")
    press(route, "Return", 1, 1.0)
    route_steps.read_screen(route, sight["exchange bought"], 20)
    route.picture.save_png("exchange_bought.png")
    press(route, "Return", 1, 1.0)
    route_steps.read_screen(route, sight["exchange"], 20)
    route_steps.read_screen(route, sight["an owned row"], 10)


def changed(a, b):
    """The share of the figure's place whose pixels differ between two pictures."""
    pa, pb = list(a.pixels(FIGURE_STAND, 4)), list(b.pixels(FIGURE_STAND, 4))
    return sum(1 for x, y in zip(pa, pb) if x != y) / max(1, len(pa))


def turn_figure(route, sight):
    until(route, sight["the gallery's entry"], "Down")
    press(route, "Return")
    route_steps.read_screen(route, sight["gallery"], 40)
    route.picture.save_png("gallery.png")
    route_steps.settle(route, [GALLERY_NAME], 8)
    press(route, "Return")
    route_steps.read_screen(route, sight["figure"], 60)
    route_steps.settle(route, [FIGURE_STAND], 10)
    standing = route.read()
    time.sleep(TURN_SECONDS)
    still = route.read()
    standing.save_png("figure_standing.png")
    subprocess.run(["xdotool", "windowfocus", "--sync", route.win], check=False)
    subprocess.run(["xdotool", "keydown", "Right"], check=False)
    time.sleep(TURN_SECONDS)
    subprocess.run(["xdotool", "keyup", "Right"], check=False)
    time.sleep(1.0)
    turned = route.read()
    turned.save_png("figure_turned.png")
    resting, turning = changed(standing, still), changed(still, turned)
    say("the figure's place: %.1f%% changed standing, %.1f%% turning" % (100 * resting, 100 * turning))
    if turning < 0.02 or turning < 3 * resting:
        route.fail("the figure does not turn with Right")


if __name__ == "__main__":
    main()
