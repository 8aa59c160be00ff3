"""Two copies of greyward5 meet on stage 100 (greyward5TwoCopies.py's
meeting and helpers, by import) and play to a game over: the host walks to
stand before the yard's humanoids and the guest stays by his start; the
humanoids' grabs take the host's life down, which both traces' life fields
show (the guest's player, should they hit him too, walks back out of their
reach, so that the host is the one to fall). Before the fight the host
walks a second forward and stands, and the guest's trace must agree
with his (within 2 s under GW_TWO_COPIES_LOSS=1, both copies losing a
tenth of the datagrams each way and delaying each by 50 ms, as CI runs
it). The host's save plays the story at the fourth difficulty
(savewrite --difficulty 3): a player there takes ten times the damage
and stays down 3 s, so one hold by the neck fells him. The host's player
falls and both copies reach the game over. The guest's screen waits
under the host's name (the host's profile, the login) with message 1888's
text, read by tesseract
("two_copies_over_guest_waits.png"; the host's question meanwhile is
"two_copies_over_host_asks.png"); the host takes continue with Return, the
guest's screen shows the host's name with message 1889's text
("two_copies_over_guest_follows.png"), and both copies go back into stage
100 and play on together ("two_copies_over_host_again.png",
"two_copies_over_guest_again.png"). Then the host falls once more, the
guest waits again, and the host takes quit (Right, Return): the guest's
screen shows the host's name with message 1890's text
("two_copies_over_guest_quits.png"), and both copies go back to the title's
top menu (Return taking the notice that the game has been saved on the way).
Usage: greyward5TwoCopiesOver.py GREYWARD5 DEMO_TREE HOME_A HOME_B, as
greyward5TwoCopies.py (greyward5TwoCopiesTest.sh runs it as its STEPS)."""
import os
import pwd
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two_copies  # noqa: E402
from greyward5Route import COLOURED, LIGHT, Sight  # noqa: E402

WAITING, CONTINUED, QUIT = 1888, 1889, 1890
# The waiting member's line: the host's name in green, then the message in
# white, centred together on x 640 from y 600, 36 high.
WAIT_LINE = (120, 584, 1160, 652)


def glance(route):
    """The copy's picture with its window raised and the focus left where it
    is (greyward5TwoCopies.glance; the raised window is marked on the
    route's own class, which this module's import of that script does not
    share when it runs as the main script)."""
    route.x(["xdotool", "windowraise", route.win])
    type(route).raised = None
    clock.sleep(1.0)
    return route_steps.Route.read(route)


def walk(route, seconds, key="w"):
    """The copy's player walks forward (W) or back (S) for `seconds`; its
    window raised and given the focus first."""
    route.read()
    subprocess.run(["xdotool", "keydown", key], check=False)
    clock.sleep(seconds)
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
            for slot, life in two_copies.trace_lives(line).items():
                if life is not None:
                    seen.setdefault(slot, []).append(life)
    return seen


def longest_silence(follow, route):
    """The longest time between two lines of the copy's trace, and when it
    ended (seconds of the route's log): a copy writes a line a second while
    its frames run, so this is about its longest frame, what a peer waiting
    for its packets saw of it."""
    follow[route.name].poll()
    moments = [moment for moment, _ in follow[route.name].lines]
    gaps = [(later - earlier, later) for earlier, later in zip(moments, moments[1:])]
    gap, at = max(gaps, default=(0.0, route_steps.START))
    return gap, at - route_steps.START


def tell_silences(follow, a, b):
    route_steps.say("the longest silence of each copy's trace: %s" % ", ".join(
        "copy %s %.1f s (ended at %.1f s)" % ((route.name,) + longest_silence(follow, route)) for route in (a, b)))


def fell_on_both(follow, a, b, slot, start, since):
    """Player `slot`'s life below `start` on both copies' traces since `since`."""
    return all(min(lives_seen(follow, route.name, since).get(slot, [start]), default=start) < start for route in (a, b))


# The yard's humanoids keep to the ground round (-400, 1100) and (350, 800)
# (tools/stage's enemy rows: the first's place, the second's goto point),
# facing the players' start: a player at z 500-950 stands before them.
# Walking speed is some 220 units a second.
FIGHT_NEAR, FIGHT_AT, FIGHT_FAR = 500, 800, 950
WALK_SPEED = 220.0


