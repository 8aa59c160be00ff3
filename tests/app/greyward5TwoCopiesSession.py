#!/usr/bin/env python3
"""Two copies of the real greyward5 and a netpeer play one online session
through the local lobby (gw5-lobby on 127.0.0.1), played by keys on the
copies' own X servers, step by step (STEPS, in their order):

- meet: copy B, on a save without a story, waits on its online list; copy
  A, on a save without one either, starts a new story with its session
  public, and B joins from its list as A loads stage 601
  (greyward5TwoCopies.join_as_the_host_loads);
- the opening: both arrange, play stage 601's opening to its end with its
  letterbox on both and no key pressed, then stage 100 (a join that lands
  after the host's start of stage 601 is let in at stage 100's, told: the
  host's load runs in the machine's time);
- partners: each copy's co-op trace shows the other's player driven over
  the network;
- the host's footsteps: his copy writes its sound to a file (SDL's disk
  driver, his save's music off); he stands, then walks, and his footsteps
  are found there;
- the co-op door: both players walk to it by their own traces and kick it
  open together, the guest's press told on the host's trace;
- the host's walk: the guest's picture changes where the host is drawn,
  and both traces place each player alike once he stands;
- the host's run: back south, shown on both traces; then both tell the
  same doors and breakable objects, and each copy shows its own player's
  HUD holding the partner's life;
- the guest's aim and hand: the host steps back out of the humanoids'
  reach; the guest's aim, and his hand as both traces tell it;
- the guest lost: copy B is killed; the host's trace gives slot 1 to the
  computer and every shared unit to the host;

A later step goes into STEPS where the session has come to by then. Each
step's limits count the copies' frames (greyward5Clock): nothing waits on
the machine's time but the test's own limit.
Usage: greyward5TwoCopiesSession.py GREYWARD5 DEMO_TREE HOME_A HOME_B (each
home holds its config.ini with the lobby settings and its save; DISPLAY and
GW_DISPLAY_B name the X servers, GW_NETPEER the netpeer program)."""
import os
import pwd
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two  # noqa: E402
import greyward5TwoCopiesOver as over  # noqa: E402
import greyward5NetFlood as net_flood  # noqa: E402
import greyward5Steps as steps_sound  # noqa: E402
from greyward5Route import LIGHT, Sight, Stop  # noqa: E402
import greyward5Clock as clock  # noqa: E402

HARDEST = 3  # the difficulty page's fourth entry, offered by unlock bit 0x10
# The game over's step needs the story at the fourth difficulty (a player
# there falls to one humanoid's hold), and there the host's run north and
# the flood's walks fell him too, ending the session: until the steps are
# ordered so that he lives to the game over (or the session reaches it by a
# stage's own way), the session plays at the page's default and leaves the
# step out; the game over of two machines is checked in-process (the
# two-machine game-over cases and the GL fixture's guest's game over).
HARDEST_STORY = False


class Session:
    """What the steps share: the program, the homes, the expected texts, the
    copies started (a, b), their traces' followers and the netpeer."""

    def __init__(self, exe, demo, home_a, home_b):
        self.exe, self.demo, self.home_a, self.home_b = exe, demo, home_a, home_b
        self.table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE),
                                              route_steps.SYSTEM_TABLE)
        self.sight = route_steps.sights(self.table)
        self.host_name = pwd.getpwuid(os.getuid()).pw_name
        self.routes, self.a, self.b, self.follow, self.peer = [], None, None, None, None


# The difficulty page's entries, centred on x 640 from y 250, 50 apart: the
# one under the cursor drawn larger and white, the others grey.
DIFFICULTY_ROWS = [(520, 250 + 50 * i - 20, 760, 250 + 50 * i + 20) for i in range(4)]
EXTREME_MESSAGE = 970


def difficulty_under_the_cursor(picture):
    white = [picture.count(rect, lambda r, g, b: min(r, g, b) >= 0xF0) for rect in DIFFICULTY_ROWS]
    best = max(range(len(white)), key=lambda i: white[i])
    return best if white[best] >= 30 else -1


