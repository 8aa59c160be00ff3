#!/usr/bin/env python3
"""One copy of the real greyward5 hosts a story session on the local lobby
(gw5-lobby on 127.0.0.1) and a netpeer plays its guest, then floods it:
copy A, on a save with a story to continue on stage 100, plays by keys into
the stage as the two-copy run does, its session public. A netpeer
(GW_NETPEER) in its co-op guest mode finds the session on the lobby, joins
it and announces itself; the host's stage restart (its pause's retry, or
the one the host makes itself once an autosave is over) and its item
arrangement, finished by keys, let it in, and the netpeer plays the join's
records and wait points until the host plays with slot 1 driven over the
network ("net_flood_host_play.png"). Then the netpeer sends 10,000 crafted
co-op records within 30 s while the host walks: the host's picture still
changes as it walks ("net_flood_walk_w_before.png", "..._after.png"), its
trace keeps coming, its refused counts rise and its objects' and items'
digests are the same after the flood as before it (the enemies' is told:
the yard's humanoids change it by their own play); after it the host walks back, its
picture changing and its place moving ("net_flood_walk_s_*.png").
Usage: greyward5NetFlood.py GREYWARD5 DEMO_TREE HOME_A HOME_B (HOME_B is
not used; DISPLAY names the X server, GW_NETPEER the netpeer program)."""
import os
import pwd
import queue
import re
import struct
import subprocess
import sys
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two  # noqa: E402

FLOOD_COUNT, FLOOD_MS = 10000, 30000


