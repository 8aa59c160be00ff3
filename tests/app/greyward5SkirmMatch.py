#!/usr/bin/env python3
"""Two copies of the real greyward5, each on a save that savewrite wrote
with the score-attack mode unlocked and each signed in to the same local
lobby (gw5-lobby on 127.0.0.1), play one offline score-attack match each by
keys, one after the other: the main menu's entry 6, play, the offline
rules, stage 0, the first character, its name read on its plate
("skirm_character.png"), then the match on stage 0's map. No enemy stands
on the demo's map and nothing ends a match sooner than its clock: each
match runs its two minutes out, the results screen comes up, and its
labels (kills, deaths, score, rank, points) and then its prompt are read
with tesseract ("skirm_match.png" a minute into copy A's match,
"skirm_results.png", "skirm_results_b.png"). Each copy's results post its
score: the stage's board holds two rows. Return on copy A's prompt goes
back to the score-attack entry, and its leaderboards (by keys) list both
rows, the own one under the cursor in the own-row colour, the other one's
rank, name, character and score read ("skirm_boards.png").
Usage: greyward5SkirmMatch.py GREYWARD5 DEMO_TREE HOME_A HOME_B (each home
holds its save and its config.ini with the lobby settings; DISPLAY names
the X server)."""
import os
import pwd
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5SkirmEntry as skirm_entry  # noqa: E402
import greyward5SkirmLobby as skirm_lobby  # noqa: E402
from greyward5Route import COLOURED, LIGHT, Sight, Stop  # noqa: E402
from greyward5TwoCopies import CopyRoute, tell_outputs  # noqa: E402

PLAY, HEADING, OFFLINE = 1912, 1916, 1917
ENTRY_PLAY = (440, 460, 840, 505)
TITLE = (300, 66, 980, 126)  # the pages' heading at (640, 96), size 45
VARIANT_FIRST = (440, 330, 840, 375)
STAGE_TITLE, FIRST_STAGE = 1930, 1931
STAGE_NAME = (300, 295, 980, 345)  # the carousel's centre name at (640, 320), size 36
CHARACTER_TITLE = 1970
# The first name plate (300 x 30 about (760, 470)) carries the character's
# name in its picture: a new save's cursor stands on the first character.
NAME_PLATE, FIRST_CHARACTER = (600, 450, 920, 490), 1941
# The results: the labels at size 36 from x 145-185, y 337-562 (their tops),
# and the prompt at (640, 633) in phase 2, the keyboard's or the pad's.
RESULT_LABELS = ((1733, 145, 337), (1787, 155, 387), (1788, 165, 437), (1789, 175, 487), (1790, 185, 562))
PROMPT_KEYS, PROMPT_PAD = 2360, 1740
PROMPT = (240, 610, 1040, 660)
# The score-attack entry's two entries (play at y 482, the leaderboards at
# 548): the one under the cursor is drawn white, the other grey.
LEADERBOARDS = 1913
ENTRY_BOARDS = (400, 526, 880, 571)
# The board's column heads (rank, name, character, score) on y 147 and its
# rows on y 171, 40 apart, size 30: rank from x 130, name from 350,
# character from 690, the score ending at 1152.
BOARD_HEADS = (100, 134, 1180, 160)
HEAD_MESSAGES = (1549, 1550, 1952, 395)


def board_row(i):
    y = 171 + 40 * i
    return (110, y - 12, 1175, y + 16)
# The match's clock is two minutes of the program's time, its start's load
# and its end's fades a few seconds more.
MATCH_SECONDS = 200


def label_rect(x, y):
    return (x - 10, y - 8, x + 440, y + 46)


class Journey:
    """What the steps share: the program, the homes, the expected texts and
    the copies started."""

    def __init__(self, exe, demo, home_a, home_b, table):
        self.exe, self.demo, self.home_a, self.home_b = exe, demo, home_a, home_b
        self.t, self.sight = table.text, route_steps.sights(table)
        self.user = pwd.getpwuid(os.getuid()).pw_name
        self.routes, self.a, self.b = [], None, None

    def start(self, home):
        route = CopyRoute(self.exe, self.demo, home, self.user)
        self.routes.append(route)
        return route

    def stop_copies(self):
        for route in self.routes:
            if route.proc.poll() is None and not route.stop():
                route.fail("copy %s did not end on SIGTERM" % route.name)


