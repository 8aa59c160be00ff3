#!/usr/bin/env python3
"""Plays the real greyward5 on the X display from the logos to play with keys
sent by xdotool, reading the window's picture (xwd) at each step: the title's
prompt, the title menu's selected entry in its red, the loading screen's
layout over its fill, the HUD's life gauge over the new game's stage, and
the pause opened and closed again with BackSpace in play.

Usage: greyward5Route.py GREYWARD5 DEMO_TREE (DISPLAY names the X server).
A step that is not reached in its time ends the run with code 1 and leaves the
last picture read as route-failure.png in the current folder.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

# Layout rectangles (1280 x 720, scaled to the window) of what is looked for.
PROMPT_BAR = (440, 562, 840, 598)  # the prompt's pale bar at (640, 580)
MENU_ENTRIES = (440, 500, 840, 640)  # the title menu's entries from y 510
LOADING_BAND = (0, 210, 1280, 590)  # the loading layout's dim backdrop, y 200-600
LOADING_ABOVE = (0, 120, 1280, 190)  # nothing of the layout between its marks and the backdrop
HUD_GAUGE = (944, 496, 1138, 670)  # the cockpit's life gauge
PAUSE_LABEL = (1000, 60, 1160, 110)  # the pause's label, right-aligned at 1152 on y 68


class Picture:
    """One xwd picture of the window: 24-bit pixels in B, G, R order."""

    def __init__(self, data):
        h = struct.unpack(">25I", data[:100])
        size, self.w, self.h, bpp, self.line, colours = h[0], h[4], h[5], h[11], h[12], h[19]
        self.start, self.step, self.data = size + colours * 12, bpp // 8, data

    def pixels(self, rect, every=1):
        """The (r, g, b) of every `every`-th pixel in both directions of a layout rectangle."""
        sx, sy = self.w / 1280.0, self.h / 720.0
        x0, y0 = int(rect[0] * sx), int(rect[1] * sy)
        x1, y1 = min(int(rect[2] * sx), self.w), min(int(rect[3] * sy), self.h)
        for y in range(y0, y1, every):
            row = self.start + y * self.line
            for x in range(x0, x1, every):
                at = row + x * self.step
                yield self.data[at + 2], self.data[at + 1], self.data[at]

    def count(self, rect, test, every=1):
        return sum(1 for p in self.pixels(rect, every) if test(*p))

    def save_png(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            row = self.start + y * self.line
            for x in range(self.w):
                at = row + x * self.step
                raw += bytes((self.data[at + 2], self.data[at + 1], self.data[at]))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
                      chunk(b"IEND", b""))


def pale(r, g, b):
    return 0xC8 <= r <= 0xE8 and 0xD0 <= g <= 0xF0 and 0xD8 <= b


def red(r, g, b):  # the selected entry's 0xFF5440
    return r >= 0xC0 and 0x30 <= g <= 0x80 and b <= 0x70


def green(r, g, b):  # the gauge's life arc
    return g >= 0x78 and r <= 0x60 and b <= 0x20


def backdrop(r, g, b):
    """The loading backdrop's dim blue (0x203040 at three quarters) at any
    point of its fade-in: blue above red, and dim. Black and the menu scene's
    greys fail the first, the scene's lit parts the second."""
    return b > r and b >= 2 and max(r, g, b) <= 0x50


def dark(r, g, b):
    return max(r, g, b) <= 0x08


