"""Two copies of greyward5 meet on stage 114, the story's second stage
(greyward5TwoCopies.py's meeting and helpers, by import: the host's save
continues the story there at its row's progress, past the story's hold on
weapon changes). Each copy's screen shows its own player's life gauge at
the bottom right and the partner's above and right of it, the gauges'
panel up, and the traces' HUD fields agree: each copy's own half holds its
player's life, the partner half the other copy's player's
("two_copies_second_host_hud.png", "two_copies_second_guest_hud.png").
Then the guest walks by keys to the handgun a short walk ahead of the
chapter's start, until his copy shows its pick-up prompt, and takes it
(both traces show his pick-up, both item tables agree); its number key
brings it into his hand (his trace names the handgun in hand) and the right
mouse button raises it: the host's trace shows the guest's player in a gun
aim within a couple of seconds of the guest's own, and names the handgun in
his hand, also on every line of the aim ("two_copies_host_sees_aim.png" and
the others of greyward5TwoCopies.guest_aims). Then the host walks a
couple of seconds forward and stands, and the guest's trace must agree with
his on both players within 1 s of his trace telling him standing, or with
GW_TWO_COPIES_LOSS=1 (both copies losing a tenth of the datagrams each way
and delaying each by 50 ms) within 2 s (greyward5TwoCopies.players_agree). Last the guest quits from
his pause (its co-op list, its cursor's help and its question read with
tesseract): the host's trace tells him gone within seconds of his yes,
its player playing on, and the guest's copy goes back to its menus
("two_copies_second_guest_menu.png").
Usage: greyward5TwoCopiesSecond.py GREYWARD5 DEMO_TREE HOME_A HOME_B, as
greyward5TwoCopies.py (greyward5TwoCopiesTest.sh runs it as its STEPS)."""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two_copies  # noqa: E402
from greyward5Route import LIGHT, Sight  # noqa: E402

# The player's own life gauge at the bottom right, and the partner's above
# and right of it (layout rectangles).
OWN_GAUGE = (980, 560, 1100, 680)
PARTNER_GAUGE = (1100, 430, 1180, 560)
# Stage 114's handgun on the ground (x, z).
HANDGUN = (0.0, 400.0)


