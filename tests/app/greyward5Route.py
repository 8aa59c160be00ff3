#!/usr/bin/env python3
"""The journey from the logos into play: the real greyward5 on its test
clock, played on the X display by keys sent with xdotool, reading the
window's picture (xwd) at each step of STEPS, in their order: the logo
screens, the title's name and prompt; the title menu's selected entry in
its red, the new save's question and notice and the top menu; the options
with their entries, the brightness page at both ends (the menu scene
brighter at the top), the records' tabs and the credits' first line; the
campaign's exchange, where figure 1 is bought (the bottom line's question
and answer, the row then owned); the extras' hub with its three entries,
the gallery's first cell naming the figure and the figure turned by Right;
the main menu's new game, the difficulty page and the session settings to
the loading screen; stage 601's opening without the HUD's life gauge
(skipped by Escape after a few pictures of its scene: it plays whole in the
flow fixture and in the two-copy session); play on stage 100, its picture
(paving, wall, sky and the player), the chapter title, the map (M opens
its window with the floor picture and marker, M closes it); the loading
screen's history words read from its pictures kept; the handgun picked up
and taken in hand, its aim raised (the aim view and the HUD's round count),
shots until a humanoid falls and a humanoid's hit taken, each read from the
program's co-op trace; the pause (BackSpace) read and closed; the mouse
turning the view; and the pause's quit, its question and the save question
answered yes, landing on the top menu. The words of each screen are read with tesseract
and every word of the texts the screen draws there must be found,
case-insensitive, one wrong letter allowed per word (none in the title's
numeral). The texts are the demo tree's own: the system message table of
its message archive, the top menu's entry words from the menu scene's
writer and the logos' words from the logo writer.

Every limit counts the program's frames (greyward5Clock): a step's seconds
are seconds of the program's time, 60 frames each. A later step that needs
the whole program goes into STEPS where the game has come to by then.
The other scripts take this one's helpers (Route, Sight, walk, ...).

Usage: greyward5Route.py GREYWARD5 DEMO_TREE (DISPLAY names the X server).
A step that is not reached in its time ends the run with code 1 and leaves the
last picture read as route-failure.png in the current folder.
"""
import collections
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import greyward5Clock as clock  # noqa: E402

# Layout rectangles (1280 x 720, scaled to the window) of what is looked for.
PROMPT_BAR = (440, 562, 840, 598)  # the prompt's pale words at (640, 580)
PROMPT_WORDS = (420, 556, 860, 604)  # and its glow around them
PROMPT_INK = 300  # pale pixels of the words, every second one each way (some 800 at 1280 x 720)
MENU_ENTRIES = (440, 500, 840, 640)  # the title menu's entries from y 510
LOADING_BAND = (0, 210, 1280, 590)  # the loading layout's dim backdrop, y 200-600
LOADING_ABOVE = (0, 120, 1280, 190)  # nothing of the layout between its marks and the backdrop
HUD_GAUGE = (944, 496, 1138, 670)  # the cockpit's life gauge
PAUSE_LABEL = (1000, 60, 1160, 110)  # the pause's label, right-aligned at 1152 on y 68
# The in-game map's window, 260 x 200 about (1120, 168) at the view's upper
# right, and the player's own marker at its centre.
MAP_WINDOW = (990, 68, 1250, 268)
MAP_MARKER = (1110, 158, 1130, 178)
# The chapter title types out at the top right when play starts on stage
# 100: chapter 0's name right-aligned at 1152 on y 100, its second line on
# y 139.
CHAPTER_TITLE_LINE = (300, 92, 1168, 140)
CHAPTER_SECOND_LINE = (300, 136, 1168, 180)
CHAPTER_TITLE_MESSAGE, CHAPTER_SECOND_MESSAGE = 1696, 1707
LOGO_PLATE = (384, 232, 896, 488)  # a logo screen's 512 x 256 plate, centred
LOGO_ABOVE = (0, 0, 1280, 220)  # black on a logo screen: the title's sky is not

# Where words are read: layout rectangles around the texts a screen draws,
# each read as one block. LIGHT words are white or grey, over anything that
# has a hue (the top menu's red entries, the loading layout's blue-grey
# panes); COLOURED words are of any hue over a darker ground.
LIGHT, COLOURED = "light", "coloured"
GREEN = "green"  # green words over any grey (the HUD's loaded rounds): green above red and blue
TITLE_MENU = (440, 505, 840, 645)  # its four entries, centred on x 640 from y 510, 32 apart
SAVE_QUESTION = (440, 270, 840, 350)  # the title's question of the new save, two lines
SAVED_NOTICE = (420, 285, 860, 340)  # the title's notice that the new save is made
TOP_ENTRIES = (400, 175, 1080, 572)  # the top menu model's six lettered plates, wherever its flight puts them
INPUT_LINE = (100, 600, 700, 660)  # the top menu's input line, from (128, 618)
GUIDE_LABEL = (1000, 620, 1240, 670)  # the keyboard guide's shared label at (1114, 633)
PAGE_TITLE = (400, 70, 880, 125)  # a start-up page's title on its band
MAIN_FIRST = (480, 128, 800, 174)  # the main menu's first entry, selected, at y 150
DIFFICULTY_ENTRIES = (480, 230, 800, 370)  # centred on x 640 from y 250, 50 apart
PAGE_DESCRIPTION = (340, 500, 940, 550)  # the entry's description centred at y 525 (the longest 550 wide)
SESSION_OWN_VALUE = (680, 178, 980, 224)  # the session page's own-session value centred on (830, 200)
HISTORY_TITLE_LINE = (100, 530, 700, 580)  # the loading history's title, from its layout node
HISTORY_TEXT_LINE = (300, 595, 1180, 640)  # its text, right-aligned on its node
# How far the history has faded in: (LIGHT ink, pixels of its text line at
# least that bright). Once CLEAR (its grey at a third) it is read without
# fail; FAINT, early in the fade, tesseract often reads the text line but
# not the title over the panes, which are as bright. The shortest text has
# about 1300 FAINT pixels there, the panes' edges in the line about 200.
HISTORY_CLEAR, HISTORY_FAINT = (0x40, 150), (0x10, 600)
PAUSE_LIST = (340, 190, 940, 460)  # the pause's list: title, entries and the help, centred
LOGO_WORDS = (620, 262, 884, 456)  # a logo's name and the line under it, right of its emblem
TITLE_NAME = (150, 125, 1130, 292)  # the title's name and numeral, on y 210
WINDOW = (0, 0, 1280, 720)
OPTION_ENTRIES = (380, 125, 900, 475)  # the options' seven entries, centred on x 640 from y 150, 50 apart
RECORD_TABS = (100, 118, 1180, 172)  # the records' five tab labels, centred on x 215 + 213 i above y 170
CREDITS_ROLL = (200, 0, 1080, 720)  # the credits' centre column, wherever the roll has brought it
SCENE_LEFT = (0, 200, 330, 600)  # the menu scene left of an options page's texts
OPTION_HELP = (300, 535, 980, 585)  # the options' help line at y 560

# The benchmark's result screen: its title and its average's label, read
# over the whole window (they sit at its layout's nodes).
BENCHMARK_RESULTS = WINDOW
BENCHMARK_TITLE_MESSAGE, BENCHMARK_AVERAGE_MESSAGE = 2343, 2344

# Message numbers of the system table (table 0) that the screens draw.
TITLE_ENTRY_MESSAGES = (2331, 2214, 2332, 2333)  # Start, Options, Benchmark, Quit
SAVE_QUESTION_MESSAGE, SAVED_NOTICE_MESSAGE = 610, 622
MAIN_FIRST_MESSAGE, SESSION_TITLE_MESSAGE = 936, 996  # New game; Session settings
# Local network: the profile is signed in locally, so the own-session row
# offers no online value (and shows it cannot change, in its red).
SESSION_LAN_MESSAGE = 1006
INPUT_KEYBOARD_MESSAGE = 2305  # the input line while the keyboard is the input
GUIDE_BACK_MESSAGE = 2357  # the one label every keyboard guide shows
DIFFICULTY_TITLE_MESSAGE = 966
# Easy, Normal, Hard; Extreme (970) is offered once the game is cleared.
DIFFICULTY_MESSAGES = (967, 968, 969)
DIFFICULTY_DESCRIPTIONS = (971, 972, 973, 974)  # one shows: the entry under the cursor's
HISTORY_TITLES, HISTORY_TEXTS, HISTORY_ENTRIES = 2012, 2112, 46
PAUSE_TITLE_MESSAGE, PAUSE_LABEL_MESSAGE = 1862, 1832
# Resume, Retry, Options and Quit: a single player's story list outside the
# demo edition (whose list leaves out Retry); and Resume's help, under the cursor.
PAUSE_MESSAGES = (1833, 1835, 1840, 1847, 1834)
# The options' entries: controller, keyboard, game settings, sound,
# brightness, display and restore; the brightness page's title; the
# records' tab labels.
OPTION_MESSAGES = (1327, 2212, 1405, 1329, 1328, 2214, 1330)
OPTION_HELP_MESSAGES = (1331, 2213, 1406, 1333, 1332, 2215, 1334)  # the help line of each entry
BRIGHTNESS_TITLE_MESSAGE = 1328
RECORD_TAB_MESSAGES = (1427, 1428, 1429, 1430, 1431)
# The chapter's results: the chapter's title on the top band, the rows'
# labels (accuracy, kills, deaths, time, total) and player 0's name over
# his column, then the keyboard's prompt (cancel, next) on the bottom band;
# the weapon ring names its panels' players.
RESULTS_TITLE = (300, 70, 980, 125)
RESULTS_ROWS = (0, 270, 1280, 600)
RESULTS_PROMPT = (300, 610, 980, 655)
RESULT_TITLE_MESSAGE = 1742  # chapter 0's
RESULT_LABEL_MESSAGES = (1732, 1733, 1734, 1735, 1789)
RESULT_PROMPT_MESSAGES = (2376, 2360)
PLAYER_NAME_MESSAGE, PARTNER_NAME_MESSAGE = 2316, 2317  # Dorin's and Ilva's characters
# The cockpit's notice plate at the top left, and stage 114's start notice
# (notice 2 in the keyboard's words, message 800 + n).
NOTICE_PLATE = (110, 295, 520, 345)
SECOND_STAGE_NOTICE_MESSAGE = 802
# The ring's own panel, left of the view's middle: the player's name over
# it, the partner's under that.
RING_NAMES = (260, 180, 580, 250)
# The item box before the next chapter's area: player 0's panel alone slides
# towards the middle, its top menu (arrange, shop, finish) centred on the
# panel at y 284, 388 and 492, each on its plate; the cursor's yellow frame
# stands round the chosen plate, so each entry is read inside its plate.
ITEM_BOX_TOP_MENU = [(650, y - 18, 890, y + 18) for y in (284, 388, 492)]
ITEM_BOX_MESSAGES = (381, 382, 396)
# Stage 114's handgun lies 400 ahead of the chapter's start. A weapon's
# pick-up takes the ring's first free odd cell, the top row's middle (its
# anchor at (416, 272); the cursor starts on the middle cell), and the plate
# under the cells names the cursor's item, from the item table.
ITEM_TABLE = "etc\\message\\mes_item_e"
HANDGUN_NAME_MESSAGE = 3
RING_GUN_CELL = (426, 282)
RING_ITEM_PLATE = (240, 486, 600, 546)
# The item box at the chapter's end: the counts under the pictures of player
# 0's inventory cells (each right-aligned at its cell's lower right, white or
# the full count's green) and of the stock's handgun, with what they read.
ITEM_BOX_COUNTS = (((290, 154, 344, 180), "61"), ((362, 154, 416, 180), "50"), ((290, 226, 344, 252), "40"),
                   ((362, 226, 416, 252), "3"), ((58, 434, 112, 460), "10"))
# The credits' first line, the program's name, from the credit list.
CREDITS_FIRST_LINE = "GREYWARD 5 for Linux"

# Where the game's texts are: the English message archive of the demo tree
# (every language's holds the same tables) and its system table.
MESSAGE_ARCHIVE = "nativePC/Image/eng/Archive/MsgResource.arc"
SYSTEM_TABLE = "etc\\message\\mes_system_e"
# The top menu's entry words are in no message: the menu scene's writer puts
# them into the menu model's texture from its list.
MENU_SCENE_WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "model",
                                 "MenuSceneBuilder.h")


class Picture:
    """One xwd picture of the window: 24-bit pixels in B, G, R order."""

    def __init__(self, data):
        h = struct.unpack(">25I", data[:100])
        size, self.w, self.h, bpp, self.line, colours = h[0], h[4], h[5], h[11], h[12], h[19]
        self.start, self.step, self.data = size + colours * 12, bpp // 8, data

    def window_rect(self, rect):
        sx, sy = self.w / 1280.0, self.h / 720.0
        x0, y0 = int(rect[0] * sx), int(rect[1] * sy)
        return x0, y0, max(min(int(rect[2] * sx), self.w), x0), max(min(int(rect[3] * sy), self.h), y0)

    def same(self, other, rects):
        """Both pictures hold the same pixels in every layout rectangle."""
        if other is None or (other.w, other.h, other.line, other.step) != (self.w, self.h, self.line, self.step):
            return False
        for rect in rects:
            x0, y0, x1, y1 = self.window_rect(rect)
            for y in range(y0, y1):
                at = self.start + y * self.line
                there = other.start + y * other.line
                if self.data[at + x0 * self.step:at + x1 * self.step] != \
                        other.data[there + x0 * other.step:there + x1 * other.step]:
                    return False
        return True

    def pixels(self, rect, every=1):
        """The (r, g, b) of every `every`-th pixel in both directions of a layout rectangle."""
        x0, y0, x1, y1 = self.window_rect(rect)
        for y in range(y0, y1, every):
            row = self.start + y * self.line
            for x in range(x0, x1, every):
                at = row + x * self.step
                yield self.data[at + 2], self.data[at + 1], self.data[at]

    def count(self, rect, test, every=1):
        return sum(1 for p in self.pixels(rect, every) if test(*p))

    def ink(self, rect, kind):
        """Width and rows (bytes) of the ink of a layout rectangle: the
        brightest channel for COLOURED words; for LIGHT ones the darkest,
        less twice the spread of the channels, so that a hue counts as dark."""
        x0, y0, x1, y1 = self.window_rect(rect)
        rows = []
        for y in range(y0, y1):
            at = self.start + y * self.line
            row = self.data[at + x0 * self.step:at + x1 * self.step]
            b, g, r = row[0::self.step], row[1::self.step], row[2::self.step]
            if kind == COLOURED:
                rows.append(bytes(map(max, r, g, b)))
            elif kind == GREEN:
                rows.append(bytes(map(lambda *c: max(0, c[1] - max(c[0], c[2])), r, g, b)))
            else:
                rows.append(bytes(map(lambda *c: max(0, 3 * min(c) - 2 * max(c)), r, g, b)))
        return x1 - x0, rows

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


def green(r, g, b):
    """The gauge's life arc at any point of its pulse: below full between
    0x5AA512 and 0x46820D, at full life between 0x388C28 and 0x1F6414 (some
    blue in it). Green well over red and blue: the yard's greys, the brick
    and the sky are not."""
    return g >= 0x60 and g - r >= 0x38 and g - b >= 0x40 and b <= 0x2C


def backdrop(r, g, b):
    """The loading backdrop's dim blue (0x203040 at three quarters) at any
    point of its fade-in: blue above red, and dim. Black and the menu scene's
    greys fail the first, the scene's lit parts the second."""
    return b > r and b >= 2 and max(r, g, b) <= 0x50