def fight(a, b, follow, host_name, waits, round_, seconds=300):
    """The host walks to stand before the humanoids (forward from his
    start, back when past them), and the guest stays by his start; once
    the guest's player is hit on both traces he walks back out of its
    reach, so that the host's player is the one to fall. Until the guest's
    screen shows the host's name with the wait's text (the game over): the
    lives on both traces are told as they fall."""
    follow[a.name].poll()
    line = follow[a.name].lines[-1][1]
    start = two_copies.trace_lives(line)
    if start.get(0) is None or start.get(1) is None:
        a.fail("copy A's trace tells no life of both players: %s" % line)
    route_steps.say("the lives before the fight: %s (players %s)" % (start, two_copies.trace_players(line)))
    since = clock.now()
    host = place(follow, a, 0)
    if host:
        # Forward from the start, back when past the humanoid.
        walk(a, min(4.0, max(0.5, abs(host[2] - FIGHT_AT) / WALK_SPEED)), "s" if host[2] > FIGHT_AT else "w")
    end, told, last_fall, host_hurt, guest_hurt, guest_out = since + seconds, None, clock.now(), False, False, False
    held_seen = False
    while clock.now() < end:
        clock.sleep(2.0)
        lives = {route.name: lives_seen(follow, route.name, since) for route in (a, b)}
        now = (two_copies.trace_lives(follow[a.name].lines[-1][1]), two_copies.trace_lives(follow[b.name].lines[-1][1]))
        if now != told:
            route_steps.say("lives on copy A %s, on copy B %s; players %s" %
                            (now[0], now[1], two_copies.trace_players(follow[a.name].lines[-1][1])))
            told = now
            last_fall = clock.now()
        if not held_seen and min(lives[a.name].get(0, [start[0]])) < start[0]:
            # What the host sees while a humanoid holds him.
            glance(a).save_png("two_copies_over_host_held%s.png" % ("_again" if round_ else ""))
            held_seen = True
        host_hurt = host_hurt or fell_on_both(follow, a, b, 0, start[0], since)
        guest_hurt = guest_hurt or fell_on_both(follow, a, b, 1, start[1], since)
        # A fallen player lies at a life of 1 or less; either one's fall is
        # both copies' game over, the host's the one wanted.
        fallen = [slot for slot in (0, 1) if min(lives[a.name].get(slot, [start[slot]])) <= 1]
        if fallen:
            shown = glance(b)
            if waits.shows(shown):
                shown.save_png("two_copies_over_guest_waits%s.png" % ("_again" if round_ else ""))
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
        if host and clock.now() - last_fall > 15:
            # Nothing reaches him where he stands: back before the humanoid.
            if host[2] > FIGHT_FAR:
                walk(a, 1.0, "s")
            elif host[2] < FIGHT_NEAR:
                walk(a, 1.0)
            last_fall = clock.now()
    b.picture.save_png("two_copies_over_no_wait.png")
    tell_silences(follow, a, b)
    b.fail("copy B's screen did not show %s waiting (message %d) within %d s: lives %s / %s" %
           (host_name, WAITING, seconds, follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))


def host_chooses(a, b, follows, keys, number, name):
    """The host's `keys` take his choice (the question's cursor starts on
    continue; Right moves it to quit, Return takes it); the guest's
    pictures, read as fast as they come with its window kept raised, until
    one shows the host's name with the choice's text (message `number`:
    the screen shows it half a second), saved as `name`. Pressed again
    while the guest still waits, up to three times."""
    for attempt in range(3):
        for key in keys:
            a.key(key)
            clock.sleep(0.3)
        end = clock.now() + 4.0
        pictures = []
        while clock.now() < end:
            picture = route_steps.Route.read(b)
            if picture is not None and (not pictures or picture is not pictures[-1]):
                pictures.append(picture)
        for picture in pictures:
            if follows.shows(picture):
                picture.save_png(name)
                route_steps.say("copy B shows the host's choice, message %d (keys %d, of %d pictures)" %
                                (number, attempt + 1, len(pictures)))
                return
        route_steps.say("copy B's %d pictures after the host's keys %d show no message %d" %
                        (len(pictures), attempt + 1, number))
    b.picture.save_png("two_copies_over_no_choice.png")
    b.fail("copy B's screen did not show the host's choice (message %d)" % number)


def host_life_back(follow, route, since):
    """A line of the copy's trace since `since` with player 0 there and
    above life 1: the stage started again (from the fall to the restart
    the trace has no player 0), its players at full life."""
    follow[route.name].poll()
    for moment, line in follow[route.name].lines:
        if moment >= since and two_copies.trace_players(line).get(0) is not None and \
                (two_copies.trace_lives(line).get(0) or 0) > 1:
            return True
    return False


def both_play_again(a, b, follow, since, seconds=400):
    """From the game over's continue (at `since`) through both copies' item
    arrangements, each finished by keys, back into play on stage 100. A
    copy counts as playing only once it has left the game over (its
    arrangement or the loading screen seen, or its trace telling the host
    there at life again): the stage behind the fading game over looks like
    play."""
    end = clock.now() + seconds
    seen, left, playing = {a.name: {"n": 70}, b.name: {"n": 80}}, set(), set()
    while clock.now() < end and len(playing) < 2:
        for route in (a, b):
            if route.name in playing:
                continue
            picture = route.read()
            if two_copies.arrangement_shown(picture):
                left.add(route.name)
                two_copies.step_arrangement(route, seen[route.name])
                continue
            seen[route.name]["last"] = None
            if route_steps.loading_shown(picture) or host_life_back(follow, route, since):
                left.add(route.name)
            if route.name in left and two_copies.in_play(route, 2):
                playing.add(route.name)
                route.picture.save_png("two_copies_over_%s_again.png" % ("host" if route is a else "guest"))
    for route, name in ((a, "copy A"), (b, "copy B")):
        if route.name not in playing:
            route.fail("%s did not play again after the game over's continue" % name)
        if not host_life_back(follow, route, since):
            route.fail("%s's trace does not tell the host at life again after the continue" % name)
    route_steps.say("both copies play again after the game over, the host at life again on both traces")