class NetPeer:
    """The netpeer session member: lines to its input, its output lines
    read by a thread into a queue (and kept for a failure's report)."""

    def __init__(self, exe, home):
        config = os.path.join(home, "Documents", "ORVANE", "GREYWARD 5", "config.ini")
        with open(config) as f:
            text = f.read()
        lobby = re.search(r"^Lobby=(\S+)$", text, re.M).group(1)
        key = re.search(r"^LobbyKey=(\S+)$", text, re.M).group(1)
        self.proc = subprocess.Popen([exe, "session", "7", "Lobby=" + lobby, "LobbyKey=" + key,
                                      "JoinTimeout=%d" % JOIN_SECONDS],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines, self.said = queue.Queue(), []
        threading.Thread(target=self.follow, daemon=True).start()

    def follow(self):
        for line in self.proc.stdout:
            self.said.append(line.rstrip())
            self.lines.put(line.rstrip())

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def expect(self, want, seconds):
        """The first line that `want` (a prefix or a test) takes, waited for
        up to `seconds`; None when none comes."""
        end = clock.now() + seconds
        while clock.now() < end:
            # The wait is counted in the host copy's frames: a host whose
            # frames stop would hold it for ever.
            clock.check_stall()
            try:
                line = self.lines.get(timeout=min(1.0, max(0.05, end - clock.now())))
            except queue.Empty:
                continue  # the time left is the clock's, read again above
            if (line.startswith(want) if isinstance(want, str) else want(line)):
                return line
        return None

    def seen(self, prefix):
        return any(line.startswith(prefix) for line in self.said)

    def stop(self):
        if self.proc.poll() is None:
            try:
                self.send("quit")
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.proc.kill()


def event_code(line):
    """An event line's code ("event 6 0 0x00000000 ...")."""
    fields = line.split()
    return fields[3] if len(fields) > 3 else None


# The netpeer keeps real time, the host its injected clock: on a loaded
# machine the host's second of network time (its hello and ping steps) can
# take ten of the netpeer's, past the join's own 10 s. So the netpeer allows
# its join two minutes. After one of the join's two time-outs (not
# established, no answer) a player would try again: so does the netpeer, once.
JOIN_SECONDS = 120
JOIN_TIMEOUTS = ("0x80050034", "0x80050037")


def join_host(peer, a):
    """The netpeer signs in, starts the online network, searches the lobby
    until the host's session is listed and joins it (a second time after a
    join that timed out); it announces itself."""
    if not peer.expect("lobby signed-in", 30):
        a.fail("the netpeer did not sign in to the lobby")
    peer.send("coop")
    peer.send("start 1")
    got = peer.expect("event 1 ", 30)
    if not got or event_code(got) != "0x00000000":
        a.fail("the netpeer's network did not start: %r" % got)
    for attempt in range(2):
        end = clock.now() + 60
        while clock.now() < end:
            peer.send("search 10")
            got = peer.expect("event 5 ", 20)
            peer.send("rows")
            rows = peer.expect("rows ", 5)
            if got and event_code(got) == "0x00000000" and rows and int(rows.split()[1]) >= 1:
                break
            clock.sleep(2.0)
        else:
            a.fail("the netpeer's searches did not list the host's session")
        peer.send("join 0")
        got = peer.expect("event 6 ", JOIN_SECONDS + 30)
        if got and event_code(got) == "0x00000000":
            break
        if attempt == 0 and got and event_code(got) in JOIN_TIMEOUTS:
            route_steps.say("the netpeer's join timed out (%s): it joins again" % event_code(got))
            continue
        a.fail("the netpeer's join failed: %r" % got)
    if not peer.expect("coop announced", 10):
        a.fail("the netpeer did not announce itself")
    route_steps.say("the netpeer joined the host's session")


def let_in(a, peer):
    """The host restarts its stage (by itself, its autosave over, or by its
    pause's retry) and finishes its item arrangement by keys: that lets the
    netpeer in, whose box is finished and done from its side, and both
    play: the host's pictures show play and the netpeer hears its player."""
    restarted = lambda p: route_steps.loading_shown(p) or two.arrangement_shown(p)
    if not a.wait_for(8, restarted, 0.5) and not peer.seen("coop let in"):
        shown = lambda p: p.count(route_steps.PAUSE_LABEL, route_steps.bright) >= 50
        if not route_steps.press_until(a, "BackSpace", lambda p: shown(p) or route_steps.loading_shown(p)):
            a.fail("copy A's pause did not open")
        if shown(a.picture):
            route_steps.settle(a, [route_steps.PAUSE_LABEL], 8)
            route_steps.press(a, "Down", 1, 0.6)
            route_steps.press(a, "Return", 1, 1.0)
            if not route_steps.press_until(a, "Return", lambda p: route_steps.loading_shown(p) or not shown(p), 60):
                a.fail("copy A's retry did not start")
    route_steps.say("copy A restarts the stage with the netpeer")
    end = clock.now() + 300
    seen = {}
    while clock.now() < end:
        picture = a.read()
        if peer.seen("coop host plays") and two.in_play(a, 2):
            route_steps.say("copy A plays with the netpeer: %s" %
                            " / ".join(l for l in peer.said if l.startswith("coop")))
            return
        if two.arrangement_shown(picture):
            two.step_arrangement(a, seen)
        else:
            seen["last"] = None
            clock.sleep(1.0)
    a.fail("copy A did not play with the netpeer let in: %s" % " / ".join(peer.said[-12:]))


def trace_refused(line):
    """The refused counts of a trace line: (receive, player, reported)."""
    found = re.search(r"\| refused (\d+) (\d+) (\d+) ", line)
    return tuple(int(v) for v in found.groups()) if found else None


def walk_on(a, follow, key, when, tries=3):
    """walk_shown, where a humanoid's hold may keep him in place: a walk
    that does not move him is followed by a struggle and tried again."""
    for attempt in range(1, tries + 1):
        if walk_shown(a, follow, key, when, must=attempt == tries):
            return
        route_steps.say("copy A's player did not walk %s (held?): he struggles and walks again" % when)
        two.struggle(8.0)


def walk_shown(a, follow, key="w", when="in the flood", must=True):
    """The host walks 3 s with `key` held: its picture changes and its
    player's place in the trace moves. Unless `must`, a walk that does not
    answers False instead of failing."""
    follow.poll()
    start = two.trace_players(follow.lines[-1][1]).get(0)
    before = a.read()
    before.save_png("net_flood_walk_%s_before.png" % key)
    subprocess.run(["xdotool", "keydown", key], check=False)
    clock.sleep(3.0)
    subprocess.run(["xdotool", "keyup", key], check=False)
    x0, y0, x1, y1 = before.window_rect(route_steps.WINDOW)
    changed = lambda p: two.changed_inside(before, p, (x0, y0, x1 - 1, y1 - 1)) >= 0.1
    if not a.wait_for(20, changed, 1.0):
        if not must:
            return False
        a.fail("copy A's picture did not change as it walked %s" % when)
    a.picture.save_png("net_flood_walk_%s_after.png" % key)
    place = lambda: two.trace_players(follow.lines[-1][1]).get(0)
    end = clock.now() + 20
    while clock.now() < end and two.apart(start, place()) < 50:
        clock.sleep(0.5)
        follow.poll()
    if two.apart(start, place()) < 50:
        if not must:
            return False
        a.fail("copy A's player did not walk %s: %s -> %s" % (when, start, place()))
    route_steps.say("copy A walked %.0f units %s" % (two.apart(start, place()), when))
    return True


def flood(a, peer, follow):
    """10,000 crafted records in 30 s while the host walks: its picture
    changes, its trace goes on, its refused counts rise, its digests hold."""
    follow.poll()
    line = two.trace_line(a, {0: 0, 1: 2}, 30)
    if not line:
        a.fail("copy A's trace has no line with slot 1 driven over the network")
    # The stage's objects settle by their own play a while after it starts
    # (a late unit's entry turning active): the flood starts from tables
    # that held over four trace lines, so a change after it is the flood's.
    end = clock.now() + 120
    while clock.now() < end:
        follow.poll()
        last = [two.trace_digests(l)[1:] for _, l in follow.lines[-4:]]
        if len(last) == 4 and all(d == last[0] for d in last):
            break
        clock.sleep(1.0)
    else:
        a.fail("copy A's object and item tables did not settle before the flood")
    follow.poll()
    before_line = follow.lines[-1][1]
    before, digests = trace_refused(before_line), two.trace_digests(before_line)
    route_steps.say("copy A before the flood: %s" % before_line)
    flood_start = clock.now()
    peer.send("flood %d %d" % (FLOOD_COUNT, FLOOD_MS))
    clock.sleep(5.0)
    walk_on(a, follow, "w", "in the flood")
    # And back towards his start, away from the yard's humanoids: a loaded
    # machine stretches the flood past a minute, and one that kills him
    # changes the enemy table by its own play.
    walk_on(a, follow, "s", "back in the flood")
    done = peer.expect("coop flooded", FLOOD_MS / 1000 + 90)
    if not done:
        a.fail("the netpeer did not finish its flood: %s" % " / ".join(peer.said[-6:]))
    route_steps.say("the netpeer: %s (%.1f s after it was asked)" % (done, clock.now() - flood_start))
    # The host takes what is on the way: its counts settle, then are read.
    settled, last = None, None
    end = clock.now() + 60
    while clock.now() < end:
        clock.sleep(3.0)
        follow.poll()
        now = trace_refused(follow.lines[-1][1])
        if now and now == last:
            settled = follow.lines[-1][1]
            break
        last = now
    if not settled:
        a.fail("copy A's refused counts did not settle after the flood: %s" % follow.lines[-1][1])
    after = trace_refused(settled)
    route_steps.say("copy A after the flood: %s" % settled)
    # The trace went on through the flood: no gap of over 10 s.
    moments = [t for t, _ in follow.lines if t >= flood_start]
    gaps = [b - a_ for a_, b in zip(moments, moments[1:])]
    if not moments or max(gaps, default=0) > 10:
        a.fail("copy A's trace stopped in the flood (gaps %s)" % [round(g, 1) for g in gaps if g > 3])
    rise = [b - a_ for a_, b in zip(before, after)]
    route_steps.say("refused counts rose by %s (messages no handler took, player records, reported)" % rise)
    if rise[0] < 1000 or rise[1] < 1000 or rise[2] < 5000:
        a.fail("copy A's refused counts rose too little: %s -> %s" % (before, after))
    # The objects' and items' tables hold. The enemies' table is told, not
    # judged: the yard's humanoids change it by their own play (their
    # states as they attack, and the owner of one handed to the member who
    # drives the player it goes for, the peer's player standing by the
    # start); the in-process flood test holds every table of crafted
    # records alone.
    after_digests = two.trace_digests(settled)
    if after_digests[1:] != digests[1:]:
        a.fail("copy A's object or item table changed in the flood: %s -> %s" % (digests, after_digests))
    if after_digests[0] != digests[0]:
        route_steps.say("copy A's enemy table changed by the humanoids' play: %s -> %s" % (digests[0], after_digests[0]))
    # Still playing: it walks on. (Its picture is not judged by the play
    # view's surfaces: the yard's enemies may crowd round it.)
    walk_on(a, follow, "w", "after the flood")
    a.picture.save_png("net_flood_host_after.png")
    route_steps.say("copy A plays on, its object and item tables unchanged: work %s" % " ".join(after_digests))


def main():
    exe, demo, home_a = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
    netpeer = os.environ.get("GW_NETPEER")
    if not netpeer:
        print("GW_NETPEER names no netpeer program")
        sys.exit(1)
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    host_name = pwd.getpwuid(os.getuid()).pw_name
    a = two.CopyRoute(exe, demo, home_a, host_name)
    # The netpeer signs in while the host boots.
    peer = NetPeer(netpeer, home_a)
    try:
        two.host_into_play(a, sight, table)
        route_steps.say("copy A plays, its session open")
        join_host(peer, a)
        let_in(a, peer)
        a.picture.save_png("net_flood_host_play.png")
        flood(a, peer, two.TraceFollower(a))
    except SystemExit:
        print("the netpeer said:\n" + "\n".join(peer.said[-30:]))
        a.log.seek(0)
        print("copy A:\n" + "\n".join(a.log.read().decode(errors="replace").splitlines()[-40:]))
        raise
    finally:
        peer.stop()
        if not a.stop():
            sys.exit(1)
    print("net flood: ok")


if __name__ == "__main__":
    main()
