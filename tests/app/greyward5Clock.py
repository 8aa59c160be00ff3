"""The time the program tests wait in: the frames of the copies of greyward5
they start. Each copy runs with --test-clock FILE, where it counts its frames
(one line, rewritten at each frame), and each frame is 1/60 s of its own
time. A step's time limit, a key held, a screen that must hold still: all
are counted here in seconds of that time, never in the machine's seconds,
so no result depends on how fast the machine draws or how loaded it is.

With several copies running, now() is the run's clock: it moves with the
slowest running copy (from the moment it joined), so a wait of so many
seconds ends once every copy has played them, and a copy whose frames come
slowly is waited for; a trace line's moment on the machine's clock is put
on it by at_machine_time(). A copy whose frames stop for good (hung,
or its window without the focus on a shared display) would hold a wait for
ever: STALL_SECONDS of the machine's time without a frame of any copy still
running ends the wait with the copy's failure. The test's own time limit
(CTest's) is the only other limit in the machine's time."""
import bisect
import os
import threading
import time

FRAMES_PER_SECOND = 60
# Of a copy's frames one in DRAW_EVERY is drawn and shown (its
# --test-draw-every): the copies' drawing on the software rasteriser is most
# of a frame's cost, and a picture is read a few times a second at most, so
# a shown picture is at most 1/20 s of the program's time behind.
DRAW_EVERY = 3
# The machine's seconds a running copy may go without a frame: a stage's
# load on a loaded machine takes a frame of some seconds, never minutes.
STALL_SECONDS = 240.0
# How often a wait looks at the counts, in the machine's time.
POLL_SECONDS = 0.01


class FrameCount:
    """A copy's frame count file. A read can meet a write half done: a count
    is taken once two reads in a row agree, and it never goes back."""

    def __init__(self, path):
        self.path = path
        self.frames = 0
        self.moved = time.monotonic()

    def raw(self):
        try:
            with open(self.path, "rb") as f:
                return int(f.read(64).strip() or b"-1")
        except (OSError, ValueError):
            return None

    def read(self):
        for _ in range(8):
            first, second = self.raw(), self.raw()
            if first is not None and first == second:
                if first > self.frames:
                    self.frames, self.moved = first, time.monotonic()
                break
        return self.frames


class Copy:
    """A started copy: its count, whether it still runs, what ends the test
    when its frames stop (a function taking the reason), and where its time
    stood on the run's clock when it started."""

    def __init__(self, count, running, stalled, offset):
        self.count, self.running, self.stalled, self.offset = count, running, stalled, offset

    def aligned(self):
        return self.offset + frames_of(self.count)


COPIES = []
# The run's clock: never back, it moves with the slowest running copy's
# frames counted from the moment that copy joined the run (a copy started
# late does not take it back), and with the machine's time while no copy
# runs. Its readings are kept against the machine's time, so that a moment
# on the machine's clock (a trace line's) can be put on it.
_lock = threading.Lock()
_state = {"now": 0.0, "wall": time.monotonic()}
_samples = []  # (machine's time, run's time), in order


def start_copy(path, running, stalled):
    """Registers a copy started with --test-clock `path`; returns its count."""
    copy = Copy(FrameCount(path), running, stalled, now())
    COPIES.append(copy)
    return copy.count


def count_file(folder, name="frames"):
    """A fresh path for a copy's frame count in `folder`."""
    return os.path.join(folder, name)


def running():
    return [c for c in COPIES if c.running()]


def frames_of(count):
    return count.read() / float(FRAMES_PER_SECOND)


def now():
    """The run's time in seconds: the slowest running copy's since it joined."""
    with _lock:
        wall = time.monotonic()
        copies = running()
        if copies:
            value = max(_state["now"], min(c.aligned() for c in copies))
        else:
            value = _state["now"] + (wall - _state["wall"])
        _state["now"], _state["wall"] = value, wall
        if not _samples or _samples[-1][1] != value:
            _samples.append((wall, value))
        return value


def at_machine_time(moment):
    """The run's time at `moment` of the machine's clock (time.monotonic()'s,
    CLOCK_MONOTONIC), from the readings taken: the last reading at or before
    it, or the first one after it where none came before."""
    now()
    with _lock:
        at = bisect.bisect_right(_samples, (moment, float("inf"))) - 1
        return _samples[max(at, 0)][1] if _samples else 0.0


def check_stall():
    for c in running():
        c.count.read()
        if time.monotonic() - c.count.moved > STALL_SECONDS:
            c.stalled("no frame for %.0f s of the machine's time (at frame %d)" % (STALL_SECONDS, c.count.frames))


def sleep(seconds, count=None):
    """Waits `seconds` of the program's time: of the copy counting into
    `count`, or of the run's clock."""
    clock = (lambda: frames_of(count)) if count else now
    end = clock() + max(seconds, 0.0)
    while clock() < end:
        check_stall()
        time.sleep(POLL_SECONDS)
