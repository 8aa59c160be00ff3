"""Two copies of greyward5 meet on stage 100 (greyward5TwoCopies.py's
meeting and helpers, by import) and play to a game over: the host walks to
stand before the yard's humanoids and the guest walks up from his start;
the humanoids' grabs take the host's life down, which both traces' life
fields show (the guest's player, should they hit him too, walks back out of
their reach, so that the host is the one to fall). The host's player falls
and both copies reach the game over. The guest's screen waits under the
host's name (the host's profile, the login) with message 1888's text, read
by tesseract ("two_copies_over_guest_waits.png"; the host's question
meanwhile is "two_copies_over_host_asks.png"); the host takes continue with
Return, the guest's screen shows the host's name with message 1889's text
("two_copies_over_guest_follows.png"), and both copies go back into stage
100 and play on together.
Usage: greyward5TwoCopiesOver.py GREYWARD5 DEMO_TREE HOME_A HOME_B, as
greyward5TwoCopies.py (greyward5TwoCopiesTest.sh runs it as its STEPS)."""
import os
import pwd
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two_copies  # noqa: E402
from greyward5Route import COLOURED, LIGHT, Sight  # noqa: E402

WAITING, CONTINUED = 1888, 1889
# The waiting member's line: the host's name in green, then the message in
# white, centred together on x 640 from y 600, 36 high.
WAIT_LINE = (120, 584, 1160, 652)


def trace_lives(line):
    """Each slot's life in a trace line, by slot (None: no player there)."""
    found = re.search(r"\| life (\S+) (\S+) (\S+) (\S+)\s*$", line)
    if not found:
        return {}
    return {slot: None if value == "-" else int(value) for slot, value in enumerate(found.groups())}


def glance(route):
    """The copy's picture with its window raised and the focus left where it
    is (greyward5TwoCopies.glance; the raised window is marked on the
    route's own class, which this module's import of that script does not
    share when it runs as the main script)."""
    subprocess.run(["xdotool", "windowraise", route.win], check=False)
    type(route).raised = None
    time.sleep(1.0)
    return route_steps.Route.read(route)


def walk(route, seconds, key="w"):
    """The copy's player walks forward (W) or back (S) for `seconds`; its
    window raised and given the focus first."""
    route.read()
    subprocess.run(["xdotool", "keydown", key], check=False)
    time.sleep(seconds)
    subprocess.run(["xdotool", "keyup", key], check=False)


def place(follow, route, slot):
    """Player `slot`'s place on the copy's last trace line, or None."""
    follow[route.name].poll()
    return two_copies.trace_players(follow[route.name].lines[-1][1]).get(slot)


def lives_seen(follow, name, since):
    """The lives of the copy's trace lines read since `since`, by slot: a list each."""
    follow[name].poll()
    seen = {}
    for moment, line in follow[name].lines:
        if moment >= since:
            for slot, life in trace_lives(line).items():
                if life is not None:
                    seen.setdefault(slot, []).append(life)
    return seen


def fell_on_both(follow, a, b, slot, start, since):
    """Player `slot`'s life below `start` on both copies' traces since `since`."""
    return all(min(lives_seen(follow, route.name, since).get(slot, [start]), default=start) < start for route in (a, b))


# The yard's humanoids keep to the ground round (-400, 1100) and (350, 800)
# (tools/stage's enemy rows: the first's place, the second's goto point),
# facing the players' start: a player at z 500-950 stands before them.
# Walking speed is some 220 units a second.
FIGHT_NEAR, FIGHT_AT, FIGHT_FAR = 500, 800, 950
WALK_SPEED = 220.0


def fight(a, b, follow, host_name, waits, seconds=900):
    """The host walks to stand before the humanoids (forward from his
    start, back when past them), and the guest walks up (W) from his start; once
    the guest's player is hit on both traces he walks back out of its
    reach, so that the host's player is the one to fall. Until the guest's
    screen shows the host's name with the wait's text (the game over): the
    lives on both traces are told as they fall."""
    follow[a.name].poll()
    line = follow[a.name].lines[-1][1]
    start = trace_lives(line)
    if start.get(0) is None or start.get(1) is None:
        a.fail("copy A's trace tells no life of both players: %s" % line)
    route_steps.say("the lives before the fight: %s (players %s)" % (start, two_copies.trace_players(line)))
    since = time.monotonic()
    walk(b, 2.0)
    host = place(follow, a, 0)
    if host:
        # Forward from the start, back when past the humanoid.
        walk(a, min(4.0, max(0.5, abs(host[2] - FIGHT_AT) / WALK_SPEED)), "s" if host[2] > FIGHT_AT else "w")
    end, told, last_fall, host_hurt, guest_hurt, guest_out = since + seconds, None, time.monotonic(), False, False, False
    while time.monotonic() < end:
        time.sleep(2.0)
        lives = {route.name: lives_seen(follow, route.name, since) for route in (a, b)}
        now = (trace_lives(follow[a.name].lines[-1][1]), trace_lives(follow[b.name].lines[-1][1]))
        if now != told:
            route_steps.say("lives on copy A %s, on copy B %s; players %s" %
                            (now[0], now[1], two_copies.trace_players(follow[a.name].lines[-1][1])))
            told = now
            last_fall = time.monotonic()
        host_hurt = host_hurt or fell_on_both(follow, a, b, 0, start[0], since)
        guest_hurt = guest_hurt or fell_on_both(follow, a, b, 1, start[1], since)
        # A fallen player lies at a life of 1 or less; either one's fall is
        # both copies' game over, the host's the one wanted.
        fallen = [slot for slot in (0, 1) if min(lives[a.name].get(slot, [start[slot]])) <= 1]
        if fallen:
            shown = glance(b)
            if waits.shows(shown):
                shown.save_png("two_copies_over_guest_waits.png")
                if 0 not in fallen:
                    b.fail("the guest's player fell first: the game over is not the host's fall")
                return host_hurt, guest_hurt
            continue
        if guest_hurt and not guest_out:
            route_steps.say("the guest's player is hit on both copies: he walks back out of reach")
            walk(b, 2.5, "s")
            guest_out = True
            a.read()  # the host's window takes the focus again
            continue
        host = place(follow, a, 0)
        if host and time.monotonic() - last_fall > 15:
            # Nothing reaches him where he stands: back before the humanoid.
            if host[2] > FIGHT_FAR:
                walk(a, 1.0, "s")
            elif host[2] < FIGHT_NEAR:
                walk(a, 1.0)
            last_fall = time.monotonic()
    b.picture.save_png("two_copies_over_no_wait.png")
    b.fail("copy B's screen did not show %s waiting (message %d) within %d s: lives %s / %s" %
           (host_name, WAITING, seconds, follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))