def huds_seen(a, b, follow):
    """Each copy's trace tells its own player's HUD shown with its panel up,
    the other's player's not shown, its own half holding his life and the
    partner half the other player's life as the other copy tells it; each
    copy's picture shows both gauges."""
    own = {a.name: 0, b.name: 1}

    def holds(route, line, other_line):
        huds, lives = two_copies.trace_huds(line), two_copies.trace_lives(line)
        there = two_copies.trace_lives(other_line)
        mine, theirs = own[route.name], 1 - own[route.name]
        hud, other = huds.get(mine), huds.get(theirs)
        return bool(hud) and hud[0] and hud[1] and not (other and other[0]) and hud[2] == lives.get(mine) and \
            hud[3] is not None and hud[3] == lives.get(theirs) == there.get(theirs)

    found = two_copies.matching_lines(follow, a, b, time.monotonic(), time.monotonic() + 30,
                                      lambda host_line, guest_line: holds(a, host_line, guest_line) and
                                      holds(b, guest_line, host_line))
    if not found:
        a.fail("the copies' HUDs do not each show their own player's gauges with both lives: %s / %s" %
               (follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    route_steps.say("the traces' HUDs agree: %s / %s" % (found[1].split("| hud ")[1].split("|")[0].strip(),
                                                        found[2].split("| hud ")[1].split("|")[0].strip()))
    for route, who in ((a, "host"), (b, "guest")):
        picture = two_copies.glance(route)
        picture.save_png("two_copies_second_%s_hud.png" % who)
        mine = picture.count(OWN_GAUGE, route_steps.green)
        partner = picture.count(PARTNER_GAUGE, route_steps.green)
        route_steps.say("copy %s's picture: %d gauge pixels of its own gauge, %d of the partner's" %
                        (route.name, mine, partner))
        if not route_steps.gauge_shown(picture) or mine < 50:
            route.fail("copy %s's picture shows no gauge of its own player" % route.name)
        if partner < 50:
            route.fail("copy %s's picture shows no gauge of the partner" % route.name)


def place(follow, route, slot):
    follow[route.name].poll()
    line = follow[route.name].lines[-1][1]
    return two_copies.trace_players(line).get(slot)


def prompt_shown(follow, route, slot):
    follow[route.name].poll()
    return bool(two_copies.trace_takes(follow[route.name].lines[-1][1]).get(slot))


def walk_to_the_gun(b, follow):
    """The guest walks by keys (his save's style: W and S forward and back,
    A and D to the sides of the camera) towards the handgun until his copy
    shows its pick-up prompt: each short hold's move, read off his trace, is
    kept per key (its opposite taken as its reverse), and the next hold is
    the key whose last move points nearest the gun."""
    opposite = {"w": "s", "s": "w", "a": "d", "d": "a"}
    moves = {}
    b.read()  # raises copy B and gives it the focus
    for step in range(30):
        if prompt_shown(follow, b, 1):
            route_steps.say("copy B shows the gun's pick-up prompt after %d holds" % step)
            return
        here = place(follow, b, 1)
        if not here:
            b.fail("copy B's trace has no place of its player")
        to = (HANDGUN[0] - here[0], HANDGUN[1] - here[2])
        far = math.hypot(*to)

        def towards(key):
            m = moves.get(key)
            n = math.hypot(*m) if m else 0.0
            return (m[0] * to[0] + m[1] * to[1]) / (n * far) if n > 5 and far > 0 else -2.0

        untried = [k for k in "wd" if k not in moves]
        key = untried[0] if untried else max(moves, key=towards)
        seconds = 0.6 if far > 150 else 0.3
        route_steps.hold_key(b, key, seconds)
        time.sleep(1.6)  # a trace line a second
        there = place(follow, b, 1)
        if there:
            move = (there[0] - here[0], there[2] - here[2])
            moves[key] = move
            moves[opposite[key]] = (-move[0], -move[1])
        route_steps.say("copy B's player at (%.0f, %.0f), %.0f from the gun: %s held %.1f s" %
                        (here[0], here[2], far, key, seconds))
    b.read().save_png("two_copies_second_no_prompt.png")
    b.fail("copy B's player did not come to the gun's pick-up prompt")


# Stage 114's handgun's item id, as the traces name the item in hand.
HANDGUN_ID = 0x102


def hand_of(follow, route, slot=1):
    """The item in the player's hand on the copy's last trace line: (id,
    cell), or None for an empty hand."""
    follow[route.name].poll()
    return two_copies.trace_hands(follow[route.name].lines[-1][1]).get(slot)


def gun_in_hand(b, follow):
    """The taken handgun into the guest's hand on its cell's number key, as
    his trace names the item in his hand: he starts the stage with the
    continue's inventory, its rifles in the first cells and its free cells
    last, where the pick-up put the gun, so the keys are tried from 9 down.
    A key is pressed again while the trace's hand stays the one of the
    press (a press may be lost, and a line comes a second apart); a key
    whose item comes in hand but is not the gun (an ammunition box) or that
    changes nothing gives way to the next. Fails where no key brings the
    gun; the key taken."""
    held = hand_of(follow, b)
    route_steps.say("copy B's player holds %s before the number keys" % (held,))
    if held and held[0] == HANDGUN_ID:
        return None
    b.read()  # raises copy B and gives it the focus
    for key in "98765":
        before = hand_of(follow, b)
        changed = None
        for _ in range(3):
            pressed = time.monotonic()
            route_steps.press(b, key, 1, 0.3)
            changed = two_copies.seen_after(follow, b, pressed, lambda line: two_copies.trace_hands(line).get(1) != before)
            end = pressed + 3.0
            while not changed and time.monotonic() < end:
                time.sleep(0.2)
                changed = two_copies.seen_after(follow, b, pressed,
                                                lambda line: two_copies.trace_hands(line).get(1) != before)
            if changed:
                break
            b.read()
        now = two_copies.trace_hands(changed[1]).get(1) if changed else before
        route_steps.say("copy B's player on key %s: %s in hand (before %s)" % (key, now, before))
        if now and now[0] == HANDGUN_ID:
            # The change's motion runs its course before the raise.
            two_copies.each_shows(follow, (b,), time.monotonic(), 5,
                                  lambda line: two_copies.trace_actions(line).get(1) != two_copies.CHANGE_ACTION)
            return key
        if changed:
            time.sleep(1.0)  # the change's motion ends before the next key
    b.read().save_png("two_copies_second_no_gun.png")
    b.fail("the taken gun did not come into copy B's player's hand on a number key: %s" % follow[b.name].lines[-1][1])


def host_sees_the_gun(a, follow, since):
    """The host's copy shows the guest's player with the handgun in hand:
    its trace names it within some seconds, and on every line from `since`
    on where the host's copy shows the guest aiming (at least one)."""
    seen = two_copies.each_shows(follow, (a,), time.monotonic(), 10,
                                 lambda line: (two_copies.trace_hands(line).get(1) or (0,))[0] == HANDGUN_ID)
    if a.name not in seen:
        a.fail("copy A's trace does not name the handgun in the guest's hand: %s" % follow[a.name].lines[-1][1])
    aiming = [line for t, line in follow[a.name].lines
              if t >= since and two_copies.trace_actions(line).get(1) in two_copies.AIM_ACTIONS]
    hands = [two_copies.trace_hands(line).get(1) for line in aiming]
    route_steps.say("copy A's trace: the guest holds %s, while aiming %s" %
                    (two_copies.trace_hands(seen[a.name][1]).get(1), hands))
    if not aiming:
        a.fail("copy A's trace shows no line of the guest aiming")
    wrong = [hand for hand in hands if not hand or hand[0] != HANDGUN_ID]
    if wrong:
        a.fail("copy A's copy of the guest aims holding %s, not the handgun" % wrong[0])


def host_walks(a, b, follow):
    """The host walks 2 s forward and stands; then the traces agree on
    both players."""
    stopped = two_copies.host_walk(a, follow, place(follow, a, 0), 2.0)
    two_copies.players_agree(a, b, follow, stopped)


# The co-op pause's entries: resume, options and quit; its quit question's
# yes and no.
COOP_PAUSE_MESSAGES = (1833, 1840, 1847)
QUIT_HELP_MESSAGE = 1848
QUIT_QUESTIONS = (1849, 1870)  # the story's, the other modes'
SAVE_QUESTION = 1859
YES_MESSAGE, NO_MESSAGE = 694, 695
LEAVE_SECONDS = 10.0


def guest_quits_from_pause(a, b, follow):
    """The guest opens his pause (BackSpace, again until its co-op list
    reads with tesseract: resume, options, quit), takes quit (Up, wrapping
    from resume, until quit's help shows; Return) and its question's yes
    (Return, the cursor's answer): the host's trace tells the guest gone at
    once (one member, slot 1 the computer's) within LEAVE_SECONDS of the
    yes, while its own player plays on, and the guest's copy goes back to
    its menus (the title's or the top menu; Return answers his save
    question and takes a notice on the way) ("two_copies_second_guest_pause.png", "..._guest_quit.png",
    "..._guest_menu.png")."""
    table = route_steps.MessageTable(os.path.join(sys.argv[2], route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
    sight = route_steps.sights(table)
    rect = route_steps.PAUSE_LIST
    pause = Sight("co-op pause", [[(rect, LIGHT, table.text(n)) for n in COOP_PAUSE_MESSAGES]])
    quit_help = Sight("quit's help", [[(rect, LIGHT, table.text(QUIT_HELP_MESSAGE))]])
    question = Sight("quit question", [[(rect, LIGHT, table.text(n)) for n in (asked, YES_MESSAGE, NO_MESSAGE)]
                                       for asked in QUIT_QUESTIONS])
    save = Sight("save question", [[(rect, LIGHT, table.text(n)) for n in (SAVE_QUESTION, YES_MESSAGE, NO_MESSAGE)]])
    b.read()  # raises copy B and gives it the focus
    # The co-op pause shows no label over the play, only its list.
    if not route_steps.press_until(b, "BackSpace", pause.shows, 60):
        b.fail("copy B's pause shows no co-op list: %s" % pause.check(b.picture)[1])
    b.picture.save_png("two_copies_second_guest_pause.png")
    route_steps.say("copy B's pause: read %s" % pause.check(b.picture)[1])
    # Up from resume, the cursor's first entry, wraps to quit, whose help
    # line then shows: pressed again while another's help shows (a press
    # lost, or one too many). Return takes quit and asks its question.
    for _ in range(4):
        if b.wait_for(4, quit_help.shows, 0.5):
            break
        b.key("Up")
    else:
        b.fail("copy B's pause cursor did not come to quit: %s" % quit_help.check(b.picture)[1])
    for _ in range(3):
        b.key("Return")
        if b.wait_for(8, question.shows, 0.5):
            break
    else:
        b.fail("copy B's pause asks no quit question: %s" % question.check(b.picture)[1])
    b.picture.save_png("two_copies_second_guest_quit.png")
    route_steps.say("copy B's pause asks: read %s" % question.check(b.picture)[1])
    yes = time.monotonic()
    b.key("Return")
    gone = lambda line: " members 1 " in line and two_copies.trace_kinds(line).get(1) == 1
    left, answered = None, yes
    while not left and time.monotonic() < yes + 60:
        left = two_copies.seen_after(follow, a, yes, gone)
        # A yes lost on a loaded machine leaves the question up.
        if not left and time.monotonic() > answered + 6 and question.shows(b.read()):
            b.key("Return")
            answered = time.monotonic()
        time.sleep(0.3)
    if not left:
        a.fail("copy A's trace does not tell the guest gone 60 s after his quit: %s" % follow[a.name].lines[-1][1])
    route_steps.say("copy A's trace tells the guest gone %.1f s after his yes (%.1f s after the last press): %s" %
                    (left[0] - yes, left[0] - answered, left[1]))
    if left[0] - answered > LEAVE_SECONDS:
        a.fail("copy A told the guest gone %.1f s after his yes: not at once" % (left[0] - answered))
    a.alive()
    menus = (sight["title menu"], sight["top menu"], sight["main menu"])
    end, told = time.monotonic() + 120, 0.0
    while time.monotonic() < end:
        picture = b.read()
        shown = next((m for m in menus if m.shows(picture)), None)
        if shown:
            picture.save_png("two_copies_second_guest_menu.png")
            route_steps.say("copy B is back at its %s %.1f s after the yes" % (shown.name, time.monotonic() - yes))
            break
        # His pause asks whether to save his progress (his cursor's answer
        # taken), and tells a save done.
        if (save.shows(picture) or sight["saved notice"].shows(picture)) and time.monotonic() - told > 5:
            route_steps.say("copy B asks or tells: %s" % (save.check(picture)[1] if save.shows(picture) else "saved"))
            b.key("Return")
            told = time.monotonic()
        time.sleep(0.5)
    else:
        b.read().save_png("two_copies_second_guest_no_menu.png")
        b.fail("copy B did not go back to its menus after the quit")
    follow[a.name].poll()
    line = follow[a.name].lines[-1][1]
    if two_copies.trace_kinds(line).get(0) != 0 or not two_copies.trace_players(line).get(0):
        a.fail("copy A's player does not play on after the guest's quit: %s" % line)


def second_stage(a, b, follow):
    huds_seen(a, b, follow)
    walk_to_the_gun(b, follow)
    two_copies.guest_takes_item(a, b, follow)
    # guest_aims takes a gun in hand first (the first number key with a
    # weapon change), and on stage 100 only tells an empty hand; here it is
    # the handgun's key (None: already in hand), and it raises it.
    two_copies.guest_equips = lambda guest, traces: gun_in_hand(guest, traces) or "in hand"
    since = time.monotonic()
    two_copies.guest_aims(a, b, follow)
    host_sees_the_gun(a, follow, since)
    host_walks(a, b, follow)
    guest_quits_from_pause(a, b, follow)


PLAY_PROBLEM = route_steps.play_problem


def play_problem(picture, report=False):
    """greyward5Route.play_problem, where the own gauge also tells play: on
    this stage the guest's camera stands close behind him, his body over
    the lower screen where that test looks for the paving. The stage shows
    the gauges in play, and the item arrangement's screen covers them."""
    if picture is not None and not route_steps.loading_shown(picture) and \
            picture.count(OWN_GAUGE, route_steps.green) >= 50:
        return None
    return PLAY_PROBLEM(picture, report)


def main():
    route_steps.play_problem = play_problem
    if two_copies.LOSS:
        two_copies.lossy_homes((sys.argv[3], sys.argv[4]))
        route_steps.say("both copies with " + two_copies.LOSSY_SETTINGS.replace("\n", " ").strip())
    two_copies.play_together(os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], second_stage,
                             two_copies.meet_on_the_continue)
    print("two copies on the second stage: ok")


if __name__ == "__main__":
    main()
