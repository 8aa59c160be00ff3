#!/usr/bin/env python3
"""The score-attack journey's lobby steps (greyward5SkirmMatch.py runs them):
two copies of the real greyward5, each on a save with the score-attack
mode unlocked, meet in the score-attack lobby through the local lobby
(gw5-lobby on 127.0.0.1). Copy A takes the main menu's entry 6, play, the
online rules, "Host", stage 0 and the session settings, and waits in its
lobby ("skirm_lobby_host.png"). Copy B takes the same way to "Join", lists
the sessions at once, sees copy A's on the list ("skirm_lobby_list.png") and
joins it: both lobbies show both players' names (read with tesseract,
"skirm_lobby_guest.png"). Copy B presses Return to be ready and the ready
mark shows on its row in copy A's lobby ("skirm_lobby_ready.png"). Copy A
starts: Return asks on its row, Return again confirms, and both copies fade
into the stage ("skirm_lobby_stage_a.png", "skirm_lobby_stage_b.png").
"""
import os
import pwd
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5SkirmEntry as skirm_entry  # noqa: E402
from greyward5Route import LIGHT, Sight, Stop  # noqa: E402
from greyward5TwoCopies import CopyRoute, in_play, tell_outputs  # noqa: E402

PLAY, HEADING, ONLINE, ONLINE_TEXT = 1912, 1916, 1918, 1920
ENTRY_PLAY = (440, 460, 840, 505)
TITLE = (300, 66, 980, 126)  # the pages' heading at (640, 96), size 45
VARIANT_SECOND = (440, 370, 840, 415)  # the online variant at y 392
VARIANT_TEXT = (200, 505, 1080, 550)
ONLINE_TITLE, HOST_HELP, JOIN_HELP = 996, 1928, 1929
HELP_LINE = (200, 548, 1080, 593)  # the online entry's help at y 570
STAGE_TITLE, FIRST_STAGE = 1930, 1931
STAGE_NAME = (300, 295, 980, 345)
METHOD_TITLE, LIST_AT_ONCE = 1136, 1142
METHOD_FIRST = (440, 228, 840, 273)  # "list at once" at y 250
LIST_ROW = (100, 150, 560, 200)  # the first session's host from x 154, y 170
LOBBY_TITLE = 1971
LOBBY_HEAD = (140, 62, 1140, 130)  # title and stage name from y 75, size 43
# Each row's name: the host's ending at x 596, the partner's from x 685.
NAME_ROWS = ((200, 138, 612, 200), (670, 138, 1082, 200))  # at y 154, size 30
READY = 1972
READY_MARKS = ((150, 330, 480, 390), (800, 330, 1130, 390))  # at (316 + 650 r, 359), size 40
ASK_START = 1975
ASK_ROW = (100, 300, 560, 350)  # the host's question centred on (328, 324), size 36
# The stage's load and its fade, both copies loading at once on a loaded
# machine.
STAGE_SECONDS = 180


def to_online_entry(route, sight, t):
    """From the start on a save through the main menu's entry 6, play and
    the online rules to the online entry page."""
    skirm_entry.to_main_menu(route, sight, t)
    skirm_entry.open_score_attack(route, t)
    entry = Sight("score-attack entry", [[(ENTRY_PLAY, LIGHT, t(PLAY))]])
    route_steps.read_screen(route, entry, 60)
    route_steps.settle(route, entry.rects(), 8)
    route_steps.press(route, "Return")
    variants = Sight("variant page", [[(TITLE, LIGHT, t(HEADING))]])
    route_steps.read_screen(route, variants, 30)
    from_variants_to_online_entry(route, t)


def from_variants_to_online_entry(route, t):
    """From the variant page, settled, Down to the online variant and
    Return: the online entry page."""
    variants = Sight("variant page", [[(TITLE, LIGHT, t(HEADING))]])
    route_steps.settle(route, variants.rects(), 8)
    online = Sight("online variant", [[(VARIANT_TEXT, LIGHT, t(ONLINE_TEXT))]])
    step_until(route, "Down", online)
    route_steps.press(route, "Return")
    page = Sight("online entry", [[(TITLE, LIGHT, t(ONLINE_TITLE))]])
    route_steps.read_screen(route, page, 60)
    route_steps.settle(route, page.rects(), 8)


def step_until(route, key, want, tries=6):
    """`key` until `want` reads (a key sent as a page fades in is not taken)."""
    for _ in range(tries):
        if want.shows(route.read()):
            break
        route_steps.press(route, key, 1, 1.0)
    route_steps.read_screen(route, want, 5)