def dark(r, g, b):
    return max(r, g, b) <= 0x08


# ---- Reading words

def ink_image(picture, rect, kind, scale):
    """The ink of a layout rectangle as a grey picture (PGM) for tesseract.
    The ink is stretched from the ground (the rectangle's median) to its
    brightest, inverted to dark words on white and scaled up `scale` times:
    the screens' smallest texts are some 20 pixels high. LIGHT words start
    a third of the way up, leaving out the dimmer panes under them; COLOURED
    ones are lifted (a square root), as a disabled entry's dark red is dim
    beside the selected one."""
    w, rows = picture.ink(rect, kind)
    counts = collections.Counter()
    for row in rows:
        counts.update(row)
    top = max(counts, default=0)
    # The window's clear black is no ground of COLOURED words: the top menu's
    # plates around them are, however little of the rectangle they cover.
    if kind == COLOURED and top > 0:
        del counts[0]
    total, seen, ground = sum(counts.values()), 0, 0
    for value in sorted(counts):
        seen += counts[value]
        if seen * 2 >= total:
            ground = value
            break
    if kind == LIGHT:
        ground += (top - ground) // 3
    span = max(top - ground, 1)
    power = 0.5 if kind == COLOURED else 1.0
    lut = bytes(255 - int(255 * (min(max(v - ground, 0), span) / span) ** power) for v in range(256))
    image = bytearray(b"P5\n%d %d\n255\n" % (w * scale, len(rows) * scale))
    for row in rows:
        wide = bytearray(w * scale)
        for i in range(scale):
            wide[i::scale] = row.translate(lut)
        image += bytes(wide) * scale
    return bytes(image)


def read_words(picture, fields, scale=2):
    """The words tesseract reads in each (layout rectangle, ink kind) of
    `fields`, in small letters: a list for each. One run reads them all, its
    pages in the order of a list file, parted by form feeds."""
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for i, (rect, kind) in enumerate(fields):
            names.append(os.path.join(folder, "%d.pgm" % i))
            with open(names[-1], "wb") as f:
                f.write(ink_image(picture, rect, kind, scale))
        listing = os.path.join(folder, "pictures.txt")
        with open(listing, "w") as f:
            f.write("\n".join(names) + "\n")
        # One thread: the game's software rasteriser and the other tests
        # beside need the cores more than a few small pictures do.
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        read = subprocess.run(["tesseract", listing, "stdout", "-l", "eng", "--psm", "6"], capture_output=True,
                              text=True, env=env)
    pages = read.stdout.split("\f")
    if read.returncode != 0 or len(pages) != len(fields):
        say("tesseract read %d of %d pictures: %s" % (len(pages), len(fields), read.stderr.strip()[-200:]))
        return [[] for _ in fields]
    return [words(page) for page in pages]


def words(text):
    return re.findall(r"[a-z0-9]+", text.lower())


def near(word, read):
    """At most one letter wrong: one changed, left out or added."""
    if abs(len(word) - len(read)) > 1:
        return False
    if len(word) == len(read):
        return sum(1 for a, b in zip(word, read) if a != b) <= 1
    short, long_ = sorted((word, read), key=len)
    for i in range(len(long_)):
        if long_[:i] + long_[i + 1:] == short:
            return True
    return False


def missing_words(text, read):
    return [w for w in words(text) if not any(near(w, r) for r in read)]


class Sight:
    """What a screen shows somewhere among its alternatives: each is a list
    of (layout rectangle, ink kind, text) with every text drawn in its
    rectangle. A picture shows the screen when every word of one
    alternative's texts is read in its rectangle."""

    def __init__(self, name, alternatives):
        self.name, self.alternatives = name, alternatives

    def shows(self, picture):
        return self.check(picture)[0]

    def rects(self):
        return list(dict.fromkeys(rect for alternative in self.alternatives for rect, _, _ in alternative))

    def check(self, picture):
        """(True, the texts read) or (False, the words missed and the words read)."""
        fields = list(dict.fromkeys((rect, kind) for alternative in self.alternatives for rect, kind, _ in alternative))
        read = dict(zip(fields, read_words(picture, fields)))
        best = None
        for alternative in self.alternatives:
            missed = []
            for rect, kind, text in alternative:
                missed += missing_words(text, read[rect, kind])
            if not missed:
                return True, ", ".join('"%s"' % " ".join(words(t)) for _, _, t in alternative)
            if best is None or len(missed) < len(best):
                best = missed
        seen = "; ".join(" ".join(r) or "(nothing)" for r in read.values())
        return False, "missed %s; read: %s" % (" ".join(best), seen)


# ---- The expected texts

class MessageTable:
    """A message table of the demo tree ("msg" in a message archive, each
    entry a zlib stream) with its messages as plain words."""

    def __init__(self, archive, entry):
        self.archive = archive
        with open(archive, "rb") as f:
            data = f.read()
        magic, _, count = struct.unpack_from("<IHH", data, 0)
        if magic != 0x00435241:
            raise ValueError("%s is no archive" % archive)
        for i in range(count):
            at = 8 + 80 * i
            path = data[at:at + 64].split(b"\0")[0].decode(errors="replace")
            _, packed, _, offset = struct.unpack_from("<4I", data, at + 64)
            if path == entry:
                self.load(zlib.decompress(data[offset:offset + packed]))
                return
        raise ValueError("%s holds no %s" % (archive, entry))

    def load(self, table):
        first, end = struct.unpack_from("<II", table, 4)
        terminator = table[30]
        self.messages, text = [], []
        for (unit,) in struct.iter_unpack("<I", table[first:end - (end - first) % 4]):
            value, code, flags = unit & 0xFFFF, (unit >> 16) & 0xFF, unit >> 24
            if flags & 0x04 and code == terminator:
                self.messages.append("".join(text))
                text = []
            else:
                # Line and page breaks and every control end a word as a space does.
                text.append(" " if flags & 0x04 else glyph_char(value))

    def text(self, number):
        """A message with words: an empty one would be found on any screen."""
        if number >= len(self.messages) or not words(self.messages[number]):
            raise ValueError("the system table has no words in message %d" % number)
        return self.messages[number]


def glyph_char(number):
    """The letter or digit of a glyph unit, a space for any other glyph. A
    glyph's number is twice its pair in the message font: digits from pair
    0, capitals from 28, small letters from 54."""
    pair, odd = divmod(number, 2)
    for first, char, n in ((0, "0", 10), (28, "A", 26), (54, "a", 26)):
        if not odd and first <= pair < first + n:
            return chr(ord(char) + pair - first)
    return " "


def menu_entry_words():
    with open(MENU_SCENE_WRITER) as f:
        found = re.search(r"kEntryWords\[kEntryNum\]\s*=\s*\{([^}]*)\}", f.read())
    entries = re.findall(r'"([^"]*)"', found.group(1)) if found else []
    if not entries or not all(words(e) for e in entries):
        raise ValueError("no entry words (kEntryWords) in %s" % MENU_SCENE_WRITER)
    return entries


# The logos' designs: file, name and the line under it, in the writer's table.
LOGO_WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "logo", "LogoArt.h")
# The screens every region shows (the rating screen shows in some regions only).
LOGOS_ALWAYS = ("logo_maker", "logo_partner1", "logo_partner3", "logo_partner4")


def logo_designs():
    with open(LOGO_WRITER) as f:
        found = re.findall(r'\{"(\w+)",\s*"([^"]*)",\s*"([^"]*)",\s*kEmblem', f.read())
    designs = {name: "%s %s" % (big, line) for name, big, line in found}
    if not all(n in designs for n in LOGOS_ALWAYS):
        raise ValueError("no logo designs (kLogos) in %s" % LOGO_WRITER)
    return designs


def title_entry_selected(p):
    """The title menu's selected entry in its full red: a box over the menu dims it."""
    return p.count(MENU_ENTRIES, red) >= 8


def sights(table):
    """Every screen the route reads, from the table's texts."""
    t = table.text
    back = (GUIDE_LABEL, LIGHT, t(GUIDE_BACK_MESSAGE))
    top_input = (INPUT_LINE, LIGHT, t(INPUT_KEYBOARD_MESSAGE))
    difficulty_title = (PAGE_TITLE, LIGHT, t(DIFFICULTY_TITLE_MESSAGE))
    pause_title = (PAUSE_LIST, LIGHT, t(PAUSE_TITLE_MESSAGE))
    found = [
        Sight("title menu", [[(TITLE_MENU, COLOURED, t(n)) for n in TITLE_ENTRY_MESSAGES]]),
        Sight("save question", [[(SAVE_QUESTION, LIGHT, t(SAVE_QUESTION_MESSAGE))]]),
        Sight("saved notice", [[(SAVED_NOTICE, LIGHT, t(SAVED_NOTICE_MESSAGE))]]),
        Sight("top menu's input line", [[top_input]]),
        Sight("top menu", [[(TOP_ENTRIES, COLOURED, w) for w in menu_entry_words()] + [top_input, back]]),
        Sight("main menu", [[(MAIN_FIRST, LIGHT, t(MAIN_FIRST_MESSAGE))]]),
        Sight("difficulty page's title", [[difficulty_title]]),
        Sight("difficulty page", [[difficulty_title] +
                                  [(DIFFICULTY_ENTRIES, LIGHT, t(n)) for n in DIFFICULTY_MESSAGES] +
                                  [(PAGE_DESCRIPTION, LIGHT, t(d)), back] for d in DIFFICULTY_DESCRIPTIONS]),
        Sight("session settings", [[(PAGE_TITLE, LIGHT, t(SESSION_TITLE_MESSAGE)),
                                     (SESSION_OWN_VALUE, COLOURED, t(SESSION_LAN_MESSAGE))]]),
        Sight("loading screen", [[(HISTORY_TITLE_LINE, LIGHT, t(HISTORY_TITLES + n)),
                                  (HISTORY_TEXT_LINE, LIGHT, t(HISTORY_TEXTS + n))] for n in range(HISTORY_ENTRIES)]),
        Sight("options", [[(OPTION_ENTRIES, LIGHT, t(n)) for n in OPTION_MESSAGES]]),
        *[Sight("options help %d" % i, [[(OPTION_HELP, LIGHT, t(n))]]) for i, n in enumerate(OPTION_HELP_MESSAGES)],
        Sight("brightness page", [[(PAGE_TITLE, LIGHT, t(BRIGHTNESS_TITLE_MESSAGE))]]),
        Sight("records", [[(RECORD_TABS, LIGHT, t(n)) for n in RECORD_TAB_MESSAGES]]),
        Sight("credits", [[(CREDITS_ROLL, LIGHT, CREDITS_FIRST_LINE)]]),
        Sight("chapter title", [[(CHAPTER_TITLE_LINE, LIGHT, t(CHAPTER_TITLE_MESSAGE)),
                                  (CHAPTER_SECOND_LINE, LIGHT, t(CHAPTER_SECOND_MESSAGE))]]),
        Sight("chapter results", [[(RESULTS_TITLE, LIGHT, t(RESULT_TITLE_MESSAGE))] +
                                  [(RESULTS_ROWS, LIGHT, t(n)) for n in RESULT_LABEL_MESSAGES] +
                                  [(RESULTS_ROWS, LIGHT, t(PLAYER_NAME_MESSAGE))]]),
        Sight("chapter prompt", [[(RESULTS_PROMPT, LIGHT, t(n)) for n in RESULT_PROMPT_MESSAGES]]),
        Sight("stage 114's notice", [[(NOTICE_PLATE, LIGHT, t(SECOND_STAGE_NOTICE_MESSAGE))]]),
        Sight("ring", [[(RING_NAMES, LIGHT, t(PLAYER_NAME_MESSAGE)), (RING_NAMES, LIGHT, t(PARTNER_NAME_MESSAGE))]]),
        Sight("item box", [[(rect, COLOURED, t(n)) for rect, n in zip(ITEM_BOX_TOP_MENU, ITEM_BOX_MESSAGES)]]),
        Sight("benchmark results", [[(BENCHMARK_RESULTS, LIGHT, t(BENCHMARK_TITLE_MESSAGE)),
                                      (BENCHMARK_RESULTS, LIGHT, t(BENCHMARK_AVERAGE_MESSAGE))]]),
        Sight("pause", [[(PAUSE_LABEL, LIGHT, t(PAUSE_LABEL_MESSAGE)), pause_title] +
                        [(PAUSE_LIST, LIGHT, t(n)) for n in PAUSE_MESSAGES] + [back]]),
        # The pause with its cursor anywhere: its help line follows the cursor.
        Sight("pause's list", [[(PAUSE_LABEL, LIGHT, t(PAUSE_LABEL_MESSAGE)), pause_title] +
                               [(PAUSE_LIST, LIGHT, t(n)) for n in PAUSE_MESSAGES[:-1]] + [back]]),
    ]
    return {sight.name: sight for sight in found}


START = time.monotonic()


def say(line):
    """A line of the route's log, after the machine's seconds since the
    start; with GW_JOURNEY_LOG naming a file, written there too as it
    comes (CTest shows a test's output only at its end)."""
    text = "%6.1f s  %s" % (time.monotonic() - START, line)
    print(text, flush=True)
    if os.environ.get("GW_JOURNEY_LOG"):
        with open(os.environ["GW_JOURNEY_LOG"], "a") as log:
            log.write(text + "\n")


