#!/usr/bin/env python3
"""Session managers as separate netpeer processes on 127.0.0.1: on system
link (the loopback broadcast) and online through a gw5-lobby process, a host
creates, a guest finds its one row and joins, both see each other's member
index; a third with a wrong pass phrase is refused (0x80050044), a fourth
joining the full session from an old row too (0x80050038). On system link
entry, match, start, end and a ping run; online an invited user joins by
the invite. Usage: netpeer_session_test.py NETPEER GW5_LOBBY"""
import re
import select
import subprocess
import sys
import tempfile
import time

NETPEER, LOBBY = sys.argv[1], sys.argv[2]
LOBBY_LINE = re.compile(r"^gw5-lobby listening on (127\.0\.0\.1:\d+) key ([0-9a-f]{64})$")


class Peer:
    def __init__(self, seed, settings=()):
        self.p = subprocess.Popen([NETPEER, "session", str(seed)] + list(settings), stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def expect(self, prefix, timeout=15.0):
        """The first line starting with prefix, read or kept since the last
        call; lines that do not match are kept for later expectations."""
        for i, line in enumerate(self.lines):
            if line.startswith(prefix):
                del self.lines[: i + 1]
                return line.split()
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
            self.lines.append(line)
        raise AssertionError("no '%s' line from netpeer; kept %r" % (prefix, self.lines[-8:]))

    def event(self, number, timeout=15.0):
        """The next event of that number: [member, code, count, words...]."""
        return self.expect("event %d " % number, timeout)[2:]

    def request(self, line, number, timeout=15.0):
        self.send(line)
        return self.event(number, timeout)

    def members(self):
        self.send("members")
        w = self.expect("members")
        return {"own": int(w[2]), "host": int(w[4]), "connected": int(w[6]), "list": [int(x) for x in w[7:]]}

    def close(self):
        if self.p.poll() is None:
            self.send("quit")
            try:
                self.p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.p.kill()
        self.p.wait()


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def wait_members(peer, count, limit=15.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        m = peer.members()
        if len(m["list"]) >= count:
            return m
        time.sleep(0.1)
    raise AssertionError("members never reached %d: %r" % (count, peer.members()))


def find_rows(peer, procedure, rows):
    """Searches until the search ends with `rows` rows (a broadcast may miss
    a beat on a busy machine)."""
    for _ in range(5):
        got = peer.request("search %d" % procedure, 5)
        check(got[1] == "0x00000000", "search failed: %r" % got)
        peer.send("rows")
        if int(peer.expect("rows")[1]) == rows:
            return
    raise AssertionError("the search never gave %d rows" % rows)


def session_walk(mode, settings, peers):
    """Create, find, join, the refusals; returns host and guest."""
    host, guest, wrong, late = (Peer(seed, settings) for seed in (1, 2, 3, 4))
    peers += [host, guest, wrong, late]
    for p in (host, guest, wrong, late):
        if settings:
            p.expect("lobby signed-in")
        check(p.request("start %d" % mode, 1)[1] == "0x00000000", "network start")
    got = host.request("create 2", 4)
    check(got[1] == "0x00000000", "create: %r" % got)
    host.send("phrase open")
    guest.send("phrase open")
    late.send("phrase open")
    wrong.send("phrase shut")
    time.sleep(0.2)
    find_rows(late, 8, 1)  # an old row, before the session fills
    find_rows(wrong, 8, 1)
    got = wrong.request("join 0", 6)
    check(got[1] == "0x80050044", "a wrong pass phrase: %r" % got)
    find_rows(guest, 8, 1)
    got = guest.request("join 0", 6)
    check(got[1] == "0x00000000", "the guest's join: %r" % got)
    g = wait_members(guest, 2)
    h = wait_members(host, 2)
    check(g["own"] == 1 and h["own"] == 0, "member indexes: %r %r" % (h, g))
    check(g["list"] == [0, 1] and h["list"] == [0, 1], "member lists: %r %r" % (h, g))
    check(g["host"] == 0 and h["host"] == 0, "the host: %r %r" % (h, g))
    got = late.request("join 0", 6)
    check(got[1] == "0x80050038" and got[-2] == "39", "a full session: %r" % got)
    return host, guest


def system_link(peers):
    host, guest = session_walk(2, [], peers)
    # A ping of the row the guest found: quality 5 on this machine.
    got = guest.request("ping 0", 37)
    check(got[1] == "0x00000000" and got[3] == "5", "the ping: %r" % got)
    for p in (host, guest):
        p.send("entry 1")
    check(host.event(26)[1] == "0x00000000", "entry")
    # The host hears the guest's entry before matching.
    while host.event(27)[-2:] != ["1", "1"]:
        pass
    got = host.request("match", 24)
    check(got[1] == "0x00000000" and got[3:] == ["0", "1"], "the match: %r" % got)
    got = guest.event(25)
    check(got[3:] == ["0", "1"], "the guest's match list: %r" % got)
    check(host.request("begin", 28)[1] == "0x00000000", "start")
    check(host.request("begin", 28)[1] == "0x80050046", "start again")
    check(host.request("end", 32)[1] == "0x00000000", "end")
    check(host.request("end", 32)[1] == "0x80050045", "end again")


def online(peers, folder):
    lobby = subprocess.Popen([LOBBY, "--listen", "127.0.0.1:0", "--data", folder], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        m = LOBBY_LINE.match(lobby.stdout.readline().strip())
        check(m, "the lobby's line")
        settings = ["Lobby=" + m.group(1), "LobbyKey=" + m.group(2)]
        host, guest = session_walk(1, settings, peers)
        # An invited user joins by the invite, with no pass phrase of its own.
        invited = Peer(5, settings)
        peers.append(invited)
        invited.expect("lobby signed-in")
        check(invited.request("start 1", 1)[1] == "0x00000000", "network start")
        invited.send("id")
        uid = invited.expect("id")[1]
        # Room for the invited user: the guest leaves.
        check(guest.request("leave", 8)[1] == "0x00000000", "the guest leaves")
        wait_left = time.monotonic() + 15
        while len(host.members()["list"]) != 1:
            check(time.monotonic() < wait_left, "the host still counts the guest")
            time.sleep(0.1)
        host.send("friend " + uid)
        check(host.request("invite", 23)[1] == "0x00000000", "the invite dialog")
        invited.expect("invited")
        got = invited.request("join invite", 6, 20.0)
        check(got[1] == "0x00000000", "the invited join: %r" % got)
        m = wait_members(invited, 2)
        check(m["own"] == 1 and m["list"] == [0, 1], "the invited member: %r" % m)
    finally:
        lobby.kill()
        lobby.wait()


def main():
    peers = []
    try:
        system_link(peers)
        for p in peers:
            p.close()
        peers = []
        with tempfile.TemporaryDirectory() as folder:
            online(peers, folder)
        print("netpeer sessions: system link and online passed")
    finally:
        for p in peers:
            p.close()


if __name__ == "__main__":
    main()
