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
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
import greyward5SkirmEntry as skirm_entry  # noqa: E402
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
# The match's clock is two minutes of game time; on a loaded machine the
# frames come slower, the loads and the end's fades take longer.
MATCH_SECONDS = 480


def label_rect(x, y):
    return (x - 10, y - 8, x + 440, y + 46)


def main():
    exe, demo, home_a, home_b = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    t = table.text
    user = pwd.getpwuid(os.getuid()).pw_name
    characters = Sight("character page", [[(TITLE, LIGHT, t(CHARACTER_TITLE))]])
    labels = Sight("results' labels", [[(label_rect(x, y), LIGHT, t(n)) for n, x, y in RESULT_LABELS]])
    prompt = Sight("results' prompt", [[(PROMPT, LIGHT, t(PROMPT_KEYS))], [(PROMPT, LIGHT, t(PROMPT_PAD))]])
    stages = Sight("stage page", [[(TITLE, LIGHT, t(STAGE_TITLE)), (STAGE_NAME, LIGHT, t(FIRST_STAGE))]])
    a = CopyRoute(exe, demo, home_a, user)
    b = None
    try:
        # One match after the other: an offline match pauses while its
        # window is not the active one, and the copy read or pressed takes
        # the focus. A copy on its results' screen waits for its prompt.
        to_character_page(a, sight, t, characters)
        a.picture.save_png("skirm_character.png")
        start_match(a, characters)
        wait_for_results(a, labels, "skirm_match.png")
        a.picture.save_png("skirm_results.png")
        route_steps.read_screen(a, prompt, 60)
        b = CopyRoute(exe, demo, home_b, user)
        to_character_page(b, sight, t, characters)
        start_match(b, characters)
        wait_for_results(b, labels)
        b.picture.save_png("skirm_results_b.png")
        # Copy B's score is posted by its prompt.
        route_steps.read_screen(b, prompt, 60)
        open_boards(a, t, prompt, stages, user)
    except SystemExit:
        tell_outputs(((a, "copy A"), (b, "copy B")))
        raise
    finally:
        a.stop()
        if b:
            b.stop()
    print("two score-attack matches to their results and the board: ok")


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
    pressed = time.monotonic()
    end = pressed + 120
    while time.monotonic() < end:
        time.sleep(2.0)
        if not characters.shows(route.read()):
            route_steps.say("character page left: the match loads")
            return
        if time.monotonic() - pressed >= 12.0 and route_steps.settle(route, characters.rects(), 3):
            route_steps.say("character page: Return again")
            route.key("Return")
            pressed = time.monotonic()
    route.fail("the character page took no Return")


def wait_for_results(route, labels, minute_picture=None):
    """The match runs its clock out with the player standing; its results
    come up. Read every few seconds: tesseract beside the game costs frames.
    With `minute_picture` a picture a minute into the match is kept."""
    start = time.monotonic()
    end = start + MATCH_SECONDS
    kept = minute_picture is None
    while time.monotonic() < end:
        picture = route.read()
        if not kept and time.monotonic() - start >= 60.0:
            picture.save_png(minute_picture)
            kept = True
        shown, report = labels.check(picture)
        if shown:
            route_steps.say("%s: read %s" % (labels.name, report))
            return
        time.sleep(4.0)
    route.fail("no results' labels: %s" % labels.check(route.read())[1])


if __name__ == "__main__":
    main()