class Route:
    # The X server the program draws on, or None for DISPLAY: xdotool and
    # xwd calls about this route's window name it.
    display = None

    def __init__(self, exe, demo, env=None, args=()):
        self.log = tempfile.TemporaryFile()
        # A runtime folder of the run's own (mkdtemp makes it 0700): the
        # single-instance lock is then this run's, and a copy of the game the
        # user runs beside does not stop this one as a second instance. The
        # frame count of its test clock lives there too.
        self.runtime = tempfile.TemporaryDirectory()
        env = dict(env or os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        frames = clock.count_file(self.runtime.name)
        self.proc = subprocess.Popen([exe, "--test-clock", frames, "--test-draw-every", str(clock.DRAW_EVERY), *args],
                                     cwd=demo, env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.frames = clock.start_copy(frames, lambda: self.proc.poll() is None, self.fail, self.proc.pid)
        self.win = None
        self.picture = None

    def now(self):
        """This copy's time: its frames played, in seconds (60 a second)."""
        return clock.frames_of(self.frames)

    def sleep(self, seconds):
        """`seconds` of this copy's time."""
        clock.sleep(seconds, self.frames)

    def fail(self, why):
        say(why)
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
            found = self.x(["xdotool", "search", "--pid", str(self.proc.pid)], capture_output=True, text=True)
            if found.stdout.split():
                self.win = found.stdout.split()[0]
                # Xvfb runs no window manager to give the window the focus.
                self.x(["xdotool", "windowfocus", "--sync", self.win])
                return
            time.sleep(0.5)
        self.fail("no window")

    def read(self):
        self.alive()
        shot = self.x(["xwd", "-id", self.win, "-silent"], capture_output=True)
        if shot.returncode == 0 and len(shot.stdout) > 100:
            self.picture = Picture(shot.stdout)
        return self.picture

    def key(self, name):
        # Keys go to the window with the focus: it is given again before each.
        self.x(["xdotool", "windowfocus", "--sync", self.win])
        self.x(["xdotool", "key", name])

    def x(self, command, **how):
        """An X tool's run on the route's display."""
        env = dict(os.environ, DISPLAY=self.display) if self.display else None
        return subprocess.run(command, env=env, check=False, **how)

    def wait_for(self, seconds, seen, pause=0.25):
        """Pictures until `seen(picture)`; False when `seconds` pass first."""
        end = self.now() + seconds
        while self.now() < end:
            picture = self.read()
            if picture and seen(picture):
                return True
            self.sleep(pause)
        return False

    def stop(self):
        clock.leave(self.frames)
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


def gauge_shown(p):
    return p.count(HUD_GAUGE, green) >= 50


def read_screen(route, sight, seconds):
    """Pictures until one shows `sight`'s words (a screen fades in, its
    guide comes last); the route fails after `seconds`."""
    end = route.now() + seconds
    while True:
        shown, report = sight.check(route.read())
        if shown:
            say("%s: read %s" % (sight.name, report))
            return
        if route.now() >= end:
            route.fail("%s not read: %s" % (sight.name, report))
        route.sleep(0.25)


class Stop:
    """A screen on the route: `shows` (a Sight, or a test of a picture) tells
    it is up, `read` (a Sight) is read before `key` is pressed on it, and a
    press it does not take is pressed again while it still shows, settled,
    `again` seconds later. `rects` are where it settles: its texts."""

    def __init__(self, name, shows, read=None, key="Return", again=10.0, rects=()):
        self.name, self.read, self.key, self.again = name, read, key, again
        self.shows = shows.shows if isinstance(shows, Sight) else shows
        self.rects = read.rects() if read else shows.rects() if isinstance(shows, Sight) else list(rects)


def settle(route, rects, seconds):
    """Fresh pictures until the rectangles have held still for a second: a
    page fading in takes no key yet, one that took its key blinks its entry
    and fades out. False when `seconds` pass first. On a loaded machine the
    game draws a few frames a second, so a still second is no single frame
    read twice."""
    still, since = route.read(), route.now()
    end = since + seconds
    while route.now() < end:
        route.sleep(0.25)
        picture = route.read()
        if picture is still:  # no new picture was read
            continue
        if not picture.same(still, rects):
            still, since = picture, route.now()
        elif route.now() - since >= 1.0:
            return True
    return False


def walk(route, stops, seconds):
    """Takes each stop in turn: once it shows (read first where it is to be
    read) and its texts have settled, its key is pressed, once. A press the
    screen does not take (a key lost) is pressed again only while the screen
    still shows, settled, in a picture just read: the next screen would take
    it. Ends at the first stop without a key."""
    at, pressed = -1, 0.0
    end = route.now() + seconds
    while route.now() < end:
        picture = route.read()
        if at + 1 < len(stops) and stops[at + 1].shows(picture):
            at += 1
            stop = stops[at]
            say("%s shown" % stop.name)
            if stop.read:
                read_screen(route, stop.read, 10)
            if not stop.key:
                return
            if not settle(route, stop.rects, 8):
                say("%s: not settled in 8 s" % stop.name)
            route.key(stop.key)
            pressed = route.now()
        elif at >= 0 and route.now() - pressed >= stops[at].again and stops[at].shows(picture):
            stop = stops[at]
            # Reading the words took a while: the screen is read again once
            # it has held still, and pressed if that picture is still the
            # one on the window.
            if settle(route, stop.rects, 3) and stop.shows(route.picture):
                settled = route.picture
                if route.read().same(settled, stop.rects):
                    say("%s: %s again" % (stop.name, stop.key))
                    route.key(stop.key)
                    pressed = route.now()
    route.fail("no %s after the %s" % (stops[at + 1].name, stops[at].name if at >= 0 else "start"))


def history_shown(p, how_far):
    """The loading history's text line has faded in `how_far` (HISTORY_CLEAR or HISTORY_FAINT)."""
    ink, pixels = how_far
    _, rows = p.ink(HISTORY_TEXT_LINE, LIGHT)
    return sum(len(row) - len(row.translate(None, bytes(range(ink, 256)))) for row in rows) >= pixels


def keep_loading(route, seconds):
    """The pictures of the loading screen from the one just read until it
    ends, one every fifth of a second, the last ten: its history fades in
    from a second and a half into the screen, so the last are the clearest."""
    kept = collections.deque([route.picture], maxlen=10)
    last = route.now()
    end = last + seconds
    while route.now() < end:
        picture = route.read()
        if not loading_shown(picture):
            break
        if route.now() - last >= 0.2:
            kept.append(picture)
            last = route.now()
    return list(kept)


def read_loading(route, sight, pictures):
    """The kept loading pictures whose history shows, the last first, until
    one shows its title and text; the route fails with the last one kept
    when one of them showed the history clearly. The screen's clock runs on
    the game's frames and the stage loads on a worker: a slow machine loads
    the stage before the history fades in (or far enough), and then there
    are no words to read."""
    shown = [p for p in pictures if history_shown(p, HISTORY_FAINT)]
    if not shown:
        say("%s: the stage was in before its history faded in (%d pictures): no words to read" %
            (sight.name, len(pictures)))
        return
    report = ""
    for picture in reversed(shown):
        found, report = sight.check(picture)
        if found:
            say("%s: read %s" % (sight.name, report))
            return
    if not any(history_shown(p, HISTORY_CLEAR) for p in shown):
        say("%s: the stage was in while its history was faint (%d pictures), not read: %s" %
            (sight.name, len(shown), report))
        return
    route.picture = shown[-1]
    route.fail("%s not read in %d pictures of its history: %s" % (sight.name, len(shown), report))


def logo_up(p):
    """A logo screen: something on the plate and black above it."""
    return p.count(LOGO_PLATE, lambda *px: not dark(*px), 16) >= 100 and \
        p.count(LOGO_ABOVE, lambda *px: not dark(*px), 16) == 0


def watch_logos(route, seconds):
    """Pictures until the title's prompt shows; of each logo screen (the
    black between them parts one from the next) the brightest is kept: one
    read while it is held at its full light."""
    kept, best, score = [], None, -1
    end = route.now() + seconds
    while route.now() < end:
        # The copy stands while its picture is read: a logo screen lasts a
        # couple of seconds of its time, which a fast frame rate plays in
        # less than a slow read of the machine takes.
        clock.hold(route.frames)
        try:
            picture = route.read()
        finally:
            clock.release(route.frames)
        if picture and picture.count(PROMPT_BAR, pale, 2) >= PROMPT_INK:
            if best:
                kept.append(best)
            return kept
        if picture and logo_up(picture):
            light = sum(max(px) for px in picture.pixels(LOGO_PLATE, 8))
            if light > score:
                best, score = picture, light
        elif best:
            kept.append(best)
            best, score = None, -1
        route.sleep(0.2)
    route.fail("no prompt")


def read_logos(route, designs, pictures):
    """Each kept logo screen shows one design's words; every region's logos
    are among them, in any order."""
    seen = []
    for picture in pictures:
        (read,) = read_words(picture, [(LOGO_WORDS, COLOURED)])
        # Of the designs whose words are all read, the one read most exactly
        # ("age 15" is one letter from "age 17").
        found = sorted((n for n, text in designs.items() if not missing_words(text, read)),
                       key=lambda n: -sum(1 for w in words(designs[n]) if w in read))
        if not found:
            route.picture = picture
            route.fail("a logo screen shows no logo's words: read %s" % (" ".join(read) or "nothing"))
        say("logo screen %s: read \"%s\"" % (found[0], " ".join(read)))
        seen.append(found[0])
    missed = [n for n in LOGOS_ALWAYS if n not in seen]
    if missed:
        route.fail("logo screens not seen: %s (seen %s)" % (", ".join(missed), ", ".join(seen) or "none"))


def read_title(route, seconds):
    """The title's name and numeral, "GREYWARD 5": the name read with one
    letter wrong at most, the numeral exactly (any single letter is one
    letter from it); and the prompt's "PRESS ANY KEY"."""
    end = route.now() + seconds
    while True:
        read, prompt = read_words(route.read(), [(TITLE_NAME, COLOURED), (PROMPT_WORDS, LIGHT)])
        # The route plays by keys: the keyboard's prompt shows.
        asked = all(any(near(w, r) for r in prompt) for w in ("press", "any", "key"))
        if any(near("greyward", w) for w in read) and "5" in read and asked:
            say("title: read \"%s\", prompt \"%s\"" % (" ".join(read), " ".join(prompt)))
            return
        if route.now() >= end:
            route.fail("the title's name and prompt not read: read %s; prompt %s" %
                       (" ".join(read) or "nothing", " ".join(prompt) or "nothing"))
        route.sleep(0.25)


def bright(r, g, b):  # the pause label's white glyphs, not the pale sky behind it
    return min(r, g, b) >= 0xC0 and max(r, g, b) - min(r, g, b) <= 0x20


def press_until(route, key, want, seconds=20):
    """`key` until a picture shows `want`, pressed again while the game does
    not take it yet; False when `seconds` pass first. Most of these keys
    toggle (the pause, the map, the ring): on a loaded machine a press can
    take seconds to show, and one pressed again too soon takes it back."""
    end = route.now() + seconds
    while route.now() < end:
        route.key(key)
        if route.wait_for(6.0, want):
            return True
    return False


def pause_options(route, sights):
    """From the open pause (its cursor on Resume): Down twice and Return
    open its options, whose first entry's help is read (left as
    pause_options.png); Escape goes back to the pause, read again."""
    pause = sights["pause's list"]
    settle(route, pause.rects(), 8)
    press(route, "Down", 2, 0.5)
    if not press_until(route, "Return", lambda p: not pause.shows(p), 20):
        route.fail("the pause's options did not open: %s" % pause.check(route.picture)[1])
    # The first entry's help line under the cursor, white over the stage.
    options = sights["options help 0"]
    read_screen(route, options, 30)
    route.picture.save_png("pause_options.png")
    settle(route, options.rects(), 8)
    if not press_until(route, "Escape", pause.shows, 30):
        route.fail("Escape did not lead back from the pause's options to the pause: %s" %
                   pause.check(route.picture)[1])
    say("pause: its options opened and left for the pause")


def read_pause(route, sights, between=None):
    """BackSpace opens the pause in play: its label lights at the top right.
    Its words are read while it shows; BackSpace again, once the menu takes
    input, closes it and the label goes. A press the game does not take yet
    is pressed again. The stage behind the label can hold white pixels of
    its own (the crane's chain, when the camera faces it), so the label is
    told by the white it adds to what the rectangle shows before the pause."""
    label = lambda p: p.count(PAUSE_LABEL, bright)
    before = []
    for _ in range(3):
        before.append(label(route.read()))
        route.sleep(0.25)
    base = min(before)
    shown = lambda p: label(p) >= base + 50
    gone = lambda p: label(p) <= base + 10
    for step, want in (("open", shown), ("close", gone)):
        if not press_until(route, "BackSpace", want):
            route.fail("the pause did not %s (%d white pixels where its label is, %d before it)" %
                       (step, label(route.picture), base))
        say("pause %s" % ("opened" if step == "open" else "closed"))
        if step == "open":
            read_screen(route, sights["pause"], 10)
            if between:
                between(route, sights)
                # The pause's cursor stays on its options: the close is
                # BackSpace alone, as before.
                settle(route, sights["pause's list"].rects(), 8)


# Where the play picture is read (layout rectangles): view 0 of the new
# story's stage (the courtyard) from player 0's shoulder camera. The paving
# fills the lower half, the far wall (brick, the walkway before it) stands
# above it with the sky over the wall, and the player stands off the centre
# line, its head at the eye's height. The HUD's gauge and bars lie right of
# the floor's rectangle.
PLAY_FLOOR = (640, 450, 1000, 720)
PLAY_WALL = (0, 250, 1100, 380)
PLAY_SKY = (0, 20, 1100, 120)
PLAY_BODY_LEFT, PLAY_BODY_RIGHT = (0, 360, 640, 720), (640, 360, 1280, 720)
# A textured surface's texels stay within this of its middle colour (per
# channel); the player's share of a body rectangle (a fifth: at the lowest
# graphics settings the guest's red, flatly lit, covers some 23 % of his).
SURFACE_SPREAD = 32
PLAY_BODY_SHARE = 0.2
# The paving's share of the lower right: the HUD's embers rising over the
# lower screen, and their glow, leave it about half of it (0.42-0.58 seen
# in the start view), where it held about 0.9 without them.
PLAY_FLOOR_SHARE = 0.35


def grey_key(r, g, b):
    """A pixel's colour in steps of 16 per channel: the lit greys of one
    surface fall on one key, another surface's on another."""
    return (r >> 4, g >> 4, b >> 4)


def near_colour(p, colour):
    return max(abs(a - b) for a, b in zip(p, colour)) <= SURFACE_SPREAD


def surface(picture, rect, every=8):
    """The middle colour of a rectangle (each channel's median) and the share
    of its pixels near it: one textured surface holds most of them."""
    pixels = list(picture.pixels(rect, every))
    middle = tuple(sorted(p[c] for p in pixels)[len(pixels) // 2] for c in range(3))
    return middle, sum(1 for p in pixels if near_colour(p, middle)) / max(1, len(pixels))


def play_problem(picture, report=False):
    """What the play picture lacks, or None: the lower half mostly one lit
    surface (the paving, not black), a distinct one above it (the wall), the
    sky (blue, not the clear colour) over that, and beside the centre a
    quarter of a region in none of them (the player)."""
    floor, floor_share = surface(picture, PLAY_FLOOR)
    wall, wall_share = surface(picture, PLAY_WALL)
    sky, sky_share = surface(picture, PLAY_SKY)
    if report:
        say("play: floor %s (%.0f%%), wall %s (%.0f%%), sky %s (%.0f%%)" %
            (floor, 100 * floor_share, wall, 100 * wall_share, sky, 100 * sky_share))
    if sum(floor) < 120 or floor_share < PLAY_FLOOR_SHARE:
        return "the floor does not fill the lower screen"
    if near_colour(wall, floor) or sum(wall) < 60 or wall_share < 0.5:
        return "no wall above the floor"
    if sky[2] < sky[0] + 40 or sky_share < 0.5:
        return "no sky above the wall"
    def body_share(rect):
        pixels = list(picture.pixels(rect, 4))
        body = [p for p in pixels if sum(p) > 30 and not any(near_colour(p, c) for c in (floor, wall, sky))]
        return len(body) / max(1, len(pixels))
    sides = [body_share(rect) for rect in (PLAY_BODY_LEFT, PLAY_BODY_RIGHT)]
    if report:
        say("play: share of neither surface left and right of centre: %.0f%%, %.0f%%" %
            tuple(100 * s for s in sides))
    if max(sides) < PLAY_BODY_SHARE:
        return "no player in view"
    return None


# Colour keys of a picture that shows a place rather than a fill.
OPENING_COLOURS = 12


def opening_shown(picture):
    """A scene is drawn: a tenth of the window is not black, in more than a
    few colours (not one flat fill)."""
    pixels = list(picture.pixels(WINDOW, 8))
    lit = [p for p in pixels if sum(p) > 60]
    return len(lit) >= len(pixels) / 10 and len(set(grey_key(*p) for p in lit)) > OPENING_COLOURS


def map_floor(r, g, b):  # the floor picture's brown tint
    return r > g > b and r - b >= 18 and r >= 0x30


def map_marker(r, g, b):  # the player's own blue arrow
    return b >= 0xB0 and r <= 0x80


def read_map(route):
    """M, the map key the default key assignments give the map button (bit
    0x200 of the pad word), opens the map: its window at the upper right
    fills with the floor picture around the player's blue marker. M again
    closes it. A press the game does not take yet is pressed again. The
    open map is left as map.png."""
    before = route.picture.count(MAP_WINDOW, map_floor)
    opened = lambda p: p.count(MAP_MARKER, map_marker) >= 10 and p.count(MAP_WINDOW, map_floor) >= before + 2000
    closed = lambda p: p.count(MAP_MARKER, map_marker) < 10
    for step, want in (("open", opened), ("close", closed)):
        if not press_until(route, "m", want):
            route.fail("the map did not %s" % step)
        if step == "open":
            route.picture.save_png("map.png")
            say("map opened: %d floor pixels in its window (%d before), %d of its marker" %
                (route.picture.count(MAP_WINDOW, map_floor), before, route.picture.count(MAP_MARKER, map_marker)))
        else:
            say("map closed")


# ---- Stage 100's goal, walked to by the map

# The goal's marker on the map: a gold diamond in a gold ring.
def map_gold(r, g, b):
    return r >= 0xE0 and 0x90 <= g <= 0xE8 and b <= 0x90


MAP_CENTRE = (1120.0, 168.0)  # the window's anchor: the own marker's place
STAGE_DATA_WRITER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "stage")


def stage_map_facts():
    """The goal's and the two point markers' world places (x, z) and the
    map's layout pixels per world unit in x and z, from the stage tool's
    tables: the floor picture's sprite shows half the map texture's side
    over the floor row's extent, at zoom 1."""
    with open(os.path.join(STAGE_DATA_WRITER, "StageDataFiles.h")) as f:
        text = f.read()
    goal = re.search(r"kGoalPos\[3\]\s*=\s*\{([^}]*)\}", text)
    points = re.search(r"kPointMarks\[2\]\[3\]\s*=\s*\{\s*\{([^}]*)\},\s*\{([^}]*)\}\s*\}", text)
    with open(os.path.join(STAGE_DATA_WRITER, "StageMapLayout.h")) as f:
        text = f.read()
    side = re.search(r"kMapTextureSide\s*=\s*(\d+)", text)
    extent = re.search(r"kMapExtentX\s*=\s*([\d.]+)f?,\s*kMapExtentZ\s*=\s*([\d.]+)", text)
    if not (goal and points and side and extent):
        raise ValueError("no goal, point markers or map extent in %s" % STAGE_DATA_WRITER)

    def ground(row):
        x, _, z = (float(v.strip().rstrip("f")) for v in row.split(","))
        return x, z

    half = int(side.group(1)) / 2.0
    return (ground(goal.group(1)), [ground(points.group(1)), ground(points.group(2))],
            (half / float(extent.group(1)), half / float(extent.group(2))))


def map_point(r, g, b):  # a point marker's green dot (0x60E060)
    return g >= 0xC0 and r <= 0x70 and b <= 0x70


def map_marks(picture):
    """The goal marker's middle in layout pixels (or None) and the middles
    of the green dots in the map's window. The goal ring's side columns
    halve its width and its top row lies half that width above the middle
    (the own marker at the window's centre may hide the ring's lower part)."""
    x0, y0, x1, y1 = picture.window_rect(MAP_WINDOW)
    sx, sy = 1280.0 / picture.w, 720.0 / picture.h
    xs, ys, dots = [], [], []
    for y in range(y0, y1):
        row = picture.start + y * picture.line
        for x in range(x0, x1):
            at = row + x * picture.step
            r, g, b = picture.data[at + 2], picture.data[at + 1], picture.data[at]
            if map_gold(r, g, b):
                xs.append(x * sx)
                ys.append(y * sy)
            elif map_point(r, g, b):
                near = next((d for d in dots if abs(d[0] / d[2] - x * sx) < 12 and abs(d[1] / d[2] - y * sy) < 12), None)
                if near:
                    near[0], near[1], near[2] = near[0] + x * sx, near[1] + y * sy, near[2] + 1
                else:
                    dots.append([x * sx, y * sy, 1])
    goal = None
    if len(xs) >= 40:
        goal = (min(xs) + max(xs)) / 2.0, min(ys) + (max(xs) - min(xs)) / 2.0
    return goal, [(d[0] / d[2], d[1] / d[2]) for d in dots if d[2] >= 20]


def on_map_edge(at):
    """A marker at the map window's edge: the arrow of one off the window."""
    x0, y0, x1, y1 = MAP_WINDOW
    return min(at[0] - x0, x1 - at[0], at[1] - y0, y1 - at[1]) < 12.0


class MapReader:
    """Player 0's place in the world from the open map: the goal marker's
    offset from the window's centre, turned back by the map's turn and
    scaled to world units. The turn is the camera's heading: read off the
    line from the goal marker to a point marker wherever one shows (a dot
    told by its distance from the goal's), which holds however a
    humanoid's catch has turned the camera; where none shows, it is found
    from his last place, as at the start."""

    DOT_ROOM = 5.0  # layout pixels a dot's distance from the goal's may be off

    def __init__(self, goal, points, scale):
        self.goal, self.points, self.scale, self.turn = goal, points, scale, None
        self.start_turn, self.last, self.lost = None, None, False

    def scaled(self, at):
        """The goal's offset from a world place, in layout pixels before the turn."""
        return (self.goal[0] - at[0]) * self.scale[0], (self.goal[1] - at[1]) * self.scale[1]

    def dots_turn(self, goal, dots):
        """The turn read off the dots that lie where a point marker would
        from the goal marker, or None."""
        c = s = 0.0
        for dot in dots:
            seen = dot[0] - goal[0], dot[1] - goal[1]
            for point in self.points:
                dx, dz = self.scaled(point)
                # The point's offset from the goal is the goal's from the point, negated.
                if abs(math.hypot(*seen) - math.hypot(dx, dz)) < self.DOT_ROOM:
                    turn = math.atan2(seen[1], seen[0]) - math.atan2(dz, dx)
                    c, s = c + math.cos(turn), s + math.sin(turn)
        return math.atan2(s, c) if c or s else None

    def set_turn(self, turn):
        self.turn = turn
        if self.start_turn is None:
            self.start_turn = turn
        self.lost = False

    def calibrate(self, picture, at):
        """The turn from the goal marker's offset with the player at `at`:
        the map shows the floor turned half round and then by the heading."""
        goal, _ = map_marks(picture)
        if not goal:
            return False
        dx, dz = self.scaled(at)
        self.set_turn(math.atan2(goal[1] - MAP_CENTRE[1], goal[0] - MAP_CENTRE[0]) - math.atan2(-dz, -dx))
        self.last = at
        return True

    def dots_place(self, dots):
        """His place from the two point markers alone, where the goal marker
        is off the window (its arrow at the edge), and the turn: the dots
        a point markers' distance apart, told apart by the turn nearest
        the last one. None without such a pair or a last turn."""
        (ax, az), (bx, bz) = self.points
        dx, dz = (bx - ax) * self.scale[0], (bz - az) * self.scale[1]
        best = None
        for a in dots:
            for b in dots:
                seen = b[0] - a[0], b[1] - a[1]
                if a is b or abs(math.hypot(*seen) - math.hypot(dx, dz)) >= self.DOT_ROOM:
                    continue
                turn = math.atan2(seen[1], seen[0]) - math.atan2(-dz, -dx)
                off = abs(math.remainder(turn - self.turn, 2 * math.pi))
                if not best or off < best[0]:
                    best = off, turn, a
        if not best:
            return None
        self.set_turn(best[1])
        return self.world(self.points[0], best[2])

    def world(self, mark, seen):
        """His place from a marker of world place `mark` seen at `seen` on the map."""
        o = seen[0] - MAP_CENTRE[0], seen[1] - MAP_CENTRE[1]
        c, s = math.cos(-self.turn), math.sin(-self.turn)
        u, v = o[0] * c - o[1] * s, o[0] * s + o[1] * c
        self.last = mark[0] + u / self.scale[0], mark[1] + v / self.scale[1]
        return self.last

    def place(self, picture):
        """His place, or None where the map does not show. A humanoid's
        catch takes the map away while it holds him and may leave the
        camera turned: without a point marker to read the turn by, the
        first reading after the map was gone finds it again with him where
        he was last read (a catch moves him a stride or two)."""
        goal, dots = map_marks(picture)
        if goal and self.turn is not None and on_map_edge(goal):
            return self.dots_place(dots)
        if not goal:
            self.lost = self.lost or self.turn is not None
            return None
        turn = self.dots_turn(goal, dots)
        if turn is not None:
            self.set_turn(turn)
        elif self.turn is None:
            return None
        elif self.lost and self.last:
            self.calibrate(picture, self.last)
        return self.world(self.goal, goal)

    def walk_keys(self, way):
        """The strafing keys, one or two held together, that walk him
        nearest to the world direction `way` (x, z) with the camera turned
        as the map is now, and the share of a hold that goes that way: the
        keys walk along the camera's axes, two together between them."""
        turned = -(self.turn - self.start_turn)
        c, s = math.cos(turned), math.sin(turned)
        length = math.hypot(*way)
        best = None
        for keys in WALK_CHORDS:
            x = sum(WALK_KEYS[key][0] for key in keys)
            z = sum(WALK_KEYS[key][1] for key in keys)
            n = math.hypot(x, z)
            share = ((x * c - z * s) * way[0] + (x * s + z * c) * way[1]) / (n * length)
            if not best or share > best[1]:
                best = keys, share
        return best


# The strafing keys and the world direction (x, z) each walks player 0 in
# with the camera as at the start, and the keys held alone or two together.
WALK_KEYS = {"d": (1, 0), "a": (-1, 0), "w": (0, 1), "s": (0, -1)}
WALK_CHORDS = [("d",), ("a",), ("w",), ("s",), ("w", "d"), ("w", "a"), ("s", "d"), ("s", "a")]
WALK_SPEED = 200.0  # world units a second, about
KEY_LAG = 1.5  # seconds from a key's release until its walk has stopped on a loaded machine
DOORWAY_WEST = 20.0  # world units west of the goal's middle where the walk north starts
# The yard's lanes the walk keeps to: south of the crates by the building
# (their south side at z 200) and then north along the doorway's line, well
# outside the sight of the humanoid at the walkway's west end; the last
# stretch starts a little south of the doorway.
SOUTH_LANE_Z = 50.0
DOORWAY_APPROACH_Z = 450.0
HOLD_SECONDS = 30.0  # longer than an enemy's catch holds player 0 (some six seconds), on a loaded machine too
WALK_SECONDS = 420.0  # each part of the walk to the doorway, the holds of enemies on the way included
# A hold of at least STUCK_HOLD seconds that takes him less than
# STUCK_UNITS nearer has run into something (a shorter one may end before a
# loaded machine's next frame).
STUCK_UNITS, STUCK_HOLD = 12.0, 0.6
ASIDE_UNITS = 120.0  # the first walk aside from where he ran into something; each next one further


def hold_key(route, keys, seconds, tap=None, every=0.25):
    """`keys` (a key or a chord) held `seconds`, `tap` pressed every
    `every` seconds meanwhile."""
    keys = (keys,) if isinstance(keys, str) else keys
    route.x(["xdotool", "windowfocus", "--sync", route.win])
    route.x(["xdotool", "keydown"] + list(keys))
    try:
        if not tap:
            route.sleep(seconds)
        end = route.now() + seconds
        while tap and route.now() < end:
            route.x(["xdotool", "key", tap])
            route.sleep(every)
    finally:
        route.x(["xdotool", "keyup"] + list(keys))


def resting_place(route, reader, seconds=6.0):
    """His place on the map once two readings half a second apart agree
    (a loaded machine's frames show a walk late): the last reading after
    `seconds`."""
    place = reader.place(route.read())
    end = route.now() + seconds
    while route.now() < end:
        route.sleep(0.5)
        again = reader.place(route.read())
        if place and again and math.hypot(again[0] - place[0], again[1] - place[1]) < 5.0:
            return again
        place = again
    return place


def walk_axis(route, reader, axis, target, within, seconds, aside=True):
    """Strafes player 0 along one world axis until the map shows him
    `within` units of `target` there: each hold is most of the way left,
    read once the walk has stopped. A place the map does not show (an
    enemy's hold may take the map away) is read again once the map is
    open. Two holds in a row that take him next to nothing nearer (he
    stands or slides along something: a wall, a crate, an enemy's body)
    have run him into something: he backs off a little and walks aside,
    across the axis (each time to the other side and further), and on;
    within such a walk aside (`aside` false) he gives up on the first.
    His place, or None after `seconds` (or stuck aside)."""
    end = route.now() + seconds
    index = 0 if axis == "x" else 1
    stuck, side = 0, 1
    before = None
    while route.now() < end:
        place = resting_place(route, reader)
        if not place:
            reopen_map(route, reader)
            before = None
            continue
        error = target - place[index]
        if abs(error) < within:
            return place
        way = (1.0 if error > 0 else -1.0, 0.0) if axis == "x" else (0.0, 1.0 if error > 0 else -1.0)
        # Past the target counts as getting there, as any way it went.
        if before and (place[index] - before[index]) * went[index] < min(STUCK_UNITS, abs(target - before[index])):
            stuck += 1 if held >= STUCK_HOLD else 0
        else:
            stuck = 0
        if stuck >= 2:
            if not aside:
                return None
            say("walk: stuck at (%.0f, %.0f), backs off and walks aside" % place)
            keys, _ = reader.walk_keys((-way[0], -way[1]))
            hold_key(route, keys, 0.4)
            route.sleep(KEY_LAG)
            other = 1 - index
            spot = resting_place(route, reader) or place
            walk_axis(route, reader, "z" if axis == "x" else "x", spot[other] + ASIDE_UNITS * side, 40.0, 30.0, False)
            side = -side - (1 if side > 0 else -1)
            stuck, before = 0, None
            continue
        keys, share = reader.walk_keys(way)
        before, went, held = place, way, min(max(0.7 * abs(error) / (WALK_SPEED * share), 0.3), 2.0)
        hold_key(route, keys, held)
        # A catch during the hold takes the map away: it is waited out.
        if route.wait_for(KEY_LAG, lambda p: not map_shown(p)):
            reopen_map(route, reader)
            before = None
    return None


def walk_legs(route, reader, legs, seconds):
    """Walks the legs (axis, target, within) in turn, and again from the
    first while he is off the way once all are walked: an enemy that
    catches him holds him for seconds and leaves him pushed off the line.
    The way's end is where the last leg along each axis ends; a strafe
    drifts a little across its axis, so the last leg but one holds within
    twice its room. His place once both hold, or None after `seconds`."""
    end = route.now() + seconds
    ends = {axis: (target, within * (1.0 if n == len(legs) - 1 else 2.0))
            for n, (axis, target, within) in enumerate(legs)}
    while route.now() < end:
        for axis, target, within in legs:
            place = walk_axis(route, reader, axis, target, within, max(end - route.now(), 1.0))
            if not place:
                return None
            say("walk: at (%.0f, %.0f)" % place)
        place = resting_place(route, reader)
        if place and all(abs(target - place[0 if axis == "x" else 1]) < room for axis, (target, room) in ends.items()):
            return place
        say("walk: pushed off the way to %s, walked again" % (place and "(%.0f, %.0f)" % place))
    return None


def wiggle_free(route, seconds, in_play=lambda p: True):
    """Struggles out of an enemy's hold as a player does: its prompt counts
    each change of the walking direction, so A and D are pressed in turn
    (each held over a few frames of a loaded machine) while `in_play` holds
    for the picture, until the map is back (the hold is over). The first
    such picture a second into the hold is left as walk_hold.png. False
    when `seconds` pass first."""
    end = route.now() + seconds
    shot = route.now() + 1.0
    while route.now() < end:
        picture = route.read()
        if picture and map_shown(picture):
            return True
        if picture and in_play(picture):
            if shot and route.now() >= shot:
                picture.save_png("walk_hold.png")
                shot = None
            for key in ("a", "d", "a", "d"):
                hold_key(route, key, 0.12)
        else:
            route.sleep(0.25)
    return False


def reopen_map(route, reader):
    """The map open again: an enemy's hold takes it away while it lasts
    (he struggles free) and gives it back after; one still closed then is
    opened."""
    reader.lost = True
    if not wiggle_free(route, HOLD_SECONDS):
        press_until(route, "m", map_shown, 12)


def chapter_ends(route):
    """The map stays away longer than an enemy's hold would keep it away,
    and M does not bring it back: the chapter's end holds the players. He
    struggles only while the HUD's gauge shows him in play (a hold hurts
    him and raises it): the chapter's results take no walking keys."""
    return not wiggle_free(route, HOLD_SECONDS, gauge_shown) and not press_until(route, "m", map_shown, 12)


def map_shown(p):
    return p.count(MAP_MARKER, map_marker) >= 10


def walk_to_the_goal(route):
    """Player 0 walks from the start to stage 100's goal, the back
    building's doorway, steered by the open map: along the yard's south
    lane to the doorway's line, north along it to a little south of the
    doorway, then north through it, where its trigger ends the chapter (the
    map goes as the chapter's end holds the players). A walk that stops
    short (on a jamb) is set right and tried again; one that a humanoid's
    catch holds and pushes off the line walks back to it and on."""
    goal, points, scale = stage_map_facts()
    reader = MapReader(goal, points, scale)
    if not press_until(route, "m", map_shown):
        route.fail("the map did not open for the walk")
    route.sleep(1.0)
    if not reader.calibrate(route.read(), (0.0, 0.0)):
        route.fail("no goal marker on the map at the start")
    start = reader.place(route.picture)
    say("walk: the map's turn %.1f degrees, at %s" % (math.degrees(reader.turn), start and "(%.0f, %.0f)" % start))
    # The doorway leaves player 0 little room on either side: a walk begun
    # east of its middle has caught on the east jamb, one begun a little
    # west of it passed.
    line = goal[0] - DOORWAY_WEST
    approach = (("z", SOUTH_LANE_Z, 40.0), ("x", line, 40.0), ("z", DOORWAY_APPROACH_Z, 60.0), ("x", line, 30.0))
    place = walk_legs(route, reader, approach, WALK_SECONDS)
    if not place:
        route.fail("the walk did not reach the doorway's line (map read %s)" % (reader.place(route.picture),))
    jambs = 0
    end = route.now() + WALK_SECONDS
    while route.now() < end:
        keys, _ = reader.walk_keys((0.0, 1.0))
        hold_key(route, keys, 2.0)
        if route.wait_for(4.0, lambda p: not map_shown(p)):
            reader.lost = True
            if chapter_ends(route):
                say("walk: the chapter ends at the doorway")
                return
        last, place = place, resting_place(route, reader)
        say("walk: stopped at %s" % (place and "(%.0f, %.0f)" % place))
        if not place:
            reopen_map(route, reader)
            place = resting_place(route, reader)
        if place and (abs(place[0] - line) > 50.0 or place[1] < DOORWAY_APPROACH_Z - 100.0):
            # Pushed off the doorway's line (a hold by an enemy): back on
            # it, south of the doorway, before the walk north goes on.
            place = walk_legs(route, reader, (("z", min(place[1], DOORWAY_APPROACH_Z), 60.0), ("x", line, 30.0)),
                              120) or place
            continue
        # On a loaded machine the frames come slowly and a hold walks less
        # far: while he still goes north he walks on along the same line.
        if place and last and place[1] - last[1] > 30.0:
            continue
        if place:
            # Stopped on a jamb: the next try starts further from it.
            jambs += 1
            if jambs > 6:
                break
            line += DOORWAY_WEST if place[0] < goal[0] else -DOORWAY_WEST
            walk_legs(route, reader, (("z", min(place[1], DOORWAY_APPROACH_Z + 100.0), 60.0), ("x", line, 20.0)), 60)
            place = reader.place(route.picture)
    route.fail("the doorway's trigger did not end the chapter (map read %s)" % (reader.place(route.picture),))


def read_chapter_end(route, sight):
    """The chapter's results after its banner: the rows' labels and player
    0's name, then the prompt once the save is written; Return presses on.
    Left as chapter_end.png."""
    read_screen(route, sight["chapter results"], 90)
    read_screen(route, sight["chapter prompt"], 60)
    route.picture.save_png("chapter_end.png")
    if not press_until(route, "Return", lambda p: not sight["chapter prompt"].shows(p), 30):
        route.fail("Return did not leave the chapter's results")
    say("chapter results: Return taken")


def finish_item_box(route, sight):
    """The item box opens before the next chapter's area: its top menu's
    entries and its cells' counts are read; Up (round from the first entry, past the shop) and
    Return choose finish, Return answers yes; the next area's loading screen follows. A
    press the box does not take yet is pressed again. Left as
    item_box.png."""
    box = sight["item box"]
    read_screen(route, box, 60)
    route.picture.save_png("item_box.png")
    want = [[count] for _, count in ITEM_BOX_COUNTS]
    end = route.now() + 10
    while True:
        counts = read_words(route.picture, [(rect, COLOURED) for rect, _ in ITEM_BOX_COUNTS])
        if counts == want:
            say("item box: counts read %s" % " ".join(c for _, c in ITEM_BOX_COUNTS))
            break
        if route.now() >= end:
            route.fail("the item box's counts: read %s, not %s" % (
                " ".join("/".join(read) or "-" for read in counts), " ".join(c for _, c in ITEM_BOX_COUNTS)))
        route.sleep(0.5)
        route.read()
    route.sleep(0.5)
    press(route, "Up")
    press(route, "Return")
    route.sleep(1.0)
    for _ in range(5):
        press(route, "Return")
        # Under load the next area's loading screen can come and go between
        # two reads: play on the next stage counts too.
        if route.wait_for(10, lambda p: loading_shown(p) or play_problem(p) is None):
            say("item box: finished")
            return
    route.fail("the item box did not finish: %s" % box.check(route.picture)[1])


def reach_second_stage(route, sight):
    """The next area loads (the loading screen) and play goes on there:
    stage 114's area 2, the same courtyard, where the start's trigger shows
    the stage's own notice for ten seconds. Left as stage114.png."""
    if not route.wait_for(120, lambda p: loading_shown(p) or play_problem(p) is None):
        route.fail("no loading screen after the chapter's results")
    say("loading the chapter's next area")
    if not route.wait_for(240, lambda p: not loading_shown(p) and play_problem(p) is None):
        route.fail("no play after the chapter's next area loaded")
    route.picture.save_png("stage114.png")
    read_screen(route, sight["stage 114's notice"], 8)


def read_ring(route, sight):
    """E, the key of the pad's top button, opens player 0's weapon ring on
    stage 114 (stage 100 keeps it shut): its panels' names are read; E again
    closes it. A press the game does not take yet is pressed again. The
    open ring is left as ring.png."""
    ring = sight["ring"]
    if not press_until(route, "e", ring.shows, 40):
        route.fail("the ring did not open: %s" % ring.check(route.picture)[1])
    shown, report = ring.check(route.picture)
    route.picture.save_png("ring.png")
    say("ring opened: read %s" % report)
    if not press_until(route, "e", lambda p: not ring.shows(p), 40):
        route.fail("the ring did not close")
    say("ring closed")


def take_second_stage_gun(route):
    """W walks player 0 from stage 114's start towards the handgun ahead of
    him, with F (the pick-up prompt's key) pressed every 0.3 s on the way:
    the first press inside the gun's prompt zone takes it. When frames come
    slowly the walk can end just inside the zone after the last press, so F
    is pressed a few times more where he stops (with the gun taken, nothing
    is in reach and the presses do nothing). The pick-up's action then runs
    out (some four seconds)."""
    route.x(["xdotool", "windowfocus", "--sync", route.win])
    route.x(["xdotool", "keydown", "w"])
    try:
        for _ in range(8):
            route.sleep(0.3)
            route.x(["xdotool", "key", "f"])
    finally:
        route.x(["xdotool", "keyup", "w"])
    for _ in range(3):
        route.sleep(0.7)
        route.key("f")
    route.sleep(4.0)
    say("walked to stage 114's handgun, F pressed on the way")


def read_ring_item(route, sight, item_text):
    """E opens the ring again. On the keyboard its cursor follows the
    pointer (its menu keys stay out while the equip function is on the right
    mouse button): the pointer moved onto the cell where the handgun went
    puts the cursor on it, and its name is read on the plate under the
    cells. E closes the ring. Left as ring_item.png."""
    ring = sight["ring"]
    if not press_until(route, "e", ring.shows, 40):
        route.fail("the ring did not open again: %s" % ring.check(route.picture)[1])
    x, y = RING_GUN_CELL
    route.x(["xdotool", "mousemove", "--window", route.win, str(int(x * route.picture.w / 1280.0)),
             str(int(y * route.picture.h / 720.0))])
    # A move over the cell is what the ring answers: one more pixel each way.
    for step in ("1", "-1"):
        route.sleep(0.2)
        route.x(["xdotool", "mousemove_relative", "--", step, "0"])
    plate = Sight("ring's item", [[(RING_ITEM_PLATE, LIGHT, item_text)]])
    if not route.wait_for(10, plate.shows, 0.5):
        route.fail("the ring's cursor names no handgun: %s" % plate.check(route.picture)[1])
    route.picture.save_png("ring_item.png")
    say("ring's cursor item: read %s" % plate.check(route.picture)[1])
    if not press_until(route, "e", lambda p: not ring.shows(p), 40):
        route.fail("the ring did not close")


def check_play(route):
    """The play picture shows the stage and the player. Left as play.png."""
    route.picture.save_png("play.png")
    problem = play_problem(route.picture, report=True)
    if problem:
        route.fail(problem)


def mouse_turns_the_view(route):
    """Mouse movement reaches the play camera: moved up by steps, the view
    tilts toward the camera's up pose and most of the picture changes (the
    floor leaves the lower screen). Moved back down, the view returns."""
    def changed(a, b):
        pa, pb = list(a.pixels(WINDOW, 8)), list(b.pixels(WINDOW, 8))
        return sum(1 for x, y in zip(pa, pb) if grey_key(*x) != grey_key(*y)) / max(1, len(pa))
    route.x(["xdotool", "windowfocus", "--sync", route.win])
    before = route.picture
    share = 0.0
    end = route.now() + 20
    while share < 0.25 and route.now() < end:
        for _ in range(10):
            route.x(["xdotool", "mousemove_relative", "--", "0", "-40"])
            route.sleep(0.05)
        route.wait_for(1.0, lambda p: changed(before, p) >= 0.25)
        share = changed(before, route.picture)
    say("mouse up: %.0f%% of the picture changed" % (100 * share))
    if share < 0.25:
        route.fail("the mouse does not move the play camera")
    for _ in range(10):
        route.x(["xdotool", "mousemove_relative", "--", "0", "40"])
        route.sleep(0.05)


def press(route, key, times=1, gap=0.35):
    for _ in range(times):
        route.key(key)
        route.sleep(gap)


def mean_light(picture, rect):
    pixels = list(picture.pixels(rect, 4))
    return sum(sum(p) for p in pixels) / max(1, 3 * len(pixels))


# The top menu model's six plates where it rests (layout rectangles): the
# selected one's letters are light (or a bright red), the others dim.
TOP_PLATES = [(200, y - 24, 1100, y + 24) for y in (210, 277, 343, 410, 476, 543)]


def top_plates_light(picture):
    return [picture.count(rect, lambda r, g, b: max(r, g, b) >= 0x80, 2) for rect in TOP_PLATES]


def top_selected(picture):
    light = top_plates_light(picture)
    best = max(range(len(light)), key=lambda i: light[i])
    return best if light[best] >= 40 else -1


# The brightness page's point: a pale frame from y 298 to 326 round the
# bar (y 306 to 318); above the bar only the point shows. The level's gamma
# darkens the whole picture, the point too (pale grey at level 0).
BRIGHTNESS_ABOVE_BAR = (740, 298, 1140, 305)


def brightness_point(picture):
    """The layout x of the brightness bar's point, or None."""
    x0, y0, x1, y1 = BRIGHTNESS_ABOVE_BAR
    columns = [x for x in range(x0, x1, 2)
               if picture.count((x, y0, x + 2, y1), lambda r, g, b: max(r, g, b) >= 0x60) >= 4]
    return sum(columns) / len(columns) if columns else None


def slide_brightness(route, key):
    """`key` pressed on the brightness page until its point rests at the
    bar's end; the point's x there. A loaded machine may take presses that
    come within one frame as one: the point is watched, not the presses
    counted."""
    end = route.now() + 90
    still = 0
    while route.now() < end:
        was = brightness_point(route.read())
        press(route, key, 4, 0.15)
        moved = route.wait_for(6.0, lambda p: brightness_point(p) != was, 0.25)
        still = 0 if moved or was is None else still + 1
        # Twice still: not a batch of presses the game had yet to take.
        if still == 2:
            return was
    route.fail("the brightness point did not come to rest with %s" % key)


def select_top_entry(route, entry, sight):
    """Up or Down until the top menu's plate `entry` is the selected one; a
    changed setting's save notice on the way is taken with Return."""
    end = route.now() + 90
    at = -1
    while route.now() < end:
        picture = route.read()
        if sight["saved notice"].shows(picture):
            press(route, "Return", 1, 1.0)
            continue
        at = top_selected(picture)
        if at == entry:
            return
        if at < 0:
            route.sleep(0.5)
            continue
        press(route, "Down" if at < entry else "Up", 1, 0.1)
        # A loaded machine draws a few frames a second: the next press
        # waits until this one has shown (one pressed again before that
        # overshoots, and the next one back overshoots the other way).
        route.wait_for(10.0, lambda p, was=at: top_selected(p) != was, 0.5)
    route.fail("the top menu's entry %d could not be selected (plate %d seen selected last; light pixels of the plates %s)"
               % (entry, at, top_plates_light(route.read())))


# The title band of a page over the top menu (the options draw the top
# menu's input line too): the top menu itself has none.
TITLE_BAND = (0, 64, 1280, 128)


def band_shown(p):
    return p.count(TITLE_BAND, lambda *px: not dark(*px), 8) >= 100


def select_option(route, entry, sight):
    """Up or Down until the options' help line is the one of `entry`."""
    helps = [sight["options help %d" % i].alternatives[0][0][2] for i in range(len(OPTION_HELP_MESSAGES))]

    def shown_help(p):
        # The help line read once, then told among the entries' texts.
        read = read_words(p, [(OPTION_HELP, LIGHT)])[0]
        return next((i for i, text in enumerate(helps) if not missing_words(text, read)), -1)

    end = route.now() + 90
    at = -1
    while route.now() < end:
        at = shown_help(route.read())
        if at == entry:
            return
        if at < 0:
            route.sleep(0.5)
            continue
        press(route, "Down" if at < entry else "Up", 1, 0.1)
        route.wait_for(10.0, lambda p, was=at: shown_help(p) != was, 0.5)
    route.fail("the options' entry %d could not be selected (help line %d seen last)" % (entry, at))


def back_to_top(route, sight):
    """Escape until the top menu's input line shows again with no page's
    title band over it; a changed setting's save notice on the way is taken
    with Return."""
    end = route.now() + 60
    at_top = lambda p: not band_shown(p) and sight["top menu's input line"].shows(p)
    notice = sight["saved notice"].shows
    while route.now() < end:
        picture = route.read()
        if notice(picture):
            # Taken, the notice leaves the top menu: Escape there would
            # leave it for the title.
            press(route, "Return", 1, 1.0)
            route.wait_for(8.0, lambda p: not notice(p), 0.5)
            continue
        if at_top(picture):
            return
        press(route, "Escape", 1, 0.5)
        route.wait_for(8.0, lambda p: at_top(p) or notice(p), 0.5)
    route.fail("no top menu after Escape")


def tour_menus(route, sight):
    """From the top menu (its first entry selected): the options with their
    seven entries, the brightness page at its ends (the menu scene brighter
    at 40 than at 0 by a quarter at least), the records' tabs and the
    credits' first line; back at the top menu's first entry after each."""
    settle(route, sight["top menu's input line"].rects(), 8)
    select_top_entry(route, 4, sight)
    press(route, "Return")
    read_screen(route, sight["options"], 40)
    route.picture.save_png("options.png")
    select_option(route, 4, sight)
    press(route, "Return")
    read_screen(route, sight["brightness page"], 30)
    low = slide_brightness(route, "Left")
    dim = mean_light(route.read(), SCENE_LEFT)
    high = slide_brightness(route, "Right")
    lit = mean_light(route.read(), SCENE_LEFT)
    route.picture.save_png("brightness.png")
    say("brightness page: the scene's mean light %.1f at level 0, %.1f at level 40" % (dim, lit))
    if high - low < 250:
        route.fail("the brightness point moved from %d to %d only" % (low, high))
    if lit < dim * 1.25:
        route.fail("the menu scene is not brighter at level 40")
    # Z restores the default level, 20 of 40: the point half-way.
    middle = (low + high) / 2
    if not press_until(route, "z", lambda p: abs((brightness_point(p) or 0) - middle) <= 12):
        route.fail("Z did not bring the brightness point back half-way")
    press(route, "Escape")
    read_screen(route, sight["options"], 30)
    back_to_top(route, sight)
    select_top_entry(route, 1, sight)
    press(route, "Return")
    read_screen(route, sight["records"], 40)
    route.picture.save_png("records.png")
    back_to_top(route, sight)
    select_top_entry(route, 5, sight)
    press(route, "Return")
    route.sleep(3.0)
    route.x(["xdotool", "windowfocus", "--sync", route.win])
    route.x(["xdotool", "keydown", "Up"])
    route.sleep(1.5)
    route.x(["xdotool", "keyup", "Up"])
    read_screen(route, sight["credits"], 40)
    route.picture.save_png("credits.png")
    back_to_top(route, sight)
    select_top_entry(route, 0, sight)


def run_benchmark(route, sight):
    """From the title's prompt: any key opens the menu, Down twice and
    Return open the benchmark's two runs, Down and Return start the quick
    one. It plays under its overlay for its timed part, then the result
    screen reads "Benchmark results" and "Average frame rate" (left as
    benchmark_result.png); Escape leaves it, and the title's prompt comes
    back with the title's name."""
    route.key("a")
    if not route.wait_for(30, title_entry_selected):
        route.fail("no selected title-menu entry before the benchmark")
    settle(route, [MENU_ENTRIES], 8)
    press(route, "Down", 2, 1.0)
    press(route, "Return", 1, 1.5)
    press(route, "Down", 1, 1.0)
    press(route, "Return", 1, 1.0)
    say("benchmark: the quick run chosen")
    read_screen(route, sight["benchmark results"], 300)
    route.picture.save_png("benchmark_result.png")
    # Escape again only while the results still show: at the prompt it
    # would cancel the title.
    prompt = lambda p: p.count(PROMPT_BAR, pale, 2) >= PROMPT_INK
    end = route.now() + 120
    while True:
        press(route, "Escape", 1, 0.5)
        if route.wait_for(10, prompt):
            break
        if not sight["benchmark results"].shows(route.picture):
            if route.wait_for(max(1.0, end - route.now()), prompt):
                break
            route.fail("the result screen does not leave for the title")
        if route.now() >= end:
            route.fail("the result screen does not take Escape")
    read_title(route, 60)
    say("benchmark: back at the title")


# ---- The exchange and the extras, from the top menu

# Where the exchange and the extras draw their texts (layout rectangles) and
# the system table's messages there.
MAIN_DESCRIPTION = (300, 545, 980, 595)  # the main menu's description of the entry under the cursor, y 570
EXCHANGE_DESCRIPTION_MESSAGE = 950
EXCHANGE_TITLE = (400, 70, 880, 125)  # centred on (640, 96)
EXCHANGE_TITLE_MESSAGE = 940
EXCHANGE_BOTTOM = (200, 530, 1080, 580)  # the bottom line centred on (640, 555)
EXCHANGE_CHOICES = (440, 596, 840, 636)  # yes centred on x 560, no on 720, from y 598
BROWSE_MESSAGE, QUESTION_MESSAGE, BOUGHT_MESSAGE = 279, 368, 370
YES_MESSAGE, NO_MESSAGE = 300, 305
OWNED_MESSAGE = 391
EXCHANGE_DETAIL_NAME = (60, 115, 530, 165)  # the cursor row's name over the left panel, on (291, 139)
EXCHANGE_PRICES = (960, 162, 1170, 482)  # the prices of the eight lines, right-aligned to 1152 from y 182
HUB_TITLE = EXCHANGE_TITLE  # message 1556 on the page's band
HUB_ENTRIES = (540, 228, 740, 372)  # 1557-1559 centred on x 640 at y 250, 300, 350, right of the top menu's plates
HUB_TITLE_MESSAGE, HUB_ENTRY_MESSAGES = 1556, (1557, 1558, 1559)
# The item table names the features: figure n is message 526 + n - 1.
FIGURE_NAME_MESSAGE = 526
TOP_EXTRAS = 3
HUB_HELP = (300, 500, 980, 550)  # the entry's help line at y 525
HUB_GALLERY_HELP_MESSAGE = 1561
GALLERY_NAME = (540, 565, 960, 615)  # the cell's name from (550, 585)
FIGURE_NAME_MESSAGES = 1576  # figure n's name is 1576 + n - 1
FIGURE_GUIDES = (80, 585, 700, 660)  # the view's two guide lines from (100, 600) and (100, 630)
FIGURE_GUIDE_MESSAGES = (2368, 2357)
FIGURE_STAND = (340, 60, 940, 580)  # where the figure stands, in the middle of the window
TURN_SECONDS = 2.0


def until(route, sight, key, seconds=40):
    """`key` again until a picture shows `sight`, a press a second and a
    half after the last (a loaded machine draws a few frames a second)."""
    end = route.now() + seconds
    while route.now() < end:
        if sight.shows(route.read()):
            read_screen(route, sight, 5)
            return
        press(route, key, 1, 0.1)
        route.sleep(1.5)
    route.fail("no %s after %s" % (sight.name, key))


def buy_figure(route, sight):
    until(route, sight["exchange entry"], "Down")
    press(route, "Return")
    read_screen(route, sight["exchange"], 40)
    route.picture.save_png("exchange_list.png")
    if sight["an owned row"].shows(route.picture):
        route.fail("a fresh save owns a row of the exchange")
    until(route, sight["figure 1 under the cursor"], "Down")
    settle(route, [EXCHANGE_DETAIL_NAME], 8)
    press(route, "Return", 1, 1.0)
    read_screen(route, sight["exchange question"], 20)
    route.picture.save_png("exchange_question.png")
    press(route, "Return", 1, 1.0)
    read_screen(route, sight["exchange bought"], 20)
    route.picture.save_png("exchange_bought.png")
    press(route, "Return", 1, 1.0)
    read_screen(route, sight["exchange"], 20)
    read_screen(route, sight["an owned row"], 10)


def figure_changed(a, b):
    """The share of the figure's place whose pixels differ between two pictures."""
    pa, pb = list(a.pixels(FIGURE_STAND, 4)), list(b.pixels(FIGURE_STAND, 4))
    return sum(1 for x, y in zip(pa, pb) if x != y) / max(1, len(pa))


def focus_window(route, tries=5):
    """Gives the route's window the focus and reads it back: a key held
    while another window (or none) has it never reaches the program."""
    for _ in range(tries):
        route.x(["xdotool", "windowfocus", "--sync", route.win])
        found = route.x(["xdotool", "getwindowfocus"], capture_output=True, text=True)
        if found.stdout.strip() == route.win:
            return
        say("the focus is on window %s, not the program's %s" % (found.stdout.strip() or "none", route.win))
        route.sleep(0.5)
    route.fail("the program's window does not take the focus")


def fresh_picture(route, old, seconds=5):
    """A picture read after `old`: xwd's failed read answers the last one
    again, which would compare a picture with itself."""
    end = route.now() + seconds
    while True:
        picture = route.read()
        if picture is not old or route.now() >= end:
            return picture
        route.sleep(0.25)


def turn_figure(route, sight):
    until(route, sight["the gallery's entry"], "Down")
    press(route, "Return")
    read_screen(route, sight["gallery"], 40)
    route.picture.save_png("gallery.png")
    settle(route, [GALLERY_NAME], 8)
    press(route, "Return")
    read_screen(route, sight["figure"], 60)
    settle(route, [FIGURE_STAND], 10)
    standing = route.read()
    route.sleep(TURN_SECONDS)
    still = route.read()
    standing.save_png("figure_standing.png")
    resting = figure_changed(standing, still)
    # A hold the view does not take (pressed as it settles) is held again,
    # three times at most. Each hold starts with the window holding the
    # focus (read back, not assumed) and is checked against a fresh picture:
    # a hold that did not turn it is kept to be looked at.
    for hold in range(3):
        focus_window(route)
        route.x(["xdotool", "keydown", "Right"])
        route.sleep(TURN_SECONDS)
        route.x(["xdotool", "keyup", "Right"])
        route.sleep(1.0)
        turned = fresh_picture(route, still)
        turning = figure_changed(still, turned)
        say("the figure's place: %.1f%% changed standing, %.1f%% after hold %d of Right" %
            (100 * resting, 100 * turning, hold + 1))
        if turning >= 0.02 and turning >= 3 * resting:
            break
        turned.save_png("figure_hold_%d.png" % (hold + 1))
    turned.save_png("figure_turned.png")
    if turning < 0.02 or turning < 3 * resting:
        route.fail("the figure does not turn with Right")



def extras_sights(table, sight):
    """The exchange's and the extras' screens, added to `sight`."""
    t = table.text
    figure = MessageTable(table.archive, ITEM_TABLE).text(FIGURE_NAME_MESSAGE)
    exchange_title = (EXCHANGE_TITLE, LIGHT, t(EXCHANGE_TITLE_MESSAGE))
    sight.update({s.name: s for s in [
        Sight("exchange entry", [[(MAIN_DESCRIPTION, LIGHT, t(EXCHANGE_DESCRIPTION_MESSAGE))]]),
        Sight("exchange", [[exchange_title, (EXCHANGE_BOTTOM, LIGHT, t(BROWSE_MESSAGE))]]),
        Sight("figure 1 under the cursor", [[(EXCHANGE_DETAIL_NAME, LIGHT, figure)]]),
        Sight("exchange question", [[(EXCHANGE_BOTTOM, LIGHT, t(QUESTION_MESSAGE)),
                                      (EXCHANGE_CHOICES, LIGHT, t(YES_MESSAGE)),
                                      (EXCHANGE_CHOICES, LIGHT, t(NO_MESSAGE))]]),
        Sight("exchange bought", [[(EXCHANGE_BOTTOM, LIGHT, t(BOUGHT_MESSAGE))]]),
        Sight("an owned row", [[(EXCHANGE_PRICES, COLOURED, t(OWNED_MESSAGE))]]),  # grey words
        Sight("hub", [[(HUB_TITLE, LIGHT, t(HUB_TITLE_MESSAGE))] +
                      [(HUB_ENTRIES, LIGHT, t(n)) for n in HUB_ENTRY_MESSAGES]]),
        Sight("the gallery's entry", [[(HUB_HELP, LIGHT, t(HUB_GALLERY_HELP_MESSAGE))]]),
        Sight("gallery", [[(GALLERY_NAME, LIGHT, t(FIGURE_NAME_MESSAGES))]]),
        Sight("figure", [[(FIGURE_GUIDES, LIGHT, t(n)) for n in FIGURE_GUIDE_MESSAGES]]),
    ]})


# ---- Play by keys on stage 100: the handgun, the aim, the shots, a hit

# The program writes its co-op trace offline too, a line a second of its
# time (greyward5RouteTest.sh names the file in its config): player 0's
# action, place, facing, hand and life, and each enemy's place and life,
# read with the two-copy session's parsers.
TRACE_FILE = "coop_trace.txt"


def two_copies():
    """The two-copy session's module, for its trace parsers and its
    struggle (imported late: it takes this module's helpers)."""
    import greyward5TwoCopies
    return greyward5TwoCopies


class Trace:
    """Player 0's copy's trace as it grows; each line with the moment it was
    written (its machine clock put on the run's)."""

    def __init__(self, route):
        self.route, self.tc = route, two_copies()
        self.path = os.path.join(os.environ.get("HOME", "."), TRACE_FILE)

    def lines(self):
        try:
            with open(self.path) as f:
                text = f.read()
        except OSError:
            return []
        return [line for line in text[:text.rfind("\n") + 1].splitlines() if line]

    def last(self):
        lines = self.lines()
        return lines[-1] if lines else ""

    def after(self, moment, match=lambda line: True, seconds=4.0):
        """The first line written from `moment` on that `match`es, waited
        for until `seconds` after it; None when none comes."""
        end = max(moment, self.route.now()) + seconds
        while True:
            for line in self.lines():
                written = self.tc.trace_written(line)
                if written is not None and written >= moment and match(line):
                    return line
            if self.route.now() >= end:
                return None
            self.route.sleep(0.25)

    def fresh(self):
        """A line written after now: what the program holds at this moment."""
        line = self.after(self.route.now(), seconds=6.0)
        if line is None:
            self.route.fail("the program writes no trace line: %s" % self.last())
        return line

    def place(self, line):
        return self.tc.trace_players(line).get(0)

    def action(self, line):
        return self.tc.trace_actions(line).get(0)

    def yaw(self, line):
        return self.tc.trace_yaws(line).get(0)

    def hand(self, line):
        return self.tc.trace_hands(line).get(0)

    def life(self, line):
        return self.tc.trace_lives(line).get(0)

    def kills(self, line):
        """The session's kills and player 0's, or (None, None)."""
        found = re.search(r"\| kills (\S+) (\S+)", line)
        return tuple(int(v) if v.isdigit() else None for v in found.groups()) if found else (None, None)

    def enemy_lives(self, line):
        found = re.search(r"\| enemy lives([^|]*)", line)
        return {int(n): int(v) for n, v in re.findall(r"(\d+):(-?\d+)", found.group(1))} if found else {}

    def humanoids(self, line):
        """Each live enemy's place (x, z) by work id."""
        lives = self.enemy_lives(line)
        return {n: (e[2], e[3]) for n, e in self.tc.trace_enemy_places(line).items() if lives.get(n, 1) > 0}

    def held(self, line):
        return self.action(line) in self.tc.HELD_ACTIONS


def bearing(here, there):
    """The facing (0 along +z, pi/2 along +x) from `here` (x, y, z) to `there` (x, z)."""
    return math.atan2(there[0] - here[0], there[1] - here[2])


# The mouse turns player 0: 100 pixels right turn him 0.5 rad the other
# way of his facing. A turn is sent in moves of TURN_MOVE pixels, each a
# frame or two apart, and read back from the trace.
TURN_RATE, TURN_MOVE, TURN_TOLERANCE = -0.005, 20, 0.15


def turn_to(route, trace, want, what, tries=6, must=True):
    """The mouse turns player 0 toward facing `want`, checked against the
    trace's facing after each turn (a line written after it); the facing
    reached. Not reached: the route fails, or (not `must`) None."""
    for _ in range(tries):
        line = trace.fresh()
        off = two_copies().yaw_off(trace.yaw(line), want)
        if abs(off) <= TURN_TOLERANCE:
            say("%s: player 0 faces %.2f (%.2f wanted)" % (what, trace.yaw(line), want))
            return trace.yaw(line)
        pixels = int(off / TURN_RATE)
        route.x(["xdotool", "windowfocus", "--sync", route.win])
        for n in range(max(1, abs(pixels) // TURN_MOVE)):
            step = max(-TURN_MOVE, min(TURN_MOVE, pixels - n * TURN_MOVE * (1 if pixels > 0 else -1)))
            route.x(["xdotool", "mousemove_relative", "--", str(step), "0"])
            route.sleep(0.05)
        route.sleep(0.5)
    if not must:
        say("%s: player 0 still faces %.2f (%.2f wanted): %s" % (what, trace.yaw(trace.last()), want, trace.last()))
        return None
    route.fail("%s: the mouse did not turn player 0 to %.2f: %s" % (what, want, trace.last()))


# Stage 100's handgun lies by player 0's start (x, z); a pick-up puts it in
# cell 1, whose number key (2) takes it in hand. His bare hand is 0x100.
YARD_HANDGUN = (150.0, 150.0)
HANDGUN, HANDGUN_KEY, HANDGUN_CELL = 0x102, "2", 1


def step_handgun(j):
    """Player 0 turns to the handgun by the mouse (checked against the
    trace's facing), walks to it on W tapping the pick-up key (F) and takes
    it in hand on key 2: the trace's hand then holds the handgun in cell 1."""
    route, trace = j.route, j.trace
    line = trace.fresh()
    say("player 0 at %s facing %.2f, hand %s, life %s; enemies (owner, action, x, z, target) %s, lives %s" %
        (trace.place(line), trace.yaw(line), trace.hand(line), trace.life(line),
         trace.tc.trace_enemy_places(line), trace.enemy_lives(line)))
    in_hand = lambda line: (trace.hand(line) or (0, 0)) == (HANDGUN, HANDGUN_CELL)
    for attempt in range(3):
        here = trace.place(trace.fresh())
        turn_to(route, trace, bearing(here, YARD_HANDGUN), "to the handgun")
        hold_key(route, "w", 1.5, "f")
        took = trace.after(route.now() - 1.5, lambda line: trace.action(line) in trace.tc.ITEM_GET_ACTIONS, 3.0)
        say("after W and F: %s" % ("the pick-up's action seen" if took else "no pick-up action seen"))
        route.sleep(1.0)
        for _ in range(3):
            pressed = route.now()
            press(route, HANDGUN_KEY, 1, 0.3)
            held = trace.after(pressed, in_hand, 3.0)
            if held:
                say("the handgun in hand %.1f s after key %s: %s" % (route.now() - pressed, HANDGUN_KEY, held))
                route.read().save_png("handgun.png")
                return
        say("no handgun in hand (hand %s at %s): turned and walked again" %
            (trace.hand(trace.last()), trace.place(trace.last())))
    route.fail("player 0 took no handgun in hand: %s" % trace.last())


# The HUD's round counts at the lower right: the gun's loaded rounds (green)
# over the carried ones (grey).
ROUNDS_LOADED, ROUNDS_CARRIED = (1168, 594, 1232, 626), (1197, 624, 1248, 654)
AIM_CENTRE = (440, 160, 840, 560)  # the aim view's middle, where the laser sight points
READY_ACTION = 28  # the gun raised and held (its ready loop)


def read_rounds(picture):
    """The loaded and carried round counts the HUD shows, each None where
    tesseract reads no number."""
    read = read_words(picture, [(ROUNDS_LOADED, GREEN), (ROUNDS_LOADED, LIGHT), (ROUNDS_CARRIED, LIGHT)], 3)
    numbers = [next((int(w) for w in field if w.isdigit()), None) for field in read]
    # A full magazine's count is green, any other white.
    return numbers[0] if numbers[0] is not None else numbers[1], numbers[2]


def nearest_humanoid(trace, line):
    here = trace.place(line)
    found = trace.humanoids(line)
    if not here or not found:
        return None, None
    n = min(found, key=lambda n: math.hypot(found[n][0] - here[0], found[n][1] - here[2]))
    return n, found[n]


def raise_aim(route, trace):
    """The right button held until the trace shows the gun raised; the line."""
    route.x(["xdotool", "windowfocus", "--sync", route.win])
    for _ in range(3):
        pressed = route.now()
        route.x(["xdotool", "mousedown", "3"])
        line = trace.after(pressed, lambda line: trace.action(line) == READY_ACTION, 6.0)
        if line:
            return line, route.now() - pressed
        route.x(["xdotool", "mouseup", "3"])
        route.sleep(1.0)
    route.fail("the right button raises no aim (action %s): %s" % (trace.action(trace.last()), trace.last()))


# The handgun's shots fly 800 units (the short range band) and the yard's
# nearest humanoid may stand further: player 0 walks towards it until it is
# within SHOT_REACH, CLOSE_IN_SECONDS at most.
SHOT_REACH, CLOSE_IN_SECONDS = 600.0, 60.0


def close_in(route, trace, n):
    """W towards humanoid `n`, turned to it again between short walks,
    until the trace places it within SHOT_REACH; its place then."""
    end = route.now() + CLOSE_IN_SECONDS
    while True:
        line = trace.fresh()
        here, there = trace.place(line), trace.humanoids(line).get(n)
        if not here or not there:
            route.fail("humanoid %d or player 0 is not in the trace: %s" % (n, line))
        away = math.hypot(there[0] - here[0], there[1] - here[2])
        if away <= SHOT_REACH or route.now() >= end:
            say("humanoid %d is %.0f from player 0%s" % (n, away, "" if away <= SHOT_REACH else ", out of reach"))
            return there
        turn_to(route, trace, bearing(here, there), "towards humanoid %d" % n, must=False)
        hold_key(route, "w", 0.5)


def step_aim(j):
    """Player 0 walks towards the nearest humanoid until his shots reach it
    and holds the right button: the trace shows the gun's ready loop, the
    picture's middle changes (the aim view with its laser sight, left as
    aim.png) and the HUD reads the handgun's rounds."""
    route, trace = j.route, j.trace
    n, there = nearest_humanoid(trace, trace.fresh())
    if n is None:
        route.fail("no humanoid in the trace: %s" % trace.last())
    there = close_in(route, trace, n)
    turn_to(route, trace, bearing(trace.place(trace.fresh()), there), "to humanoid %d" % n)
    before = route.read()
    line, took = raise_aim(route, trace)
    route.sleep(1.0)
    aimed = route.read()
    aimed.save_png("aim.png")
    changed = sum(1 for a, b in zip(before.pixels(AIM_CENTRE, 4), aimed.pixels(AIM_CENTRE, 4)) if a != b)
    share = changed / max(1, len(list(before.pixels(AIM_CENTRE, 4))))
    j.rounds = read_rounds(aimed)
    say("aim: action %d %.1f s after the press, %.0f%% of the middle changed, rounds loaded %s carried %s" %
        (READY_ACTION, took, 100 * share, *j.rounds))
    if share < 0.2:
        route.fail("the aim view does not show: %.0f%% of the middle changed" % (100 * share))
    if j.rounds[0] is None:
        route.fail("the HUD shows no round count while aiming")


# Single shots SHOT_GAP apart (a hit leaves the humanoid half a second of
# invincibility), the magazine reloaded on R after each RELOAD_AFTER shots;
# a humanoid's hold struggled out of and the aim raised again.
SHOT_GAP, SHOT_PRESS, RELOAD_KEY, FIRE_SECONDS = 0.65, 0.12, "r", 150.0


def shoot(route):
    route.x(["xdotool", "mousedown", "1"])
    route.sleep(SHOT_PRESS)
    route.x(["xdotool", "mouseup", "1"])
    route.sleep(SHOT_GAP)


def struggle_free(j):
    """A and D in turn while the trace shows player 0 held, HOLD_SECONDS at
    most (a humanoid's grab runs its choke and final blow before it lets
    go); the seconds it took. A hold that lowered his life is the journey's
    hit (j.hit: his life before and after). One that outlasts HOLD_SECONDS
    never let go: its trace lines are shown and the journey fails there."""
    route, trace = j.route, j.trace
    start, line = route.now(), trace.fresh()
    while trace.held(line) and route.now() < start + HOLD_SECONDS:
        trace.tc.struggle(1.0, route)
        line = trace.fresh()
    life = trace.life(line)
    if j.hit is None and life is not None and j.life is not None and life < j.life:
        j.hit = (j.life, life)
    if trace.held(line):
        held = [l for l in trace.lines() if (trace.tc.trace_written(l) or 0) >= start - 2.0]
        for l in held[:3] + ["..."] + held[-3:] if len(held) > 6 else held:
            say("held: %s" % l)
        route.fail("player 0 still held after %.0f s of struggling (a grab that never lets go: a game fault?): "
                   "action %s, life %s" % (HOLD_SECONDS, trace.action(line), life))
    return route.now() - start


def step_fire(j):
    """Left clicks at the humanoid aimed at: the first shot lowers the HUD's
    round count, the humanoid's life falls in the trace, and the firing
    (reloading on R, re-aiming at the nearest humanoid after a hold) goes on
    until a humanoid's life reaches 0 or a kill is counted."""
    route, trace = j.route, j.trace
    line = trace.fresh()
    n, _ = nearest_humanoid(trace, line)
    lives0, kills0 = trace.enemy_lives(line), trace.kills(line)
    j.life = trace.life(line)
    # A humanoid's hold hides the HUD's count (and may come before the
    # shot): struggled out of, the aim raised again and the shot tried again.
    for attempt in range(3):
        shoot(route)
        route.sleep(0.5)
        after = read_rounds(route.read())
        say("first shot: rounds loaded %s carried %s (before %s %s)" % (*after, *j.rounds))
        if after[0] is not None and after[0] < j.rounds[0] or not trace.held(trace.fresh()):
            break
        route.x(["xdotool", "mouseup", "3"])
        took = struggle_free(j)
        say("first shot: player 0 held, struggled free in %.0f s" % took)
        n, there = nearest_humanoid(trace, trace.fresh())
        turn_to(route, trace, bearing(trace.place(trace.fresh()), there), "back to humanoid %d" % n)
        raise_aim(route, trace)
        route.sleep(1.0)
        after = read_rounds(route.read())
        if after[0] is not None and after[0] < j.rounds[0]:
            break
    if after[0] is None or after[0] >= j.rounds[0]:
        route.fail("the shot did not lower the HUD's round count (%s, then %s)" % (j.rounds[0], after[0]))
    route.picture.save_png("fire.png")
    shots, reloads, holds, end = 1, 0, 0, route.now() + FIRE_SECONDS
    start = route.now()
    # A humanoid at arm's length may strike (or seize him) again before a
    # re-aim ends: a turn not reached is left to the loop, which struggles
    # free and shoots on along his facing, until the step's time is out.
    while route.now() < end:
        line = trace.last()
        lives, kills = trace.enemy_lives(line), trace.kills(line)
        dead = [m for m, v in lives.items() if v <= 0 and lives0.get(m, 0) > 0]
        if dead or (kills[0] or 0) > (kills0[0] or 0):
            break
        if trace.held(line):
            route.x(["xdotool", "mouseup", "3"])
            struggle_free(j)
            holds += 1
            n, there = nearest_humanoid(trace, trace.fresh())
            turn_to(route, trace, bearing(trace.place(trace.fresh()), there), "back to humanoid %d" % n, must=False)
            raise_aim(route, trace)
            continue
        if shots % 10 == 0:
            press(route, RELOAD_KEY, 1, 2.0)
            reloads += 1
            # A humanoid on the move walks out of the sight: each magazine
            # starts aimed at the nearest one again.
            route.x(["xdotool", "mouseup", "3"])
            n, there = nearest_humanoid(trace, trace.fresh())
            turn_to(route, trace, bearing(trace.place(trace.fresh()), there), "back to humanoid %d" % n, must=False)
            raise_aim(route, trace)
        shoot(route)
        shots += 1
    route.read().save_png("kill.png")
    line = trace.after(route.now() - 1.0, seconds=3.0) or trace.last()
    lives, kills = trace.enemy_lives(line), trace.kills(line)
    fallen = {m: (lives0[m], v) for m, v in lives.items() if v < lives0.get(m, 0)}
    say("fire: %d shots, %d reloads, %d holds in %.0f s; humanoids' lives (before, now) %s; kills %s, player 0's %s "
        "(before %s, %s)" % (shots, reloads, holds, route.now() - start, fallen, kills[0], kills[1], *kills0))
    if not fallen:
        route.fail("no humanoid's life fell under the shots: %s" % line)
    if not any(v <= 0 for _, v in fallen.values()) and (kills[0] or 0) <= (kills0[0] or 0):
        route.fail("no humanoid fell in %.0f s of shots: %s" % (FIRE_SECONDS, line))
    j.kills = kills
    route.x(["xdotool", "mouseup", "3"])


# A humanoid goes for the player nearest it unless a player's hits have
# filled its hate, and the partner's shots may have filled it for him: a
# humanoid not after player 0 is shot once or twice (a hit turns it on its
# shooter), then player 0 walks into its reach (HIT_REACH) and waits there
# facing it. Its hold chokes him a little each frame: the hold is let run
# until the trace's life falls (HOLD_CHOKE seconds at most), then
# struggled out of.
HIT_REACH, HIT_SECONDS, HIT_SHOTS, HIT_SHOT_GAP, HOLD_CHOKE = 70.0, 300.0, 2, 20.0, 8.0
# A humanoid backs off from a player nearer than about 120 and strikes only
# with a clear line to him: cornered at a wall with the partner beside
# player 0 it may only back into the wall. After HIT_STALL seconds at reach
# without a blow he steps back and to one side (the other side each time),
# drawing it out of the corner and off the partner's line.
HIT_STALL, HIT_STEP_BACK, HIT_STEP_ASIDE = 20.0, 0.8, 0.5
# Walks toward a humanoid that brought him less than HIT_WALK_GAINED nearer
# HIT_WALK_STALLS times in a row: a wall in the way.
HIT_WALK_STALLS, HIT_WALK_GAINED = 3, 15.0


def humanoid_for_the_hit(trace, line):
    """The nearest humanoid going for player 0, else the nearest: (work
    id, (x, z), its target, its distance), or None."""
    here, places = trace.place(line), trace.tc.trace_enemy_places(line)
    found = trace.humanoids(line)
    if not here or not found:
        return None
    dist = lambda n: math.hypot(found[n][0] - here[0], found[n][1] - here[2])
    on_him = [n for n in found if places[n][4] == 0]
    n = min(on_him or found, key=dist)
    return n, found[n], places[n][4], dist(n)


def step_hit(j):
    """Player 0 lets a humanoid at him until the trace's life falls (a blow,
    or the choke of a hold, struggled out of with A and D); a hold taken
    while firing that lowered it already was the hit."""
    route, trace = j.route, j.trace
    route.x(["xdotool", "mouseup", "3"])
    line = trace.fresh()
    if j.hit:
        say("hit: taken in a humanoid's hold while firing: player 0's life %s, then %s (now %s)" %
            (*j.hit, trace.life(line)))
        if not trace.life(line) > 0:
            route.fail("player 0 fell: %s" % line)
        return
    life0, start, how = trace.life(line), route.now(), None
    shots, shot_at = collections.Counter(), {}
    at_reach, steps_aside = None, 0
    walked, walk_stalls = None, 0
    while route.now() < start + HIT_SECONDS:
        line = trace.fresh()
        # A line without player 0's life (his slot between two states) tells nothing.
        life = trace.life(line)
        if life is not None and life < life0:
            how = how or "a blow"
            break
        if trace.held(line):
            held = route.now()
            choked = trace.after(held, lambda l: trace.life(l) < life0 or not trace.held(l), HOLD_CHOKE)
            took = struggle_free(j)
            say("hit: held (life %s), struggled free in %.0f s" % (trace.life(choked) if choked else "-", took))
            how = "a hold's choke"
            continue
        chosen = humanoid_for_the_hit(trace, line)
        if chosen is None:
            route.fail("no humanoid left to take a hit from: %s" % line)
        n, there, target, dist = chosen
        here = trace.place(line)
        if target != 0 and shots[n] < HIT_SHOTS and route.now() - shot_at.get(n, -HIT_SHOT_GAP) >= HIT_SHOT_GAP:
            turn_to(route, trace, bearing(here, there), "to humanoid %d (after player %s)" % (n, target))
            raise_aim(route, trace)
            shoot(route)
            route.x(["xdotool", "mouseup", "3"])
            shots[n] += 1
            shot_at[n] = route.now()
            say("hit: humanoid %d shot at, %.0f away (after player %s)" % (n, dist, target))
            continue
        turn_to(route, trace, bearing(here, there), "to humanoid %d (after player %s, %.0f away)" % (n, target, dist))
        if dist > HIT_REACH:
            at_reach = None
            # A wall between them stops his walk: where a few walks took him
            # no nearer, a step back and to a side, by turns, finds a way
            # round it.
            if walked and walked[0] == n and dist > walked[1] - HIT_WALK_GAINED:
                walk_stalls += 1
            else:
                walk_stalls = 0
            walked = (n, dist)
            if walk_stalls >= HIT_WALK_STALLS:
                aside = "ad"[steps_aside % 2]
                say("hit: walks toward humanoid %d brought him no nearer (%.0f away): a step back and to %s" %
                    (n, dist, aside))
                hold_key(route, "s", HIT_STEP_BACK)
                hold_key(route, aside, 3 * HIT_STEP_ASIDE)
                steps_aside += 1
                walk_stalls, walked = 0, None
                continue
            hold_key(route, "w", min(0.6, max(0.2, (dist - HIT_REACH * 0.5) / WALK_SPEED)))
        elif at_reach is not None and route.now() - at_reach >= HIT_STALL:
            aside = "ad"[steps_aside % 2]
            say("hit: no blow from humanoid %d in %.0f s at reach (its action %s): a step back and to %s" %
                (n, route.now() - at_reach, trace.tc.trace_enemy_places(line)[n][1], aside))
            hold_key(route, "s", HIT_STEP_BACK)
            hold_key(route, aside, HIT_STEP_ASIDE)
            steps_aside += 1
            at_reach = None
        else:
            at_reach = at_reach if at_reach is not None else route.now()
            route.sleep(1.0)
    line = trace.fresh()
    if trace.held(line):
        struggle_free(j)
        line = trace.fresh()
    say("hit: player 0's life %s, then %s (%s), %.0f s after the walk began; shots at humanoids %s" %
        (life0, trace.life(line), how, route.now() - start, dict(shots)))
    route.read().save_png("hit.png")
    if not trace.life(line) < life0:
        route.fail("player 0's life did not fall by the humanoids in %.0f s: %s" % (HIT_SECONDS, line))
    if trace.life(line) <= 0:
        route.fail("player 0 fell: %s" % line)


# The pause's quit: its help line under the cursor, its question's yes and
# no, and the story's save question asked after the yes. (Names of their
# own: the exchange's YES_MESSAGE and NO_MESSAGE are the shop's answers,
# read when the journey's steps run, after this is loaded.)
QUIT_HELP_MESSAGE, QUIT_QUESTION_MESSAGE, QUIT_SAVE_MESSAGE = 1848, 1849, 1859
SAVED_MESSAGE = 622  # the notice after the save, taken on A or Return
PAUSE_YES_MESSAGE, PAUSE_NO_MESSAGE = 694, 695
QUIT_SECONDS = 240.0


def step_quit(j):
    """BackSpace opens the pause, Up wraps from Resume to Quit (its help,
    "Return to the top menu.", shown), Return asks the story's quit
    question and takes its yes, the save question that follows takes its
    yes too: the program leaves play for the top menu."""
    route, t = j.route, j.table.text
    quit_help = Sight("quit's help", [[(PAUSE_LIST, LIGHT, t(QUIT_HELP_MESSAGE))]])
    asked = lambda name, n: Sight(name, [[(PAUSE_LIST, LIGHT, t(m)) for m in
                                          (n, PAUSE_YES_MESSAGE, PAUSE_NO_MESSAGE)]])
    question, save = asked("quit question", QUIT_QUESTION_MESSAGE), asked("save question", QUIT_SAVE_MESSAGE)
    saved_notice = Sight("saved notice", [[(PAUSE_LIST, LIGHT, t(SAVED_MESSAGE))]])
    if not press_until(route, "BackSpace", j.sight["pause"].shows, 60):
        route.fail("the pause did not open for the quit")
    for _ in range(4):
        if route.wait_for(4, quit_help.shows, 0.5):
            break
        route.key("Up")
    else:
        route.fail("the pause's cursor did not come to Quit: %s" % quit_help.check(route.picture)[1])
    for _ in range(3):
        route.key("Return")
        if route.wait_for(8, question.shows, 0.5):
            break
    else:
        route.fail("the pause asks no quit question: %s" % question.check(route.picture)[1])
    route.picture.save_png("quit_question.png")
    say("quit question: read %s" % question.check(route.picture)[1])
    top = j.sight["top menu's input line"]
    start, answered, saved = route.now(), route.now(), False
    route.key("Return")
    # Return again only at a question (or the notice that the game was
    # saved, which waits for it) still shown a while after the last.
    while not top.shows(route.read()):
        if route.now() > start + QUIT_SECONDS:
            route.read().save_png("after_quit.png")
            route.fail("no top menu %.0f s after the quit's yes (%s): %s" %
                       (QUIT_SECONDS, trace_last_flow(j.trace.last()), top.check(route.picture)[1]))
        shown = [s for s in (save, question, saved_notice) if s.shows(route.picture)]
        if route.now() - answered >= 3.0 and shown:
            if saved_notice in shown:
                say("quit: the saved notice taken")
            if save.shows(route.picture):
                if not saved:
                    route.picture.save_png("quit_save_question.png")
                    say("quit: the save question read %s" % save.check(route.picture)[1])
                saved = True
            route.key("Return")
            answered = route.now()
        route.sleep(0.5)
    route.picture.save_png("after_quit.png")
    say("quit: the top menu %.0f s after the yes, %s the save question; %s" %
        (route.now() - start, "after" if saved else "without", trace_last_flow(j.trace.last())))


def trace_last_flow(line):
    found = re.search(r"\| flow [^|]*", line)
    return found.group(0)[2:] if found else "no flow in the trace"


# ---- The journey from the logos into play, step by step

class Journey:
    """What the steps share: the program's route, the screens' sights, the
    expected texts, and what one step leaves for a later one (the logo
    screens seen, the loading screen's pictures)."""

    def __init__(self, route, sight, table, designs):
        self.route, self.sight, self.table, self.designs = route, sight, table, designs
        self.logos, self.loading = [], []
        self.trace, self.rounds = Trace(route), (None, None)
        # Player 0's life when the shots begin, and the hit a humanoid's
        # hold gave him since (his life before and after), if one did.
        self.life, self.hit = None, None


def step_logos(j):
    """The logos, then the title's prompt and its name. The logo screens
    kept on the way are read at the journey's end: the time their reading
    takes then keeps no screen waiting."""
    j.route.find_window(60)
    j.logos = watch_logos(j.route, 150)
    say("prompt shown after %d logo screens" % len(j.logos))
    read_title(j.route, 10)


def step_to_the_top_menu(j):
    """Any key opens the title menu (its first entry in red); Return takes
    the start, the new save's question and its notice to the top menu."""
    route, sight = j.route, j.sight
    route.key("a")
    if not route.wait_for(30, title_entry_selected):
        route.fail("no selected title-menu entry")
    say("title menu: entry 0 selected")
    walk(route, [
        Stop("title menu", title_entry_selected, sight["title menu"], again=12.0),
        Stop("save question", sight["save question"]),
        Stop("saved notice", sight["saved notice"]),
        Stop("top menu", sight["top menu's input line"], sight["top menu"], key=None),
    ], 240)


def step_menus(j):
    """The options with their entries, the brightness page, the records
    and the credits, back at the top menu after each."""
    tour_menus(j.route, j.sight)


def step_exchange(j):
    """The campaign's main menu and its exchange: figure 1 bought (the
    bottom line's question and answer read, its row then owned)."""
    route, sight = j.route, j.sight
    settle(route, sight["top menu's input line"].rects(), 8)
    walk(route, [
        Stop("top menu", sight["top menu's input line"]),
        Stop("main menu", sight["main menu"], key=None),
    ], 120)
    buy_figure(route, sight)
    back_to_top(route, sight)


def step_extras(j):
    """The top menu's extras hub with its three entries, the gallery's
    first cell naming the bought figure, and the figure turned by Right."""
    route, sight = j.route, j.sight
    select_top_entry(route, TOP_EXTRAS, sight)
    press(route, "Return")
    read_screen(route, sight["hub"], 40)
    route.picture.save_png("extras_hub.png")
    turn_figure(route, sight)
    back_to_top(route, sight)
    select_top_entry(route, 0, sight)


def step_new_game(j):
    """Return takes each default from the top menu to the loading screen:
    the campaign, the main menu's new game, the difficulty and the story's
    settings; the loading screen's pictures are kept to be read in play."""
    route, sight = j.route, j.sight
    walk(route, [
        Stop("top menu again", sight["top menu's input line"]),
        Stop("main menu", sight["main menu"]),
        Stop("difficulty page", sight["difficulty page's title"], sight["difficulty page"]),
        Stop("session settings", sight["session settings"]),
        Stop("loading screen", loading_shown, key=None),
    ], 240)
    j.loading = keep_loading(route, 120)


# Pictures of the opening's scene read before the keyboard's cancel key
# skips it, and the program's seconds between two skips: the opening plays
# whole in the flow fixture and in the two-copy session; here its frames
# would be most of the journey's.
OPENING_SEEN, SKIP_GAP = 3, 3.0


def step_opening(j):
    """The new story's stage 601 plays its opening before any frame of play
    there, and it chains into stage 100: pictures that are neither the
    loading screen nor play, none with the HUD's gauge, then play. Once a
    few pictures have shown its scene, Escape skips on (each of its events
    in turn). The first picture of the opening's scene is left as
    opening.png."""
    route = j.route
    seen = {"opening": 0, "gauge": 0, "shown": 0, "skips": 0, "skipped": -SKIP_GAP}

    def arrived(p):
        if play_problem(p) is None:
            return True
        if not loading_shown(p):
            seen["opening"] += 1
            seen["gauge"] += gauge_shown(p)
            if opening_shown(p):
                if not seen["shown"]:
                    p.save_png("opening.png")
                seen["shown"] += 1
                if seen["shown"] >= OPENING_SEEN and route.now() - seen["skipped"] >= SKIP_GAP:
                    route.key("Escape")
                    seen["skips"] += 1
                    seen["skipped"] = route.now()
        return False
    if not route.wait_for(360, arrived):
        route.fail("no play after the opening")
    say("opening: %d pictures before play, %d showing its scene, %d with the HUD's gauge, %d skips" %
        (seen["opening"], seen["shown"], seen["gauge"], seen["skips"]))
    if not seen["opening"] or seen["gauge"]:
        route.fail("no opening without the HUD before play")
    if not seen["shown"]:
        route.fail("the opening is black all through")


def step_play(j):
    """The chapter's title types out over the first seconds of play; the
    play picture shows the stage and the player; the HUD's words are told."""
    route = j.route
    read_screen(route, j.sight["chapter title"], 12)
    route.picture.save_png("chapter_start.png")
    # Stage 100's cockpit raises its panel only for what happens to the
    # players, never by itself: the gauge is said, not asked for.
    say("play on stage 100: the HUD's gauge %s" % ("shown" if gauge_shown(route.picture) else "not raised"))
    check_play(route)
    (hud,) = read_words(route.picture, [(WINDOW, LIGHT)], 1)
    say("HUD words read: %s" % (" ".join(hud) or "none"))


def step_map(j):
    read_map(j.route)


def step_loading_words(j):
    read_loading(j.route, j.sight["loading screen"], j.loading)


def step_pause(j):
    """The pause opened and read, then closed. (Its options page opens, but
    took no Escape back to the pause in a try: pause_options waits for that
    to be looked into.)"""
    read_pause(j.route, j.sight)


def step_mouse(j):
    """Last in play: the mouse's moves stay out of the pause menu's way."""
    mouse_turns_the_view(j.route)


def step_logo_words(j):
    read_logos(j.route, j.designs, j.logos)


# The journey's steps in their order. A later step that needs the whole
# program goes into this list where the game has come to by then (a step
# in play after "play", before "mouse").
STEPS = [
    ("logos", step_logos),
    ("to the top menu", step_to_the_top_menu),
    ("options, records and credits", step_menus),
    ("the exchange", step_exchange),
    ("the extras", step_extras),
    ("a new game", step_new_game),
    ("the opening", step_opening),
    ("play", step_play),
    ("the map", step_map),
    ("the loading screen's words", step_loading_words),
    ("the handgun", step_handgun),
    ("aim", step_aim),
    ("fire", step_fire),
    ("a hit", step_hit),
    ("the pause", step_pause),
    ("the mouse", step_mouse),
    ("quit", step_quit),
    ("the logos' words", step_logo_words),
]


def main():
    exe, demo = os.path.realpath(sys.argv[1]), sys.argv[2]
    try:
        table = MessageTable(os.path.join(demo, MESSAGE_ARCHIVE), SYSTEM_TABLE)
        sight = sights(table)
        extras_sights(table, sight)
        designs = logo_designs()
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print("the expected texts cannot be read: %s" % e)
        sys.exit(1)
    route = Route(exe, demo)
    journey = Journey(route, sight, table, designs)
    try:
        for name, step in STEPS:
            say("step: %s" % name)
            step(journey)
        say("the journey from the logos into play: ok, %.0f s of the program's time" % route.now())
    finally:
        if route.proc.poll() is None:
            route.stop()


if __name__ == "__main__":
    main()