def step_entry(j):
    """Copy A from the title to the mode's entry page (play offered) and
    its variant page: the heading, the offline variant under the cursor and
    its description (greyward5SkirmEntry)."""
    j.a = j.start(j.home_a)
    skirm_entry.to_main_menu(j.a, j.sight, j.t)
    skirm_entry.open_score_attack(j.a, j.t)
    skirm_entry.read_entry_and_variants(j.a, j.t)


def step_lobby(j):
    """Copy A hosts the online variant's lobby, copy B joins it from its
    list: both lobbies show both names, and B's ready mark shows in A's;
    A's start (asked and confirmed) takes both into the stage
    (greyward5SkirmLobby)."""
    skirm_lobby.host_from_the_variants(j.a, j.t)
    j.b = j.start(j.home_b)
    ready = skirm_lobby.join_and_get_ready(j.a, j.b, j.sight, j.t, j.user)
    skirm_lobby.start_both(j.a, j.b, ready, Sight("start question", [[(skirm_lobby.ASK_ROW, LIGHT,
                                                                       j.t(skirm_lobby.ASK_START))]]))


def step_matches(j):
    """Both copies start again and each plays one offline match on stage 0,
    at once (each window alone on its display keeps its focus, so neither
    match pauses): the first character's name read on its plate, the match
    run out to its results, their labels and then their prompt read."""
    j.stop_copies()
    characters = Sight("character page", [[(TITLE, LIGHT, j.t(CHARACTER_TITLE))]])
    j.a, j.b = j.start(j.home_a), j.start(j.home_b)
    for route in (j.a, j.b):
        to_character_page(route, j.sight, j.t, characters)
    j.a.picture.save_png("skirm_character.png")
    for route in (j.a, j.b):
        start_match(route, characters)
    labels = Sight("results' labels", [[(label_rect(x, y), LIGHT, j.t(n)) for n, x, y in RESULT_LABELS]])
    prompt = Sight("results' prompt", [[(PROMPT, LIGHT, j.t(PROMPT_KEYS))], [(PROMPT, LIGHT, j.t(PROMPT_PAD))]])
    wait_for_results((j.a, j.b), labels, "skirm_match.png")
    j.a.picture.save_png("skirm_results.png")
    j.b.picture.save_png("skirm_results_b.png")
    # Each copy's score is posted by its prompt.
    for route in (j.a, j.b):
        route_steps.read_screen(route, prompt, 60)
    j.prompt = prompt


def step_boards(j):
    stages = Sight("stage page", [[(TITLE, LIGHT, j.t(STAGE_TITLE)), (STAGE_NAME, LIGHT, j.t(FIRST_STAGE))]])
    open_boards(j.a, j.t, j.prompt, stages, j.user)


STEPS = [
    ("the entry and its variants", step_entry),
    ("the online lobby", step_lobby),
    ("two matches", step_matches),
    ("the leaderboards", step_boards),
]


def main():
    exe, demo, home_a, home_b = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    j = Journey(exe, demo, home_a, home_b, table)
    try:
        for name, step in STEPS:
            route_steps.say("step: %s" % name)
            step(j)
    except SystemExit:
        tell_outputs([(route, "copy %s" % route.name) for route in j.routes])
        raise
    finally:
        for route in j.routes:
            if route.proc.poll() is None:
                route.stop()
    print("the score attack's entry, lobby, two matches to their results and the board: ok")


def to_character_page(route, sight, t, characters):
    """From the start on a save to the character page, settled, its first
    character's name read on its plate."""
    entry = Sight("score-attack entry", [[(ENTRY_PLAY, LIGHT, t(PLAY))]])
    variants = Sight("variant page", [[(TITLE, LIGHT, t(HEADING)), (VARIANT_FIRST, LIGHT, t(OFFLINE))]])
    stages = Sight("stage page", [[(TITLE, LIGHT, t(STAGE_TITLE)), (STAGE_NAME, LIGHT, t(FIRST_STAGE))]])
    plate = Sight("character's name plate", [[(NAME_PLATE, LIGHT, t(FIRST_CHARACTER))]])
    skirm_entry.to_main_menu(route, sight, t)
    skirm_entry.open_score_attack(route, t)
    # Each page takes Return once it has settled; a press it did not
    # take is pressed again while it still shows.
    route_steps.walk(route, [
        Stop("score-attack entry", entry),
        Stop("variant page", variants),
        Stop("stage page", stages),
        Stop("character page", characters, key=None),
    ], 120)
    route_steps.settle(route, characters.rects(), 8)
    route_steps.read_screen(route, plate, 30)


def white(picture, rect):
    return picture.count(rect, lambda r, g, b: min(r, g, b) >= 0xF0, 2)