def start_both(a, b, ready, ask):
    """The host's Return asks to start (a press not taken yet is pressed
    again while the lobby still shows, settled), its Return on the question
    starts; both copies then show the stage."""
    for _ in range(4):
        route_steps.press(a, "Return")
        if a.wait_for(15, ask.shows, 1.0):
            break
        if not (route_steps.settle(a, ready.rects(), 3) and ready.shows(a.picture)):
            a.fail("the lobby left without the start question")
    route_steps.read_screen(a, ask, 5)
    route_steps.settle(a, ask.rects(), 8)
    a.picture.save_png("skirm_lobby_ask.png")
    route_steps.press(a, "Return")
    end = clock.now() + STAGE_SECONDS
    pressed = clock.now()
    while not in_play(a, 4):
        if clock.now() > end:
            route_steps.play_problem(a.picture, True)
            a.fail("copy A shows no stage")
        if clock.now() - pressed >= 12 and route_steps.settle(a, ask.rects(), 3) and ask.shows(a.picture):
            route_steps.say("start question: Return again")
            route_steps.press(a, "Return")
            pressed = clock.now()
    a.picture.save_png("skirm_lobby_stage_a.png")
    route_steps.say("copy A shows the stage")
    if not in_play(b, max(30, end - clock.now())):
        route_steps.play_problem(b.picture, True)
        b.fail("copy B shows no stage")
    b.picture.save_png("skirm_lobby_stage_b.png")
    route_steps.say("copy B shows the stage")


def host_from_the_variants(a, t):
    """Copy A, on the variant page, takes the online variant, "Host", stage
    0 and the session settings, and waits in its lobby
    ("skirm_lobby_host.png")."""
    host_help = Sight("host chosen", [[(HELP_LINE, LIGHT, t(HOST_HELP))]])
    stages = Sight("stage page", [[(TITLE, LIGHT, t(STAGE_TITLE)), (STAGE_NAME, LIGHT, t(FIRST_STAGE))]])
    lobby_head = Sight("lobby", [[(LOBBY_HEAD, LIGHT, "%s %s" % (t(LOBBY_TITLE), t(FIRST_STAGE)))]])
    from_variants_to_online_entry(a, t)
    step_until(a, "Down", host_help)
    route_steps.press(a, "Return")
    route_steps.read_screen(a, stages, 60)
    route_steps.settle(a, stages.rects(), 8)
    route_steps.press(a, "Return")
    # The session settings decide on Return; the session is made and the
    # lobby opens.
    settings = Sight("session settings", [[(TITLE, LIGHT, t(ONLINE_TITLE))]])
    route_steps.read_screen(a, settings, 60)
    route_steps.settle(a, settings.rects(), 8)
    route_steps.press(a, "Return")
    if not a.wait_for(40, lambda p: lobby_head.shows(p), 2.0) and settings.shows(a.picture):
        route_steps.say("session settings: Return again")
        route_steps.press(a, "Return")
    route_steps.read_screen(a, lobby_head, 60)
    a.picture.save_png("skirm_lobby_host.png")
    route_steps.say("copy A waits in its lobby")


def join_and_get_ready(a, b, sight, t, user):
    """Copy B takes the same way to "Join", lists the sessions at once,
    sees copy A's on the list ("skirm_lobby_list.png") and joins it: both
    lobbies show both players' names ("skirm_lobby_guest.png"); B's Return
    makes it ready and the mark shows on its row in A's lobby
    ("skirm_lobby_ready.png"). The ready mark's Sight is returned."""
    join_help = Sight("join chosen", [[(HELP_LINE, LIGHT, t(JOIN_HELP))]])
    methods = Sight("join method page", [[(TITLE, LIGHT, t(METHOD_TITLE)), (METHOD_FIRST, LIGHT, t(LIST_AT_ONCE))]])
    listed = Sight("session list", [[(LIST_ROW, LIGHT, user)]])
    lobby_head = Sight("lobby", [[(LOBBY_HEAD, LIGHT, "%s %s" % (t(LOBBY_TITLE), t(FIRST_STAGE)))]])
    both_names = Sight("both names", [[(NAME_ROWS[0], LIGHT, user), (NAME_ROWS[1], LIGHT, user)]])
    ready = Sight("partner's ready mark", [[(READY_MARKS[1], LIGHT, t(READY))]])
    to_online_entry(b, sight, t)
    step_until(b, "Down", join_help)
    route_steps.press(b, "Return")
    route_steps.read_screen(b, methods, 60)
    route_steps.settle(b, methods.rects(), 8)
    route_steps.press(b, "Return")
    route_steps.read_screen(b, listed, 90)
    b.picture.save_png("skirm_lobby_list.png")
    route_steps.settle(b, listed.rects(), 8)
    route_steps.press(b, "Return")
    route_steps.read_screen(b, lobby_head, 90)
    route_steps.read_screen(b, both_names, 60)
    b.picture.save_png("skirm_lobby_guest.png")
    route_steps.read_screen(a, both_names, 60)
    route_steps.say("both lobbies show both players")
    route_steps.settle(b, both_names.rects(), 8)
    route_steps.press(b, "Return")
    route_steps.read_screen(a, ready, 60)
    a.picture.save_png("skirm_lobby_ready.png")
    return ready
