"""Plays the real greyward5 into play by keys on a save that continues the
story on stage 100 (savewrite --continue 100) with the options' music
turned off (--music 0: the stage's loop, and the battle loop once a
soldier is in battle, lay their snare and hats over the steps' band as
loud as the steps), with the sound written to a file by SDL's disk audio
driver; there it stands still a while, then holds W, and finds player 0's
footsteps in the written sound. The steps are told by the band around
3 kHz, where the paving step's grit lies: the loudest 10 ms of that band
standing (the stage's other sounds), or FLOOR where that is quieter, sets
the level, and walking must cross it in separate bursts, each a step. The
walk goes on until the steps wanted are heard or its time runs out: a
loaded machine plays fewer frames a second than the game's clock wants,
and the walk goes slower.
Usage: greyward5Steps.py GREYWARD5 DEMO_TREE AUDIO_FILE"""
import math
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402
import greyward5SkirmEntry as skirm_entry  # noqa: E402
import greyward5TwoCopies as two_copies  # noqa: E402

RATE = 48000
FRAME_BYTES = 4  # 16-bit stereo
HOP = RATE // 100  # 10 ms
# The stage's sound fades in over some four seconds from the first picture
# of play: the standing starts once it is in.
SETTLE_SECONDS, STAND_SECONDS, WALK_SECONDS = 5.0, 5.0, 30.0
# A burst crosses the level by MARGIN (3 dB) after QUIET_HOPS hops under it;
# the level is FLOOR at least (a step's band peaks at 0.03-0.12, the stage
# standing without music at some 0.002).
MARGIN, QUIET_HOPS, FLOOR = 1.4, 3, 0.015
STEPS_WANTED = 3


def band_pass(hz, q):
    w = 2 * math.pi * hz / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    return (alpha / a0, 0.0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0)


def read_mono(path, start, end):
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read(max(0, end - start))
    data = data[: len(data) // FRAME_BYTES * FRAME_BYTES]
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return [(values[i] + values[i + 1]) / 65536.0 for i in range(0, len(values), 2)]


def band_levels(mono):
    """The level (RMS) of each 10 ms hop of the band around 3 kHz, through
    the band pass twice: the music's bass and the wall's hum lie far below
    it, and a single pass lets too much of them through."""
    b0, b1, b2, a1, a2 = band_pass(3000.0, 0.7)
    x1 = x2 = y1 = y2 = 0.0
    u1 = u2 = z1 = z2 = 0.0
    levels = []
    for at in range(0, len(mono) - HOP + 1, HOP):
        grit = 0.0
        for x in mono[at:at + HOP]:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            z = b0 * y + b1 * u1 + b2 * u2 - a1 * z1 - a2 * z2
            u2, u1, z2, z1 = u1, y, z1, z
            grit += z * z
        levels.append(math.sqrt(grit / HOP))
    return levels


def bursts(levels, level):
    """(second, level) of each hop at or over `level` after QUIET_HOPS under it."""
    found, quiet = [], QUIET_HOPS
    for i, v in enumerate(levels):
        if v >= level and quiet >= QUIET_HOPS:
            found.append((i * HOP / RATE, v))
        quiet = quiet + 1 if v < level else 0
    return found


def main():
    exe, demo, audio = os.path.realpath(sys.argv[1]), sys.argv[2], sys.argv[3]
    try:
        table = route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE), route_steps.SYSTEM_TABLE)
        sight = route_steps.sights(table)
    except (OSError, ValueError, struct.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    Sight, Stop, LIGHT = route_steps.Sight, route_steps.Stop, route_steps.LIGHT
    story_menu = Sight("main menu", [[(route_steps.MAIN_FIRST, LIGHT, table.text(two_copies.CONTINUE_ENTRY))]])
    summary = Sight("story's summary", [[(route_steps.PAGE_TITLE, LIGHT, table.text(two_copies.CONTINUE_TITLE))]])
    route = route_steps.Route(exe, demo)
    route.name = "steps"  # the arrangement's pictures are named after the copy
    try:
        skirm_entry.to_main_menu(route, sight, table.text, story_menu)
        route_steps.walk(route, [
            Stop("main menu", story_menu),
            Stop("story's summary", summary),
            Stop("session settings", sight["session settings"]),
            Stop("loading screen", route_steps.loading_shown, key=None),
        ], 240)
        # Stage 100 loads and opens with the item arrangement (a continue).
        if not two_copies.arrange_into_play(route, 300):
            route.fail("no play on stage 100")
        route_steps.say("play on stage 100")
        time.sleep(SETTLE_SECONDS)
        stand_from = os.path.getsize(audio)
        time.sleep(STAND_SECONDS)
        walk_from = os.path.getsize(audio)
        standing = band_levels(read_mono(audio, stand_from, walk_from))
        if not standing:
            route.fail("no sound was written while player 0 stood")
        level = max(MARGIN * max(standing), FLOOR)
        before = route.read()
        hold_w(route, True)
        walking, heard, end = [], [], time.monotonic() + WALK_SECONDS
        while len(heard) < STEPS_WANTED and time.monotonic() < end:
            time.sleep(1.0)
            walking = band_levels(read_mono(audio, walk_from, os.path.getsize(audio)))
            heard = bursts(walking, level)
        hold_w(route, False)
        after = route.read()
        moved = 1.0 - sum(1 for x, y in zip(before.pixels(route_steps.WINDOW, 8), after.pixels(route_steps.WINDOW, 8))
                          if x == y) / max(1, len(list(before.pixels(route_steps.WINDOW, 8))))
        route_steps.say("walking changed %.0f%% of the picture" % (100 * moved))
        route_steps.say("stood %.1f s, walked %.1f s" % ((walk_from - stand_from) / (RATE * FRAME_BYTES),
                                                         len(walking) * HOP / RATE))
    finally:
        if route.proc.poll() is None:
            route.stop()
    route_steps.say("the loudest 10 ms around 3 kHz: %.4f standing, %.4f walking" %
                    (max(standing), max(walking or [0])))
    route_steps.say("walking: %d bursts over %.4f %s" % (len(heard), level, " ".join("%.2fs/%.3f" % b for b in heard)))
    if len(heard) < STEPS_WANTED:
        route.fail("%d footsteps heard while walking, %d wanted" % (len(heard), STEPS_WANTED))
    route_steps.say("%d footsteps heard" % len(heard))


def hold_w(route, down):
    subprocess.run(["xdotool", "windowfocus", "--sync", route.win], check=False)
    subprocess.run(["xdotool", "keydown" if down else "keyup", "w"], check=False)


if __name__ == "__main__":
    main()
