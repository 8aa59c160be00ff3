#!/usr/bin/env python3
"""Two netpeer processes on 127.0.0.1: 2,000 reliable messages under 10 %
loss and 50 ms delay arrive in order and once; a flood of crafted datagrams
is refused and counted while the session stays up; a leaving peer is dropped
at once (0x80030044), one killed with SIGKILL within 60 seconds."""
import os
import random
import select
import signal
import socket
import subprocess
import sys
import time

NETPEER = sys.argv[1]
LEFT = "0x80030044"
KICKED = "0x80030042"


class Peer:
    def __init__(self, seed, settings):
        self.p = subprocess.Popen([NETPEER, str(seed)] + settings, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def expect(self, prefix, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            ready, _, _ = select.select([self.p.stdout], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                break
            line = self.p.stdout.readline()
            if not line:
                break
            if line.startswith(prefix):
                return line.split()
        raise AssertionError("no '%s' line from netpeer" % prefix)

    def status(self):
        self.send("status")
        words = self.expect("status")
        s = {"established": int(words[2]), "received": int(words[4]), "inorder": int(words[6]),
             "sent": int(words[8]), "closed": words[11:-2], "refused": int(words[-1])}
        return s

    def address(self):
        self.send("address")
        words = self.expect("address")
        return words[1], words[2]

    def close(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait()


def pair(settings, seeds):
    a, b = Peer(seeds[0], settings), Peer(seeds[1], settings)
    aa, bb = a.address(), b.address()
    a.send("join %s %s" % bb)
    b.send("join %s %s" % aa)
    a.expect("joined")
    b.expect("joined")
    end = time.monotonic() + 40
    while time.monotonic() < end:
        if a.status()["established"] >= 2 and b.status()["established"] >= 2:
            return a, b, bb
        time.sleep(0.2)
    raise AssertionError("the pair did not establish")


def wait_closed(peer, code, limit):
    start = time.monotonic()
    while time.monotonic() - start < limit:
        closed = peer.status()["closed"]
        if any(code is None or c.endswith(code) for c in closed):
            return time.monotonic() - start
        time.sleep(0.25)
    raise AssertionError("not dropped within %d s" % limit)


failures = 0
passed = 0


def case(name, fn):
    global failures, passed
    try:
        fn()
        passed += 1
        print("ok   %s" % name)
    except AssertionError as e:
        failures += 1
        print("FAIL %s: %s" % (name, e))


def reliable_under_loss():
    a, b, _ = pair(["SimLoss=10", "SimDelayMs=50", "SimSeed=7"], (11, 12))
    try:
        a.send("send 2000")
        end = time.monotonic() + 120
        s = b.status()
        while s["received"] < 2000 and time.monotonic() < end:
            time.sleep(0.5)
            s = b.status()
        assert s["received"] == 2000, "received %d" % s["received"]
        time.sleep(2.0)
        s = b.status()
        assert s["received"] == 2000 and s["inorder"] == 1, str(s)
        a.send("leave")
        t = wait_closed(b, LEFT, 10)
        assert t < 5, "leave took %.1f s" % t
    finally:
        a.close()
        b.close()


def flood_then_kill():
    a, b, (bAddress, _) = pair([], (21, 22))
    try:
        port = int(bAddress[16:20], 16)
        before = b.status()["refused"]
        rnd = random.Random(3)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        start = time.monotonic()
        for i in range(10000):
            n = rnd.randint(1, 300)
            body = bytes([1 + i % 4]) + bytes(rnd.getrandbits(8) for _ in range(n))
            s.sendto(body, ("127.0.0.1", port))
            if i % 100 == 99:
                # Within the socket's receive buffer even when the peer is
                # slow to be scheduled on a loaded machine.
                time.sleep(0.02)
        assert time.monotonic() - start <= 10
        time.sleep(1.0)
        st = b.status()
        assert st["refused"] - before >= 9000, "refused %d" % (st["refused"] - before)
        assert not st["closed"], str(st)
        os.kill(a.p.pid, signal.SIGKILL)
        t = wait_closed(b, KICKED, 60)
        print("     killed peer dropped after %.1f s" % t)
    finally:
        a.close()
        b.close()


case("reliable messages under loss, then a leaving peer", reliable_under_loss)
case("crafted datagrams refused, then a killed peer", flood_then_kill)
print("%d passed, %d failed" % (passed, failures))
sys.exit(1 if failures else 0)
