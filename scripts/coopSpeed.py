#!/usr/bin/env python3
"""Two copies' co-op traffic and convergence, measured on the two-copy run
of tests/app/greyward5TwoCopies.py (the same meeting on stage 100). Not a
test: scripts/coopSpeed.sh runs it by hand and it prints figures.

traffic: both stand in play for 60 s; from each copy's co-op trace (a line a
second: the enemies in play, the co-op bytes sent, and each connection's
bytes sent and received) the bytes per member per second, the mean and the
busiest second, beside the channel-0 budget of 1,024 bytes per 0.032 s.

loss: both copies run with [NETWORK] SimLoss=10 and SimDelayMs=50 (every
datagram each way: a tenth lost, 50 ms late). The host walks 3 s; the
seconds from his trace telling him standing until the guest's puts each
player within 100 units of his place on the host's copy, and from his stop
until the shared-unit digests agree.

Each copy runs on its test clock: a second here is a second of the
program's time, 60 frames, as the game's own budget counts it.

Usage: coopSpeed.py traffic|loss GREYWARD5 DEMO_TREE HOME_A HOME_B, mode
from COOP_SPEED (greyward5TwoCopiesTest.sh passes the other four)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import greyward5Clock as clock  # noqa: E402
import greyward5Route as route_steps  # noqa: E402
import greyward5TwoCopies as two_copies  # noqa: E402

BUDGET = 1024 / 0.032  # bytes a second on channel 0
WATCH = 60.0


def traffic(line):
    """(enemies, co-op bytes sent, {slot: (sent, received)} per connection)
    of a trace line, or None without its traffic part."""
    for part in line.split("|"):
        fields = part.split()
        if fields and fields[0] == "net" and len(fields) >= 3:
            rest = fields[3:]
            links = {int(rest[i][1:]): (int(rest[i + 1]), int(rest[i + 2])) for i in range(0, len(rest) - 2, 3)}
            return int(fields[1]), int(fields[2]), links
    return None


def pair_links(first, last):
    """The connections in both lines, by slot: (first, last)."""
    return {slot: (first[slot], last[slot]) for slot in first if slot in last}


def watch_traffic(a, b, follow):
    start = clock.now()
    while clock.now() < start + WATCH:
        clock.sleep(1.0)
        for f in follow.values():
            f.poll()
    print("traffic over %.0f s of play on stage 100 (budget %.0f bytes/s on channel 0):" % (WATCH, BUDGET))
    for route in (a, b):
        rows = [(t, traffic(line)) for t, line in follow[route.name].lines if t >= start]
        rows = [(t, r) for t, r in rows if r and r[2]]
        if len(rows) < 2:
            route.fail("copy %s's trace has no traffic lines" % route.name)
        # The game writes a line a second of its own clock; lines read in
        # one look share a moment, so the seconds are the lines counted.
        first, last = rows[0][1], rows[-1][1]
        seconds = len(rows) - 1
        enemies = max(r[0] for _, r in rows)
        record = (last[1] - first[1]) / seconds
        busiest = max(q[1] - p[1] for (_, p), (_, q) in zip(rows, rows[1:]))
        # Each transport connection by its slot.
        links = ", ".join("slot %d %.0f sent %.0f received" % (slot, (l[0] - f[0]) / seconds, (l[1] - f[1]) / seconds)
                          for slot, (f, l) in sorted(pair_links(first[2], last[2]).items()))
        print("  copy %s (%s): enemies in play %d; co-op records %.0f bytes/s (busiest second %.0f, %.1f%% of the "
              "budget); bytes/s on each connection: %s" %
              (route.name, "host" if route is a else "guest", enemies, record, busiest, 100 * busiest / BUDGET, links))


def walk_and_converge(a, b, follow):
    """The host walks 3 s with W (held again while his trace shows no
    walk); the seconds after his trace told him standing until the guest's
    trace puts each player within 100 units of his place on the host's
    copy (by the moments the lines were written), and after his stop until
    their shared-unit digests agree."""
    follow[a.name].poll()
    start = two_copies.trace_players(follow[a.name].lines[-1][1]).get(0)
    stopped = two_copies.host_walk(a, follow, start)
    standing = two_copies.host_stands(follow, a, stopped, stopped + 20)
    if not standing:
        route_steps.say("copy A's trace does not tell its player standing 20 s after W was let go")
    else:
        stood, host_line = standing
        together = two_copies.agrees_with(host_line)
        found, end = None, clock.now() + 60
        while not found and clock.now() < end:
            found = next(((w, line) for w, line in two_copies.written_rows(follow, b)
                          if w >= stopped and together(line)), None)
            clock.sleep(0.2)
        route_steps.say("players within 100 units on both copies: %s" %
                        ("%.2f s after the host's trace told him standing (%.2f s after W was let go)" %
                         (found[0] - stood, stood - stopped) if found else "not within 60 s"))
    same = two_copies.matching_lines(follow, a, b, stopped, stopped + 60,
                                     lambda h, g: two_copies.trace_digests(h) == two_copies.trace_digests(g))
    route_steps.say("equal shared-unit digests: %s" %
                    ("%.1f s after the host stopped" % (same[0] - stopped) if same else "not within 60 s"))


def main():
    mode = os.environ.get("COOP_SPEED", "traffic")
    exe, demo, home_a, home_b = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    if mode == "loss":
        two_copies.lossy_homes((home_a, home_b))
        then = walk_and_converge
    elif mode == "traffic":
        then = watch_traffic
    else:
        print("COOP_SPEED is traffic or loss")
        sys.exit(2)
    two_copies.play_together(exe, demo, home_a, home_b, then)
    print("coop speed %s: done" % mode)


if __name__ == "__main__":
    main()