def green(picture, rect):
    return picture.count(rect, lambda r, g, b: g >= 0xC0 and max(r, b) <= 0x60, 2)


def open_boards(route, t, prompt, stages, user):
    """Return on the results' prompt goes back to the stage page, Escape
    there to the score-attack entry (its
    leaderboards offered while signed in); Down until the leaderboards
    entry is the white one, Return, and the board of the stage played (the
    first board) lists both posted scores, ranks 1 and 2, a tie of two
    matches without a kill (0) that the earlier post leads: the profile's
    name and the first character on each row, the own row under the cursor
    in the own-row colour."""
    entry = Sight("score-attack entry", [[(ENTRY_PLAY, LIGHT, t(PLAY)), (ENTRY_BOARDS, COLOURED, t(LEADERBOARDS))]])
    route_steps.walk(route, [
        Stop("results' prompt", prompt),
        Stop("stage page", stages, key="Escape"),
        Stop("score-attack entry", entry, key=None),
    ], 150)
    route_steps.settle(route, entry.rects(), 8)
    chosen = lambda p: white(p, ENTRY_BOARDS) > white(p, ENTRY_PLAY)  # noqa: E731
    for _ in range(4):
        if route.wait_for(3.0, chosen):
            break
        route.key("Down")
    if not chosen(route.read()):
        route.fail("the leaderboards entry is not under the cursor")
    heads = Sight("board's column heads", [[(BOARD_HEADS, LIGHT, " ".join(t(n) for n in HEAD_MESSAGES))]])
    route_steps.walk(route, [
        Stop("leaderboards entry", chosen, rects=entry.rects()),
        Stop("leaderboards", heads, key=None),
    ], 60)
    # The own row is drawn in the own-row colour (green: red and blue
    # cleared) on the cursor's blue bar. Its left half (rank, the flag's
    # square, name) does not read there: it is told by its green ink; the
    # right half (character, score) by its words. The other row is white on
    # the page's black, read whole.
    def halves(i):
        x0, y0, x1, y1 = board_row(i)
        return (x0, y0, 640, y1), (660, y0, x1, y1)
    character = t(FIRST_CHARACTER)
    rows = [[(halves(own)[1], COLOURED, "%s 0" % character),
             (board_row(1 - own), LIGHT, "%d %s %s 0" % (2 - own, user, character))] for own in (0, 1)]
    route_steps.read_screen(route, Sight("both rows", rows), 30)
    route.picture.save_png("skirm_boards.png")
    greens = [sum(green(route.picture, half) for half in halves(i)) for i in (0, 1)]
    own = 0 if greens[0] > greens[1] else 1
    if min(green(route.picture, half) for half in halves(own)) < 10:
        route.fail("the own row is not drawn in the own-row colour")
    if not Sight("own row", [rows[own]]).shows(route.picture):
        route.fail("the rows read are not the own row in colour and the other in white")
    route_steps.say("leaderboards: both rows read, the own one at rank %d" % (own + 1))


def start_match(route, characters):
    """Return on the character page starts the match: pressed again while
    the page still shows, settled, 12 s after the last press."""
    route.key("Return")
    pressed = clock.now()
    end = pressed + 120
    while clock.now() < end:
        clock.sleep(2.0)
        if not characters.shows(route.read()):
            route_steps.say("character page left: the match loads")
            return
        if clock.now() - pressed >= 12.0 and route_steps.settle(route, characters.rects(), 3):
            route_steps.say("character page: Return again")
            route.key("Return")
            pressed = clock.now()
    route.fail("the character page took no Return")


def wait_for_results(routes, labels, minute_picture=None):
    """The matches run their clocks out with the players standing; their
    results come up. Each copy is read every few seconds of the run's time
    until it shows them (tesseract beside the game costs frames). With
    `minute_picture` the first copy's picture a minute into its match is
    kept."""
    start = clock.now()
    end = start + MATCH_SECONDS
    kept = minute_picture is None
    waiting = list(routes)
    while waiting and clock.now() < end:
        for route in list(waiting):
            picture = route.read()
            if not kept and route is routes[0] and clock.now() - start >= 60.0:
                picture.save_png(minute_picture)
                kept = True
            shown, report = labels.check(picture)
            if shown:
                route_steps.say("copy %s's %s: read %s" % (route.name, labels.name, report))
                waiting.remove(route)
        clock.sleep(4.0)
    for route in waiting:
        route.fail("no results' labels on copy %s: %s" % (route.name, labels.check(route.read())[1]))


if __name__ == "__main__":
    main()
