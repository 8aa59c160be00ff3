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
(CTest's) is the only other limit in the machine's time.

The copies are kept in step, as two machines of one speed would be: a copy
whose time runs more than LEAD_SECONDS ahead of the slowest running copy's
is stopped (SIGSTOP) until that one has caught up. Without it a copy at a
menu plays many times the frames of one in play on a loaded machine, and
the network layer's waits, counted in each copy's own time, run out on the
fast copy while the slow one has hardly answered (a join refused, a link
dropped). A copy the run holds on purpose (hold()) is left out of the
pacing while held."""
import bisect
import os
import signal
import threading
import time

FRAMES_PER_SECOND = 60
# Of a copy's frames one in DRAW_EVERY is drawn and shown (its
# --test-draw-every): the copies' drawing on the software rasteriser is most
# of a frame's cost, and a picture is read a few times a second at most, so
# a shown picture is at most 1/10 s of the program's time behind.
DRAW_EVERY = 6
# The machine's seconds a running copy may go without a frame: a stage's
# load on a loaded machine takes a frame of some seconds, never minutes.
STALL_SECONDS = 240.0
# How often a wait looks at the counts, in the machine's time.
POLL_SECONDS = 0.01
# How far, in the program's seconds, a copy may run ahead of the slowest.
LEAD_SECONDS = 2.0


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

    def __init__(self, count, running, stalled, offset, pid=None):
        self.count, self.running, self.stalled, self.offset = count, running, stalled, offset
        self.pid = pid
        # Stopped by the pacing; held by the run; left the pacing for good.
        self.paused = self.held = self.left = False

    def aligned(self):
        return self.offset + frames_of(self.count)

    def signal(self, number):
        try:
            os.kill(self.pid, number)
        except OSError:
            pass


COPIES = []
# The run's clock: never back, it moves with the slowest running copy's
# frames counted from the moment that copy joined the run (a copy started
# late does not take it back), and with the machine's time while no copy
# runs. Its readings are kept against the machine's time, so that a moment
# on the machine's clock (a trace line's) can be put on it.
_lock = threading.Lock()
_state = {"now": 0.0, "wall": time.monotonic()}
_samples = []  # (machine's time, run's time), in order


def start_copy(path, running, stalled, pid=None):
    """Registers a copy started with --test-clock `path` (its process `pid`
    paced with the others when given); returns its count."""
    copy = Copy(FrameCount(path), running, stalled, now(), pid)
    with _lock:
        COPIES.append(copy)
        if pid is not None and not _pacer:
            _pacer.append(threading.Thread(target=_pace, daemon=True))
            _pacer[0].start()
    return copy.count


def _copy_of(count):
    return next(c for c in COPIES if c.count is count)


def _resume(copy):
    if copy.paused:
        copy.paused = False
        # Its frames stood still by the pacing's stop, not by a hang.
        copy.count.moved = time.monotonic()
        copy.signal(signal.SIGCONT)


def _pace():
    """Keeps the paced copies within LEAD_SECONDS of the slowest one."""
    while True:
        time.sleep(POLL_SECONDS)
        with _lock:
            paced = [c for c in COPIES if c.pid is not None and not c.held and not c.left and c.running()]
            for c in COPIES:
                if c.paused and c not in paced:
                    _resume(c)
            if len(paced) < 2:
                for c in paced:
                    _resume(c)
                continue
            slowest = min(c.aligned() for c in paced)
            for c in paced:
                if c.aligned() - slowest > LEAD_SECONDS:
                    if not c.paused:
                        c.paused = True
                        c.signal(signal.SIGSTOP)
                else:
                    _resume(c)


_pacer = []


def hold(count):
    """Stops the copy counting into `count` on purpose, out of the pacing."""
    with _lock:
        copy = _copy_of(count)
        copy.held = True
        copy.paused = False
        copy.signal(signal.SIGSTOP)


def release(count):
    """Lets a held copy go on: it is paced again from its own time."""
    with _lock:
        copy = _copy_of(count)
        copy.held = False
        copy.count.moved = time.monotonic()
        copy.signal(signal.SIGCONT)


def leave(count):
    """The copy leaves the pacing for good (it is being ended): never
    stopped again, and going on at once if it was."""
    with _lock:
        copy = _copy_of(count)
        copy.left = True
        _resume(copy)
        if copy.held:
            copy.held = False
            copy.signal(signal.SIGCONT)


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
        if c.paused or c.held:
            continue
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
