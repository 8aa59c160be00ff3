"""The score-attack journey's first steps (greyward5SkirmMatch.py runs them;
the other two-copy scripts take to_main_menu): the real greyward5 started
on a save that savewrite wrote with the score-attack mode unlocked (unlock
byte 0x2 offers main-menu entry 6, 0x04 opens the mode): the title loads
it, the main menu's entry 6 opens the score-attack entry page
("skirm_entry.png": play offered, read with tesseract), and its play opens
the variant page ("skirm_variants.png": the heading, the offline variant
under the cursor and its description)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
from greyward5Route import LIGHT, Sight, Stop  # noqa: E402

MAIN_SKIRM = 6  # the main menu's entry 6, "Score attack", its last
MAIN_DESCRIPTION = (200, 545, 1080, 598)  # the selected entry's description at y 570
SKIRM_DESCRIPTION = 953
LOADED_NOTICE = 621  # the title's notice that the save is loaded, one line
LOADED_LINE = (360, 285, 920, 340)  # centred on (640, 310)
PLAY = 1912
ENTRY_PLAY = (440, 460, 840, 505)  # centred on x 640 at y 482
HEADING, OFFLINE, OFFLINE_TEXT = 1916, 1917, 1919
VARIANT_HEADING = (300, 66, 980, 126)  # at (640, 96), size 45
VARIANT_FIRST = (440, 330, 840, 375)  # the first variant at y 352, under the cursor
VARIANT_TEXT = (200, 505, 1080, 550)  # the cursor's description at y 527


def to_main_menu(route, sight, t, menu=None):
    """From the start on a save to the main menu, settled: the title loads
    the save and tells so, without the new save's question, then goes on to
    the top menu and the main menu (`menu`, a Sight, where its first entry
    reads otherwise: a story to continue)."""
    menu = menu or sight["main menu"]
    route.find_window(60)
    route_steps.watch_logos(route, 150)
    route_steps.read_title(route, 10)
    route.key("a")
    if not route.wait_for(30, route_steps.title_entry_selected):
        route.fail("no selected title-menu entry")
    loaded = Sight("loaded notice", [[(LOADED_LINE, LIGHT, t(LOADED_NOTICE))]])
    route_steps.walk(route, [
        Stop("title menu", route_steps.title_entry_selected, sight["title menu"], again=12.0),
        Stop("loaded notice", loaded),
        Stop("top menu", sight["top menu's input line"], key="Return"),
        Stop("main menu", menu, key=None),
    ], 240)
    route_steps.settle(route, menu.rects(), 8)


def open_score_attack(route, t):
    """Down from the main menu's first entry until the selected entry's
    description is score attack's, then Return. On a loaded machine a press
    can be lost or taken late, so the cursor is read, not counted (the
    cursor wraps). Its description's last two words are read: tesseract
    runs some of the others together."""
    words = " ".join(t(SKIRM_DESCRIPTION).split()[-2:])
    described = Sight("main menu's score attack", [[(MAIN_DESCRIPTION, LIGHT, words)]])
    for _ in range(2 * MAIN_SKIRM):
        if route.wait_for(3.0, described.shows):
            break
        route.key("Down")
    route_steps.read_screen(route, described, 10)
    route_steps.press(route, "Return")


def read_entry_and_variants(route, t):
    """On the score-attack entry: its play entry read ("skirm_entry.png"),
    Return, and the variant page read: the heading, the offline variant
    under the cursor and its description ("skirm_variants.png")."""
    entry = Sight("score-attack entry", [[(ENTRY_PLAY, LIGHT, t(PLAY))]])
    variants = Sight("variant page", [[(VARIANT_HEADING, LIGHT, t(HEADING)), (VARIANT_FIRST, LIGHT, t(OFFLINE)),
                                       (VARIANT_TEXT, LIGHT, t(OFFLINE_TEXT))]])
    route_steps.read_screen(route, entry, 40)
    route.picture.save_png("skirm_entry.png")
    route_steps.settle(route, entry.rects(), 8)
    route_steps.press(route, "Return")
    route_steps.read_screen(route, variants, 30)
    route.picture.save_png("skirm_variants.png")