def both_at_the_top_menu(a, b, saved, menu, seconds=180):
    """After the host's quit both copies leave the stage: where a copy
    tells that the game has been saved (`saved`, its notice), Return takes
    it; both go back to the title's top menu (`menu`, its entries read)."""
    end = clock.now() + seconds
    there, told = set(), {}
    while clock.now() < end and len(there) < 2:
        for route in (a, b):
            if route.name in there:
                continue
            picture = route.read()
            if saved.shows(picture):
                if route.name not in told:
                    picture.save_png("two_copies_over_%s_saved.png" % ("host" if route is a else "guest"))
                    route_steps.say("copy %s tells that the game has been saved" % route.name)
                if clock.now() - told.get(route.name, 0.0) > 5.0:
                    route.key("Return")
                    told[route.name] = clock.now()
                continue
            if menu.shows(picture):
                there.add(route.name)
                picture.save_png("two_copies_over_%s_menu.png" % ("host" if route is a else "guest"))
                route_steps.say("copy %s is back at the top menu after the quit" % route.name)
        clock.sleep(0.5)
    for route, name in ((a, "copy A"), (b, "copy B")):
        if route.name not in there:
            route.fail("%s did not go back to the top menu after the host's quit" % name)


def game_over(a, b, follow):
    """First the host walks a second and stands, and the guest's trace must
    agree with his (greyward5TwoCopies.players_agree: within 2 s under
    GW_TWO_COPIES_LOSS=1). Then the phase, twice: the fight, the game over
    on both, the guest waiting under the host's name; the first time the
    host's continue followed on the guest and both copies back in play, the
    second time his quit followed on the guest and both copies back at the
    top menu."""
    table = route_steps.MessageTable(os.path.join(DEMO, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
    host_name = pwd.getpwuid(os.getuid()).pw_name
    line = lambda number: Sight("the host's name and message %d" % number, [
        [(WAIT_LINE, COLOURED, host_name + " " + table.text(number))],
        [(WAIT_LINE, COLOURED, host_name), (WAIT_LINE, LIGHT, table.text(number))]])
    waits = line(WAITING)
    # A short walk, that the humanoids are not yet on him while the
    # traces are compared.
    two_copies.players_agree(a, b, follow, two_copies.host_walk(a, follow, place(follow, a, 0), 1.0))
    for round_, (keys, number, shown) in enumerate(((["Return"], CONTINUED, "follows"),
                                                     (["Right", "Return"], QUIT, "quits"))):
        host_hurt, guest_hurt = fight(a, b, follow, host_name, waits, round_)
        route_steps.say("copy B waits for the host's choice: %s" % waits.check(b.picture)[1])
        glance(a).save_png("two_copies_over_host_asks%s.png" % ("_again" if round_ else ""))
        if not host_hurt:
            a.fail("the traces do not both show the host's life falling")
        # The guest's player is told, not required: the humanoids' grabs
        # take only a player driven on their owner's machine (the host's).
        route_steps.say("both traces show the host's life falling; the guest's player %s" %
                        ("hit on both as well" if guest_hurt else "not hit"))
        glance(b)
        chosen = clock.now()
        host_chooses(a, b, line(number), keys, number, "two_copies_over_guest_%s.png" % shown)
        if number == CONTINUED:
            both_play_again(a, b, follow, chosen)
        else:
            sight = route_steps.sights(table)
            both_at_the_top_menu(a, b, sight["saved notice"], sight["top menu"])
        tell_silences(follow, a, b)


# The demo tree the copies run on: the script's second argument, as
# greyward5TwoCopies.main takes it.
DEMO = sys.argv[2] if len(sys.argv) > 2 else "."


def main():
    """Its own run (greyward5TwoCopiesTest.sh with this script as STEPS):
    the copies meet on the continued stage 100 and go straight to the
    phase, the host from his start (GW_TWO_COPIES_LOSS=1: both copies on
    the lossy network)."""
    if two_copies.LOSS:
        two_copies.lossy_homes((sys.argv[3], sys.argv[4]))
    two_copies.play_together(os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], game_over,
                             two_copies.meet_on_the_continue)
    print("two copies' game over: ok")


if __name__ == "__main__":
    main()