def host_continues(a, b, follows):
    """The host's Return takes continue (his question's cursor starts there);
    the guest's pictures, read as fast as they come with its window kept
    raised, until one shows the host's name with the continue's text (the
    screen shows it half a second). Pressed again while the guest still
    waits, up to three times."""
    for attempt in range(3):
        a.key("Return")
        end = time.monotonic() + 4.0
        pictures = []
        while time.monotonic() < end:
            picture = route_steps.Route.read(b)
            if picture is not None and (not pictures or picture is not pictures[-1]):
                pictures.append(picture)
        for picture in pictures:
            if follows.shows(picture):
                picture.save_png("two_copies_over_guest_follows.png")
                route_steps.say("copy B shows the host's continue (Return %d, of %d pictures)" %
                                (attempt + 1, len(pictures)))
                return
        route_steps.say("copy B's %d pictures after the host's Return %d show no continue" %
                        (len(pictures), attempt + 1))
    b.picture.save_png("two_copies_over_no_follow.png")
    b.fail("copy B's screen did not show the host's continue (message %d)" % CONTINUED)


def both_play_again(a, b, seconds=400):
    """From the game over's continue through both copies' item arrangements,
    each finished by keys, back into play on stage 100."""
    end = time.monotonic() + seconds
    seen, playing = {a.name: {"n": 70}, b.name: {"n": 80}}, set()
    while time.monotonic() < end and len(playing) < 2:
        for route in (a, b):
            if route.name in playing:
                continue
            if two_copies.arrangement_shown(route.read()):
                two_copies.step_arrangement(route, seen[route.name])
            else:
                seen[route.name]["last"] = None
                if two_copies.in_play(route, 2):
                    playing.add(route.name)
    for route, name in ((a, "copy A"), (b, "copy B")):
        if route.name not in playing:
            route.fail("%s did not play again after the game over's continue" % name)
    route_steps.say("both copies play again after the game over")


def game_over(a, b, follow):
    """The phase: the fight, the game over on both, the guest waiting under
    the host's name, the host's continue followed on the guest, and both
    copies back in play."""
    table = route_steps.MessageTable(os.path.join(DEMO, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
    host_name = pwd.getpwuid(os.getuid()).pw_name
    line = lambda number: Sight("the host's name and message %d" % number, [
        [(WAIT_LINE, COLOURED, host_name + " " + table.text(number))],
        [(WAIT_LINE, COLOURED, host_name), (WAIT_LINE, LIGHT, table.text(number))]])
    waits, follows = line(WAITING), line(CONTINUED)
    host_hurt, guest_hurt = fight(a, b, follow, host_name, waits)
    route_steps.say("copy B waits for the host's choice: %s" % waits.check(b.picture)[1])
    glance(a).save_png("two_copies_over_host_asks.png")
    if not host_hurt:
        a.fail("the traces do not both show the host's life falling")
    # The guest's player is told, not required: the humanoids' grabs take
    # only a player driven on their owner's machine (the host's).
    route_steps.say("both traces show the host's life falling; the guest's player %s" %
                    ("hit on both as well" if guest_hurt else "not hit"))
    glance(b)
    host_continues(a, b, follows)
    both_play_again(a, b)


# The demo tree the copies run on: the script's second argument, as
# greyward5TwoCopies.main takes it.
DEMO = sys.argv[2] if len(sys.argv) > 2 else "."


def main():
    """Its own run (greyward5TwoCopiesTest.sh with this script as STEPS):
    the copies meet on the continued stage 100 and go straight to the
    phase, the host from his start."""
    two_copies.play_together(os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], game_over,
                             two_copies.meet_on_the_continue)
    print("two copies' game over: ok")


if __name__ == "__main__":
    main()
