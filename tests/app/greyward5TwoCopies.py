#!/usr/bin/env python3
"""Two copies of the real greyward5 on one X display meet through the local
lobby (gw5-lobby on 127.0.0.1): copy A, on a save that savewrite wrote
with a story to continue on stage 100 (its profile named after the login),
plays by keys through the title, the main menu's continue, the story's
summary and the session settings (online: the lobby's sign-in gives the
multiplayer privilege; the session row set to public) and the stage's item
arrangement into play, its session open: stage 601's opening event, slow
under software rendering, is not played here. Copy B, on a save without a
story, takes the main menu's third entry, the online menu's list entry, and its list shows copy
A's session: tesseract reads the host's name on the list
("two_copies_list.png"). Deciding on the row joins it: copy B's box waits
for the host to let it in ("two_copies_waiting.png") and stays up while the
host plays on. The host's pause then restarts its stage: its item
arrangement ("two_copies_host_items.png"), finished by keys, lets the joiner
in; the joiner's own arrangement, finished by keys too, and both copies play
stage 100 ("two_copies_host_play.png",
"two_copies_guest_play.png"), each one's co-op trace showing the other's
player driven over the network. Then the host walks 1 s with W while the
guest stands: the guest's picture changes where the host's blue player is
drawn ("two_copies_guest_before_walk.png", "..._after_walk.png"), both
traces put each player within 100 units of his place on the other copy
within 1 s of the host's trace telling him standing (its lines carry the
moment they were written), and their shared-unit digests agree 5 s on.
The host then runs (W with Shift; his save's keyboard style runs on the run
key and turns on A and D) back south, out of the reach of the yard's
humanoids, who come for him after his walk, steered by his trace: both
traces show his player's run ("two_copies_guest_sees_run.png" is the
guest's picture meanwhile), and both tell the same state of every co-op
door and breakable object. Each copy's trace then tells the HUD of
its own player shown, and no other, its partner half holding the other
copy's player's life (the host's as a humanoid's hit left it), its gauges'
panel up as stage 100 plays past the opening walk ("two_copies_host_hud.png",
"two_copies_guest_hud.png"). The guest then takes the handgun by
his start once his copy shows its pick-up prompt: both traces show his
pick-up and both copies' item tables agree on it
("two_copies_guest_before_take.png", "..._after_take.png",
"two_copies_host_after_take.png"). Then (not after the opening) the host,
if held, struggles out, and the guest walks by keys to the host where
humanoids are on him, else to the nearest humanoid as his trace places
it (any enemy within the yard's width, waited for at its south end
first): a humanoid that the host's copy drives holds or hurts him there
("two_copies_guest_caught.png"), both traces tell him held or his life
fallen, and he struggles free and walks back south out of their reach,
away from where his trace places them
(GW_TWO_COPIES_FIGHT=0 leaves this out). The guest then aims (the
right mouse button) with the gun in hand where the stage lets him put it there,
which both traces show within a couple of seconds
("two_copies_host_before_aim.png", "two_copies_host_sees_aim.png",
"two_copies_guest_aims.png"); stage 100 keeps it in its cell, so there
the aim is only told as not checked, and so is an item put down, dumped
or thrown: his hand stays empty there (neither trace may show him placing
one).
Before the guest's aim the host keeps out of the humanoids' reach, by his
trace. Last the guest is killed (SIGKILL):
within 60 s the host's trace gives slot 1 to the computer, the host alone,
tells every shared unit his, and the computer moves slot 1 as the host
walks away from it and back by his trace (the guest struggled out of any
hold first; only told with GW_TWO_COPIES_PARTNER=0).
With GW_TWO_COPIES_LOSS=1 both copies lose a tenth of the datagrams each
way and delay each by 50 ms ([NETWORK] SimLoss and SimDelayMs), and after
the host's walk the guest's trace must agree with the host's within 2 s of
the host's trace telling him standing.
The steps before the main menu are greyward5SkirmEntry.py's.
With GW_TWO_COPIES_ENTRY=opening the copies meet at a new story instead
(both on saves without one): B waits on its list while A starts a new
story with its session public; B joins as A loads stage 601
("two_copies_list.png"), whose start lets it in by a restart with the
item arrangement; both play the opening, its letterbox read on both
("two_copies_host_opening.png", "two_copies_guest_opening.png"), to its
end with no key pressed, and then stage 100, with the same checks after
but the take (no handgun lies within the reach of a new story's guest),
and before them (unless GW_TWO_COPIES_DOOR=0) both players walk by keys at
once to the co-op door, each turned and walked by his own trace's place
and facing, and press its kick prompt: the host's trace tells the guest
engaged there, and both traces tell the door open once both are
("two_copies_guest_door_open.png").
Each copy plays on an X server of its own where the harness starts two
(GW_DISPLAY_B names copy B's), both taking keys at once.
Usage: greyward5TwoCopies.py GREYWARD5 DEMO_TREE HOME_A HOME_B (each home holds
its config.ini with the lobby settings; DISPLAY names the X server)."""
import math
import os
import pwd
import re
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5SkirmEntry as skirm_entry  # noqa: E402
from greyward5Route import LIGHT, Sight, Stop  # noqa: E402

ONLINE_TITLE, SESSION_TITLE = 1136, 996
CONTINUE_ENTRY, CONTINUE_TITLE = 937, 1026  # the main menu's first entry on a stored story; its summary page
SESSION_PUBLIC = 1000
SESSION_VALUE = (700, 226, 960, 276)  # the session row's value, centred on x 830 at y 250
LIST_ROW = (120, 166, 560, 214)  # the shown result's host text from (146, 176)
# The message box's two lines: waiting for the host (its name between two
# texts, then the stop guide), or the partner gone.
WAIT_BEFORE, WAIT_GUIDE, PARTNER_LEFT = 1209, 1214, 1864
BOX_UPPER, BOX_LOWER = (300, 300, 980, 350), (300, 372, 980, 422)
# The host's notice in play that his partner left: the partner's name in
# green, then the message in white, from (96, 560), 30 high, on a dark band,
# shown for 5 s of the program's time (left of the own gauge's corner).
PARTNER_LEFT_NOTICE = 1887
NOTICE_LINE = (80, 544, 900, 606)
NOTICE_SECONDS = 5.0


def partner_left_notice(table, name):
    """The notice that the partner named `name` left, as a Sight."""
    text = table.text(PARTNER_LEFT_NOTICE)
    return Sight("%s has left" % name, [[(NOTICE_LINE, route_steps.COLOURED, name + " " + text)],
                                        [(NOTICE_LINE, route_steps.COLOURED, name), (NOTICE_LINE, LIGHT, text)]])


def notice_read(a, notice, seen, what):
    """One picture of copy A looked at for `notice` unless `seen` already
    holds the moment it showed; the picture that shows it is saved as
    "two_copies_host_partner_left_<what>.png" and the moment returned."""
    if seen is not None:
        return seen
    picture = a.read()
    shown, read = notice.check(picture)
    if not shown:
        return None
    picture.save_png("two_copies_host_partner_left_%s.png" % what)
    route_steps.say("copy A's screen tells its partner gone (%s): read %s" % (what, read))
    return clock.now()


# Copy B's X server where the harness started a second one (GW_DISPLAY_B),
# copy A's the first: each window alone on its display.
FIRST_DISPLAY = os.environ.get("DISPLAY")
SECOND_DISPLAY = os.environ.get("GW_DISPLAY_B")


def keys_to(route):
    """Keys, buttons and pointer moves sent without a route (xdotool on
    DISPLAY) go to `route`'s display from now on."""
    if route.display:
        os.environ["DISPLAY"] = route.display


class CopyRoute(route_steps.Route):
    """A route whose program runs with a home of its own."""

    def __init__(self, exe, demo, home, user, args=(), extra_env=None):
        self.name = os.path.basename(home)
        self.display = (SECOND_DISPLAY if self.name == "b" else None) or FIRST_DISPLAY
        env = dict(os.environ, HOME=home, USER=user, LOGNAME=user, **(extra_env or {}))
        if self.display:
            env["DISPLAY"] = self.display
        self.trace = os.path.join(home, "coop_trace.txt")
        super().__init__(exe, demo, env, args)

    # On one display the two windows lie one over the other and Xvfb keeps
    # no picture of a hidden part: the copy read is raised first, and given
    # the time of a frame or two to draw itself again there. It takes the
    # focus with it: a copy drops the keys of the frames around its window's
    # activation, so a key sent straight after a change of focus was lost.
    # On a display each, every window keeps its focus and both take keys at
    # once; the copy read last still takes the keys sent without a route
    # (DISPLAY is set to its display).
    raised = None

    def find_window(self, seconds):
        super().find_window(seconds)
        keys_to(self)

    def read(self):
        if self.win and CopyRoute.raised != self.win:
            if not SECOND_DISPLAY:
                self.x(["xdotool", "windowraise", self.win])
                self.x(["xdotool", "windowfocus", "--sync", self.win])
                clock.sleep(1.0)
            CopyRoute.raised = self.win
        keys_to(self)
        # A picture taken while the window changes can come short of its
        # header's size: the last whole one stands.
        last = self.picture
        picture = super().read()
        if picture is not None and len(picture.data) < picture.start + picture.h * picture.line:
            self.picture = picture = last
        return picture

    def fail(self, why):
        # Whether the copy's frames still ran: its trace has a line a second.
        try:
            with open(self.trace) as f:
                print("%s's last trace lines:\n%s" % (self.name, "".join(f.readlines()[-3:])))
        except OSError:
            print("%s wrote no trace" % self.name)
        super().fail(why)

    def stop(self):
        """SIGTERM, and where the copy does not end in time, each thread's
        stack (where gdb can attach) before SIGKILL: where it stood."""
        clock.leave(self.frames)
        self.proc.terminate()
        asked = time.monotonic()
        try:
            code = self.proc.wait(30)
            # The exit code tells a clean end (0) from one that the stop's
            # grace forced after 15 s (1).
            route_steps.say("copy %s ended %.1f s after SIGTERM, exit code %d"
                            % (self.name, time.monotonic() - asked, code))
            return True
        except subprocess.TimeoutExpired:
            pass
        if shutil.which("gdb"):
            stacks = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex", "thread apply all bt 25"],
                                    capture_output=True, text=True, timeout=120, check=False)
            print(stacks.stdout[-20000:])
        self.proc.kill()
        route_steps.say("copy %s did not end on SIGTERM" % self.name)
        return False


def to_main_menu(route, sight, menu=None, title=None):
    """From the start to the page after the top menu: the main menu, or
    `menu` (a Sight) where the program shows another page there; `title`
    (a Sight) stands for the title menu's where that shows other words."""
    route.find_window(60)
    route_steps.watch_logos(route, 150)
    route_steps.read_title(route, 10)
    route.key("a")
    if not route.wait_for(30, route_steps.title_entry_selected):
        route.fail("no selected title-menu entry")
    route_steps.walk(route, [
        Stop("title menu", route_steps.title_entry_selected, title or sight["title menu"], again=12.0),
        Stop("save question", sight["save question"]),
        Stop("saved notice", sight["saved notice"]),
        Stop("top menu", sight["top menu's input line"], key="Return"),
        Stop("main menu", menu or sight["main menu"], key=None),
    ], 240)


def tell_outputs(named):
    """The last 30 lines each copy's program said, (route, name) pairs of
    the copies started, as a failure tells them."""
    for route, name in named:
        if route:
            route.log.seek(0)
            print("%s:\n%s" % (name, "\n".join(route.log.read().decode(errors="replace").splitlines()[-30:])))


def in_play(route, seconds):
    return route.wait_for(seconds, lambda p: route_steps.play_problem(p) is None, 1.0)


def arrange_into_play(route, seconds):
    """From a stage's loading through its item arrangement, finished by
    keys, into play: False when `seconds` pass first."""
    end = clock.now() + seconds
    seen, answered = {"n": 20}, False
    while clock.now() < end:
        picture = route.read()
        # Once finish is answered, the screens that follow (a fade into
        # play) are waited out, not left with Escape.
        if arrangement_shown(picture) and not (answered and box_state(picture)[0] == "other"):
            answered = step_arrangement(route, seen) == "answer" or answered
        elif in_play(route, 2):
            return True
        else:
            seen["last"] = None
            clock.sleep(1.0)
    return False


def trace_kinds(line):
    """Each player slot's control kind in a trace line ("| p1 2 ..."), by slot."""
    kinds = {}
    for part in line.split("|")[1:]:
        fields = part.split()
        if len(fields) >= 2 and fields[0].startswith("p") and fields[0][1:].isdigit():
            kinds[int(fields[0][1:])] = int(fields[1])
    return kinds


def trace_line(route, want, seconds):
    """The last line of the copy's co-op trace whose slots have the wanted
    control kinds (0 played here, 2 by the network member) and a player in
    each, waited for up to `seconds`; None when none comes."""
    end = clock.now() + seconds
    while clock.now() < end:
        try:
            with open(route.trace) as f:
                lines = f.read().splitlines()
        except OSError:
            lines = []
        for line in reversed(lines):
            kinds = trace_kinds(line)
            players = [p for p in line.split("|")[1:5] if not p.strip().endswith("-")]
            if all(kinds.get(slot) == kind for slot, kind in want.items()) and len(players) >= len(want):
                return line
        clock.sleep(1.0)
    return None


# The item arrangement's top menu (arrange, shop, finish) stands on rows
# y 284, 388 and 492 of its panel, wherever the panel stands: the entry
# under the cursor in cyan (0x00C0FF), the others white, the shop (not
# offered) red. Finish asks yes or no on row y 580, the cursor's answer in
# cyan, the other white; once taken the panel shows a waiting line in white
# a little below the shop's row (its text hangs from the row).
BOX_ROWS = (284, 388, 492)
BOX_ANSWER_ROW = 580
BOX_WAIT_ROW, BOX_FINISH_ROW = 404, 304


def box_cyan(r, g, b):
    return b >= 0xB0 and 0x80 <= g <= 0xD8 and r <= 0x50 and b - r >= 0x80


def box_white(r, g, b):
    return min(r, g, b) >= 0xB0


def box_red(r, g, b):
    return r >= 0x60 and g <= 0x40 and b <= 0x40


def box_row(picture, y):
    """Where the row's cyan, white and red ink lies: the x of each inked
    pixel per kind, and the longest run of cyan along a line (a cell
    cursor's solid square, not the thin strokes of a word)."""
    found = {"cyan": [], "white": [], "red": []}
    longest = 0
    x0, y0, x1, y1 = picture.window_rect((0, y - 15, 1280, y + 15))
    for line in range(y0, y1, 3):
        at = picture.start + line * picture.line
        run = 0
        for x in range(x0, x1):
            px = at + x * picture.step
            r, g, b = picture.data[px + 2], picture.data[px + 1], picture.data[px]
            if box_cyan(r, g, b):
                found["cyan"].append(x)
                run += 1
                longest = max(longest, run)
                continue
            run = 0
            if box_white(r, g, b):
                found["white"].append(x)
            elif box_red(r, g, b):
                found["red"].append(x)
    return found, longest


def near_x(xs, centre, apart=170):
    return sum(1 for x in xs if abs(x - centre) <= apart)


def ink_columns(rows):
    """The panels' columns, (left, right), from the ink of their rows: a
    word's letters lie closer together than two panels' words do."""
    xs = sorted(x for found in rows for kind in found.values() for x in kind)
    columns = []
    for x in xs:
        if columns and x - columns[-1][1] <= 40:
            columns[-1][1] = x
        else:
            columns.append([x, x])
    return [(l, r) for l, r in columns if r - l >= 20]


def box_state(picture):
    """What the arrangement shows: ("answer", 0 yes / 1 no under the cursor)
    when a panel asks; else ("menu", 2) when a panel's top menu has the
    cursor on finish; else ("waiting", None) when a panel has finished and
    waits; else ("menu", entry) when a top menu has the cursor elsewhere; or ("other", None)
    (a grid, a fade, another screen). A co-op box shows the partner's
    panel beside the own one, which the keys do not move."""
    menu_rows = [box_row(picture, y) for y in BOX_ROWS]
    answer, answer_run = box_row(picture, BOX_ANSWER_ROW)
    wait_line, _ = box_row(picture, BOX_WAIT_ROW)
    if any(run >= 40 for _, run in menu_rows) or answer_run >= 40:
        return "other", None  # a cell cursor: the grid, not the top menu
    # The question: one answer cyan, the other white, on one row.
    cyan, white = answer["cyan"], answer["white"]
    if len(cyan) >= 30 and len(white) >= 30:
        centre = sum(cyan) / len(cyan)
        if near_x(white, centre, 260) >= 30:
            return "answer", 0 if centre < sum(white) / len(white) else 1
    rows = [found for found, _ in menu_rows]
    menus, cursor_columns = [], []
    # The columns from the first and last entries' rows: a waiting line
    # runs through the shop's row.
    for left, right in ink_columns([rows[0], rows[2]]):
        inside = lambda xs: sum(1 for x in xs if left <= x <= right)
        cyan = [inside(found["cyan"]) for found in rows]
        if any(cyan):
            cursor_columns.append((left, right))
        for e in range(3):
            others = [rows[o] for o in range(3) if o != e]
            if cyan[e] >= 60 and all(inside(f["white"]) + inside(f["red"]) >= 60 for f in others):
                menus.append(e)
    if 2 in menus:
        return "menu", 2
    # Finished: "Finish" and the waiting line under it in white, outside
    # every column with a cursor (the partner's panel may still show its
    # menu). The partner's own state line has no "Finish" over it.
    outside = lambda xs: [x for x in xs if not any(l <= x <= r for l, r in cursor_columns)]
    line = outside(wait_line["white"])
    finish = outside(box_row(picture, BOX_FINISH_ROW)[0]["white"])
    if len(line) >= 60 and len(finish) >= 60 and abs(sum(line) / len(line) - sum(finish) / len(finish)) <= 150:
        return "waiting", None
    if menus:
        return "menu", menus[0]
    return "other", None