def choose_difficulty(a, sight, table, entry):
    """On the difficulty page: Down until the entry under the cursor (the
    white one) is `entry`, whose word is read there, then Return."""
    route_steps.settle(a, sight["difficulty page"].rects(), 8)
    end = a.now() + 60
    while difficulty_under_the_cursor(a.read()) != entry:
        if a.now() >= end:
            a.fail("the difficulty page's entry %d could not be chosen (the cursor on %d)" %
                   (entry, difficulty_under_the_cursor(a.picture)))
        was = difficulty_under_the_cursor(a.picture)
        route_steps.press(a, "Down", 1, 0.2)
        a.wait_for(3.0, lambda p: difficulty_under_the_cursor(p) != was, 0.2)
    route_steps.read_screen(a, Sight("the fourth difficulty", [[(DIFFICULTY_ROWS[entry], LIGHT,
                                                                 table.text(EXTREME_MESSAGE))]]), 5)
    a.picture.save_png("two_copies_difficulty.png")
    route_steps.press(a, "Return")


def step_meet(s):
    host_row = Sight("the host's session", [[(two.LIST_ROW, LIGHT, s.host_name)]])
    s.b = two.CopyRoute(s.exe, s.demo, s.home_b, s.host_name)
    s.routes.append(s.b)
    two.to_online_list(s.b, s.sight, s.table)
    route_steps.say("copy B is on its list")
    # The host's sound goes to a file (SDL's disk driver): his footsteps
    # are looked for there. His save has the music off.
    s.sound = os.path.join(s.home_a, "sound.raw")
    s.a = two.CopyRoute(s.exe, s.demo, s.home_a, s.host_name,
                        extra_env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": s.sound})
    s.routes.append(s.a)
    a, sight = s.a, s.sight
    session = Sight("session settings", [[(route_steps.PAGE_TITLE, LIGHT, s.table.text(two.SESSION_TITLE))]])
    two.skirm_entry.to_main_menu(a, sight, s.table.text)
    route_steps.walk(a, [
        Stop("main menu", sight["main menu"]),
        Stop("difficulty page", sight["difficulty page's title"], sight["difficulty page"], key=None),
    ], 240)
    if HARDEST_STORY:
        choose_difficulty(a, sight, s.table, HARDEST)
    else:
        route_steps.settle(a, sight["difficulty page"].rects(), 8)
        route_steps.press(a, "Return")
    route_steps.walk(a, [Stop("session settings", session, key=None)], 120)
    two.open_public_session(a, session, s.table)
    two.join_as_the_host_loads(a, s.b, host_row)


def step_opening(s):
    gone = Sight("partner left", [[(two.BOX_UPPER, LIGHT, s.table.text(two.PARTNER_LEFT))]])
    two.through_the_opening(s.a, s.b, gone)


def step_partners(s):
    for route, name, want in ((s.a, "copy A", {1: 2, 0: 0}), (s.b, "copy B", {0: 2, 1: 0})):
        line = two.trace_line(route, want, 30)
        if not line:
            route.fail("%s's trace has no line with player kinds %s" % (name, want))
        route_steps.say("%s's trace: %s" % (name, line))
    s.follow = {route.name: two.TraceFollower(route) for route in (s.a, s.b)}


def step_footsteps(s):
    """The host stands a while, then walks back south (away from the yard's
    humanoids) with S: his footsteps are found in his copy's written sound,
    separate bursts of the band around 3 kHz over the standing level
    (greyward5Steps)."""
    a = s.a
    a.read()  # raises copy A and gives it the focus
    a.sleep(steps_sound.SETTLE_SECONDS)
    stand_from = os.path.getsize(s.sound)
    a.sleep(steps_sound.STAND_SECONDS)
    walk_from = os.path.getsize(s.sound)
    standing = steps_sound.band_levels(steps_sound.read_mono(s.sound, stand_from, walk_from))
    if not standing:
        a.fail("no sound was written while the host stood")
    level = max(steps_sound.MARGIN * max(standing), steps_sound.FLOOR)
    heard, walked = [], 0.0
    a.x(["xdotool", "keydown", "s"])
    try:
        start = a.now()
        while len(heard) < steps_sound.STEPS_WANTED and a.now() - start < steps_sound.WALK_SECONDS:
            a.sleep(1.0)
            walked = a.now() - start
            heard = steps_sound.bursts(steps_sound.band_levels(
                steps_sound.read_mono(s.sound, walk_from, os.path.getsize(s.sound))), level)
    finally:
        a.x(["xdotool", "keyup", "s"])
    route_steps.say("the host's footsteps: %d bursts over %.4f (the loudest standing %.4f) in %.1f s of his walk" %
                    (len(heard), level, max(standing), walked))
    if len(heard) < steps_sound.STEPS_WANTED:
        a.fail("%d footsteps heard while the host walked, %d wanted" % (len(heard), steps_sound.STEPS_WANTED))


def step_door(s):
    two.players_kick_the_door(s.a, s.b, s.follow)


def step_walk(s):
    two.walk_host(s.a, s.b, s.follow)


def step_run(s):
    two.run_host(s.a, s.b, s.follow)
    two.objects_agree(s.a, s.b, s.follow)
    two.huds_follow(s.a, s.b, s.follow)


def step_game_over(s):
    """One round of the game over (greyward5TwoCopiesOver's first): the
    fight, the game over on both, the guest waiting under the host's name,
    the host's continue followed on the guest and both back in play."""
    a, b, follow, table = s.a, s.b, s.follow, s.table
    line = lambda number: Sight("the host's name and message %d" % number, [
        [(over.WAIT_LINE, two.route_steps.COLOURED, s.host_name + " " + table.text(number))],
        [(over.WAIT_LINE, two.route_steps.COLOURED, s.host_name), (over.WAIT_LINE, LIGHT, table.text(number))]])
    waits = line(over.WAITING)
    # The fight walks him forward from where he faces the humanoids: after
    # his run he faces south, so first he walks north to the yard's middle
    # by his trace (turning as it shows his facing).
    a.read()  # raises copy A and gives it the focus
    walk = two.TurnWalk(a, follow, 0)
    walk.speed = 200.0
    walk.walk_to((0.0, over.FIGHT_NEAR), 150.0, clock.now() + 120.0)
    host_hurt, guest_hurt = over.fight(a, b, follow, s.host_name, waits, 0)
    route_steps.say("copy B waits for the host's choice: %s" % waits.check(b.picture)[1])
    over.glance(a).save_png("two_copies_over_host_asks.png")
    if not host_hurt:
        a.fail("the traces do not both show the host's life falling")
    route_steps.say("both traces show the host's life falling; the guest's player %s" %
                    ("hit on both as well" if guest_hurt else "not hit"))
    over.glance(b)
    chosen = clock.now()
    over.host_chooses(a, b, line(over.CONTINUED), ["Return"], over.CONTINUED, "two_copies_over_guest_follows.png")
    over.both_play_again(a, b, follow, chosen)
    over.tell_silences(follow, a, b)


def step_aim(s):
    """The host steps back out of the humanoids' reach (he walks for his
    partner after the guest's loss); the guest aims where the stage lets
    him raise a gun, and his hand stays as both traces tell it."""
    two.host_steps_back(s.a, s.follow, 30.0)
    two.guest_aims(s.a, s.b, s.follow)
    two.guest_places_item(s.a, s.b, s.follow)


def step_guest_lost(s):
    two.guest_killed(s.a, s.b, s.follow)


# The flood's step waits out of STEPS: a netpeer joining the host's session
# after the guest's loss was refused (0x80050034, the connection not made);
# greyward5NetFlood.py runs the flood on a session of its own meanwhile.
def step_flood(s):
    netpeer = os.environ.get("GW_NETPEER")
    if not netpeer:
        s.a.fail("GW_NETPEER names no netpeer program")
    s.peer = net_flood.NetPeer(netpeer, s.home_a)
    net_flood.join_host(s.peer, s.a)
    net_flood.let_in(s.a, s.peer)
    s.a.picture.save_png("net_flood_host_play.png")
    net_flood.flood(s.a, s.peer, two.TraceFollower(s.a))


STEPS = [
    ("meet", step_meet),
    ("the opening", step_opening),
    ("partners", step_partners),
    ("the host's footsteps", step_footsteps),
    ("the co-op door", step_door),
    ("the host's walk", step_walk),
    ("the host's run", step_run),
    ("the guest's aim and hand", step_aim),
    ("the guest lost", step_guest_lost),
]


def main():
    try:
        s = Session(os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4])
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    two.PAUSE_SIGHT = s.sight["pause"]
    try:
        for name, step in STEPS:
            route_steps.say("step: %s" % name)
            step(s)
        route_steps.say("the session: ok, %.0f s of the run's time" % clock.now())
    except SystemExit:
        if s.peer:
            print("the netpeer said:\n" + "\n".join(s.peer.said[-30:]))
        two.tell_outputs([(route, "copy %s" % route.name) for route in s.routes])
        raise
    finally:
        if s.peer:
            s.peer.stop()
        ended = [route.stop() for route in s.routes if route.proc.poll() is None]
        if not all(ended):
            sys.exit(1)


if __name__ == "__main__":
    main()