class Route:
    def __init__(self, exe, demo):
        self.log = tempfile.TemporaryFile()
        # A runtime folder of the run's own (mkdtemp makes it 0700): the
        # single-instance lock is then this run's, and a copy of the game the
        # user runs beside does not stop this one as a second instance.
        self.runtime = tempfile.TemporaryDirectory()
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.proc = subprocess.Popen([exe], cwd=demo, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.win = None
        self.picture = None

    def fail(self, why):
        print(why)
        if self.picture:
            self.picture.save_png("route-failure.png")
            print("last picture: route-failure.png")
        self.log.seek(0)
        print("\n".join(self.log.read().decode(errors="replace").splitlines()[-20:]))
        sys.exit(1)

    def alive(self):
        if self.proc.poll() is not None:
            self.fail("greyward5 ended with %d" % self.proc.returncode)

    def find_window(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.alive()
            found = subprocess.run(["xdotool", "search", "--pid", str(self.proc.pid)], capture_output=True, text=True)
            if found.stdout.split():
                self.win = found.stdout.split()[0]
                # Xvfb runs no window manager to give the window the focus.
                subprocess.run(["xdotool", "windowfocus", "--sync", self.win], check=False)
                return
            time.sleep(0.5)
        self.fail("no window")

    def read(self):
        self.alive()
        shot = subprocess.run(["xwd", "-id", self.win, "-silent"], capture_output=True)
        if shot.returncode == 0 and len(shot.stdout) > 100:
            self.picture = Picture(shot.stdout)
        return self.picture

    def key(self, name):
        # Keys go to the window with the focus: it is given again before each.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.win], check=False)
        subprocess.run(["xdotool", "key", name], check=False)

    def wait_for(self, seconds, seen, pause=0.25):
        """Pictures until `seen(picture)`; False when `seconds` pass first."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            picture = self.read()
            if picture and seen(picture):
                return True
            time.sleep(pause)
        return False

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.fail("greyward5 did not end on SIGTERM")


def loading_shown(p):
    band = list(p.pixels(LOADING_BAND, 8))
    shown = sum(1 for px in band if backdrop(*px))
    return shown * 10 >= len(band) * 9 and p.count(LOADING_ABOVE, lambda *px: not dark(*px), 8) == 0


def bright(r, g, b):  # the pause label's white glyphs
    return min(r, g, b) >= 0xC0


def pause_opens_and_closes(route):
    """BackSpace opens the pause in play: its label lights at the top right.
    BackSpace again, once the menu takes input, closes it and the label goes.
    A press the game does not take yet is pressed again."""
    shown = lambda p: p.count(PAUSE_LABEL, bright) >= 50
    for step, want in (("open", shown), ("close", lambda p: p.count(PAUSE_LABEL, bright) == 0)):
        seen = False
        end = time.monotonic() + 20
        while not seen and time.monotonic() < end:
            route.key("BackSpace")
            seen = route.wait_for(2.0, want)
        if not seen:
            route.fail("the pause did not %s" % step)
        print("pause %s" % ("opened" if step == "open" else "closed"))


def main():
    exe, demo = os.path.realpath(sys.argv[1]), sys.argv[2]
    route = Route(exe, demo)
    try:
        route.find_window(60)
        # The logos, then the title's prompt: its pale bar in the screen's lower middle.
        if not route.wait_for(150, lambda p: p.count(PROMPT_BAR, pale, 2) >= 500, 0.5):
            route.fail("no prompt")
        print("prompt shown")
        # Any key opens the title menu; its first entry is drawn selected in red.
        route.key("a")
        if not route.wait_for(30, lambda p: p.count(MENU_ENTRIES, red) >= 8):
            route.fail("no selected title-menu entry")
        print("title menu: entry 0 selected")
        # Return takes each default on the way: the title menu's start, the
        # new save's two notices, the top menu's campaign, the main menu's
        # new game, the difficulty and the story's summary. A press a screen
        # does not take yet (it is still coming in) is pressed again; the
        # pictures between presses look for the loading screen, which shows
        # for as long as the stage loads.
        loading = False
        end = time.monotonic() + 150
        while not loading and time.monotonic() < end:
            route.key("Return")
            loading = route.wait_for(1.5, loading_shown, 0.0)
        if not loading:
            route.fail("no loading screen")
        print("loading screen shown")
        # Play: the HUD's gauge shows its life arc.
        if not route.wait_for(60, lambda p: p.count(HUD_GAUGE, green) >= 50):
            route.fail("no HUD in play")
        print("HUD in play")
        pause_opens_and_closes(route)
    finally:
        if route.proc.poll() is None:
            route.stop()


if __name__ == "__main__":
    main()
