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
the others of greyward5TwoCopies.guest_aims). Then (GW_TWO_COPIES_KILL=0
leaves it out) he takes the gun he arrived with back into his hand, turns
it raised by the mouse onto the nearest humanoid beyond the soldier and
shoots it dead: the host's copy, which
owns it, counts the kill once, its trace's session count and the guest's
slot one more each, and the guest's trace credits him once
("two_copies_second_guest_kill.png").
Then the host walks a
couple of seconds forward and stands, and the guest's trace must agree with
his on both players within 1 s of his trace telling him standing, or with
GW_TWO_COPIES_LOSS=1 (both copies losing a tenth of the datagrams each way
and delaying each by 50 ms) within 2 s (greyward5TwoCopies.players_agree). Last the guest quits from
his pause (its co-op list, its cursor's help and its question read with
tesseract): the host's trace tells him gone within seconds of his yes,
and his screen in words (the guest's name and message 1887, read with
tesseract: "two_copies_host_partner_left_quit.png"), its player playing on, and the guest's copy goes back to its menus
("two_copies_second_guest_menu.png").
Usage: greyward5TwoCopiesSecond.py GREYWARD5 DEMO_TREE HOME_A HOME_B, as
greyward5TwoCopies.py (greyward5TwoCopiesTest.sh runs it as its STEPS)."""
import math
import os
import pwd
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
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

    found = two_copies.matching_lines(follow, a, b, clock.now(), clock.now() + 30,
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
    walk = two_copies.CameraWalk(b, follow, 1)  # reads his lines by their clock
    b.read()  # raises copy B and gives it the focus
    there = None
    for step in range(30):
        if prompt_shown(follow, b, 1):
            route_steps.say("copy B shows the gun's pick-up prompt after %d holds" % step)
            return
        here = there or place(follow, b, 1)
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
        # His place on a line written after the hold's stride settled: on a
        # loaded machine the last line read may still be from before the
        # hold, which gave its move to the next key and steered him off.
        there = two_copies.trace_players(two_copies.written_after(
            walk, clock.now() + two_copies.SETTLE_SECONDS, 6.0)).get(1)
        if there:
            move = (there[0] - here[0], there[2] - here[2])
            # A hold that moved him nothing teaches nothing: on a loaded
            # machine a frame can take the key's press and its release
            # together. Kept, it would bar its key and the key's opposite
            # for good (seen: W never held again, A and D held in turn
            # while he walked off along the wall).
            if math.hypot(*move) > 5:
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
            pressed = clock.now()
            route_steps.press(b, key, 1, 0.3)
            changed = two_copies.seen_after(follow, b, pressed, lambda line: two_copies.trace_hands(line).get(1) != before)
            end = pressed + 3.0
            while not changed and clock.now() < end:
                clock.sleep(0.2)
                changed = two_copies.seen_after(follow, b, pressed,
                                                lambda line: two_copies.trace_hands(line).get(1) != before)
            if changed:
                break
            b.read()
        now = two_copies.trace_hands(changed[1]).get(1) if changed else before
        route_steps.say("copy B's player on key %s: %s in hand (before %s)" % (key, now, before))
        if now and now[0] == HANDGUN_ID:
            # The change's motion runs its course before the raise.
            two_copies.each_shows(follow, (b,), clock.now(), 5,
                                  lambda line: two_copies.trace_actions(line).get(1) != two_copies.CHANGE_ACTION)
            return key
        if changed:
            clock.sleep(1.0)  # the change's motion ends before the next key
    b.read().save_png("two_copies_second_no_gun.png")
    b.fail("the taken gun did not come into copy B's player's hand on a number key: %s" % follow[b.name].lines[-1][1])


def host_sees_the_gun(a, follow, since):
    """The host's copy shows the guest's player with the handgun in hand:
    its trace names it within some seconds, and on every line from `since`
    on where the host's copy shows the guest aiming (at least one)."""
    seen = two_copies.each_shows(follow, (a,), clock.now(), 10,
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


def trace_kills(line):
    """The kills of a trace line: (the session's count, or None where the
    copy has no stage, and each slot's kills), or None for a line without
    the field."""
    found = re.search(r"\| kills (\S+) (\d+) (\d+) (\d+) (\d+)", line)
    if not found:
        return None
    session = found.group(1)
    return (None if session == "-" else int(session)), tuple(int(v) for v in found.groups()[1:])


def trace_enemy_lives(line):
    """Each shared enemy's life on a trace line, by work id ({} for a line
    without the field)."""
    field = line.split("| enemy lives", 1)[1].split("|")[0] if "| enemy lives" in line else ""
    return {int(n): int(v) for n, _, v in (token.partition(":") for token in field.split()) if v}


def enemy_distances(line):
    """Each enemy's distance from the guest's player on a trace line (in the
    ground plane), by work id."""
    here = two_copies.trace_players(line).get(1)
    if not here:
        return {}
    return {n: round(math.hypot(e[2] - here[0], e[3] - here[2]))
            for n, e in two_copies.trace_enemy_places(line).items()}


def last_kills(follow, route):
    follow[route.name].poll()
    kills = trace_kills(follow[route.name].lines[-1][1])
    if kills is None:
        route.fail("copy %s's trace tells no kills: %s" % (route.name, follow[route.name].lines[-1][1]))
    return kills


def enemy_dark(r, g, b):
    """Stage 114's enemies' dark olive (their bodies and the soldier's
    armour), not the paving's grey, the brick, the sky, the players'
    clothes nor the gauges' bright green."""
    return max(r, g, b) <= 75 and g >= r + 3 and g >= b + 4 and g - min(r, b) <= 25


# The picture is searched every this many pixels both ways, and a figure is
# a run of columns of enemy pixels with gaps of at most FIGURE_GAP columns
# (in steps), of at least FIGURE_PIXELS pixels. The HUD's gauges (right of
# x 1000, below y 420) are left out.
ENEMY_STEP = 3
FIGURE_GAP = 4
FIGURE_PIXELS = 25
HUD_CORNER = (1000, 420)


def enemy_figures(picture):
    """The enemies drawn on the picture, largest first: (pixels, (x, y)
    aimed at, box), the aim point a third down the figure (his chest), in
    layout coordinates."""
    x0, y0, x1, y1 = picture.window_rect((0, 0, 1280, 720))
    sx, sy = 1280.0 / max(1, picture.w), 720.0 / max(1, picture.h)
    columns = {}
    for y in range(y0, y1, ENEMY_STEP):
        at = picture.start + y * picture.line
        for x in range(x0, x1, ENEMY_STEP):
            if x * sx >= HUD_CORNER[0] and y * sy >= HUD_CORNER[1]:
                continue
            px = at + x * picture.step
            if enemy_dark(picture.data[px + 2], picture.data[px + 1], picture.data[px]):
                columns.setdefault(x // ENEMY_STEP, []).append(y)
    figures, run = [], []
    for column in sorted(columns) + [None]:
        if run and (column is None or column - run[-1] > FIGURE_GAP):
            ys = [y for c in run for y in columns[c]]
            if len(ys) >= FIGURE_PIXELS:
                left, right = run[0] * ENEMY_STEP, run[-1] * ENEMY_STEP
                top, bottom = min(ys), max(ys)
                # The column holding most of the figure is his body's.
                middle = max(run, key=lambda c: len(columns[c])) * ENEMY_STEP
                aim = (middle * sx, (top + (bottom - top) / 3.0) * sy)
                figures.append((len(ys), aim, (left * sx, top * sy, right * sx, bottom * sy)))
            run = []
        if column is not None:
            run.append(column)
    return sorted(figures, reverse=True)


def pointer(route):
    """The pointer's place on the route's display."""
    shown = route.x(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
    place = dict(line.split("=", 1) for line in shown.split() if "=" in line)
    return int(place.get("X", 0)), int(place.get("Y", 0))


# The guest fires for this long at most; a figure whose body column lies
# within AIMED layout units of AIM_X, and whose chest lies within
# AIMED_HIGH of the middle's row or a sixth of its height, is aimed at.
# AIM_X lies a little right of the picture's middle (the camera's line,
# along which the sight runs): of the rounds fired at a far humanoid at
# rest, those with his body column at 645 to 651 hurt him nearly every
# time, those at 630 (taken for aimed when a quarter of the figure's width
# was let off either way) under one time in three, and the kill ran out
# of time. A turn is a steady move of the pointer, TURN_STEP
# units every TURN_PAUSE seconds (the aim turns by each frame's move), kept
# MARGIN inside the window (the copy hears the pointer only over it). A
# measured rate (layout units the figure moved a pointer unit) outside
# RATE_RANGE is taken for noise; a search turn while no enemy shows moves
# SEARCH_TURN pointer units.
KILL_SECONDS = 150.0
KILL = os.environ.get("GW_TWO_COPIES_KILL", "1") != "0"
AIMED, AIMED_HIGH = 8.0, 15.0
AIM_X = 644.0
TURN_STEP = 12
TURN_PAUSE = 0.03
MARGIN = 40
RATE_RANGE = (0.2, 6.0)
SEARCH_TURN = 240
# After a turn the pictures are read again until the figure aimed at moves
# at most SETTLE layout units from one to the next (the view come to rest
# however long the frames) or SETTLE_SECONDS pass; only then is what the
# turn did measured. A turn goes GAIN of the way the measured rate asks, so
# that a rate measured short does not throw the aim past the figure.
SETTLE, SETTLE_SECONDS = 3.0, 4.0
# Pictures compared for rest lie at least REST_GAP apart: on a loaded
# machine a frame takes a fifth of a second or more, and two pictures of
# one frame read as a view at rest while the camera still swings after the
# aim the mouse turned (the guest's program log showed the aim yaw kept
# through the shot, the view coming round to it over the next frames, and
# the figure seen at the middle a frame before gone from it).
REST_GAP = 0.6
GAIN = 0.8
# The rate to start from (as measured on earlier runs), and the least turn
# that measures it: the figure's body column wanders by some units as he
# breathes and shifts, which a small turn's move does not outweigh.
FIRST_RATE = (2.0, 1.0)
MEASURED_MOVE = 20
LEAST_TURN, STUCK = 8, 3.0
# The figure aimed at is followed from picture to picture: the humanoid
# whose chest lies within TRACK layout units of where his lay last (less
# the turn's measured move); another is taken only when none does.
TRACK = 150.0
# A humanoid's 1500 life takes a round of either gun (50 raised by the
# guest's level to 70) whole, but each hit leaves his attacker slot, which
# every shot shares, half a second of invincibility: a round within it is
# lost. So the guest fires single shots SHOT_GAP apart from the gun he
# arrived with (its HUD tells 50 loaded and 61 carried; a press of the
# trigger with the magazine empty while aiming reloads); each shot a press
# of PRESS_SECONDS (a round, or two the second of which is lost). About 22
# hits kill: some 15 s of shots where each finds him.
SHOT_GAP = 0.65
PRESS_SECONDS = 0.12
# The half second is the game's own time: on a loaded machine its frames run
# slow, and a round SHOT_GAP after the last hit still fell within it (a hit
# every other shot seen, at rest on the figure). So the gap grows by
# GAP_STEP, up to GAP_MOST, after GAP_SHOTS shots of which fewer than
# HIT_SHARE hurt, as the host's trace's lives tell (a hit's points the
# least drop seen; the trace runs a second behind).
GAP_STEP, GAP_MOST, GAP_SHOTS, HIT_SHARE = 0.15, 1.1, 6, 0.6
# Stage 114's soldier's armour takes two thirds of a bullet's damage: the
# humanoids beyond him are the targets. His figure is told from theirs by
# its feet: the humanoids stand beyond the soldier, their feet higher on the
# picture by FARTHER at least; or by its size: from near the handgun the
# soldier's figure holds 900 pixels or more, a humanoid's 300 or fewer.
FARTHER = 25.0
SOLDIER_PIXELS = 600
# The gun the guest arrived with (cell 1, its number key 2).
ARRIVAL_GUN, ARRIVAL_KEY = 0x103, "2"
# The host's enemy hurt action: the trace lines of the guest's target in it
# tell hits taken.
HURT_ACTION = 108


class Aim:
    """The guest's raised gun steered by pointer moves over his window: the
    raised aim turns with the mouse (right for a move right), the view with
    it."""

    def __init__(self, b):
        self.b = b
        picture = b.read()
        self.middle = (picture.w // 2, picture.h // 2)
        self.centre()
        at = pointer(b)
        self.bounds = (at[0] - self.middle[0] + MARGIN, at[1] - self.middle[1] + MARGIN,
                       at[0] + self.middle[0] - MARGIN, at[1] + self.middle[1] - MARGIN)
        self.raised = False

    def centre(self):
        self.b.x(["xdotool", "mousemove", "--window", self.b.win, str(self.middle[0]), str(self.middle[1])])
        clock.sleep(0.5)

    def raise_gun(self):
        if not self.raised:
            self.b.x(["xdotool", "mousedown", "3"])
            self.raised = True
            clock.sleep(1.2)  # the raise's motion and the view come to rest

    def lower(self):
        self.b.x(["xdotool", "mouseup", "3"])
        self.raised = False
        clock.sleep(0.4)

    def turn(self, dx, dy):
        """A steady pointer move of (dx, dy); where it would leave the
        window, the gun is lowered, the pointer set back to the window's
        middle and the gun raised again (a new aim starts from the body's
        yaw, which the raised aim turned). The move made."""
        here = pointer(self.b)
        if not (self.bounds[0] <= here[0] + dx <= self.bounds[2] and self.bounds[1] <= here[1] + dy <= self.bounds[3]):
            self.lower()
            self.centre()
            self.raise_gun()
            return 0, 0
        steps = max(1, int(max(abs(dx), abs(dy)) / TURN_STEP))
        moved = [0, 0]
        for n in range(steps):
            sx = int(dx * (n + 1) / steps) - moved[0]
            sy = int(dy * (n + 1) / steps) - moved[1]
            self.b.x(["xdotool", "mousemove_relative", "--", str(sx), str(sy)])
            moved[0] += sx
            moved[1] += sy
            clock.sleep(TURN_PAUSE)
        return tuple(moved)


def humanoid_figures(figures):
    """The humanoids among a picture's figures: those whose feet stand
    FARTHER above the lowest feet (the soldier's, nearer) or of fewer than
    SOLDIER_PIXELS pixels (the soldier out of the picture)."""
    if not figures:
        return []
    lowest = max(f[2][3] for f in figures)
    return [f for f in figures if f[2][3] <= lowest - FARTHER or f[0] < SOLDIER_PIXELS]


def aimed_figure(figures, near=None):
    """The figure to aim at among a picture's humanoids: the one whose chest
    lies within TRACK of `near` (where the one aimed at is looked for), the
    nearest such; else the largest (the least hidden: a humanoid half behind
    a pillar takes the shots in the pillar); None without a humanoid."""
    far = humanoid_figures(figures)
    if near is not None:
        close = [f for f in far if math.hypot(f[1][0] - near[0], f[1][1] - near[1]) <= TRACK]
        if close:
            return min(close, key=lambda f: math.hypot(f[1][0] - near[0], f[1][1] - near[1]))
    return max(far) if far else None


def aimed_axes(figure):
    """Whether the figure's body column lies on AIM_X and his chest on the
    picture's middle row, each way."""
    size, (fx, fy), box = figure
    return (abs(fx - AIM_X) <= AIMED,
            abs(fy - 360.0) <= max(AIMED_HIGH, (box[3] - box[1]) / 6.0))


def aimed(figure):
    return all(aimed_axes(figure))


def figure_at_rest(b, near, shown):
    """The guest's pictures after a turn (`shown` the last picture read
    before it), read until the figure followed from `near` lies within
    SETTLE of where it lay on the picture before (his view at rest), or
    SETTLE_SECONDS pass, or it is gone: (figure or None, figures, picture,
    pictures read) of the last. A picture of the same pixels as the one
    read before it is no new frame (a loaded machine's frame can take longer
    than REST_GAP, and a failed read hands the last picture back): it
    tells nothing of the view's rest, and the next is waited for."""
    end = clock.now() + SETTLE_SECONDS
    before, read, last_read = None, 0, 0.0
    while True:
        wait = last_read + REST_GAP - clock.now()
        if wait > 0:
            clock.sleep(wait)
        last_read = clock.now()
        picture = b.read()
        read += 1
        new = shown is None or picture.data != shown.data
        shown = picture
        if not new and clock.now() <= end:
            continue
        figures = enemy_figures(picture)
        figure = aimed_figure(figures, near)
        if not figure or clock.now() > end or \
                before and math.hypot(figure[1][0] - before[0], figure[1][1] - before[1]) <= SETTLE:
            return figure, figures, picture, read
        before = near = figure[1]


def arrival_gun_in_hand(b, follow):
    """The gun the guest arrived with into his hand on its number key, as
    his trace tells (pressed again while it does not, the change's motion
    let run); False where it does not come."""
    for _ in range(4):
        pressed = clock.now()
        route_steps.press(b, ARRIVAL_KEY, 1, 0.3)
        if two_copies.each_shows(follow, (b,), pressed, 4,
                                 lambda line: (two_copies.trace_hands(line).get(1) or (0,))[0] == ARRIVAL_GUN):
            clock.sleep(1.5)
            return True
    return False


def guest_kills_an_enemy(a, b, follow):
    """The guest shoots a plain humanoid beyond stage 114's soldier dead,
    and the kill counts once. He takes the gun he arrived with into his
    hand (its number key) and raises it (the right mouse button held),
    finds the humanoids' dark olive figures on his picture (the largest,
    the nearest, or the one followed, its feet above the soldier's) and turns the raised
    aim onto its chest by pointer moves (as far as the figure lies off the
    picture's middle, at the rate the last turns moved it, each measured
    once his view has come to rest; the figure followed from picture to
    picture; a search turn while none shows), and fires single shots (the
    left button) SHOT_GAP apart while it is aimed (longer while too few hurt
    him, his invincibility after a hit being the game's slower time): the first once his view
    is seen at rest on it, each next one after a single picture while no
    turn has been made since (the view still at rest), reloading from his
    stock. A humanoid's hold is struggled out of. The host's copy owns the enemies
    (its trace tells the owner), so the guest's hits go to it as hit
    records and the host's copy's death of the humanoid is the one counted:
    its trace's session count and the guest's slot one more each, the
    host's own slot as it was; the guest's trace credits his slot once, his
    own session count as it was; a few lines later both still so. Each
    enemy's actions on the host's trace while he fires are told.
    "two_copies_second_guest_kill.png" is the guest's picture as the host
    counts the kill, "..._guest_fallen.png" a few seconds on (the humanoid
    fallen), "two_copies_second_guest_fires.png" his first aimed shot."""
    host_before, guest_before = last_kills(follow, a), last_kills(follow, b)
    follow[b.name].poll()
    line = follow[b.name].lines[-1][1]
    route_steps.say("copy B's player at %s, the enemies (owner, action, x, z, target) %s; kills before: copy A %s, "
                    "copy B %s" % (two_copies.trace_players(line).get(1), two_copies.trace_enemy_places(line),
                                   host_before, guest_before))
    killed = lambda line: (trace_kills(line) or (None,))[0] not in (None, host_before[0])
    b.read()  # copy B's keys and buttons from here on
    started = clock.now()
    # The handgun's rounds did the humanoid no harm from the guest's place
    # (his ten shots left its life whole where the other gun's hurt it at
    # the same aim), so he fires the gun he arrived with.
    b.x(["xdotool", "mouseup", "3"])
    if not arrival_gun_in_hand(b, follow):
        b.fail("the gun copy B's player arrived with did not come into his hand: %s" % follow[b.name].lines[-1][1])
    aim = Aim(b)
    shots = aimed_at = turns = searches = 0
    pictures = 0
    picture = None  # the last picture read
    rate = list(FIRST_RATE)  # layout units of the figure's move per pointer unit, each way
    last = moved = None
    target = None  # the chest of the figure aimed at, where it lay last
    seen = None
    side = 1
    fired = 0.0  # the last press's moment
    gap = SHOT_GAP
    lives_seen = window_lives = None  # the host's enemies' summed lives: at the last shot, at the window's start
    per_hit, window_shots = None, 0
    stuck = [False, False]  # the last turn left the figure where it stood, each way
    steady = False  # the view seen at rest on the figure aimed at, no turn since
    try:
        while clock.now() < started + KILL_SECONDS:
            seen = two_copies.seen_after(follow, a, started, killed)
            if seen:
                break
            follow[b.name].poll()
            if two_copies.trace_actions(follow[b.name].lines[-1][1]).get(1) in two_copies.HELD_ACTIONS:
                route_steps.say("copy B's player is held: he struggles")
                aim.lower()
                two_copies.struggle(2.0, b)
                last = moved = target = None
                steady = False
                continue
            aim.raise_gun()
            if moved:
                figure, figures, picture, read = figure_at_rest(b, target, picture)
            else:
                picture = b.read()
                figures, read = enemy_figures(picture), 1
                figure = aimed_figure(figures, target)
            pictures += read
            if not figure:
                searches += 1
                route_steps.say("copy B shows no humanoid beyond the soldier (%d figures): a search turn" %
                                len(figures))
                aim.turn(side * SEARCH_TURN, 0)
                last = moved = target = None
                steady = False
                clock.sleep(0.5)
                continue
            size, (fx, fy), box = figure
            target = (fx, fy)
            off = (fx - AIM_X, fy - 360.0)
            side = 1 if off[0] > 0 else -1
            if last is not None and moved:
                # What the last turn did to the figure, the view at rest.
                for axis in (0, 1):
                    # A turn that left him where he stood asks for a bigger one.
                    stuck[axis] = moved[axis] != 0 and abs(last[axis] - off[axis]) < STUCK
                    if abs(moved[axis]) >= MEASURED_MOVE:
                        measured = (last[axis] - off[axis]) / moved[axis]
                        if RATE_RANGE[0] <= abs(measured) <= RATE_RANGE[1]:
                            # A move the other way than thought is taken as it is.
                            rate[axis] = measured if measured * rate[axis] < 0 else 0.5 * (rate[axis] + measured)
            on = aimed_axes(figure)
            if not all(on) or aimed_at % 5 == 0:
                route_steps.say("copy B's aim: the figure at (%.0f, %.0f), box %s, %d pixels (of %d figures, %d "
                                "pictures), rate %.2f %.2f%s" %
                                (fx, fy, tuple(int(v) for v in box), size, len(figures), read, rate[0], rate[1],
                                 ": aimed" if all(on) else ""))
            if all(on) and not steady:
                # Fired only on a figure still aimed at on a picture REST_GAP
                # later: the view at rest, not passing the figure. From then
                # on, while no turn is made, one picture between shots tells
                # whether he still stands in the aim (the view stays at rest).
                again, figures, picture, read = figure_at_rest(b, target, picture)
                pictures += read
                if not again or not aimed(again):
                    route_steps.say("copy B's view was still turning: the figure at (%.0f, %.0f) is at %s" %
                                    (fx, fy, again[1] if again else None))
                    last = moved = None
                    continue
                steady = True
            if all(on):
                if aimed_at == 0:
                    picture.save_png("two_copies_second_guest_fires.png")
                aimed_at += 1
                # A single shot on a short press, the gap after the last.
                wait = fired + gap - clock.now()
                if wait > 0:
                    clock.sleep(wait)
                fired = clock.now()
                b.x(["xdotool", "mousedown", "1"])
                clock.sleep(PRESS_SECONDS)
                b.x(["xdotool", "mouseup", "1"])
                shots += 1
                follow[a.name].poll()
                host_line = follow[a.name].lines[-1][1]
                lives = trace_enemy_lives(host_line)
                route_steps.say("copy B fires shot %d at the figure at (%.0f, %.0f); copy A's enemies' lives %s, "
                                "%s units from the guest" % (shots, fx, fy, lives, enemy_distances(host_line)))
                total = sum(lives.values())
                if lives_seen is not None and total < lives_seen:
                    per_hit = min(per_hit or lives_seen - total, lives_seen - total)
                lives_seen = total
                window_lives = total if window_lives is None else window_lives
                window_shots += 1
                if window_shots >= GAP_SHOTS and per_hit:
                    hits = (window_lives - total) / per_hit
                    if hits < HIT_SHARE * window_shots and gap < GAP_MOST:
                        gap = min(GAP_MOST, gap + GAP_STEP)
                        route_steps.say("copy B's last %d shots hurt %.0f times: %.2f s between shots" %
                                        (window_shots, hits, gap))
                    window_lives, window_shots = total, 0
                if shots <= 2:
                    clock.sleep(0.2)
                    b.read().save_png("two_copies_second_guest_shot_%d.png" % shots)
                last = moved = None
                continue
            steady = False
            # Off the middle: a turn by as much as the figure lies off it.
            want = [0.0 if on[0] else GAIN * off[0] / rate[0], 0.0 if on[1] else GAIN * off[1] / rate[1]]
            # A pointer move of a few units may turn nothing (seen: four
            # turns of 4 left the figure where it stood): after such a turn
            # the next is LEAST_TURN at least. Not always: a least turn
            # can swing him past the aimed band, and back, turn after turn.
            want = [0.0 if on[axis] else
                    math.copysign(max(LEAST_TURN if stuck[axis] else 1.0, min(400.0, abs(v))), v)
                    for axis, v in enumerate(want)]
            last, moved = off, aim.turn(int(want[0]), int(want[1]))
            if moved and target:
                # Where the figure should come to: looked for there.
                target = (target[0] - moved[0] * rate[0], target[1] - moved[1] * rate[1])
            turns += 1
    finally:
        b.x(["xdotool", "mouseup", "1"])
        b.x(["xdotool", "mouseup", "3"])
    acted, hurt = {}, 0
    for t, line in follow[a.name].lines:
        if t >= started:
            hurt += any(e[1] == HURT_ACTION for e in two_copies.trace_enemy_places(line).values())
            for n, e in two_copies.trace_enemy_places(line).items():
                acted.setdefault(n, [])
                if e[1] not in acted[n]:
                    acted[n].append(e[1])
    route_steps.say("copy A's enemies' actions while the guest fired: %s" % acted)
    if not seen:
        b.read().save_png("two_copies_second_no_kill.png")
        a.fail("copy A's trace counts no kill %.0f s after the guest began (%d turns, %d searches, %d shots, "
               "%d aimed, %d pictures; the enemies' actions %s): %s / %s" %
               (KILL_SECONDS, turns, searches, shots, aimed_at, pictures, acted, follow[a.name].lines[-1][1],
                follow[b.name].lines[-1][1]))
    b.read().save_png("two_copies_second_guest_kill.png")
    route_steps.say("copy A's trace counts a kill %.1f s after the guest began (%d turns, %d searches, %d shots, "
                    "%d aimed, %d pictures; %d of its lines show an enemy hurt): kills %s" %
                    (seen[0] - started, turns, searches, shots, aimed_at, pictures, hurt, trace_kills(seen[1])))
    credited = two_copies.each_shows(follow, (b,), started, 10,
                                     lambda line: (trace_kills(line) or (0, (0, 0)))[1][1] != guest_before[1][1])
    if b.name not in credited:
        b.fail("copy B's trace does not credit the guest's kill: %s" % follow[b.name].lines[-1][1])
    route_steps.say("copy B's trace credits the guest's kill %.1f s after copy A's count: kills %s" %
                    (credited[b.name][0] - seen[0], trace_kills(credited[b.name][1])))
    # Counted once: a few lines on, both traces as the first count left them.
    clock.sleep(3.5)
    b.read().save_png("two_copies_second_guest_fallen.png")
    host_after, guest_after = last_kills(follow, a), last_kills(follow, b)
    want_host = (host_before[0] + 1, (host_before[1][0], host_before[1][1] + 1) + host_before[1][2:])
    if host_after != want_host:
        a.fail("copy A's trace counts the guest's kill as %s, not %s (%s before it)" %
               (host_after, want_host, host_before))
    want_guest = (guest_before[0], (guest_before[1][0], guest_before[1][1] + 1) + guest_before[1][2:])
    if guest_after != want_guest:
        b.fail("copy B's trace counts the guest's kill as %s, not %s (%s before it)" %
               (guest_after, want_guest, guest_before))
    route_steps.say("the kill counts once: copy A %s, copy B %s, 3.5 s on" % (host_after, guest_after))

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
    yes, and its screen names him gone (greyward5TwoCopies.partner_left_notice)
    within NOTICE_SECONDS of that, while its own player plays on, and the guest's copy goes back to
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
    notice = two_copies.partner_left_notice(table, pwd.getpwuid(os.getuid()).pw_name)
    yes = clock.now()
    b.key("Return")
    gone = lambda line: " members 1 " in line and two_copies.trace_kinds(line).get(1) == 1
    left, answered, noticed = None, yes, None
    # The host's screen is read for the notice from the yes until it shows,
    # or NOTICE_SECONDS past his trace's word that the guest is gone.
    while not (left and (noticed or clock.now() > left[0] + two_copies.NOTICE_SECONDS)) and clock.now() < yes + 60:
        noticed = two_copies.notice_read(a, notice, noticed, "quit")
        left = left or two_copies.seen_after(follow, a, yes, gone)
        # A yes lost on a loaded machine leaves the question up.
        if not left and clock.now() > answered + 6 and question.shows(b.read()):
            b.key("Return")
            answered = clock.now()
        clock.sleep(0.3)
    if not left:
        a.fail("copy A's trace does not tell the guest gone 60 s after his quit: %s" % follow[a.name].lines[-1][1])
    route_steps.say("copy A's trace tells the guest gone %.1f s after his yes (%.1f s after the last press): %s" %
                    (left[0] - yes, left[0] - answered, left[1]))
    if left[0] - answered > LEAVE_SECONDS:
        a.fail("copy A told the guest gone %.1f s after his yes: not at once" % (left[0] - answered))
    if not noticed:
        a.picture.save_png("two_copies_host_no_left_notice.png")
        a.fail("copy A's screen did not tell that its partner left (message %d): %s" %
               (two_copies.PARTNER_LEFT_NOTICE, notice.check(a.picture)[1]))
    route_steps.say("copy A's notice read %.1f s after the guest's yes" % (noticed - yes))
    a.alive()
    menus = (sight["title menu"], sight["top menu"], sight["main menu"])
    end, told = clock.now() + 120, 0.0
    while clock.now() < end:
        picture = b.read()
        shown = next((m for m in menus if m.shows(picture)), None)
        if shown:
            picture.save_png("two_copies_second_guest_menu.png")
            route_steps.say("copy B is back at its %s %.1f s after the yes" % (shown.name, clock.now() - yes))
            break
        # His pause asks whether to save his progress (his cursor's answer
        # taken), and tells a save done.
        if (save.shows(picture) or sight["saved notice"].shows(picture)) and clock.now() - told > 5:
            route_steps.say("copy B asks or tells: %s" % (save.check(picture)[1] if save.shows(picture) else "saved"))
            b.key("Return")
            told = clock.now()
        clock.sleep(0.5)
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
    since = clock.now()
    two_copies.guest_aims(a, b, follow)
    host_sees_the_gun(a, follow, since)
    # On a loaded machine the guest's view comes round to the aim the mouse
    # turned over several frames, so a figure seen at the middle on the way
    # was not where the round went (the aim itself is kept through the
    # shot): the step fires only on a view seen at rest.
    if KILL:
        guest_kills_an_enemy(a, b, follow)
    else:
        print("skipped the guest's kill (GW_TWO_COPIES_KILL=0)")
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