def step_arrangement(route, seen):
    """One step of finishing the arrangement, from what the picture shows
    rather than trusting a press: Escape from the top menu puts the cursor
    on finish (and leaves a grid or a menu under it), Return takes finish,
    Left moves the answer to yes, Return says yes; a finished panel waits.
    `seen` keeps the last state, so an unknown screen is left with Escape
    only once it held over two reads (a fade takes no key). The state."""
    picture = route.read()
    state, at = box_state(picture)
    if state == "menu":
        route_steps.press(route, "Return" if at == 2 else "Escape", 1, 0.2)
    elif state == "answer":
        route_steps.press(route, "Return" if at == 0 else "Left", 1, 0.2)
    elif state == "other" and seen.get("last") == "other" and opening_lit(picture):
        route_steps.press(route, "Escape", 1, 0.2)
        state = "left"
    if state != seen.get("last"):
        # Each new state's picture is kept, to tell where a run went astray.
        seen["n"] = seen.get("n", 0) + 1
        name = "two_copies_box_%s_%02d_%s.png" % (route.name, seen["n"], state)
        picture.save_png(name)
        route_steps.say("arrangement of %s: %s %s (%s)" % (route.name, state, "" if at is None else at, name))
    seen["last"] = state
    clock.sleep(1.5)
    return state


def opening_lit(picture):
    """Something is drawn: not a black frame between two screens."""
    return picture.count(route_steps.WINDOW, lambda *px: not route_steps.dark(*px), 16) >= 200


def arrangement_shown(picture):
    return not route_steps.loading_shown(picture) and route_steps.play_problem(picture) is not None \
        and opening_lit(picture)


def let_in(a, b, waiting):
    """The host takes the joiner at its next stage start: the pause's retry
    restarts the stage from its checkpoint by way of the item arrangement,
    which the host finishes step by step from its pictures; then it lets
    the joiner in, whose waiting box goes."""
    shown = lambda p: p.count(route_steps.PAUSE_LABEL, route_steps.bright) >= 50
    if not route_steps.press_until(a, "BackSpace", shown):
        a.fail("copy A's pause did not open")
    route_steps.settle(a, [route_steps.PAUSE_LABEL], 8)
    route_steps.press(a, "Down", 1, 0.6)
    route_steps.press(a, "Return", 1, 1.0)
    # Return on its question's "yes", again while the game does not take it
    # yet; the pause goes, to the loading screen or straight to the
    # arrangement.
    if not route_steps.press_until(a, "Return", lambda p: route_steps.loading_shown(p) or not shown(p), 60):
        a.fail("copy A's retry did not start")
    route_steps.say("copy A restarts the stage with the joiner")
    end = clock.now() + 300
    seen, saved, rounds = {}, False, 0
    while clock.now() < end:
        rounds += 1
        # The joiner's box is looked at once the host has finished (or every
        # few rounds): each look raises the other window.
        if seen.get("last") in ("waiting", None) or rounds % 4 == 0 or not arrangement_shown(a.read()):
            if not waiting.shows(b.read()):
                route_steps.say("copy B's wait is over")
                return
        if arrangement_shown(a.read()):
            if not saved and box_state(a.picture)[0] == "menu":
                a.picture.save_png("two_copies_host_items.png")
                saved = True
            step_arrangement(a, seen)
        else:
            seen["last"] = None
            clock.sleep(1.0)
    b.picture.save_png("two_copies_still_waiting.png")
    a.picture.save_png("two_copies_host_not_letting_in.png")
    b.fail("copy B still waits for the host to let it in")


class TraceFollower:
    """A copy's co-op trace as it grows: each new line with the moment it
    was first read. The lines carry no time, so a thread of the test reads
    the file every 0.1 s, whatever the test waits on meanwhile."""

    def __init__(self, route):
        self.route, self.lines, self.size = route, [], 0
        self.lock = threading.Lock()
        threading.Thread(target=self.follow, daemon=True).start()

    def follow(self):
        while self.route.proc.poll() is None:
            self.poll()
            time.sleep(0.1)

    def poll(self):
        with self.lock:
            try:
                with open(self.route.trace, "rb") as f:
                    f.seek(self.size)
                    text = f.read()
            except OSError:
                return
            whole = text[:text.rfind(b"\n") + 1]
            self.size += len(whole)
            now = clock.now()
            self.lines = self.lines + [(now, line) for line in whole.decode(errors="replace").splitlines()]

    def first_after(self, moment):
        return next(((t, line) for t, line in self.lines if t >= moment), None)


def trace_players(line):
    """Each slot's position in a trace line, by slot: (x, y, z), or None."""
    places = {}
    for part in line.split("|")[1:5]:
        fields = part.split()
        if len(fields) == 6 and fields[0].startswith("p"):
            places[int(fields[0][1:])] = tuple(float(v) for v in fields[3:6])
    return places


def trace_written(line):
    """The moment a trace line was written, on the run's clock (its last
    field is the machine's CLOCK_MONOTONIC in ms, as every copy reads it), or
    None."""
    found = re.search(r"\| ms (\d+)$", line.rstrip())
    return clock.at_machine_time(int(found.group(1)) / 1000.0) if found else None


def trace_digests(line):
    return line.rsplit("| work", 1)[-1].split("|")[0].split()


def trace_actions(line):
    """Each slot's current action in a trace line, by slot."""
    actions = {}
    for part in line.split("|")[1:5]:
        fields = part.split()
        if len(fields) == 6 and fields[0].startswith("p"):
            actions[int(fields[0][1:])] = int(fields[2])
    return actions


def trace_hands(line):
    """Each slot's item in hand on the copy in a trace line, by slot: (item
    id, cell), or None for an empty hand; a slot without a player left out,
    and {} for a line without the field."""
    found = re.search(r"\| hand (\S+) (\S+) (\S+) (\S+)", line)
    hands = {}
    for slot, token in enumerate(found.groups() if found else ()):
        if token == "-":
            continue
        item, _, cell = token.partition(":")
        hands[slot] = (int(item, 16), int(cell)) if cell else None
    return hands


def trace_objects(line):
    """The placed objects' states of a trace line: the co-op doors' (1
    open) and the breakable objects' (1 broken) digits, or None."""
    found = re.search(r"\| objects doors (\S+) breaks (\S+)", line)
    return (found.group(1), found.group(2)) if found else None


def apart(p, q):
    return math.dist(p, q) if p and q else float("inf")


def host_blue(r, g, b):
    """The host's blue clothes (its player's costume), not the sky's pale
    blue nor the grey and brown of the yard."""
    return b >= 0x90 and r <= 0x50 and b - g >= 0x50


def blue_figure(picture, other=None):
    """Where the host's blue is drawn: its pixel count, centre and box
    (every second pixel both ways), or None when hardly any shows. With
    `other` (a picture of the same window), only the blue that `other` has
    not at the same place: what stands still (the blue pane of the yard's
    window) drops out, the host's old or new place stays."""
    xs, ys = [], []
    x0, y0, x1, y1 = picture.window_rect(route_steps.WINDOW)
    for y in range(y0, y1, 2):
        at = picture.start + y * picture.line
        there = other.start + y * other.line if other else 0
        for x in range(x0, x1, 2):
            px = at + x * picture.step
            if other:
                qx = there + x * other.step
                if host_blue(other.data[qx + 2], other.data[qx + 1], other.data[qx]):
                    continue
            if host_blue(picture.data[px + 2], picture.data[px + 1], picture.data[px]):
                xs.append(x)
                ys.append(y)
    if len(xs) < 50:
        return None
    return len(xs), (sum(xs) / len(xs), sum(ys) / len(ys)), (min(xs), min(ys), max(xs), max(ys))


def changed_inside(before, after, box):
    x0, y0, x1, y1 = box
    changed = total = 0
    for y in range(y0, y1 + 1, 2):
        at, there = before.start + y * before.line, after.start + y * after.line
        for x in range(x0, x1 + 1, 2):
            p, q = at + x * before.step, there + x * after.step
            total += 1
            changed += sum(abs(before.data[p + c] - after.data[q + c]) for c in range(3)) > 60
    return changed / max(1, total)


def matching_lines(follow, a, b, since, until, match):
    """The first guest trace line read from `since` on whose host line,
    read within a second of it, `match`es: (moment, host line, guest line),
    looked for until `until`; None when none comes."""
    while clock.now() < until:
        for f in follow.values():
            f.poll()
        for t, line in [l for l in follow[b.name].lines if l[0] >= since]:
            host_side = follow[a.name].first_after(t - 1.0)
            if host_side and abs(host_side[0] - t) <= 1.0 and match(host_side[1], line):
                return max(t, host_side[0]), host_side[1], line
        clock.sleep(0.2)
    return None


# With GW_TWO_COPIES_LOSS=1 both copies run on a network that loses a tenth
# of the datagrams each way and delays each by 50 ms ([NETWORK] SimLoss and
# SimDelayMs), and the players must agree within CONVERGE_SECONDS of the
# host standing; without it, within AGREE_SECONDS. Either way they must go
# on agreeing for WATCH_SECONDS after.
LOSS = os.environ.get("GW_TWO_COPIES_LOSS") == "1"
# The guest's meeting with a yard humanoid after his take (enemies notice
# and fight the guest, both copies tell it) runs unless GW_TWO_COPIES_FIGHT=0
# leaves it out: he meets the nearest enemy of the yard at its south end
# and goes back away from where his trace places them (guest_fights). A
# player freed from a hold is kept from the next grab for a while, so that
# he gets up and away before one catches him again. Only the continued
# stage's run has it: the opening's takes no handgun, and its time goes to
# the opening and the door.
FIGHT = os.environ.get("GW_TWO_COPIES_FIGHT", "1") != "0"
# The longest the host's trace may show the guest's aim after the guest's own.
AIM_LAG_SECONDS = 4.0
# The opening's run starts its play with both players kicking the co-op
# door open (players_kick_the_door); GW_TWO_COPIES_DOOR=0 leaves it out.
# Each walk is steered by its own trace's place and facing, each turn and
# leg checked there, so that long frames on a loaded machine make the step
# slower, not wrong.
DOOR = os.environ.get("GW_TWO_COPIES_DOOR", "1") != "0"
LOSSY_SETTINGS = "SimLoss=10\nSimDelayMs=50\n"
CONVERGE_SECONDS = 2.0
AGREE_SECONDS = 1.0
WATCH_SECONDS = 3.0
# A player whose place moves less than this between two trace lines (a
# second apart) stands.
STANDING_UNITS = 5.0


def lossy_homes(homes):
    """Both copies' settings with the simulated loss and delay."""
    for home in homes:
        path = os.path.join(home, "Documents", "ORVANE", "GREYWARD 5", "config.ini")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace("[NETWORK]\n", "[NETWORK]\n" + LOSSY_SETTINGS, 1))
    route_steps.say("both copies with " + LOSSY_SETTINGS.replace("\n", " ").strip())


def written_rows(follow, route):
    """A copy's trace lines so far as (moment written, line): each line's
    own clock (the moment it was first read where it has none)."""
    follow[route.name].poll()
    return [(trace_written(line) or t, line) for t, line in follow[route.name].lines]


def host_stands(follow, a, since, until):
    """The first line of the host's trace written from `since` on that puts
    his player where the next line does: (moment written, host line), or
    None when none comes by `until`."""
    while True:
        rows = written_rows(follow, a)
        for (w, line), (_, after) in zip(rows, rows[1:]):
            if w >= since and apart(trace_players(line).get(0), trace_players(after).get(0)) <= STANDING_UNITS:
                return w, line
        if clock.now() >= until:
            return None
        clock.sleep(0.2)


def guest_rows_until(follow, b, since, until):
    """The guest's trace lines written from `since` to `until`, taken once
    a line written after `until` shows the copy wrote on (5 s at most)."""
    give_up = until + 5.0
    while clock.now() < give_up:
        rows = written_rows(follow, b)
        if rows and rows[-1][0] > until:
            break
        clock.sleep(0.2)
    return [(w, line) for w, line in written_rows(follow, b) if since <= w <= until]


def agrees_with(host_line):
    """Whether a guest trace line puts the host's player within 100 units of
    where `host_line` has him, and the guest's within 100 units of where the
    host's copy shows him."""
    places = trace_players(host_line)

    def together(line):
        there = trace_players(line)
        return apart(places.get(0), there.get(0)) <= 100 and apart(places.get(1), there.get(1)) <= 100
    return together


def players_agree(a, b, follow, stopped):
    """From the host's stop (the moment W was let go): his trace tells him
    standing, and every line of the guest's trace written from AGREE_SECONDS
    after the host's first line at rest on (CONVERGE_SECONDS under the
    loss), for WATCH_SECONDS, must put the host's player within 100 units of
    where the host's copy has him, and the guest's within 100 units of
    where the host's copy shows him. Each line carries the moment it was
    written: the host stood by his first line at rest, so a guest line
    written the limit after it tells the guest's copy at least that long
    after he stood. The first agreeing guest line after the stop (from
    which on all agree) is told."""
    limit = CONVERGE_SECONDS if LOSS else AGREE_SECONDS
    standing = host_stands(follow, a, stopped, stopped + 20)
    if not standing:
        a.fail("copy A's trace does not tell its player standing 20 s after W was let go: %s" %
               follow[a.name].lines[-1][1])
    stood, host_line = standing
    route_steps.say("copy A's player stands by his line written %.2f s after W was let go: %s" %
                    (stood - stopped, host_line))
    together = agrees_with(host_line)
    rows = guest_rows_until(follow, b, stopped, stood + limit + WATCH_SECONDS)
    agreed = None
    for w, line in rows:
        if not together(line):
            agreed = None
        elif agreed is None:
            agreed = (w, line)
    if agreed:
        route_steps.say("the guest's trace agrees from its line written %.2f s after the host's first at rest: %s" %
                        (agreed[0] - stood, agreed[1]))
    checked = [row for row in rows if row[0] >= stood + limit]
    if len(checked) < 2:
        b.fail("copy B wrote %d trace lines in the %.0f s from %.0f s after the host stood" %
               (len(checked), WATCH_SECONDS, limit))
    apart_lines = [(w, line) for w, line in checked if not together(line)]
    if apart_lines:
        b.fail("%.2f s after the host stood (limit %.0f s) copy B's trace puts the players elsewhere than copy A's: "
               "%s / %s" % (apart_lines[0][0] - stood, limit, host_line, apart_lines[0][1]))


def host_walk(a, follow, start, seconds=3.0):
    """Copy A's player walks forward on W held `seconds`, held again (three
    holds at most) until his trace has him 50 units from `start`: the moment
    W was last let go."""
    for attempt in range(3):
        a.read()  # raises copy A and gives it the focus
        subprocess.run(["xdotool", "keydown", "w"], check=False)
        end = clock.now() + seconds
        while clock.now() < end:
            for f in follow.values():
                f.poll()
            clock.sleep(0.1)
        subprocess.run(["xdotool", "keyup", "w"], check=False)
        stopped = clock.now()
        clock.sleep(1.5)
        follow[a.name].poll()
        moved = apart(start, trace_players(follow[a.name].lines[-1][1]).get(0))
        route_steps.say("copy A's player walked %.0f units (hold %d)" % (moved, attempt + 1))
        if moved >= 50:
            return stopped
    a.fail("copy A's player did not walk on W")


# Some 200 units from his start at (0, 0). A 3 s walk's 600 units took him
# into the second yard humanoid's search circle (600 round its goto point
# (350, 800)), where the humanoids held him within seconds of his stop;
# nearer his start they come later, and his run takes him away.
HOST_WALK_SECONDS = 1.0


