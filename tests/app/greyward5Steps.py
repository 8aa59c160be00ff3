"""Plays the real greyward5 into play by keys as the route test does (its
steps are greyward5Route.py's), with the sound written to a file by SDL's
disk audio driver; there it stands still a while, then holds W, and finds
player 0's footsteps in the written sound. Stage 100 is not quiet while he
stands: its music plays. The steps are told from the music by the band
around 3 kHz, where the paving step's grit lies: the loudest 10 ms of that
band over one bar of the music standing (its snare and hats) sets the
level, a second bar standing must stay under it, and walking must cross it
in separate bursts, each a step.
Usage: greyward5Steps.py GREYWARD5 DEMO_TREE AUDIO_FILE"""
import math
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Route as route_steps  # noqa: E402

RATE = 48000
FRAME_BYTES = 4  # 16-bit stereo
HOP = RATE // 100  # 10 ms
# The stage's sound fades in over some four seconds from the first picture
# of play: the standing starts once it is in. The stage loop's bar is 2.5 s
# (96 beats a minute, four a bar): one bar sets the music's level, the next
# is checked against it.
SETTLE_SECONDS, BAR_SECONDS, WALK_SECONDS = 5.0, 2.5, 4.0
# A step's band stands some 4-5 dB over the music's loudest; a burst
# crosses the music's level by MARGIN (3 dB) after QUIET_HOPS hops under it.
MARGIN, QUIET_HOPS = 1.4, 3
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
        sight = route_steps.sights(route_steps.MessageTable(os.path.join(demo, route_steps.MESSAGE_ARCHIVE),
                                                            route_steps.SYSTEM_TABLE))
    except (OSError, ValueError, struct.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    route = route_steps.Route(exe, demo)
    Stop = route_steps.Stop
    try:
        route.find_window(60)
        route_steps.watch_logos(route, 150)
        route.key("a")
        if not route.wait_for(30, route_steps.title_entry_selected):
            route.fail("no selected title-menu entry")
        route_steps.walk(route, [
            Stop("title menu", route_steps.title_entry_selected, sight["title menu"], again=12.0),
            Stop("save question", sight["save question"]),
            Stop("saved notice", sight["saved notice"]),
            Stop("top menu", sight["top menu's input line"], sight["top menu"]),
            Stop("main menu", sight["main menu"]),
            Stop("difficulty page", sight["difficulty page's title"], sight["difficulty page"]),
            Stop("session settings", sight["session settings"]),
            Stop("loading screen", route_steps.loading_shown, key=None),
        ], 240)
        route_steps.keep_loading(route, 120)
        # The new story's opening on stage 601 leads into play on stage 100,
        # whose cockpit raises no gauge by itself: play is the courtyard's picture.
        if not route.wait_for(240, lambda p: route_steps.play_problem(p) is None):
            route.fail("no play after the opening")
        route_steps.say("play on stage 100")
        time.sleep(SETTLE_SECONDS)
        stand_from = os.path.getsize(audio)
        time.sleep(2 * BAR_SECONDS)
        walk_from = os.path.getsize(audio)
        before = route.read()
        hold_w(route, True)
        time.sleep(WALK_SECONDS)
        hold_w(route, False)
        after = route.read()
        moved = 1.0 - sum(1 for x, y in zip(before.pixels(route_steps.WINDOW, 8), after.pixels(route_steps.WINDOW, 8))
                          if x == y) / max(1, len(list(before.pixels(route_steps.WINDOW, 8))))
        route_steps.say("walking changed %.0f%% of the picture" % (100 * moved))
        walk_to = os.path.getsize(audio)
        route_steps.say("walked %.1f s (the sound's bytes: standing from %d, walking %d-%d)" %
                        ((walk_to - walk_from) / (RATE * FRAME_BYTES), stand_from, walk_from, walk_to))
    finally:
        if route.proc.poll() is None:
            route.stop()
    bar = int(BAR_SECONDS * RATE) * FRAME_BYTES
    music = band_levels(read_mono(audio, stand_from, stand_from + bar))
    standing = band_levels(read_mono(audio, stand_from + bar, walk_from))
    walking = band_levels(read_mono(audio, walk_from, walk_to))
    if not music or max(music) <= 0.0:
        route.fail("stage 100 is silent while player 0 stands: no music")
    level = MARGIN * max(music)
    route_steps.say("the loudest 10 ms around 3 kHz: %.4f in the music's bar, %.4f standing on, %.4f walking" %
                    (max(music), max(standing or [0]), max(walking or [0])))
    found = {}
    for name, levels in (("standing", standing), ("walking", walking)):
        found[name] = bursts(levels, level)
        route_steps.say("%s: %d bursts over %.4f %s" % (name, len(found[name]), level, " ".join(
            "%.2fs/%.3f" % b for b in found[name])))
    if found["standing"]:
        route.fail("standing still sounds over the music")
    if len(found["walking"]) < STEPS_WANTED:
        route.fail("%d footsteps heard while walking, %d wanted" % (len(found["walking"]), STEPS_WANTED))
    route_steps.say("%d footsteps heard over the music" % len(found["walking"]))


def hold_w(route, down):
    subprocess.run(["xdotool", "windowfocus", "--sync", route.win], check=False)
    subprocess.run(["xdotool", "keydown" if down else "keyup", "w"], check=False)


if __name__ == "__main__":
    main()
