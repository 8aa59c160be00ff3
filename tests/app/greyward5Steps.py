"""Plays the real greyward5 into play by keys as the route test does (its
steps are greyward5Route.py's), with the sound written to a file by SDL's
disk audio driver; there it stands still a moment, then holds W, and finds
player 0's footsteps in the written sound: separate short bursts over the
quiet of the stage, each with the paving step's grit (a good share of its
energy in the band around 3 kHz). Standing still sounds no step.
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
STAND_SECONDS, WALK_SECONDS = 2.0, 4.0
# A burst: a hop this loud after at least QUIET_HOPS quiet ones.
LOUD, QUIET, QUIET_HOPS = 0.004, 0.0015, 10
# The paving step's share of its energy in the band around 3 kHz is about a
# fifth; a wood step's low knock or a voice has far less.
GRIT_SHARE = 0.12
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


def bursts(mono, levels):
    """(start second, level, grit share) of each burst; every hop's level
    goes to `levels`."""
    b0, b1, b2, a1, a2 = band_pass(3000.0, 0.7)
    x1 = x2 = y1 = y2 = 0.0
    found, quiet, burst = [], QUIET_HOPS, None
    for at in range(0, len(mono) - HOP + 1, HOP):
        total = grit = 0.0
        for x in mono[at:at + HOP]:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            total += x * x
            grit += y * y
        level = math.sqrt(total / HOP)
        levels.append(level)
        if burst is not None:
            if level < QUIET:
                found.append((burst[0] / RATE, burst[1], burst[3] / max(burst[2], 1e-12)))
                burst = None
            else:
                burst = (burst[0], max(burst[1], level), burst[2] + total, burst[3] + grit)
        elif level >= LOUD and quiet >= QUIET_HOPS:
            burst = (at, level, total, grit)
        quiet = quiet + 1 if level < QUIET else 0
    if burst is not None:
        found.append((burst[0] / RATE, burst[1], burst[3] / max(burst[2], 1e-12)))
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
        if not route.wait_for(60, lambda p: p.count(route_steps.HUD_GAUGE, route_steps.green) >= 50):
            route.fail("no HUD in play")
        route_steps.say("HUD in play")
        time.sleep(1.0)
        stand_from = os.path.getsize(audio)
        time.sleep(STAND_SECONDS)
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
        route_steps.say("walked %.1f s" % ((walk_to - walk_from) / (RATE * FRAME_BYTES)))
    finally:
        if route.proc.poll() is None:
            route.stop()
    levels = []
    standing = bursts(read_mono(audio, stand_from, walk_from), levels)
    walking = bursts(read_mono(audio, walk_from, walk_to), levels)
    route_steps.say("loudest 10 ms: %.4f" % max(levels or [0]))
    for name, found in (("standing", standing), ("walking", walking)):
        route_steps.say("%s: %d bursts %s" % (name, len(found), " ".join(
            "%.2fs/%.3f/%.2f" % b for b in found)))
    steps = [b for b in walking if b[2] >= GRIT_SHARE]
    if standing:
        route.fail("standing still sounds")
    if len(steps) < STEPS_WANTED:
        route.fail("%d footsteps heard while walking, %d wanted" % (len(steps), STEPS_WANTED))
    route_steps.say("%d footsteps heard" % len(steps))


def hold_w(route, down):
    subprocess.run(["xdotool", "windowfocus", "--sync", route.win], check=False)
    subprocess.run(["xdotool", "keydown" if down else "keyup", "w"], check=False)


if __name__ == "__main__":
    main()