def walk_host(a, b, follow):
    """The host walks HOST_WALK_SECONDS forward with W while the guest
    stands (a longer walk took him on into the yard's humanoids' way, and
    on a loaded machine they wore him down before his run): the
    guest's picture changes where the host's player is drawn; then both
    traces put each player within 100 units of his place on the other copy
    soon after the host stops, and their shared-unit digests agree 5 s on."""
    start = {}
    for route in (a, b):
        follow[route.name].poll()
        start[route.name] = trace_players(follow[route.name].lines[-1][1])
    before = b.read()
    figure = blue_figure(before)
    before.save_png("two_copies_guest_before_walk.png")
    stopped = host_walk(a, follow, start[a.name].get(0), HOST_WALK_SECONDS)
    # The host stands beside the guest and may come into the guest's view
    # only as he walks (or leave it): his place on either picture counts.
    # A loaded machine draws the guest's frames late: its pictures are read
    # until one shows the change there, for 20 s at most.
    # Where he stood (blue before, not after) and where he stands (the
    # other way round), each looked at alone: the first changes as he
    # leaves it, the second as he comes.
    def boxes_of(picture):
        return [f[2] for f in (blue_figure(before, picture), blue_figure(picture, before)) if f]

    def share_changed(picture, boxes):
        return max(changed_inside(before, picture, box) for box in boxes)

    def walk_shown(picture):
        boxes = boxes_of(picture)
        return bool(boxes) and share_changed(picture, boxes) >= 0.2

    b.wait_for(20.0, walk_shown, 1.0)
    after = b.picture
    after.save_png("two_copies_guest_after_walk.png")
    figure_after = blue_figure(after)
    boxes = boxes_of(after)
    if not boxes:
        b.fail("copy B's pictures show the host's player neither before nor after his walk")
    share = share_changed(after, boxes)
    route_steps.say("copy B's picture where the host is drawn %s: %.0f%% changed; host blue %s -> %s" %
                    (boxes, 100 * share, figure[:2] if figure else None, figure_after[:2] if figure_after else None))
    if share < 0.2:
        b.fail("copy B's picture did not change where the host's player is drawn")
    players_agree(a, b, follow, stopped)
    # The shared-unit digests, 5 s after the stop.
    found = matching_lines(follow, a, b, stopped + 5.0, stopped + 40,
                           lambda host_line, guest_line: trace_digests(host_line) == trace_digests(guest_line))
    if not found:
        a.fail("the copies' shared-unit digests differ: %s / %s" % (follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    route_steps.say("equal shared-unit digests %.1f s after the host stopped: %s" %
                    (found[0] - stopped, " ".join(trace_digests(found[2]))))


def open_public_session(a, session, table):
    """On the session settings (`session`, a Sight): the session row (two
    up from the confirm entry: the clear-bonus row is skipped) from its
    stored "none" to "public", then confirm. A Left the copy does not take
    leaves the session private, and the guest's list empty: the row's value
    is read after each press (the values cycle)."""
    public = Sight("public session", [[(SESSION_VALUE, LIGHT, table.text(SESSION_PUBLIC))]])
    route_steps.settle(a, session.rects(), 8)
    route_steps.press(a, "Up", 2, 1.0)
    for _ in range(6):
        route_steps.press(a, "Left", 1, 1.0)
        if a.wait_for(4, public.shows, 0.5):
            break
    else:
        a.fail("copy A's session row does not read %s" % table.text(SESSION_PUBLIC))
    route_steps.press(a, "Return", 2, 1.0)


# The player's run, as the trace tells his action.
RUN_ACTION = 5


def glance(route):
    """The copy's picture with its window raised and the focus left where
    it is: keys held for the other copy stay held (a copy that loses the
    focus lets go of every key it holds). The next read gives it again."""
    if not SECOND_DISPLAY:
        route.x(["xdotool", "windowraise", route.win])
        CopyRoute.raised = None
        clock.sleep(1.0)
    return route_steps.Route.read(route)


def xdotool(route, *args):
    """xdotool on `route`'s display, or where keys go now (None)."""
    if route:
        route.x(["xdotool", *args])
    else:
        subprocess.run(["xdotool", *args], check=False)


def shown_in_step(follow, a, b, slot, actions, seconds):
    """The first pair of lines read within a second of each other where both
    copies' traces put player `slot` in one of `actions`; None when `seconds`
    pass first."""
    since = clock.now()
    return matching_lines(follow, a, b, since, since + seconds,
                          lambda host_line, guest_line: trace_actions(host_line).get(slot) in actions and
                          trace_actions(guest_line).get(slot) in actions)


# The host's run stays south of the yard: its humanoids keep to the
# ground round their homes (HUMANOID_HOMES) and the second one's goto point
# (350, 800), and chase a player they notice down to z 0 or so (some 850
# units from that point). Where he stands north of RUN_NORTH_Z the run
# takes him back south toward RUN_SOUTH_Z along x 0 (clear of the co-op
# door's leaf and the low cover wall), until both traces have shown it.
RUN_NORTH_Z, RUN_SOUTH_Z = -150.0, -550.0
# Where he is south of RUN_NORTH_Z already (his walk ends on the yard's south
# side), each leg runs him across the yard along his line instead, to
# RUN_ACROSS_X on the far side of x 0: a key held runs on for as long as the
# machine takes to let it go (the copy's frames come as fast as they can),
# and a leg north overran the line into the humanoids' ground.
RUN_ACROSS_X = 300.0
# The legs' time in all, generous: a loaded machine's frames come late and
# the guest's copy learns of the run later still.
RUN_SECONDS = 120.0
# His back steps on S (run_host): BACK_STEPS at most in a row while one
# takes him less than BACK_MOVED.
BACK_STEPS, BACK_MOVED = 3, 30.0


def host_leg(walk, goal, here, run, shortest=0.3, during=None):
    """One leg of the host (a TurnWalk) toward `goal` (x, z) by his own
    trace (TurnWalk.leg_to), W held as long as the pace learnt so far asks
    for, 2 s at most and `shortest` at least where it is further than that
    (`during` called 0.8 s into the hold). His place after the leg, from
    `here`."""
    far = math.hypot(goal[0] - here[0], goal[1] - here[2])
    most = min(2.0, max(shortest, far / (walk.speed * (2.0 if run else 1.0))))
    return walk.leg_to(goal, here, run, most, clock.now() + 20.0, during)


def run_host(a, b, follow):
    """The host runs (W with Shift: his save's keyboard style runs on the
    run key, and turns on A and D) while the guest stands, south out of the
    yard's humanoids' reach, steered by his own trace's place and facing
    (a humanoid's hold struggled out of first); each leg turns him toward its end (x 0, z
    RUN_SOUTH_Z, or across the yard along his line where he is south of
    RUN_NORTH_Z already) and runs him toward it (host_leg). It ends once each trace has shown the host's player in his run,
    each in its own lines (a copy writes one line a second, so the two
    seldom both fall in the same second), and his trace puts him south of
    RUN_NORTH_Z. The guest's picture, taken in the first run leg with its
    keys held, is two_copies_guest_sees_run.png."""
    def run_line(route, since):
        follow[route.name].poll()
        return next((line for t, line in list(follow[route.name].lines)
                     if t >= since and trace_actions(line).get(0) == RUN_ACTION), None)

    a.read()  # raises copy A and gives it the focus
    since = clock.now()
    end = since + RUN_SECONDS
    walk = TurnWalk(a, follow, 0)
    walk.speed = 200.0
    walk.holds_end_turns = True
    seen, legs, picture, waited = {}, [], None, None
    here = fresh_place(walk)
    # First a back step south (S keeps his facing, toward the yard): away
    # from its humanoids without a turn, which a hurt player does not take;
    # again after each hold while he is north of RUN_NORTH_Z (BACK_STEPS
    # tries where it did not move him). A humanoid that caught him at the
    # run's start caught him again and again by his walk's end at z 250:
    # his turn about (C), pressed in the fall after each hold, turned
    # nothing, and he stood there until the next, worn down to his fall.
    back, tries = True, 0
    while here and clock.now() < end:
        for route in (a, b):
            if route.name not in seen:
                line = run_line(route, since)
                if line:
                    seen[route.name] = line
        if len(seen) == 2 and here[2] <= RUN_NORTH_Z:
            break
        # The guest's copy learns of the run a little later.
        if a.name in seen and b.name not in seen and here[2] <= RUN_NORTH_Z:
            waited = waited or clock.now()
            if clock.now() < waited + 3.0:
                clock.sleep(0.3)
                continue
        if here[2] <= RUN_NORTH_Z:
            goal = (-RUN_ACROSS_X if here[0] > 0 else RUN_ACROSS_X, here[2])
        else:
            goal = (0.0, RUN_SOUTH_Z)
        # A humanoid's hold: struggled out of first.
        if walk.held():
            host_struggles_free(a, follow)
            here = fresh_place(walk) or here
            back, tries = True, 0
            continue
        if back and here[2] > RUN_NORTH_Z and tries < BACK_STEPS:
            # Held from the fall after a hold on, he walks on its first free frame.
            there, held = walk.hold(["s"], here, (here[0], RUN_NORTH_Z - 100.0), None, 2.0)
            route_steps.say("copy %s's player: S %.1f s stepped him back to %s" % (a.name, held, rounded(there)))
            legs.append("S %.0f->%.0f" % (here[2], there[2]) if there else "S ?")
            tries += 1
            back = apart(here, there) < BACK_MOVED
            here = there or here
            continue
        # The guest's picture while the first run leg is held.
        there = host_leg(walk, goal, here, True, 1.6 if picture is None else 0.3, None if picture else
                         lambda: glance(b).save_png("two_copies_guest_sees_run.png"))
        picture = True
        legs.append("%.0f->%.0f" % (here[2], there[2]) if there else "?")
        here = there
    lives = [trace_lives(line).get(0) for t, line in follow[a.name].lines if t >= since]
    lives = [life for life in lives if life is not None]
    route_steps.say("the host's run legs (z from -> to): %s; %s; his life %s" %
                    (", ".join(legs), ", ".join(walk.said) or "no rate change",
                     "%d, at least %d" % (lives[-1], min(lives)) if lives else "not told"))
    if len(seen) < 2:
        a.fail("the traces do not both show the host's run in %.0f s: %s / %s" %
               (RUN_SECONDS, follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    if not here or here[2] > RUN_NORTH_Z:
        a.fail("the host's run did not end south of z %.0f in %.0f s: %s" %
               (RUN_NORTH_Z, RUN_SECONDS, follow[a.name].lines[-1][1]))
    route_steps.say("both traces show the host's run: %s / %s" % (seen[a.name], seen[b.name]))
    route_steps.say("the host's run ends at %s, south of the yard's humanoids" % (rounded(here),))
    clock.sleep(1.5)


def objects_agree(a, b, follow):
    """Both traces tell the same state of every co-op door and breakable
    object, within 20 s."""
    found = matching_lines(follow, a, b, clock.now(), clock.now() + 20,
                           lambda host_line, guest_line: trace_objects(host_line) is not None and
                           trace_objects(host_line) == trace_objects(guest_line))
    if not found:
        a.fail("the copies' doors and breakable objects differ: %s / %s" %
               (follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    route_steps.say("both copies see the doors %s and the breakable objects %s" % trace_objects(found[1]))


def trace_huds(line):
    """Each slot's HUD on the copy in a trace line, by slot: (shown, panel
    up, own half's life, partner half's life or None), or None for a slot
    without a player or a HUD; {} for a line without the field."""
    found = re.search(r"\| hud ((?:\S+ ?){4})", line)
    huds = {}
    for slot, token in enumerate(found.group(1).split() if found else []):
        parts = token.split(":")
        huds[slot] = None if len(parts) != 3 else \
            (parts[0][0] == "1", parts[0][1] == "1", int(parts[1]), None if parts[2] == "-" else int(parts[2]))
    return huds


def trace_lives(line):
    """Each slot's life in a trace line, by slot (a slot without a player
    left out)."""
    found = re.search(r"\| life (\S+) (\S+) (\S+) (\S+)", line)
    return {slot: int(v) for slot, v in enumerate(found.groups()) if v != "-"} if found else {}


def huds_follow(a, b, follow):
    """Each copy shows the HUD of its own player only (a player driven from
    the other copy has none on screen), its own half holds his life and its
    partner's half the other copy's player's as that copy tells it: after
    the host's run, where a humanoid may have hit him, the guest's HUD holds
    the host's changed life. Past the new game's opening walk stage 100
    plays with the gauges' panel up, as every stage does, so both traces
    tell the panel raised (two_copies_host_hud.png, two_copies_guest_hud.png;
    the gauge is said, not asked for: the yard may show green there)."""
    own = {a.name: 0, b.name: 1}

    def holds(route, line, other_line):
        huds, lives, there = trace_huds(line), trace_lives(line), trace_lives(other_line)
        mine, theirs = own[route.name], 1 - own[route.name]
        hud, other = huds.get(mine), huds.get(theirs)
        return bool(hud) and hud[0] and not (other and other[0]) and hud[2] == lives.get(mine) and \
            hud[3] is not None and hud[3] == lives.get(theirs) == there.get(theirs)

    found = matching_lines(follow, a, b, clock.now(), clock.now() + 20,
                           lambda host_line, guest_line: holds(a, host_line, guest_line) and
                           holds(b, guest_line, host_line))
    if not found:
        a.fail("the copies' HUDs do not each show their own player with both lives: %s / %s" %
               (follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    _, host_line, guest_line = found
    host_life = trace_lives(host_line)[0]
    route_steps.say("each copy shows its own player's HUD; the guest's holds the host's life %d%s: %s / %s" %
                    (host_life, " (changed in play)" if host_life != 1000 else "",
                     " ".join(host_line.split("| hud ")[1].split()[:4]), " ".join(guest_line.split("| hud ")[1].split()[:4])))
    down = [route.name for route, line in ((a, host_line), (b, guest_line)) if not trace_huds(line)[own[route.name]][1]]
    if down:
        a.fail("stage 100 kept the gauges' panel down on copy %s" % " and ".join(down))
    for route, name in ((a, "host"), (b, "guest")):
        picture = glance(route)
        picture.save_png("two_copies_%s_hud.png" % name)
        route_steps.say("copy %s's picture: the HUD's gauge %s" %
                        (route.name, "shown" if route_steps.gauge_shown(picture) else "not raised (stage 100)"))


# The item-get pair of actions (the prompt's take), as the trace tells them.
ITEM_GET_ACTIONS = (87, 88)
# The guest's presses of F for his take, and the time they may take where
# humanoids hold him meanwhile (guest_takes_item).
TAKE_PRESSES, TAKE_SECONDS = 4, 90.0


def trace_takes(line):
    """Each slot's pick-up prompt on the copy's screen in a trace line (1
    shown), by slot; {} for a line without the field."""
    found = re.search(r"\| takes (\d+)", line)
    return {slot: digit == "1" for slot, digit in enumerate(found.group(1))} if found else {}


def seen_after(follow, route, since, match):
    """The first line of the copy's trace read from `since` on that
    `match`es, with its moment; None while none has."""
    follow[route.name].poll()
    return next(((t, line) for t, line in follow[route.name].lines if t >= since and match(line)), None)


def each_shows(follow, routes, since, seconds, match):
    """Each copy's first trace line from `since` on that `match`es, by copy
    name, looked for up to `seconds`: a copy missing has none."""
    found, end = {}, clock.now() + seconds
    while len(found) < len(routes) and clock.now() < end:
        for route in routes:
            if route.name not in found:
                seen = seen_after(follow, route, since, match)
                if seen:
                    found[route.name] = seen
        clock.sleep(0.2)
    return found


def guest_takes_item(a, b, follow):
    """The guest, still at his start by the lot's handgun, waits until his
    copy shows the gun's pick-up prompt and presses F (the prompt's key),
    again while his copy's item table stays the one of the press (each
    press while his trace shows him free, a humanoid's hold struggled out
    of first): each trace puts his player in the item-get actions, and
    within a few seconds both copies' item tables (the third work digest)
    agree again, no longer the guest's table at the press (the host's run
    may have taken a coin on the way, which changed the tables before). The
    guest's pictures before and
    some seconds after are two_copies_guest_before_take.png and
    ..._after_take.png, the host's after two_copies_host_after_take.png."""
    # Raises copy B and gives it the focus; its picture shows the gun before
    # him.
    b.read().save_png("two_copies_guest_before_take.png")
    # The prompt on the last line written (the lines come a second apart),
    # 20 s at most but for the holds of a humanoid on him, struggled out of.
    shown, end, held = None, clock.now() + 20, 0.0
    while not shown and clock.now() < end + min(held, TAKE_SECONDS):
        follow[b.name].poll()
        last = follow[b.name].lines[-1]
        shown = last if trace_takes(last[1]).get(1) else None
        if not shown and trace_actions(last[1]).get(1) in HELD_ACTIONS:
            mash(b, follow, 1.0)
            held += 1.0
        elif not shown:
            clock.sleep(0.5)
    if not shown:
        b.picture.save_png("two_copies_guest_no_prompt.png")
        b.fail("copy B shows no pick-up prompt for its player: %s" % follow[b.name].lines[-1][1])
    route_steps.say("copy B shows its player's pick-up prompt: %s" % shown[1])
    pressed = clock.now()
    before = trace_digests(follow[b.name].lines[-1][1])[2]
    # Taken: the guest's player in the item-get actions, or the prompt gone
    # with the guest's table changed (an action between two lines).
    def taken(line):
        return trace_actions(line).get(1) in ITEM_GET_ACTIONS or \
            (trace_digests(line)[2] != before and not trace_takes(line).get(1))

    # A yard humanoid come to him at his start holds him now and then (the
    # presses of one run all fell in its holds and his get-ups): F is
    # pressed only while his latest line shows the prompt and him free, a
    # hold struggled out of meanwhile, TAKE_PRESSES presses and
    # TAKE_SECONDS at most.
    took, presses, end, waits = None, 0, clock.now() + TAKE_SECONDS, 0
    while not took and presses < TAKE_PRESSES and clock.now() < end:
        follow[b.name].poll()
        line = follow[b.name].lines[-1][1]
        action = trace_actions(line).get(1)
        if action in HELD_ACTIONS:
            mash(b, follow, 1.0)
            waits += 1
            continue
        if action in RECOVER_ACTIONS or not trace_takes(line).get(1):
            clock.sleep(0.3)
            continue
        pressed = clock.now()
        route_steps.press(b, "f", 1, 0.3)
        presses += 1
        wait = clock.now() + 3
        took = seen_after(follow, b, pressed, taken)
        while not took and clock.now() < wait:
            clock.sleep(0.2)
            took = seen_after(follow, b, pressed, taken)
    if waits:
        route_steps.say("copy B's player was held by his start before his take: he struggled %d times" % waits)
    if not took:
        b.fail("copy B's player did not take the gun on F (%d presses while free): %s" %
               (presses, follow[b.name].lines[-1][1]))
    # Each trace on its own: the action may come on one copy's line and not
    # on a line of the other read within a second of it.
    acting = each_shows(follow, (a, b), pressed, 10, lambda line: trace_actions(line).get(1) in ITEM_GET_ACTIONS)
    for route, name in ((a, "copy A"), (b, "copy B")):
        if route.name not in acting:
            route.fail("%s's trace does not show the guest's pick-up: %s" % (name, follow[route.name].lines[-1][1]))
        route_steps.say("%s's trace shows the guest's pick-up %.1f s after the press: %s" %
                        (name, acting[route.name][0] - pressed, acting[route.name][1]))
    # The pick-up's action runs its course (some four seconds) first.
    agreed = matching_lines(follow, a, b, pressed, pressed + 20,
                            lambda host_line, guest_line: trace_digests(host_line)[2] == trace_digests(guest_line)[2]
                            and trace_digests(host_line)[2] != before)
    if not agreed:
        a.fail("the copies' item tables differ after the guest's pick-up (at the press %s): %s / %s" %
               (before, follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    route_steps.say("equal item tables %.1f s after the guest's press: %s" %
                    (agreed[0] - pressed, trace_digests(agreed[2])[2]))
    clock.sleep(3.0)
    b.read().save_png("two_copies_guest_after_take.png")
    glance(a).save_png("two_copies_host_after_take.png")


# The player's gun aims (standing, walking, and their starts), as the trace
# tells his action; the weapon change that puts a gun in hand.
AIM_ACTIONS = (23, 24, 27, 28)
CHANGE_ACTION = 32


def guest_actions(follow, route, since):
    """Player 1's actions in the copy's trace lines read from `since` on."""
    return sorted({trace_actions(line).get(1) for t, line in follow[route.name].lines if t >= since} - {None})


def is_gun(item):
    """Whether an item id is a weapon a player aims (0x101-0x1ff; 0x100 is
    the bare hand, 0x2nn the thrown and used items)."""
    return 0x100 < item < 0x200


def guest_equips(b, follow):
    """The guest takes the handgun in hand: a number key (1 on, the ring's
    cells in order) puts the cell's weapon in hand straight away, the
    weapon change (action 32) on his trace; the first four are tried in
    turn until one does. The key taken, or None where none does: stage 100
    keeps the weapon ring shut, and its keys with it (and up to progress
    1159 the story holds back every weapon change from stage 100 on), so the
    gun a pick-up put in a cell stays there and his hand stays empty."""
    follow[b.name].poll()
    held = trace_hands(follow[b.name].lines[-1][1]).get(1)
    if held and is_gun(held[0]):
        route_steps.say("copy B's player holds a gun already (0x%x, cell %d)" % held)
        return "held"
    b.read()  # raises copy B and gives it the focus
    for key in "1234":
        pressed = clock.now()
        route_steps.press(b, key, 1, 0.3)
        end = clock.now() + 4
        while clock.now() < end:
            # A cell's thrown item (0x2nn) comes to hand as well: only a gun
            # is taken.
            if seen_after(follow, b, pressed, lambda line: trace_actions(line).get(1) == CHANGE_ACTION):
                follow[b.name].poll()
                hand = trace_hands(follow[b.name].lines[-1][1]).get(1)
                if hand and is_gun(hand[0]):
                    route_steps.say("copy B's player takes gun 0x%x in hand on key %s" % (hand[0], key))
                    clock.sleep(2.0)
                    return key
            clock.sleep(0.2)
    route_steps.say("copy B's player took no weapon in hand on the number keys: actions %s" %
                    guest_actions(follow, b, pressed - 30))
    return None


def guest_aims(a, b, follow):
    """The guest, the handgun he took in hand where the stage lets him,
    holds the right mouse button (the keyboard's aim): his trace puts his
    player in a gun aim, and the host's within a couple of seconds of it.
    With his hand empty the button raises no gun (the turns a mouse move
    gives are no aim), so nothing is checked and the step says so. The host's pictures before
    and while the guest aims are two_copies_host_before_aim.png and
    two_copies_host_sees_aim.png (the guest's own, two_copies_guest_aims.png);
    how much of the host's picture changed is told."""
    if guest_equips(b, follow) is None:
        route_steps.say("the guest's aim is not checked: his hand is empty on this stage")
        return
    wanted = AIM_ACTIONS
    before = glance(a)
    before.save_png("two_copies_host_before_aim.png")
    b.read()  # raises copy B and gives it the focus
    # The copy reads the mouse's buttons with the pointer over its window.
    x, y = int(b.picture.w / 2), int(b.picture.h / 2)
    subprocess.run(["xdotool", "mousemove", "--window", b.win, str(x), str(y)], check=False)
    clock.sleep(1.0)
    # A press in the frames around the window's activation is lost, and a
    # loaded machine's frames come slowly: the button is pressed again
    # while the guest's own trace does not show the aim.
    acting, during = {}, None
    aiming = lambda line: trace_actions(line).get(1) in wanted
    for _ in range(3):
        aimed = clock.now()
        subprocess.run(["xdotool", "mousedown", "3"], check=False)
        try:
            acting = each_shows(follow, (b,), aimed, 6, aiming)
            if acting:
                acting.update(each_shows(follow, (a,), aimed, 8, aiming))
                glance(b).save_png("two_copies_guest_aims.png")
                during = glance(a)
                during.save_png("two_copies_host_sees_aim.png")
        finally:
            subprocess.run(["xdotool", "mouseup", "3"], check=False)
        if acting:
            break
        route_steps.say("copy B's player did not aim on the right mouse button: pressed again")
        b.read()
        clock.sleep(1.0)
    for route, name in ((b, "copy B"), (a, "copy A")):
        if route.name not in acting:
            route.fail("%s's trace does not show the guest's aim %s (player 1's actions %s): %s" %
                       (name, wanted, guest_actions(follow, route, aimed), follow[route.name].lines[-1][1]))
    lag = acting[a.name][0] - acting[b.name][0]
    route_steps.say("the guest aims: copy B's trace %.1f s after the press, copy A's %.1f s after copy B's: %s / %s" %
                    (acting[b.name][0] - aimed, lag, acting[b.name][1], acting[a.name][1]))
    # Each copy writes its trace a line a second and the lines are polled:
    # up to two seconds of the lag are the traces' own, on a loaded machine
    # more.
    if lag > AIM_LAG_SECONDS:
        a.fail("copy A's trace shows the guest's aim %.1f s after copy B's" % lag)
    x0, y0, x1, y1 = before.window_rect(route_steps.WINDOW)
    route_steps.say("copy A's picture changed by %.0f%% while the guest aimed" %
                    (100 * changed_inside(before, during, (x0, y0, x1 - 1, y1 - 1))))
    clock.sleep(1.0)


# The player's item put-away, dump and their second halves, as the trace
# tells his action.
ITEM_PLACE_ACTIONS = (91, 92, 93, 94)


def guest_places_item(a, b, follow):
    """An item put down, dumped or thrown by one copy's player shows on the
    other copy: only from the hand. Put-away and throw take the item in the
    hand (a carry-slot item, a throwable raised and fired), the dump is the
    weapon ring's fourth choice, and a shell comes from a gun in hand; stage
    100 keeps the ring shut and, up to progress 1159, holds back every
    weapon change, and its lot holds no carry-slot item. So the guest, his
    hand found empty on the number keys, has nothing to put, dump, throw or
    fire: the step says why, and checks that neither trace shows him placing
    an item meanwhile. Where a number key puts a weapon in his hand (a stage
    that lets him act) the step only says it checks nothing there."""
    since = clock.now()
    key = guest_equips(b, follow)
    if key is not None:
        route_steps.say("the item put-away, dump and throw are not checked: a weapon came in hand on key %s" % key)
        return
    clock.sleep(2.0)
    for route in (a, b):
        follow[route.name].poll()
    placed = [route.name for route in (a, b) if any(trace_actions(line).get(1) in ITEM_PLACE_ACTIONS
                                                     for t, line in follow[route.name].lines if t >= since)]
    if placed:
        a.fail("with the guest's hand empty copy %s shows him placing an item: %s / %s" %
               (" and ".join(placed), follow[a.name].lines[-1][1], follow[b.name].lines[-1][1]))
    route_steps.say("the item put-away, dump and throw are not checked: on stage 100 the guest's hand stays empty "
                    "(the ring shut, weapon changes held back, no carry-slot item in the lot), so he has nothing "
                    "to put down, dump, throw or fire a shell from; neither copy shows an item placed")


# What a humanoid's catch puts a player in, as the trace tells it: his hit
# wait (132) while the catch lasts, and the grab's event action.
HELD_ACTIONS = (132, -2147483648)
# The homes of stage 100's two yard humanoids (x, z): where his trace
# places none within the yard (yard_humanoids), the guest goes for the
# first.
HUMANOID_HOMES = ((-400.0, 1100.0), (500.0, 1200.0))
# A yard humanoid nearer the host than this is on him.
HOST_DANGER = 450.0


def trace_enemy_places(line):
    """Each shared enemy of a trace line by work id: (owner, action, x, z,
    target), the owner None for an enemy the copy runs alone and the target
    a player slot or None."""
    found = {}
    for token in line.rsplit("| enemies", 1)[-1].split("|")[0].split() if "| enemies" in line else []:
        fields = token.split(":")
        if len(fields) == 6:
            owner, action, x, z, target = fields[1:]
            found[int(fields[0])] = (None if owner == "-" else int(owner), int(action), float(x), float(z),
                                     None if target == "-" else int(target))
    return found


def yard_humanoids(line):
    """The enemies of a trace line within YARD_HALF of x 0, wherever in the
    yard they went, by work id: (x, z)."""
    return {n: (e[2], e[3]) for n, e in trace_enemy_places(line).items() if abs(e[2]) < YARD_HALF}


def struggle(seconds, route=None):
    """Struggles out of a humanoid's hold as a player does: its prompt
    counts each change of the walking direction, so A and D go in turn,
    each held over a few frames of a loaded machine (keys to `route`, or
    where keys go now)."""
    end = clock.now() + seconds
    while clock.now() < end:
        for key in ("a", "d"):
            xdotool(route, "keydown", key)
            clock.sleep(0.12)
            xdotool(route, "keyup", key)


class KeyWalk:
    """What a walk by keys reads of player `slot` on his copy's own trace:
    its latest line, his place there and whether a humanoid's hold has
    him."""

    def __init__(self, route, follow, slot):
        self.route, self.follow, self.slot = route, follow, slot

    def line(self):
        self.follow[self.route.name].poll()
        return self.follow[self.route.name].lines[-1][1]

    def place(self):
        return trace_players(self.line()).get(self.slot)

    def held(self):
        return trace_actions(self.line()).get(self.slot) in HELD_ACTIONS


def host_struggles_free(a, follow):
    """A host held by a humanoid struggles out before the guest goes: the
    guest's walk takes the focus, and the holds wear him down (a fallen
    host ends the stage). Walking him off the yard took longer than the
    humanoids took to follow him."""
    follow[a.name].poll()
    line = follow[a.name].lines[-1][1]
    if trace_actions(line).get(0) not in HELD_ACTIONS:
        return False
    a.read()  # raises copy A and gives it the focus
    struggle(3.0)
    follow[a.name].poll()
    route_steps.say("copy A's player was held: he struggled: %s" % follow[a.name].lines[-1][1])
    return True


# The guest's walk to a humanoid and his way back out of their reach:
# the limits are generous for a loaded machine's slow frames.
MEET_SECONDS, CLEAR_SECONDS = 240.0, 90.0
# Where the guest waits out the steps before his kill, south of the
# humanoids' reach and aside of the host's rest (x, y, z); reached within
# GUEST_REST_NEAR.
GUEST_REST, GUEST_REST_NEAR = (-350.0, 0.0, -350.0), 200.0
# The guest goes for the nearest enemy as his copy's trace places it
# within YARD_HALF of x 0, wherever it went: one that had come out after
# the host and stood far from both homes went unseen, and a guest who
# walked past it deep into the yard was caught by both and held again and
# again on his way back, to his fall. The stage's east end holds a group
# of seven of its own (x 1150 to 1450), that a guest gone there was caught
# among, and its west end one more.
YARD_HALF = 1000.0
# Beside one (within BESIDE) he walks past it and back every NEAR_STEP
# seconds (one stood by a guest standing still and did not strike), and
# after NEAR_WAIT without its catch or strike it is left for the next.
BESIDE, NEAR_STEP, NEAR_WAIT = 120.0, 5.0, 25.0
# For BAIT_SECONDS from the step's start, while the humanoid is north of
# BAIT_Z, he goes to BAIT_PLACE (x, z: north of his start) in legs of
# BAIT_LEG seconds at most and waits there for it to come to him: caught
# at the yard's south end his way back is short, where one caught deep in
# it by both had to cross the yard held again and again (and a bait point
# that followed the humanoid's x, or a long leg past it, drew him after it
# to z 700). Once it is over, or for a humanoid south of the line, he
# goes to it where it is.
BAIT_SECONDS, BAIT_Z, BAIT_PLACE, BAIT_LEG = 45.0, 450.0, (100.0, 450.0), 1.2
# Once the hold is told on the guest's own trace, his struggle waits for
# the host's trace to tell it too, HOLD_TOLD seconds at most: a hold
# struggled out of at once may fall between two of the host's lines.
HOLD_TOLD = 3.0
# On his way back an enemy of his trace nearer him than FLEE_NEAR is one he
# keeps away from: each leg takes him FLEE_LEG units away from those near
# (the nearest the most) and towards his rest, FLEE_SECONDS at most;
# one nearer than FLEE_SAME stands on his place. He is clear once none is
# near and his trace puts him CLEAR_SOUTH south of RUN_NORTH_Z, or at his
# rest.
FLEE_NEAR, FLEE_LEG, FLEE_SECONDS, FLEE_SAME = 700.0, 500.0, 2.0, 20.0
CLEAR_SOUTH = 100.0
# A leg that took him LEARN_MOVE or more tells the way his keys walk him
# (his facing, which a hold turns, and his pointer's wanted facing may turn
# him back after). He walks: these legs hold no Shift.
LEARN_MOVE = 40.0
# The camera swings round behind him as he goes, so a leg on S (towards
# it) or on A or D (round it) turns every key's way while it lasts: one of
# 2 s on S that set out south ended north of where it began. Those legs
# last SWING_SECONDS at most, and the first after a catch PROBE_SECONDS
# (the catch turned him, and his camera follows him round after it).
SWING_SECONDS, PROBE_SECONDS = 1.2, 0.8
# W's way as a leg showed it holds while his trace's facing stays within
# FACING_KEPT of the one the leg ended with (his keys walk him by the way
# he faces: a hold, or his pointer's wanted facing after it, turns them).
FACING_KEPT = 0.3
# Out of a hold the guest plays his release (131) or a fall (151, 152), in
# which no key walks him: a leg begun in one is held through it (he walks
# on its first free frame), and its short way tells of no wall.
RECOVER_ACTIONS = (131, 151, 152)


def fail_if_fallen(route, follow, slot, when):
    """Fails the step where the copy's own trace tells player `slot` fallen
    (life 0) or no longer placed (the stage gone: a fall ends the game for
    both), `when` telling where."""
    follow[route.name].poll()
    line = follow[route.name].lines[-1][1]
    if trace_lives(line).get(slot) == 0 or not trace_players(line).get(slot):
        route.fail("copy %s's player fell %s (life %s, the stage %s): %s" %
                   (route.name, when, trace_lives(line).get(slot),
                    "in play" if trace_players(line).get(slot) else "gone", line))


# The guest's struggle: A and D in turn (as `struggle` presses them), one
# xdotool run sending a second of them. A hold's prompt counts a change of
# the walking direction seen from one frame to the next, the more the
# longer the frame: a key held MASH_FRAMES frames is seen alone in one,
# where two taps within one long frame read as both keys and count
# nothing. So each is held as long as the copy's frames run
# (frame_seconds), MASH_TAP to MASH_HOLD. A neck hang's choke and bite start
# a couple of seconds into it and cost him up to some 550 of his 1000:
# its count (10 to 35 changes at a frame each) must come first.
MASH_FRAMES, MASH_TAP, MASH_HOLD, MASH_GAP = 1.3, 0.05, 0.6, 0.03


def frame_seconds(follow, route):
    """The copy's frame length as its trace's clocks tell it: a line is
    written on the first frame a second after the last, so the gap between
    two runs a second and at most a frame: the most over a second of the
    last few gaps (a stall of over two seconds left out)."""
    follow[route.name].poll()
    moments = [trace_written(line) for _, line in follow[route.name].lines[-8:]]
    moments = [m for m in moments if m is not None]
    over = [later - first - 1.0 for first, later in zip(moments, moments[1:])]
    return max([gap for gap in over if gap < 2.0] or [0.0])


def mash(route, follow, seconds):
    """A and D held in turn on `route`'s copy for about `seconds`, each as
    long as its frames run (MASH_FRAMES)."""
    tap = min(MASH_HOLD, max(MASH_TAP, MASH_FRAMES * frame_seconds(follow, route)))
    chain = []
    for _ in range(max(1, round(seconds / (2 * (tap + MASH_GAP))))):
        for key in ("a", "d"):
            chain += ["keydown", key, "sleep", "%.3f" % tap, "keyup", key, "sleep", str(MASH_GAP)]
    xdotool(route, *chain)
    return tap


def guest_mashes_free(b, follow, walk):
    """While his own trace tells the guest held, he struggles (mash),
    GUEST_FREE_SECONDS at most; whether its latest line tells him free. He
    goes on at once: a humanoid let go of him caught him again while two
    more lines a second came to tell him free."""
    start = clock.now()
    end, taps = start + GUEST_FREE_SECONDS, set()
    while walk.held() and clock.now() < end:
        taps.add(mash(b, follow, 1.0))
    free = not walk.held()
    route_steps.say("copy B's player struggled %.1f s (taps of %s s): %s" %
                    (clock.now() - start, ", ".join("%.2f" % t for t in sorted(taps)) or "none",
                     "free" if free else "still held"))
    return free


def guest_walk(b, follow):
    """Copy B focused, a walk of the guest by his own trace (CameraWalk):
    his keyboard style walks him on W the way he faces, back on S and
    sideways on A and D; `learnt` tells W's way (`camera`) learnt from a
    leg, not taken from his trace's facing."""
    b.read()  # raises copy B and gives it the focus
    walk = CameraWalk(b, follow, 1)
    walk.speed = 200.0
    walk.learnt = False
    return walk


def key_toward(walk, to):
    """The key whose way points nearest `to` (x, z): from W's way as his
    last leg showed it while his facing is the one it ended with (within
    FACING_KEPT), else from the facing his latest line tells; W where
    neither tells."""
    yaw = trace_yaws(walk.line()).get(walk.slot)
    if walk.learnt and yaw is not None and abs(yaw_off(walk.learnt_facing, yaw)) > FACING_KEPT:
        walk.learnt = False
    if not walk.learnt:
        if yaw is None:
            return "w"
        walk.camera = math.atan2(math.cos(yaw), math.sin(yaw))  # W's way, from +x towards +z
    want = math.atan2(to[1], to[0])
    return min(walk.KEYS, key=lambda k: abs(math.remainder(want - walk.camera - walk.KEYS[k], 2 * math.pi)))


def guest_leg(walk, here, goal, most=2.0):
    """One leg of the guest from `here` toward `goal` (x, z), on the key
    pointing nearest it (key_toward), held until the pace his trace shows
    brings him there, `most` seconds at most (CameraWalk.hold); W's way is
    learnt from where it took him (LEARN_MOVE). A leg on another key than W
    lasts SWING_SECONDS at most. His place after (`here` where his trace
    tells none)."""
    key = key_toward(walk, (goal[0] - here[0], goal[1] - here[2]))
    facing, action = trace_yaws(walk.line()).get(walk.slot), trace_actions(walk.line()).get(walk.slot)
    there, held = walk.hold([key], here, goal, None, most if key == "w" else min(most, SWING_SECONDS))
    moved = (there[0] - here[0], there[2] - here[2]) if there else (0.0, 0.0)
    after = trace_yaws(walk.line()).get(walk.slot)
    if math.hypot(*moved) >= LEARN_MOVE and after is not None:
        walk.camera, walk.learnt = math.atan2(moved[1], moved[0]) - walk.KEYS[key], True
        walk.learnt_facing = after
    line = walk.line()
    route_steps.say("copy %s's player: %s %.1f s took him from %s to %s (facing %s to %s, action %s to %s, life %s; "
                    "his copy's last line %.1f s old)" %
                    (walk.route.name, key.upper(), held, rounded(here), rounded(there), facing, after, action,
                     trace_actions(line).get(walk.slot), trace_lives(line).get(walk.slot),
                     clock.now() - (trace_written(line) or clock.now())))
    return there or here


def flee_goal(here, line):
    """Where the guest's next leg back goes from `here` by his trace line:
    FLEE_LEG away from the enemies within FLEE_NEAR of him (each the more
    the nearer it is) and as far towards GUEST_REST (round one between),
    or to GUEST_REST where none is near; and the nearest enemy's distance
    (None where none is near)."""
    rest = (GUEST_REST[0] - here[0], GUEST_REST[2] - here[2])
    rest_far = max(math.hypot(*rest), 1.0)
    near = [(e[2], e[3], math.hypot(here[0] - e[2], here[2] - e[3])) for e in trace_enemy_places(line).values()]
    near = [(x, z, d) for x, z, d in near if d < FLEE_NEAR]
    if not near:
        return (GUEST_REST[0], GUEST_REST[2]), None
    # One on his very place (a hold's enemy stands where he does) tells
    # no way: the rest's way is taken.
    away = [0.0, 0.0]
    for x, z, d in near:
        if d >= FLEE_SAME:
            away[0] += (here[0] - x) / d / max(d, 100.0)
            away[1] += (here[2] - z) / d / max(d, 100.0)
    length = math.hypot(*away)
    way = (rest[0] / rest_far, rest[1] / rest_far)
    if length > 0:
        way = (away[0] / length + way[0], away[1] / length + way[1])
    length = max(math.hypot(*way), 1e-9)
    return ((here[0] + FLEE_LEG * way[0] / length, here[2] + FLEE_LEG * way[1] / length),
            min(d for _, _, d in near))


def aside(here, goal, turn):
    """`goal` turned a right angle about `here`, left (`turn` 1) or right
    (-1): a way round what stopped a leg."""
    to = (goal[0] - here[0], goal[1] - here[2])
    return here[0] - turn * to[1], here[2] + turn * to[0]


def guest_gets_clear(b, follow):
    """After the catch the guest struggles free and goes back out of the
    humanoids' reach by the shortest way from where his own trace places
    them: each leg (guest_leg) takes him away from the enemies near him and
    towards GUEST_REST, south of the yard, and to it once none is near,
    until he is clear (FLEE_NEAR, CLEAR_SOUTH); a leg that did not move him
    (a wall) is followed by one aside; a hold on the way is struggled out
    of (guest_mashes_free), CLEAR_SECONDS in all. Walking back across the
    yard past them, he was held again and again, and worn down (his fall
    ends the game for both). Told, not required but his fall: the kill's
    step struggles him free and tells where he stands."""
    since = clock.now()
    walk = guest_walk(b, follow)
    guest_mashes_free(b, follow, walk)
    # A hold keeps him in place: his latest line has it.
    start = here = walk.place()
    legs, holds, stuck, nearest = 0, 0, 0, None
    probe = True  # the catch turned him
    while here and clock.now() < since + CLEAR_SECONDS:
        fail_if_fallen(b, follow, 1, "on his way back out of the humanoids' reach")
        if walk.held():
            holds += 1
            guest_mashes_free(b, follow, walk)
            # The hold turned him: his facing tells his keys' ways again,
            # and his next leg is a short one to learn them.
            walk.learnt, probe = False, True
            here = walk.place() or here
            continue
        recovering = trace_actions(walk.line()).get(1) in RECOVER_ACTIONS
        goal, nearest = flee_goal(here, walk.line())
        if nearest is None and (here[2] <= RUN_NORTH_Z - CLEAR_SOUTH or apart(here, GUEST_REST) <= GUEST_REST_NEAR):
            break
        if stuck:
            goal = aside(here, goal, 1 if stuck % 2 else -1)
        there = guest_leg(walk, here, goal, PROBE_SECONDS if probe else FLEE_SECONDS)
        probe = probe and not walk.learnt
        legs += 1
        stuck = stuck + 1 if apart(here, there) < 30 and not recovering else 0
        here = there
    line = walk.line()
    route_steps.say("the guest went from %s to %s in %d legs, held again %d times, %.0f s: %.0f from his rest at "
                    "%s, %s (life %s): %s" %
                    (rounded(start), rounded(here), legs, holds, clock.now() - since, apart(here, GUEST_REST),
                     rounded(GUEST_REST), "an enemy %.0f away" % nearest if nearest else "no enemy near",
                     trace_lives(line).get(1), line))
    fail_if_fallen(b, follow, 1, "on his way back out of the humanoids' reach")


def guest_fights(a, b, follow):
    """The guest's meeting with a yard humanoid and his way back out of
    their reach, its time told."""
    start = clock.now()
    guest_meets_a_humanoid(a, b, follow)
    guest_gets_clear(b, follow)
    route_steps.say("the humanoid step took %.0f s" % (clock.now() - start))


def guest_meets_a_humanoid(a, b, follow):
    """The host, held, struggles out; then the guest walks by keys (guest_leg,
    by his own trace's place and facing) to the host where a yard humanoid
    is on him, else to the nearest one as his own trace places it (YARD_HALF;
    to the first home where his trace tells none; waited for at the
    yard's south end first, BAIT_PLACE; past it and back while it stands by him, BESIDE):
    the host's copy drives it
    and catches or strikes him (a catch hands the enemy to the guest's
    copy, which holds him), and his own trace shows his life fall or his player held
    (HELD_ACTIONS), from the step's start on; then both traces tell it (a
    hold from behind leaves his life as it was), his struggle held back
    until the host's does (HOLD_TOLD at most). The guest's picture at the
    catch is two_copies_guest_caught.png; what each copy tells of the
    humanoid nearest him is said."""
    host_struggles_free(a, follow)
    follow[b.name].poll()
    start_life = trace_lives(follow[b.name].lines[-1][1]).get(1)
    if start_life is None:
        b.fail("copy B's trace tells no life of its player: %s" % follow[b.name].lines[-1][1])
    since = clock.now()

    def hurt(line):
        return trace_actions(line).get(1) in HELD_ACTIONS or trace_lives(line).get(1, start_life) < start_life

    walk = guest_walk(b, follow)
    route_steps.say("the guest goes for the nearest humanoid: %s" % walk.line())
    seen, beside, given_up, baited = None, {}, set(), False
    while not seen and clock.now() < since + MEET_SECONDS:
        line = walk.line()
        here = trace_players(line).get(1)
        if not here:
            b.fail("copy B's trace tells no place of its player (the stage ended?): %s / %s" %
                   (line, follow[a.name].lines[-1][1]))
        # A session lost while he goes (its members fewer than the two)
        # ends the wait at once, told with both traces.
        if " members 2 " not in line:
            b.fail("copy B's trace tells the session gone while he went for a humanoid: %s / %s" %
                   (line, follow[a.name].lines[-1][1]))
        # Humanoids on the host wear him down (his fall ends the stage):
        # the guest goes to him there and draws one off, to the nearer
        # humanoid otherwise.
        humanoids = yard_humanoids(line)
        host = trace_players(line).get(0)
        if host and any(math.hypot(x - host[0], z - host[2]) < HOST_DANGER for x, z in humanoids.values()):
            goal = (host[0], host[2])
        else:
            left = {n: h for n, h in humanoids.items() if n not in given_up}
            chosen, goal = min(left.items() or [(None, HUMANOID_HOMES[0])],
                               key=lambda item: math.hypot(item[1][0] - here[0], item[1][1] - here[2]))
            if math.hypot(goal[0] - here[0], goal[1] - here[2]) <= BESIDE and chosen is not None:
                now = clock.now()
                first, stepped = beside.setdefault(chosen, [now, now])
                if now > first + NEAR_WAIT:
                    given_up.add(chosen)
                    route_steps.say("enemy %s stood by him %.0f s: the guest goes for another" % (chosen, NEAR_WAIT))
                elif now > stepped + NEAR_STEP:
                    # Past it, some BESIDE beyond, and back to it next.
                    beside[chosen][1] = now
                    to = (goal[0] - here[0], goal[1] - here[2])
                    far = max(math.hypot(*to), 1.0)
                    guest_leg(walk, here, (here[0] + to[0] / far * 2 * BESIDE, here[2] + to[1] / far * 2 * BESIDE), 1.5)
            # North of the bait line he waits for the humanoid at the
            # bait place.
            if goal[1] > BAIT_Z and clock.now() < since + BAIT_SECONDS:
                if not baited:
                    route_steps.say("the guest waits at %s for enemy %s at %s" %
                                    (rounded(BAIT_PLACE), chosen, rounded(goal)))
                baited, goal = True, BAIT_PLACE
        if math.hypot(goal[0] - here[0], goal[1] - here[2]) > BESIDE:
            guest_leg(walk, here, goal, BAIT_LEG if goal == BAIT_PLACE else 2.0)
        clock.sleep(0.3)
        seen = seen_after(follow, b, since, hurt)
        # A host held again meanwhile struggles out at once: held through
        # the guest's walk on a loaded machine, he was worn down to his fall
        # before the steps after.
        if not seen and host_struggles_free(a, follow):
            b.read()
    if not seen:
        b.fail("copy B's player was neither held nor hurt by a yard humanoid in %.0f s: %s / %s" %
               (MEET_SECONDS, walk.line(), follow[a.name].lines[-1][1]))
    glance(b).save_png("two_copies_guest_caught.png")
    route_steps.say("copy B's player met a humanoid %.0f s on: %s" % (seen[0] - since, seen[1]))
    # Who holds or hurts him: the enemy nearest him on his copy, its owner
    # (1 once the host handed it over) and its place there and on the host.
    guest = trace_players(seen[1]).get(1)
    enemies = trace_enemy_places(seen[1])
    if guest and enemies:
        n, e = min(enemies.items(), key=lambda item: math.hypot(item[1][2] - guest[0], item[1][3] - guest[2]))
        on_host = trace_enemy_places(follow[a.name].lines[-1][1]).get(n)
        route_steps.say("the enemy nearest him is %d, %.0f away, owner %s, action %d on his copy; on the host's %s" %
                        (n, math.hypot(e[2] - guest[0], e[3] - guest[2]), e[0], e[1],
                         "owner %s, action %d at (%.0f, %.0f)" % on_host[:4] if on_host else "none"))
    # Both copies tell it: his life fallen, or him held (a hold from behind
    # costs him nothing, a choke face to face only after a while). He
    # struggles once the host's trace tells it too, or HOLD_TOLD after his
    # own did: a choke left to run wears him down.
    b.read()  # raises copy B and gives it the focus
    fallen, end = {b.name: seen}, clock.now() + 60
    while len(fallen) < 2 and clock.now() < end:
        told = seen_after(follow, a, since, hurt)
        if told:
            fallen[a.name] = told
        elif walk.held() and clock.now() >= seen[0] + HOLD_TOLD:
            mash(b, follow, 1.0)
        else:
            clock.sleep(0.2)
    if a.name not in fallen:
        a.fail("copy A's trace tells the guest neither held nor his life below %d: %s" %
               (start_life, follow[a.name].lines[-1][1]))
    route_steps.say("both copies tell the guest held or hurt: %s / %s" % (fallen[b.name][1], fallen[a.name][1]))


# Stage 100's co-op door: its leaf hinged at (300, -350), 130 wide along +x,
# faces the start (+z). A player's kick prompt (V on the keyboard) shows in
# the 100-deep zone before the leaf while he faces it (C turns a player
# about); the host's copy starts the kick once both players stand engaged
# there. The host comes to the point DOOR_RUN_UP before his stand, turns to
# the leaf there and walks in; the guest, whose W walks him where he faces,
# comes sideways facing it to the zone's middle. Once engaged, the door glides each to a stand point of his
# build's own (the host's nearer the hinge).
DOOR_KEY, TURN_KEY = "v", "c"
DOOR_STANDS = {0: (355.0, -300.0), 1: (375.0, -300.0)}
DOOR_RUN_UP = 130.0
DOOR_ZONE = ((300.0, 430.0), (-345.0, -245.0))  # x, z
# Where the host's walk to his run-up may end: north of the zone, about as
# wide as the leaf, 115 to 220 units from it. On a loaded machine a frame
# of 0.7 s or more strides him 150 units at a walk and a shorter hold of W
# moves him nothing, so a leg seldom ends within a few dozen units of a
# point: legs toward one went past it and back for minutes.
DOOR_RUN_UP_ZONE = ((315.0, 415.0), (-235.0, -130.0))  # x, z
# The kick prompt asks a player to face the leaf within 45 degrees: a walk
# ends with his trace's facing within DOOR_FACING of it.
DOOR_FACING = 0.6
# The step's limit, generous: each turn, leg and press is checked on a
# trace line a second, and a loaded machine's long frames make each take
# more of them (on three cores beside a third copy, frames of 0.5 s and
# more, the step took up to three minutes).
DOOR_SECONDS = 300.0


def trace_engaged(line):
    """Each co-op door's engaged players' slot bits in a trace line (a list
    in the doors' order), or None for a line without the field."""
    found = re.search(r"\| engaged ([0-9a-f]+)", line)
    return [int(digit, 16) for digit in found.group(1)] if found else None


def door_engages(line, slot):
    return any(mask >> slot & 1 for mask in trace_engaged(line) or ())


def door_open(line):
    objects = trace_objects(line)
    return bool(objects) and "1" in objects[0]


def in_door_zone(place, margin=0.0):
    """Whether `place` lies in the kick prompt's zone, `margin` inside its
    edges."""
    (x0, x1), (z0, z1) = DOOR_ZONE
    return bool(place) and x0 + margin <= place[0] <= x1 - margin and z0 + margin <= place[2] <= z1 - margin


def in_run_up(place):
    (x0, x1), (z0, z1) = DOOR_RUN_UP_ZONE
    return bool(place) and x0 <= place[0] <= x1 and z0 <= place[2] <= z1


def short_of_the_zone(place):
    """Whether `place` lies before the leaf, north of the zone."""
    (x0, x1), (_, z1) = DOOR_ZONE
    return bool(place) and x0 <= place[0] <= x1 and place[2] > z1


def press(route, keys, seconds):
    """`keys` held together `seconds` of `route`'s copy's own time (of the
    run's clock without a route): the copy that takes the keys may run up to
    the pacing's lead ahead of the run's clock, and a hold timed there would
    last its lead longer in the game."""
    xdotool(route, "keydown", *keys)
    if route:
        route.sleep(seconds)
    else:
        clock.sleep(seconds)
    xdotool(route, "keyup", *reversed(keys))


def trace_yaws(line):
    """Each slot's facing in a trace line (radians, 0 along +z, pi/2 along
    +x), by slot: None for a slot without a player; {} for a line without
    the field."""
    found = re.search(r"\| yaw ([^|]*)", line)
    fields = found.group(1).split() if found else []
    return {slot: None if value == "-" else float(value) for slot, value in enumerate(fields)}


def yaw_off(yaw, want):
    """How far `yaw` turns from `want`, in radians (-pi to pi)."""
    return math.remainder(want - yaw, 2 * math.pi)


def written_after(walk, moment, seconds=4.0):
    """The first line of the player's copy written at `moment` or later (its
    clock field), waited for up to `seconds` (a line a second, later on a
    loaded machine); else the last one."""
    end = clock.now() + seconds
    while True:
        follow = walk.follow[walk.route.name]
        follow.poll()
        for _, line in follow.lines:
            written = trace_written(line)
            if written is not None and written >= moment:
                return line
        if clock.now() >= end:
            return follow.lines[-1][1]
        clock.sleep(0.1)


# A key let go leaves the player a frame or two of his stride: his place and
# facing are read from a line written this long after.
SETTLE_SECONDS = 0.5


def fresh_line(walk):
    return written_after(walk, clock.now() + SETTLE_SECONDS)


def fresh_place(walk):
    """The player's place on a line of his copy written after he settled."""
    return trace_players(fresh_line(walk)).get(walk.slot)


def press_door_key(walk, since, until):
    """V pressed, again (up to four times, each a little longer) while the
    copy's own trace does not tell player `walk.slot` engaged or the door
    open on a line written after the press: that line, or None once `until`
    comes. (The second player's press starts the kick at once on the host's
    copy, which lets both go: his engaged bit may come and go between two
    lines a second.) A tap shorter than a frame still counts in the game,
    so a press lost is one the frame it fell in did not act on."""
    hold = 0.25
    for _ in range(4):
        if clock.now() >= until:
            break
        pressed = clock.now()
        press(walk.route, [DOOR_KEY], hold)
        end = min(until, clock.now() + 3.0)
        while clock.now() < end:
            seen = seen_after(walk.follow, walk.route, since,
                              lambda line: (trace_written(line) or 0) >= pressed and
                              (door_engages(line, walk.slot) or door_open(line)))
            if seen:
                return seen
            clock.sleep(0.2)
        hold = min(1.0, hold * 2)
    return None


class CameraWalk:
    """Walks player `slot` of `route` by his own trace. W, A, S and D walk
    him along the camera's axes (the guest's keyboard style), and the
    camera swings round behind him as he goes: each leg holds the key whose
    way points nearest the goal, and where it took him elsewhere than that
    way, the camera turned: every key's way turns by as much. His first leg
    is W's, to learn where it points.
    A leg does not stop on the clock alone: while the key is held each new
    trace line tells how far he came and how fast (by the lines' clocks), and
    the key is let go where that pace brings him to the goal; where frames
    run long a short hold moves him little or nothing, so a leg that moved
    him nothing makes every later one longer."""

    def __init__(self, route, follow, slot):
        self.route, self.follow, self.slot = route, follow, slot
        self.camera = None  # the way W takes him (radians in x, z)
        self.speed = 250.0  # units a second of a walk, first guessed high: a leg then stops short
        self.shortest = 0.3  # the shortest hold that moved him
        self.window, self.pointer, self.gain = None, None, None  # for his pointer turns
        self.said = []
        # What he waits for before his last stretch to the door and his
        # press (nothing unless set), asked with the step's end.
        self.wait = lambda until: None

    # Each key's way from W's, turned the way W to D turned at the start
    # (+x of +z: clockwise in x, z).
    KEYS = {"w": 0.0, "d": -math.pi / 2, "s": math.pi, "a": math.pi / 2}

    # His copy's last trace line, his place there, whether a hold has him.
    line, place, held = KeyWalk.line, KeyWalk.place, KeyWalk.held

    def facing(self):
        """His facing on a line written after he settled (radians, as the
        trace tells it), or None."""
        return trace_yaws(fresh_line(self)).get(self.slot)

    def facing_away(self):
        """Whether W points off the leaf's way (-z) by over a right angle."""
        return self.camera is not None and math.cos(self.camera + math.pi / 2) < 0

    def settled_facing(self):
        """His facing once two lines written after he settled agree (a
        turn plays over several frames), or the last told after 6 s."""
        last, end = None, clock.now() + 6.0
        while clock.now() < end:
            yaw = self.facing()
            if yaw is None or (last is not None and abs(yaw_off(last, yaw)) < 0.03):
                return yaw
            last = yaw
        return last

    def mouse_turn(self, want, tolerance, until):
        """Turned by pointer moves over his window (his style turns the
        facing a standing player wants by the mouse, exactly, and the game
        turns him until he faces it, however long its frames) until his
        trace tells his facing within `tolerance` of `want`: the turn per
        pointer unit is learnt from the first move that turned him, and the
        pointer is set back to the window's middle (a move of its own,
        read again) before a move would leave the window. Whether he
        faces it."""
        if self.window is None:
            shown = self.route.x(["xdotool", "getwindowgeometry", "--shell", self.route.win],
                                 capture_output=True, text=True).stdout
            size = dict(field.split("=", 1) for field in shown.split() if "=" in field)
            self.window = (int(size.get("WIDTH", 1280)), int(size.get("HEIGHT", 720)))
        yaw = self.settled_facing()
        probe = 150
        for _ in range(12):
            if yaw is None or clock.now() >= until:
                return False
            off = yaw_off(yaw, want)
            if abs(off) <= tolerance:
                return True
            # Most of a half turn by C, which the pointer's room in the
            # window would not give (setting the pointer back to the
            # middle turns him back as far).
            if abs(off) > 2.2:
                turn_about(self)
                yaw = self.settled_facing()
                continue
            counts = int(max(-300, min(300, off / self.gain))) if self.gain else (probe if off > 0 else -probe)
            if self.pointer is None or not 60 <= self.pointer + counts <= self.window[0] - 60:
                middle = (self.window[0] // 2, self.window[1] // 2)
                self.route.x(["xdotool", "mousemove", "--window", self.route.win, str(middle[0]), str(middle[1])])
                self.pointer = middle[0]
                yaw = self.settled_facing()
                continue
            steps = max(1, abs(counts) // 25)
            for n in range(steps):
                self.route.x(["xdotool", "mousemove_relative", "--", str(counts * (n + 1) // steps - counts * n // steps), "0"])
                clock.sleep(0.03)
            self.pointer += counts
            now = self.settled_facing()
            if now is None:
                return False
            done = yaw_off(yaw, now)
            route_steps.say("copy %s's player: the pointer %+d turned him %.2f rad to %.2f (for %.2f)" %
                            (self.route.name, counts, done, now, want))
            if abs(done) > 0.05:
                self.gain = done / counts
            elif not self.gain:
                probe = min(400, probe * 2)
            yaw = now
        return False

    def hold(self, keys, here, goal, way, most, run=False):
        """`keys` held from `here` toward `goal` (x, z) until the pace his
        trace shows as he goes brings him there (by how far from it each line
        puts him, so a way guessed wrong only makes the leg short), a line
        puts him further from it than the nearest one did (he goes astray
        or past it), he stops coming on (a wall), or `most` seconds: his
        place after, and the seconds held. (`way` is kept for the callers.)"""
        def far(place):
            return math.hypot(goal[0] - place[0], goal[1] - place[2])

        wanted = far(here)
        speed = self.speed * (2.0 if run else 1.0)
        # The hold is timed in his copy's own time (see press); the lines'
        # moments are on the run's clock, as `now` below.
        pressed, own = clock.now(), self.route.now()
        xdotool(self.route, "keydown", *keys)
        seen = []  # (written, distance gained) of each line written while held
        try:
            while True:
                now = clock.now()
                held = self.route.now() - own
                follow = self.follow[self.route.name]
                follow.poll()
                for _, line in follow.lines[-3:]:
                    written, place = trace_written(line), trace_players(line).get(self.slot)
                    if written and place and written > pressed + 0.05 and all(written > w for w, _ in seen):
                        seen.append((written, wanted - far(place)))
                if len(seen) >= 2 and seen[-1][1] < max(gained for _, gained in seen) - 40.0:
                    break  # astray or past it
                if len(seen) >= 2 and seen[-1][0] - seen[-2][0] > 0.5:
                    pace = (seen[-1][1] - seen[-2][1]) / (seen[-1][0] - seen[-2][0])
                    if pace < 10.0 and held > 1.5:
                        break  # he does not come on
                    speed = max(pace, 0.5 * speed)
                made = seen[-1][1] + speed * (now - seen[-1][0]) if seen else speed * held
                # A long leg stops a little short: a frame's stride past
                # the goal costs a leg back.
                if held >= most or (held >= self.shortest and made >= wanted - max(0.1 * speed, min(60.0, 0.15 * wanted))):
                    break
                clock.sleep(0.05)
        finally:
            xdotool(self.route, "keyup", *reversed(keys))
        held = self.route.now() - own
        there = fresh_place(self)
        moved = math.hypot(there[0] - here[0], there[2] - here[2]) if there else 0.0
        if moved < 10.0:
            self.shortest = min(1.5, self.shortest * 1.6)
        elif not run and held > 0.2:
            # The pace of a whole hold, its start and stop in it, is what
            # the next short one makes.
            self.speed = max(60.0, min(400.0, moved / held))
        return there, held

    def leg(self, key, here, goal, run=False):
        """One leg on `key` toward `goal`, the camera learnt again from where
        it took him: his place after."""
        way = (self.camera if self.camera is not None else math.pi / 2) + self.KEYS[key]
        far = math.hypot(goal[0] - here[0], goal[1] - here[2])
        keys = ["shift", key] if run else [key]
        there, held = self.hold(keys, here, goal, way, min(3.0, 1.0 + far / 100.0), run)
        moved = (there[0] - here[0], there[2] - here[2]) if there else (0.0, 0.0)
        # A short move (a wall in the way) tells little of the camera.
        if math.hypot(*moved) >= 25.0:
            self.camera = math.atan2(moved[1], moved[0]) - self.KEYS[key]
        route_steps.say("copy %s's player: %s%s %.1f s took him to %s" %
                        (self.route.name, key.upper(), "+Shift" if run else "", held, rounded(there)))
        return there

    def go_to(self, goal, reach, until, done=lambda place: False):
        """Legs toward `goal` (x, z) until within `reach` or `done`: his
        place, or None when `until` comes first."""
        here = fresh_place(self)
        while here and clock.now() < until:
            to = (goal[0] - here[0], goal[1] - here[2])
            if math.hypot(*to) <= reach or done(here):
                return here
            if self.held():
                struggle(3.0, self.route)
                here = fresh_place(self)
                continue
            # W walks him the way he faces, the others sideways and back.
            yaw = trace_yaws(self.line()).get(self.slot)
            if yaw is not None and self.mouse_turns:
                self.camera = math.atan2(math.cos(yaw), math.sin(yaw))
            if self.camera is None:
                key = "w"
            else:
                want = math.atan2(to[1], to[0])
                key = min(self.KEYS, key=lambda k: abs(math.remainder(want - self.camera - self.KEYS[k], 2 * math.pi)))
            # Far off he runs, the last stretch he walks.
            run = math.hypot(*to) > 600 and self.camera is not None
            here = self.leg(key, here, goal, run) or here
        return None

    # His style turns him by the pointer, and W walks him the way he faces.
    mouse_turns = True

    def to_door(self, stand, until):
        """Turned to the leaf first by the pointer, then along his facing's
        axes, sideways and back as they take him, toward his stand until 15
        units inside the zone, where he faces the leaf. (Where the pointer
        does not turn him: C where W points away, W's way learnt from his
        legs.) His place, or None."""
        if self.mouse_turn(math.pi, 0.3, until):
            return self.go_to(stand, 30, until, lambda place: in_door_zone(place, 15.0))
        self.said.append("the pointer did not turn him")
        self.mouse_turns = False
        here = fresh_place(self)
        if here and self.camera is None:
            here = self.leg("w", here, (here[0], here[2] + 50.0))
        if here and self.facing_away():
            self.said.append("turned about")
            turn_about(self)
            self.camera = None
            here = fresh_place(self)
            here = here and self.leg("w", here, (here[0], here[2] - 50.0))
        if not here:
            return None
        return self.go_to(stand, 30, until, lambda place: in_door_zone(place, 15.0))

    def face_the_leaf(self, until):
        """In the zone, turned until his trace tells him facing the leaf
        (-z): by the pointer, else C where he faces away or a short step on
        the key pointing nearest the leaf, each checked on the trace;
        whether he faces it."""
        if self.mouse_turns:
            return self.mouse_turn(math.pi, 0.45, until)
        for _ in range(4):
            yaw = self.facing()
            if yaw is None or clock.now() >= until:
                return False
            if abs(yaw_off(yaw, math.pi)) <= DOOR_FACING:
                return True
            self.said.append("facing %.2f" % yaw)
            if abs(yaw_off(yaw, 0.0)) <= math.pi / 3:
                turn_about(self)
                continue
            here = fresh_place(self)
            if not here or self.camera is None:
                return False
            key = min(self.KEYS, key=lambda k: abs(math.remainder(-math.pi / 2 - self.camera - self.KEYS[k], 2 * math.pi)))
            self.leg(key, here, (here[0], here[2] - 20.0))
        return False


class TurnWalk(CameraWalk):
    """Walks player `slot` of `route`, whose A and D turn him (the host's
    keyboard style), by his own trace: turn, check, walk. Each turn is a
    tap of A or D as long as the rate learnt so far asks for, checked on a
    trace line's facing and tapped again until within its tolerance (a
    frame of a loaded machine may turn him more than a short tap asks for,
    so a tolerance that taps keep crossing widens); each walk is W held
    until the pace his trace shows brings him to the goal. He goes to the
    point DOOR_RUN_UP before his stand, turns to the leaf there, waits, and
    walks in until the trace puts him in the zone or the leaf stops him."""

    RATE = 2.7  # radians per second of a turn key, the first guess
    mouse_turns = False
    # With `holds_end_turns` a hold met in a turn ends it (turn_to gives
    # None) once struggled out of: the caller steps him away first.
    holds_end_turns = False

    def __init__(self, route, follow, slot):
        super().__init__(route, follow, slot)
        self.rate = self.RATE
        self.shortest_turn = 0.1
        self.d_sign = -1.0  # D turns him this way in the trace's yaw, learnt from his first turn

    def facing_away(self):
        return False  # he walks in facing the leaf

    def turn_to(self, want, tolerance, until):
        """Taps A or D until his trace tells his facing within `tolerance` of
        `want`: his facing, or None where ten taps or `until` did not."""
        yaw = self.facing()
        for _ in range(10):
            if yaw is None or clock.now() >= until:
                return None
            off = yaw_off(yaw, want)
            if abs(off) <= tolerance:
                return yaw
            # A held player turns nothing: out of the hold first.
            if self.held():
                struggle(3.0, self.route)
                if self.holds_end_turns:
                    return None
                yaw = self.facing()
                continue
            # C turns him about exactly, A and D the rest.
            if abs(off) > 2.5:
                self.said.append("turned about")
                turn_about(self)
                yaw = self.facing()
                continue
            key = "d" if off * self.d_sign > 0 else "a"
            # A tap under half a turn at the rate learnt, its way round then
            # told by the trace without doubt; but never shorter than the
            # shortest that turned him: where a frame of a loaded machine
            # turns him 2 rad, the rate learnt from it keeps a tap under
            # the frame, which it turns nothing.
            seconds = min(max(self.shortest_turn, min(abs(off), 2.0) / self.rate), 1.5)
            press(self.route, [key], seconds)
            now = self.facing()
            if now is None:
                return None
            done = yaw_off(yaw, now)
            route_steps.say("copy %s's player: %s %.2f s turned him %.2f rad to %.2f (for %.2f)" %
                            (self.route.name, key.upper(), seconds, done, now, want))
            yaw = now
            if abs(done) < 0.05:
                # Where frames run long a turn key held over one or two of
                # them turns him nothing: the next tap is longer.
                self.shortest_turn = min(1.5, self.shortest_turn * 1.6)
                continue
            sign = (1.0 if key == "d" else -1.0) * self.d_sign
            if abs(done) > 1.5 * abs(off):
                self.shortest_turn = max(0.1, 0.6 * seconds)
            if done * sign < 0 and 0.2 < abs(done) < 2.0:
                self.d_sign = -self.d_sign
                self.said.append("D turns him the other way")
            else:
                # A turn past the tolerance both ways widens it, a little.
                if abs(yaw_off(now, want)) > tolerance and yaw_off(now, want) * off < 0:
                    tolerance = min(0.5, tolerance * 1.3)
                self.rate = max(0.5, min(8.0, abs(done) / seconds))
        self.said.append("A/D did not turn him within %.2f of %.2f" % (tolerance, want))
        return None

    def walk_to(self, goal, reach, until, done=lambda place: False):
        """Turns toward `goal` (x, z) and walks, again, until within `reach`
        or `done`: his place, or None where `until` came first."""
        here = fresh_place(self)
        while here and clock.now() < until:
            to = (goal[0] - here[0], goal[1] - here[2])
            far = math.hypot(*to)
            if far <= reach or done(here):
                return here
            if self.held():
                struggle(3.0, self.route)
                here = fresh_place(self)
                continue
            here = self.leg_to(goal, here, far > 600, min(4.0, 1.0 + far / 100.0), until) or here
        return None

    def leg_to(self, goal, here, run, most, until, during=None):
        """One leg from `here` toward `goal` (x, z): turned by A or D toward
        it until his trace's facing agrees (turn_to, given up at `until`),
        then W held (with Shift where `run`) until the pace his trace shows
        brings him there, `most` seconds at most (`during` called 0.8 s into
        the hold). His place after the leg; where the turn failed, his place
        then (or `here`)."""
        to = (goal[0] - here[0], goal[1] - here[2])
        far = math.hypot(*to)
        # yaw 0 along +z, pi/2 along +x
        if self.turn_to(math.atan2(to[0], to[1]), 0.3 if far > 80 else 0.45, until) is None:
            return fresh_place(self) or here
        timer = threading.Timer(0.8, during) if during else None
        if timer:
            timer.start()
        there, held = self.hold(["shift", "w"] if run else ["w"], here, goal, math.atan2(to[1], to[0]), most, run)
        if timer:
            timer.join()
        route_steps.say("copy %s's player: W%s %.1f s took him to %s" %
                        (self.route.name, "+Shift" if run else "", held, rounded(there)))
        return there

    def to_door(self, stand, until):
        """To the run-up (anywhere in DOOR_RUN_UP_ZONE), turned to the leaf,
        the wait, then W toward his stand (and more legs where it ended
        short) until his trace puts him in the zone, facing the leaf: his
        place there, or None when `until` comes first."""
        run_up = (stand[0], stand[1] + DOOR_RUN_UP)
        while clock.now() < until:
            if not self.walk_to(run_up, 40.0, until, in_run_up):
                return None
            if self.turn_to(math.pi, 0.35, until) is None:
                continue
            self.wait(until)
            here = fresh_place(self)
            if not here:
                return None
            # Toward his stand, the zone's middle: the leaf stops him where
            # the pace would take him past it; where the hold ends short of
            # the zone, legs on toward it.
            there, held = self.hold(["w"], here, stand, -math.pi / 2, 4.0)
            route_steps.say("copy %s's player: W %.1f s took him in to %s" % (self.route.name, held, rounded(there)))
            if short_of_the_zone(there):
                there = self.walk_to(stand, 0.0, until, in_door_zone)
            if in_door_zone(there):
                if abs(yaw_off(self.facing() or 0.0, math.pi)) > DOOR_FACING:
                    self.turn_to(math.pi, 0.3, until)
                return there
            self.said.append("walked in to %s, not in the zone" % (rounded(there),))
        return None

    def face_the_leaf(self, until):
        return self.turn_to(math.pi, 0.3, until) is not None


def rounded(place):
    return place and tuple(round(v) for v in place)


def turn_about(walk):
    press(walk.route, [TURN_KEY], 0.2)
    clock.sleep(1.5)
    if walk.camera is not None:
        walk.camera += math.pi


def at_the_door(walk, to_door, stand, until):
    """`to_door(walk, stand, until)` brings player `walk.slot` there, he is
    turned to face the leaf as his trace tells, and V is pressed while he
    stands in the zone, the walk again where it did not engage him: the
    first line of his own copy's trace that tells him engaged, with its
    moment, or None; what he did is in `walk.said`."""
    since = clock.now()
    while clock.now() < until:
        there = to_door(walk, stand, until)
        walk.said.append("at %s (in the zone: %s)" % (rounded(there), in_door_zone(there)))
        if not there:
            return None
        if in_door_zone(there):
            faces = walk.face_the_leaf(until)
            walk.said.append("facing the leaf: %s" % faces)
            walk.wait(until)
            seen = press_door_key(walk, since, until)
            if seen:
                return seen
            walk.said.append("not engaged on V")
            picture = "two_copies_%s_not_engaged.png" % walk.route.name
            glance(walk.route).save_png(picture)
            walk.said.append("his view: %s; his line: %s" % (picture, walk.line()))
            if not faces:
                turn_about(walk)
        # Off the zone or facing away: back out to the run-up and in again.
    return None


def players_kick_the_door(a, b, follow):
    """Both players walk by keys at once (a display each), as their own
    traces place them, to stage 100's co-op door. The guest presses its
    kick prompt first: the host, come to his run-up, waits until his own
    copy's trace tells the guest engaged (its engaged bits), then walks in
    and presses, and the door opens on both copies, each trace telling it
    open. (The second press starts the kick on the host's copy at once, so
    the guest's press must come first for a trace line a second to show it
    there.) The guest's picture with the door open is
    two_copies_guest_door_open.png."""
    started = clock.now()
    for route in (a, b):
        follow[route.name].poll()
        if door_open(follow[route.name].lines[-1][1]):
            route.fail("copy %s's trace tells the co-op door open before anyone kicked it: %s" %
                       (route.name, follow[route.name].lines[-1][1]))
    if not SECOND_DISPLAY:
        print("skipped the co-op door: both copies on one display take keys one at a time")
        return
    until = started + DOOR_SECONDS
    host_walk, guest_walk = TurnWalk(a, follow, 0), CameraWalk(b, follow, 1)
    results, on_host = {}, []

    def guest_engaged_on_host(limit):
        while not on_host and clock.now() < limit:
            seen = seen_after(follow, a, started, lambda line: door_engages(line, 1))
            if seen:
                on_host.append(seen)
                host_walk.said.append("his copy told the guest engaged %.0f s on" % (seen[0] - started))
                return
            clock.sleep(0.2)

    host_walk.wait = guest_engaged_on_host

    def guest():
        results[b.name] = (guest_walk, at_the_door(guest_walk, CameraWalk.to_door, DOOR_STANDS[1], until))

    def host():
        results[a.name] = (host_walk, at_the_door(host_walk, TurnWalk.to_door, DOOR_STANDS[0], until))

    walkers = [threading.Thread(target=job, daemon=True) for job in (guest, host)]
    for walker in walkers:
        walker.start()
    # Each walk ends by its own limit in the program's time: the joins wait
    # on that, not on the machine's seconds.
    for walker in walkers:
        while walker.is_alive() and clock.now() < until + 10:
            walker.join(0.5)
    for route in (b, a):
        walk, seen = results.get(route.name, (None, None))
        said = "; ".join(walk.said) if walk else "(its walk did not end)"
        route_steps.say("copy %s's walk: %s" % (route.name, said))
    for route in (b, a):
        walk, seen = results.get(route.name, (None, None))
        said = "; ".join(walk.said) if walk else "(its walk did not end)"
        if not seen:
            route.fail("copy %s's trace tells its player neither engaged at the co-op door nor the door open: "
                       "%s; last line: %s" % (route.name, said, follow[route.name].lines[-1][1]))
        route_steps.say("copy %s's player pressed at the door %.0f s on: %s" % (route.name, seen[0] - started, seen[1]))
    guest_pressed = results[b.name][1][0]
    if not on_host:
        a.fail("copy A's trace does not tell the guest engaged at the co-op door: %s" % follow[a.name].lines[-1][1])
    route_steps.say("copy A tells the guest engaged %.1f s after his own copy: %s" %
                    (on_host[0][0] - guest_pressed, on_host[0][1]))
    both = results[a.name][1][0]
    opened = each_shows(follow, (a, b), both - 1.0, 30, door_open)
    for route in (a, b):
        if route.name not in opened:
            route.fail("copy %s's trace does not tell the co-op door open after both players pressed: %s" %
                       (route.name, follow[route.name].lines[-1][1]))
        route_steps.say("copy %s's trace tells the door open %.1f s after the host's press: %s" %
                        (route.name, opened[route.name][0] - both, opened[route.name][1]))
    # The leaf falls in a second or two.
    clock.sleep(1.5)
    glance(b).save_png("two_copies_guest_door_open.png")
    route_steps.say("the door step took %.0f s" % (clock.now() - started))


def host_into_play(a, sight, table):
    """Copy A, on its continue save, by keys from its boot through the main
    menu's continue, the story's summary and the session settings (the
    session row made public) into play on stage 100, its session open."""
    session = Sight("session settings", [[(route_steps.PAGE_TITLE, LIGHT, table.text(SESSION_TITLE))]])
    story_menu = Sight("main menu", [[(route_steps.MAIN_FIRST, LIGHT, table.text(CONTINUE_ENTRY))]])
    summary = Sight("story's summary", [[(route_steps.PAGE_TITLE, LIGHT, table.text(CONTINUE_TITLE))]])
    skirm_entry.to_main_menu(a, sight, table.text, story_menu)
    route_steps.walk(a, [
        Stop("main menu", story_menu),
        Stop("story's summary", summary),
        Stop("session settings", session, key=None),
    ], 240)
    open_public_session(a, session, table)
    # A quick load may show no loading screen in any picture taken.
    if not a.wait_for(120, lambda p: route_steps.loading_shown(p) or arrangement_shown(p)):
        a.fail("copy A's session did not start")
    # Stage 100 loads and opens with the item arrangement (a continue).
    # A failure shows the copy's last trace lines: whether its frames
    # still ran.
    if not arrange_into_play(a, 300):
        a.fail("copy A did not reach play")


def meet_on_the_continue(exe, demo, home_a, home_b, sight, table, routes):
    """The meeting on stage 100: copy A, on its continue save, plays there,
    its session open; copy B joins from its online list and waits until the
    host's restart of the stage lets it in; both arrange and play. The
    copies started go into `routes` as they start. Both copies."""
    host_name = pwd.getpwuid(os.getuid()).pw_name
    host_row = Sight("the host's session", [[(LIST_ROW, LIGHT, host_name)]])
    a = CopyRoute(exe, demo, home_a, host_name)
    routes.append(a)
    host_into_play(a, sight, table)
    route_steps.say("copy A plays, its session open")
    b = CopyRoute(exe, demo, home_b, host_name)
    routes.append(b)
    to_online_list(b, sight, table)
    # Under load the list's first search has come back empty though the
    # host's session was open: a player's refresh (Z) searches again.
    for _ in range(3):
        if b.wait_for(25, host_row.shows, 1.0):
            break
        route_steps.say("copy B's list does not show the host's session: refreshed")
        b.picture.save_png("two_copies_list_refreshed.png")
        route_steps.press(b, "z")
    route_steps.read_screen(b, host_row, 25)
    b.picture.save_png("two_copies_list.png")
    route_steps.say("copy B lists copy A's session")
    # Deciding on the row joins the session: copy B then waits for the
    # host to let it in, and keeps waiting (the partner is not gone).
    waiting = Sight("waiting for the host", [[(BOX_UPPER, LIGHT, table.text(WAIT_BEFORE)),
                                              (BOX_LOWER, LIGHT, table.text(WAIT_GUIDE))]])
    gone = Sight("partner left", [[(BOX_UPPER, LIGHT, table.text(PARTNER_LEFT))]])
    route_steps.settle(b, host_row.rects(), 8)
    route_steps.press(b, "Return")
    route_steps.read_screen(b, waiting, 90)
    b.picture.save_png("two_copies_waiting.png")
    if b.wait_for(20, gone.shows, 2.0):
        b.picture.save_png("two_copies_join_failure.png")
        b.fail("copy B's partner left while it waited for the host")
    route_steps.read_screen(b, waiting, 10)
    route_steps.say("copy B joined and waits for the host")
    let_in(a, b, waiting)
    # Both play stage 100: the guest's screen shows the courtyard with no
    # box over it, and each copy's trace has the other's player driven
    # over the network. First both arrange together (the guest's start
    # asks for its arrangement, the host's box opens again with it),
    # each finished by keys as the host's first was.
    end = clock.now() + 400
    seen, saved, playing = {a.name: {"n": 50}, b.name: {}}, False, set()
    while clock.now() < end and len(playing) < 2:
        for route in (b, a):
            if route.name in playing:
                continue
            picture = route.read()
            # A screen the arrangement does not know, twice: the box
            # telling the guest its partner left ends the run.
            if route is b and seen[b.name].get("last") in ("other", "left") and gone.shows(picture):
                picture.save_png("two_copies_partner_left.png")
                b.fail("copy B's partner left as they arranged")
            if arrangement_shown(picture):
                if route is b and not saved and box_state(picture)[0] == "menu":
                    picture.save_png("two_copies_guest_items.png")
                    saved = True
                step_arrangement(route, seen[route.name])
            else:
                seen[route.name]["last"] = None
                if in_play(route, 2):
                    playing.add(route.name)
    if not in_play(b, 5):
        b.picture.save_png("two_copies_guest_not_playing.png")
        b.fail("copy B did not reach play as the host's partner")
    b.picture.save_png("two_copies_guest_play.png")
    if not in_play(a, 120):
        a.fail("copy A did not play on with its partner")
    a.picture.save_png("two_copies_host_play.png")
    return a, b


def to_online_list(b, sight, table):
    """Copy B, on a save without a story, by keys from its boot through the
    main menu's third entry and the online menu's list entry to its list
    of sessions."""
    online = Sight("online menu", [[(route_steps.PAGE_TITLE, LIGHT, table.text(ONLINE_TITLE))]])
    skirm_entry.to_main_menu(b, sight, table.text)
    route_steps.settle(b, sight["main menu"].rects(), 8)
    route_steps.press(b, "Down", 2, 1.0)
    route_steps.press(b, "Return")
    route_steps.read_screen(b, online, 40)
    b.picture.save_png("two_copies_online_menu.png")
    route_steps.settle(b, online.rects(), 8)
    route_steps.press(b, "Return")


def host_new_session(a, sight, table):
    """Copy A, on a save without a story, by keys from its boot through the
    main menu's new game, the difficulty and the session settings (the
    session row made public) to the new story's start."""
    session = Sight("session settings", [[(route_steps.PAGE_TITLE, LIGHT, table.text(SESSION_TITLE))]])
    skirm_entry.to_main_menu(a, sight, table.text)
    route_steps.walk(a, [
        Stop("main menu", sight["main menu"]),
        Stop("difficulty page", sight["difficulty page's title"], sight["difficulty page"]),
        Stop("session settings", session, key=None),
    ], 240)
    open_public_session(a, session, table)


# The network layer's line (GW_NETLOG) once this machine's session is made
# with it as the host.
SESSION_MADE = b"my member index is 0."


def said(route, text):
    """Whether the copy's output holds `text`: read through a file of its
    own, so the copy's writes keep their place in the shared one."""
    with open("/proc/self/fd/%d" % route.log.fileno(), "rb") as f:
        return text in f.read()


def join_as_the_host_loads(a, b, host_row):
    """Copy B joins copy A's session before A's new story starts: stage
    601 lets in a member joining when it has loaded. The demo tree's stage
    loads in a second or two, less than a partner takes to find the session
    and ask to join, where the real stages take many: copy A is held
    (clock.hold) from the moment its session is made until B, refreshing its
    list (Z) until the host's row shows, has decided on it."""
    end = clock.now() + 120
    while not said(a, SESSION_MADE):
        if clock.now() > end:
            a.fail("copy A made no session within 120 s of its confirm")
        clock.sleep(0.1)
    clock.hold(a.frames)
    route_steps.say("copy A's session is made: copy A held while copy B joins")
    try:
        for _ in range(15):
            route_steps.press(b, "z")
            if b.wait_for(4, host_row.shows, 0.5):
                break
        else:
            b.fail("copy B's list does not show the host's session")
        b.picture.save_png("two_copies_list.png")
        route_steps.say("copy B lists copy A's session")
        route_steps.press(b, "Return")
        # The join's first message leaves before the host goes on (on
        # copy B's clock: the run's stands while copy A is held).
        b.sleep(1.0)
    finally:
        clock.release(a.frames)
    route_steps.say("copy B joins; copy A goes on")


def letterboxed(picture):
    """The opening's picture: its letterbox, a band of one dark grey above
    the scene and one below it, and a scene between them."""
    def band(rect):
        px = list(picture.pixels(rect, 16))
        tops = [max(p) for p in px]
        return bool(px) and max(tops) <= 0x60 and max(tops) - min(tops) <= 6 and \
            all(max(p) - min(p) <= 6 for p in px)
    return band((0, 0, 1280, 80)) and band((0, 644, 1280, 720)) and route_steps.opening_shown(picture)


def last_flow(route):
    """The flow field of the copy's last trace line ("flow ..."), or what
    stands in its place."""
    try:
        with open(route.trace) as f:
            lines = f.readlines()
    except OSError:
        return "no trace"
    found = re.search(r"\| (flow [^|]*)", lines[-1]) if lines else None
    return found.group(1).strip() if found else "none on its last line"


# The last of stage 601's opening events (its event table row).
OPENING_LAST_ROW = 50


def let_in_late(a, b):
    """Whether copy B's join came after the host's start of stage 601 let
    members in (under the loss its handshake can take longer than the
    host's load): the host's trace has his event player idle after the
    opening's last event while B's trace has no game area yet, B still
    waiting to be let in. The host lets him in at stage 100 then, by its
    arrangement there."""
    return bool(re.match(r"flow \S+ event 0 %d " % OPENING_LAST_ROW, last_flow(a))) and \
        last_flow(b).startswith("flow - ")


def join_noticed(route):
    """Whether the copy's last trace line has its session joining with a
    join notice shown (session state 2, notice 1-3): a host in play that
    heard the join after its stage start had let members in."""
    return bool(re.search(r" session 2 [123]\b", last_flow(route)))


def take_the_join(a, seconds=60):
    """The host, in play with the join notice shown, takes it by Return as
    its words say; the stage starts again from its checkpoint with the
    joiner by way of the item arrangement. True once A has left play."""
    a.read().save_png("two_copies_host_join_notice.png")
    route_steps.say("copy A plays with copy B's join noticed: Return takes it")
    end = clock.now() + seconds
    while clock.now() < end:
        route_steps.press(a, "Return", 1, 1.0)
        if not in_play(a, 2):
            return True
    return False


def through_the_opening(a, b, gone, seconds=900):
    """Both copies arrange for stage 601 (the host's restart with its
    joiner, each finished by keys), then both show the opening, watched to
    its end with no key pressed (a skip takes the vote of every member),
    and then both play stage 100. The first opening picture of each is
    kept ("two_copies_host_opening.png", "two_copies_guest_opening.png").
    Where B's join came too late for stage 601 (let_in_late), the host's
    arrangement after the opening is finished too and B, let in at stage
    100, shows no opening: told."""
    end = clock.now() + seconds
    seen = {a.name: {"n": 50}, b.name: {}}
    opening = {a.name: 0, b.name: 0}
    playing = set()
    late = taken = False
    while clock.now() < end and len(playing) < 2:
        if not late and opening[a.name] and not opening[b.name] and let_in_late(a, b):
            late = True
            route_steps.say("copy B still waits to be let in after the host's opening: copy A's %s, copy B's %s" %
                            (last_flow(a), last_flow(b)))
        # Later still, after the host's arrangement at stage 100 too: the
        # host plays with the join's notice shown and takes it.
        if late and not taken and a.name in playing and join_noticed(a):
            taken = True
            if not take_the_join(a):
                a.fail("copy A's Return on the join notice did not start the stage again")
            playing.discard(a.name)
        for route, who in ((a, "host"), (b, "guest")):
            if route.name in playing:
                continue
            picture = route.read()
            if route is b and gone.shows(picture):
                picture.save_png("two_copies_partner_left.png")
                b.fail("copy B's partner left")
            if letterboxed(picture):
                if not opening[route.name]:
                    picture.save_png("two_copies_%s_opening.png" % who)
                    route_steps.say("copy %s shows the opening" % route.name)
                opening[route.name] += 1
            elif in_play(route, 2):
                playing.add(route.name)
            # The arrangement comes before the opening only: the pale
            # sky of a scene would read as a panel's white. The host's
            # after his opening lets in a joiner who came late.
            elif (not opening[route.name] or (route is a and late)) and arrangement_shown(picture) and \
                    box_state(picture)[0] in ("menu", "answer", "waiting"):
                step_arrangement(route, seen[route.name])
    for route, who in ((a, "host"), (b, "guest")):
        if not opening[route.name] and route is b and late and route.name in playing:
            # On the test clock the host's load runs in the machine's time
            # while the join's messages wait for both copies' frames: the
            # join can land after the host's start of stage 601 on any
            # machine, and then the opening plays on the host alone (the
            # flow fixture and the host's pictures check it).
            route_steps.say("copy B's join came after the host's start of stage 601 let members in: let in at "
                            "stage 100, it showed no opening")
            continue
        if not opening[route.name]:
            route.picture.save_png("two_copies_%s_no_opening.png" % who)
            route.fail("copy %s showed no opening" % route.name)
        if route.name not in playing:
            route.picture.save_png("two_copies_%s_not_playing.png" % who)
            # What each copy's flow waits on: its area's state, the event
            # player and the members' reached wait points.
            for other in (a, b):
                route_steps.say("copy %s's flow: %s" % (other.name, last_flow(other)))
            route.fail("copy %s did not play after the opening" % route.name)
        route_steps.say("copy %s: %d opening pictures, then play" % (route.name, opening[route.name]))
    b.picture.save_png("two_copies_guest_play.png")
    a.picture.save_png("two_copies_host_play.png")


def meet_at_the_opening(exe, demo, home_a, home_b, sight, table, routes):
    """A new story hosted online, played by both from stage 601's opening:
    copy B, on a save without a story, goes to its online list; copy A, on
    one too, starts a new story with its session public; B joins as A
    loads stage 601, whose start lets it in by a restart with the item
    arrangement; both play the opening to its end and then stage 100. The
    copies started go into `routes` as they start. Both copies."""
    host_name = pwd.getpwuid(os.getuid()).pw_name
    host_row = Sight("the host's session", [[(LIST_ROW, LIGHT, host_name)]])
    gone = Sight("partner left", [[(BOX_UPPER, LIGHT, table.text(PARTNER_LEFT))]])
    b = CopyRoute(exe, demo, home_b, host_name)
    routes.append(b)
    to_online_list(b, sight, table)
    route_steps.say("copy B is on its list")
    a = CopyRoute(exe, demo, home_a, host_name)
    routes.append(a)
    host_new_session(a, sight, table)
    join_as_the_host_loads(a, b, host_row)
    through_the_opening(a, b, gone)
    return a, b


def play_together(exe, demo, home_a, home_b, then, entry=None):
    """The two copies meet and both play stage 100, by way of `entry` (exe,
    demo, home_a, home_b, sight, table, routes: the copies started; it
    returns both): meet_on_the_continue unless told; then `then` (a, b,
    follow: each copy's TraceFollower by name) runs its checks. A failure
    tells what both programs said; both copies are stopped at the end."""
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    global PAUSE_SIGHT
    PAUSE_SIGHT = sight["pause"]
    routes = []
    try:
        a, b = (entry or meet_on_the_continue)(exe, demo, home_a, home_b, sight, table, routes)
        route_steps.say("both copies play stage 100")
        for route, name, want in ((a, "copy A", {1: 2, 0: 0}), (b, "copy B", {0: 2, 1: 0})):
            line = trace_line(route, want, 30)
            if not line:
                route.fail("%s's trace has no line with player kinds %s" % (name, want))
            route_steps.say("%s's trace: %s" % (name, line))
        then(a, b, {route.name: TraceFollower(route) for route in (a, b)})
    except SystemExit:
        # A failure on one copy's side tells what both programs said.
        for route in routes:
            if route:
                route.log.seek(0)
                lines = route.log.read().decode(errors="replace").splitlines()
                # The network layer's lines (GW_NETLOG) that tell a session's end.
                ends = [l for l in lines if l.startswith("network") and re.search("drop|lost|timeout|fail|error|left", l, re.I)]
                print("copy %s, its network's ends:\n%s" % (route.name, "\n".join(ends[-30:])))
                print("copy %s:\n" % route.name + "\n".join(lines[-40:]))
        raise
    finally:
        ended = [route.stop() for route in routes]
        if not all(ended):
            sys.exit(1)


def trace_others(line):
    """The units of each shared table (enemies, objects, items) that a
    trace line tells driven by another member, or None."""
    found = re.search(r"\| others (\d+) (\d+) (\d+)", line)
    return tuple(int(v) for v in found.groups()) if found else None


# Slot 1's place on the host, once the computer drives it, moves this far
# from where it stood when taken where the partner think moves him.
PARTNER_MOVES = 20.0
# On stage 100 the partner think (its story's hold: before progress 1160 it
# only follows, steps aside or guards) follows the host, at any distance,
# and comes to him where he is down with his down time running; not while
# a humanoid holds slot 1 (a guest killed in a hold left a partner that
# stood there), nor once the host has fallen for good (his game is over).
# So the guest struggles out first (GUEST_FREE_SECONDS at most), and the
# host, kept out of the yard's humanoids' reach (host_steps_back), walks
# by his trace after the kill; the move is required, only told with
# GW_TWO_COPIES_PARTNER=0.
PARTNER_REQUIRED = os.environ.get("GW_TWO_COPIES_PARTNER", "1") != "0"
PARTNER_WATCH = 10.0
GUEST_FREE_SECONDS = 20.0
# Where the host waits out the steps in which he stands, south of the
# yard's humanoids' reach (x, y, z): he steps back until his trace puts him
# within HOST_BACK_NEAR of it, HOST_BACK_HOLDS holds at most.
HOST_REST = (0.0, 0.0, -400.0)
HOST_BACK_NEAR = 250.0
HOST_BACK_HOLDS = 8
# A hold that took the host this much farther from his goal (or nearer
# the place he walks away from) went the wrong way.
HOST_GAINED = 20.0


def host_place(a, follow):
    """The host's place on the latest line of his trace, or None."""
    follow[a.name].poll()
    lines = follow[a.name].lines
    return trace_players(lines[-1][1]).get(0) if lines else None


class HostSteer:
    """The host walks towards a place or away from it on W or S, whichever
    his trace showed taking him there: the keys walk him along his facing
    (and the camera's), which the test does not know. Each hold is told by
    how far it took him from the place; a hold that went the wrong way
    turns the keys round for the next."""

    def __init__(self, a, follow):
        self.a, self.follow = a, follow
        self.toward = "s"  # from the yard, back the way he came
        self.moves = []

    def hold(self, place, nearer, seconds=2.0):
        """One hold towards `place` (or away from it, `nearer` False): his
        distance from it after the hold (the line after it, 1.5 s on), or
        None without a place on his trace."""
        before = host_place(self.a, self.follow)
        key = self.toward if nearer else ("w" if self.toward == "s" else "s")
        self.a.read()  # raises copy A and gives it the focus
        press(self.a, [key], seconds)
        clock.sleep(1.5)
        after = host_place(self.a, self.follow)
        if not before or not after or not place:
            return None
        gained = (apart(before, place) - apart(after, place)) * (1 if nearer else -1)
        self.moves.append("%s%+.0f" % (key, gained))
        # A hold that did not move him (a humanoid's catch, a frame too
        # slow to take the key), or moved him aside, tells nothing of the way.
        if gained <= -HOST_GAINED:
            self.toward = "w" if self.toward == "s" else "s"
        return apart(after, place)


def enemy_near(line, place):
    """The nearest enemy of a trace line to `place` within HOST_DANGER of
    it, as (x, 0, z), or None."""
    near = [(e[2], 0.0, e[3]) for e in trace_enemy_places(line).values()]
    near = [e for e in near if place and apart(e, place) < HOST_DANGER]
    return min(near, key=lambda e: apart(e, place)) if near else None


def host_steps_back(a, follow, seconds):
    """The host keeps out of the yard's humanoids' reach while the steps
    before the guest's kill go on (their holds wear him down, a host down
    with his time run out ends the game, and his partner has no one to
    follow after the kill): where his trace puts him north of RUN_NORTH_Z
    or farther than HOST_BACK_NEAR from HOST_REST he goes there, and where
    an enemy is within HOST_DANGER of him he goes away from it, in legs by
    his trace (host_leg, running where it is far), HOST_BACK_HOLDS legs and
    `seconds` at most (a step's time on a loaded machine); a humanoid's
    catch is struggled out of first. Told, not required: the kill's step
    tells where he stands."""
    a.read()  # raises copy A and gives it the focus
    walk = TurnWalk(a, follow, 0)
    walk.speed = 200.0
    first = here = fresh_place(walk)
    end = clock.now() + seconds
    legs = []
    for _ in range(HOST_BACK_HOLDS):
        if not here or clock.now() >= end:
            break
        if walk.held():
            host_struggles_free(a, follow)
            here = fresh_place(walk) or here
            continue
        enemy = enemy_near(walk.line(), here)
        if here[2] > RUN_NORTH_Z or apart(here, HOST_REST) > HOST_BACK_NEAR:
            goal = (HOST_REST[0], HOST_REST[2])
        elif enemy:
            away = (here[0] - enemy[0], here[2] - enemy[2])
            length = max(math.hypot(*away), 1.0)
            goal = (here[0] + 300 * away[0] / length, here[2] + 300 * away[1] / length)
        else:
            break
        there = host_leg(walk, goal, here, math.hypot(goal[0] - here[0], goal[1] - here[2]) > 600)
        legs.append("%s->%s" % (rounded(here), rounded(there)))
        here = there
    line = walk.line()
    here = trace_players(line).get(0)
    enemy = enemy_near(line, here)
    route_steps.say("copy A's player stepped back from %s to %s (legs %s), %.0f from his rest at %s, %s (life %s): %s" %
                    (rounded(first), rounded(here), " ".join(legs) or "none", apart(here, HOST_REST),
                     rounded(HOST_REST), "an enemy %.0f away" % apart(here, enemy) if enemy else "no enemy near",
                     trace_lives(line).get(0), line))
    fail_if_fallen(a, follow, 0, "while he kept out of the humanoids' reach")


def guest_out_of_holds(b, follow, seconds):
    """Copy B focused, the guest struggles while his own trace tells him
    held, until two of its lines running tell him free: the line that
    does, or None when `seconds` pass first."""
    b.read()  # raises copy B and gives it the focus
    since, end = clock.now(), clock.now() + seconds
    while clock.now() < end:
        follow[b.name].poll()
        rows = [line for t, line in follow[b.name].lines if t >= since]
        if len(rows) >= 2 and all(trace_actions(line).get(1) not in HELD_ACTIONS for line in rows[-2:]):
            return rows[-1]
        if rows and trace_actions(rows[-1]).get(1) in HELD_ACTIONS:
            struggle(1.0)
        else:
            clock.sleep(0.3)
    return None


# The pause's screen (its label, title, entries and help, read with
# tesseract), set once the expected texts are read.
PAUSE_SIGHT = None


def paused(picture):
    """The pause shown: its label's white glyphs fill a part of their box and
    its list lights below, and then its words are read there. White alone
    is not enough: a pale sky near the horizon and a sunlit wall light both
    boxes, and a BackSpace pressed for a pause not shown opens one, in
    which the host then stands for good."""
    label = picture.count(route_steps.PAUSE_LABEL, route_steps.bright)
    if not (50 <= label <= 4000 and picture.count(route_steps.PAUSE_LIST, route_steps.bright) >= 300):
        return False
    return PAUSE_SIGHT is None or PAUSE_SIGHT.shows(picture)


def close_pause(a, when):
    """A pause shown on copy A is closed (BackSpace, pressed again while the
    game does not take it yet); told with `when`."""
    if paused(a.read()):
        route_steps.say("copy A shows its pause %s: closed" % when)
        if not route_steps.press_until(a, "BackSpace", lambda p: not paused(p)):
            a.fail("copy A's pause did not close")


def guest_killed(a, b, follow):
    """The guest is killed mid-stage (SIGKILL): within 60 s the host's trace
    gives slot 1 to the computer (control kind 1), the host alone in its
    session, then tells every shared unit his (none driven by another
    member); and whether the partner think moves slot 1 (his place
    changes) is told, or with PARTNER_REQUIRED checked. The host's screen
    tells his partner gone: the guest's name and message 1887, read with
    tesseract within NOTICE_SECONDS of the take
    ("two_copies_host_partner_left_killed.png"). From then on
    the host walks for him to follow, by his trace: away from slot 1's
    place and back towards it in turn (HostSteer), each hold told by how
    far it took him, again while slot 1 stands. A pause shown on the host is closed first
    ("two_copies_host_after_kill.png" is his picture at the kill). The
    guest is killed out of any humanoid's hold, as far as his struggle gets
    him in GUEST_FREE_SECONDS."""
    free = guest_out_of_holds(b, follow, GUEST_FREE_SECONDS)
    route_steps.say("copy B's player is out of any hold before the kill: %s" % free if free else
                    "copy B's player is still held %.0f s on: killed held" % GUEST_FREE_SECONDS)
    table = route_steps.MessageTable(os.path.join(sys.argv[2], route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
    notice = partner_left_notice(table, pwd.getpwuid(os.getuid()).pw_name)
    b.proc.kill()
    killed = clock.now()
    end = killed + 60
    picture = a.read()
    picture.save_png("two_copies_host_after_kill.png")
    close_pause(a, "after the kill")
    taken = owned = moved = noticed = None
    steer, walks = HostSteer(a, follow), 0
    while clock.now() < end:
        # Until the notice shows (at most NOTICE_SECONDS past the take) the
        # host stands and his screen is read for it: a walk's hold would
        # outlast it. His walks for the partner to follow start then.
        reading = not noticed and not (taken and clock.now() > taken[0] + NOTICE_SECONDS)
        if taken and owned and moved and not reading:
            break
        if reading:
            noticed = notice_read(a, notice, noticed, "killed")
        # Not required, the partner's move is watched for 10 s past the
        # take at most.
        if taken and owned and not PARTNER_REQUIRED:
            end = min(end, taken[0] + PARTNER_WATCH)
        clock.sleep(0.5)
        follow[a.name].poll()
        # Only lines of the host still in play with slot 1 placed count: once
        # the stage is over ("task 0", slot 1 unplaced) a missing place
        # would read as one infinitely far off.
        lines = [(t, line) for t, line in follow[a.name].lines
                 if t >= killed and line.startswith("task 8 ") and trace_players(line).get(1)]
        taken = taken or next(((t, line) for t, line in lines
                               if trace_kinds(line).get(1) == 1 and " members 1 " in line), None)
        if taken:
            after = [(t, line) for t, line in lines if t >= taken[0]]
            owned = owned or next(((t, line) for t, line in after if trace_others(line) == (0, 0, 0)), None)
            origin = trace_players(taken[1]).get(1)
            moved = next(((t, line) for t, line in after if trace_kinds(line).get(1) == 1 and
                          apart(origin, trace_players(line).get(1)) >= PARTNER_MOVES), None)
        # The host walks from the kill on, away from slot 1's place and
        # back towards it by turns: the partner follows him.
        if taken and not reading and not moved and clock.now() + 5 < end:
            # A hold that did not move him may be a pause that opened late.
            if steer.moves and steer.moves[-1][1:] in ("-0", "+0"):
                close_pause(a, "while he walked")
            host_struggles_free(a, follow)
            slot = trace_players(follow[a.name].lines[-1][1]).get(1)
            steer.hold(slot, walks % 2 == 1, 3.0)
            walks += 1
    last = follow[a.name].lines[-1][1]
    if not taken:
        a.fail("copy A's slot 1 was not the computer's within 60 s of its partner's end: %s" % last)
    route_steps.say("copy A's slot 1 is the computer's %.1f s after copy B was killed: %s" %
                    (taken[0] - killed, taken[1]))
    if not noticed:
        a.picture.save_png("two_copies_host_no_left_notice.png")
        a.fail("copy A's screen did not tell that its partner left (message %d) by %.0f s after the take: %s" %
               (PARTNER_LEFT_NOTICE, NOTICE_SECONDS, notice.check(a.picture)[1]))
    if not owned:
        a.fail("copy A's trace tells units driven by another member 60 s after its partner's end: %s" % last)
    route_steps.say("every shared unit is copy A's %.1f s after copy B was killed: %s" %
                    (owned[0] - killed, owned[1]))
    walked = "the host's holds from slot 1 and back (key and units gained) %s" % (" ".join(steer.moves) or "none")
    if moved:
        route_steps.say("copy A's computer moved slot 1 %.0f units %.1f s after copy B was killed (%s): %s" %
                        (apart(trace_players(taken[1]).get(1), trace_players(moved[1]).get(1)),
                         moved[0] - killed, walked, moved[1]))
        return
    # A humanoid's hold keeps him where he is: how many of the host's lines
    # since the take tell him held; and whether the host could walk (his
    # life, 1 while down).
    after = [line for t, line in follow[a.name].lines if t >= taken[0]]
    held = sum(1 for line in after if trace_actions(line).get(1) in HELD_ACTIONS)
    seen = "from %s; held on %d of %d lines; %s; the host's life %s" % (
        trace_players(taken[1]).get(1), held, len(after), walked, trace_lives(last).get(0))
    # A host already dead when the guest was killed (worn down by the yard's
    # humanoids on a loaded machine) leaves his partner no one to follow: a
    # dead leader's partner stands. Then the move is told, not asked for.
    before = [line for t, line in follow[a.name].lines if t <= killed]
    host_dead = bool(before) and trace_lives(before[-1]).get(0) == 0
    if PARTNER_REQUIRED and not host_dead:
        a.fail("copy A's computer did not move slot 1 within 60 s of its partner's end (%s): %s" % (seen, last))
    why = "the host dead before the kill" if host_dead else "not required with GW_TWO_COPIES_PARTNER=0"
    route_steps.say("copy A's computer has not moved slot 1 (%s) in the %.0f s after taking it (%s): %s" %
                    (seen, end - taken[0], why, last))


def play_checks(a, b, follow, take=True, door=False):
    """With `door` first the co-op door kicked open by both players; the
    host's walk and run as the guest sees them and as both traces tell
    them, the doors and breakable objects alike on both, and with
    `take` the guest's take of the handgun by his start and a yard
    humanoid's catch of him (with FIGHT; the opening's run leaves both
    out: its time goes to the opening); the guest's aim and item placing; then the
    guest killed, its slot the host's computer's."""
    # The door first, while both stand by their start: after the host's
    # walk and run the yard's humanoids wore him down on the way there.
    if door:
        players_kick_the_door(a, b, follow)
    walk_host(a, b, follow)
    # The run takes the host back south, out of the yard's humanoids'
    # reach (they came for him after his walk).
    run_host(a, b, follow)
    objects_agree(a, b, follow)
    huds_follow(a, b, follow)
    if take:
        guest_takes_item(a, b, follow)
        # Straight after the take, while the host waits south of the yard:
        # the guest goes to a humanoid, is caught or hurt, struggles free
        # and walks back out of their reach for the steps after.
        if FIGHT:
            guest_fights(a, b, follow)
    # Out of the humanoids' reach (again) before the steps in which he
    # stands (the guest's aim and item), so that he can still walk for his
    # partner to follow after the guest's kill.
    host_steps_back(a, follow, 30.0)
    guest_aims(a, b, follow)
    guest_places_item(a, b, follow)
    guest_killed(a, b, follow)


# GW_TWO_COPIES_ENTRY=opening: the copies meet at a new story's opening
# (copy A on a save without a story); otherwise on the continued stage 100.
# Each entry with its checks in play: where the guest of a new story
# starts on stage 100, no handgun lies within his reach, so there he takes
# nothing.
ENTRIES = {
    "opening": (meet_at_the_opening, lambda a, b, follow: play_checks(a, b, follow, take=False, door=DOOR)),
    "continue": (meet_on_the_continue, play_checks),
}


def main():
    chosen = ENTRIES.get(os.environ.get("GW_TWO_COPIES_ENTRY", "continue"))
    if not chosen:
        print("GW_TWO_COPIES_ENTRY is one of %s" % ", ".join(ENTRIES))
        sys.exit(2)
    entry, checks = chosen
    if LOSS:
        lossy_homes((sys.argv[3], sys.argv[4]))
    play_together(os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], checks, entry)
    print("two copies: ok")


if __name__ == "__main__":
    main()
