#!/usr/bin/env python3
"""A scripted lobby server for the lobby client's tests, on 127.0.0.1.

It writes every frame it sends with its own encoder (a second writer beside
the client's) and prints every frame the client sends as one line:
"recv GG NN DD SS SEQ BODYHEX". The first line is "port N"; the last is
"end". One connection, one scenario, then it exits (30 s at most).

    lyrserver.py SCENARIO CERT KEY [--plain] [--wait=SECONDS]
    lyrserver.py --seeds DIR      the frames of the scenarios as fuzz seeds

--wait ends it early when no client came in that many seconds.
"""
import asyncio
import ssl
import struct
import sys


def u8(v):
    return struct.pack(">B", v & 0xFF)


def u16(v):
    return struct.pack(">H", v & 0xFFFF)


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def string(text):
    data = text.encode() if isinstance(text, str) else bytes(text)
    return u16(len(data)) + data


binary = string


def frame(group, number, direction, body=b"", seq=1, status=0, length=None):
    n = len(body) if length is None else length
    return u16(n) + u16(seq) + bytes([group, number, direction, status]) + body


def items(*pairs):
    """A tagged item list: u32 count, then u32 tag and its encoded value."""
    return u32(len(pairs)) + b"".join(u32(tag) + value for tag, value in pairs)


def user_id(a, b):
    return u16(0) + u32(a) + u32(b) + b"".join(u16(i) for i in range(16))


def extra(*entries):
    out = u8(len(entries))
    for tag, kind, value in entries:
        out += u8(tag) + u8(kind) + (u32(value) if kind == 1 else b"")
    return out


def circle(cid, name):
    return items((1, u32(cid)), (2, string(name)), (3, u8(3)), (5, binary(b"\x01\x02")), (7, u32(70)),
                 (13, string("short"))) + extra((1, 1, 11), (2, 0, 0))


def layer(lid, name, tag21=1):
    return items((1, u32(lid)), (2, user_id(5, 6)), (3, string(name)), (5, u16(3)), (6, u32(60)), (21, u8(tag21)),
                 (22, string("long")))


def layer_member(name, data=b"\xAB" * 4):
    return items((1, string(name)), (2, string("text")), (3, user_id(1, 2)), (6, u32(66)), (7, binary(data)))


def circle_member(name, number):
    return items((1, binary(b"\x0A\x0B\x0C\x0D")), (2, u16(0x2222)), (3, u8(3)), (4, u8(number + 1)),
                 (5, string(name)), (6, string("member text")))


def invitation(inviter, time):
    return string(inviter) + u32(9) + string("nm") + string("tx") + string("place") + (b"" if time is None else u32(time))


def chat_sender(channel):
    return items((1, u32(1)), (2, u32(2)), (3, binary(b"\x05\x06")), (4, u8(channel)))


def mail_header(mid):
    return items((1, u32(mid)), (2, string("title%d" % mid)), (3, string("from")), (4, string("text")),
                 (7, string("subject")), (9, u32(99)))


class Conn:
    def __init__(self, reader, writer):
        self.r, self.w = reader, writer

    async def send(self, *frames):
        self.w.write(b"".join(frames))
        await self.w.drain()

    async def recv(self):
        head = await self.r.readexactly(8)
        n, seq = struct.unpack(">HH", head[:4])
        body = await self.r.readexactly(n)
        print("recv %02X %02X %02X %02X %04X %s" % (head[4], head[5], head[6], head[7], seq, body.hex()),
              flush=True)
        return (head[4], head[5], head[6]), seq, body

    async def until_closed(self):
        try:
            while True:
                await self.recv()
        except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
            pass


# ---- Scenarios -----------------------------------------------------------------

def entry(mode, terms_version, terms_size, chunk_cap):
    async def run(c):
        await c.send(frame(0x60, 0x21, 0x10, u8(mode)))
        while True:
            try:
                cmd, seq, body = await c.recv()
            except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
                return
            if cmd == (0x62, 0x20, 0x01):
                await c.send(frame(0x62, 0x20, 0x02, string("maintenance text"), seq))
            elif cmd == (0x62, 0x10, 0x01):
                await c.send(frame(0x62, 0x10, 0x02, u32(terms_version) + u32(terms_size), seq))
            elif cmd == (0x62, 0x11, 0x01):
                _, offset, length = struct.unpack(">III", body)
                n = min(length, chunk_cap)
                text = bytes(ord("a") + (offset + i) % 26 for i in range(n))
                await c.send(frame(0x62, 0x11, 0x02, u32(offset) + u32(n) + string(text), seq))
            elif cmd == (0x62, 0x30, 0x01):
                await c.send(frame(0x62, 0x30, 0x02, string("announcement"), seq))
            elif cmd == (0x60, 0x70, 0x01):
                await c.send(frame(0x60, 0x70, 0x02, b"", seq))
            elif cmd == (0x62, 0x01, 0x01):
                await c.send(frame(0x62, 0x01, 0x02, string("127.0.0.1") + u16(10100), seq))
            elif cmd == (0x60, 0x10, 0x01):
                await c.send(frame(0x60, 0x10, 0x02, u8(0), seq))
    return run


async def frames(c):
    line_check = frame(0x60, 0x01, 0x01, b"", 0x1234)
    await c.send(line_check[:5])
    await asyncio.sleep(0.05)
    await c.send(line_check[5:])
    await c.recv()
    # Two in one write, then an alert that leaves the connection up.
    await c.send(frame(0x65, 0x01, 0x02, u32(0xCAFE), 7) + frame(0x66, 0x30, 0x02, b"", 8))
    await c.send(frame(0x65, 0x05, 0x02, u32(0x1001) + string("careful"), 9, status=1))
    await c.send(frame(0x60, 0x01, 0x01, b"", 0xFFFF))
    await c.recv()
    await c.send(frame(0x65, 0x04, 0x02, u32(0x2002) + string("x" * 600), 10, status=255))
    await c.until_closed()


def one(*data):
    async def run(c):
        await c.send(*data)
        await c.until_closed()
    return run


async def truncated(c):
    # Half a frame, then the server goes away.
    await c.send(frame(0x65, 0x01, 0x02, u32(1))[:6])
    await asyncio.sleep(0.2)


async def session(c):
    ticket = bytes(i & 0xFF for i in range(1024))
    await c.send(frame(0x60, 0x31, 0x01, binary(ticket), 0x0500))
    await c.recv()
    await c.send(frame(0x60, 0x20, 0x01, u32(1), 0x0501))
    await c.recv()
    await c.send(frame(0x60, 0x40, 0x01, u8(0) + u32(0x77) + string("warning text"), 0x0502))
    await c.recv()
    await c.send(frame(0x60, 0x02, 0x02, u32(1000) + u32(20), 0x0503))
    await c.send(frame(0x60, 0x10, 0x10, u8(7) + string("server going down")))
    await c.until_closed()


def files(bad, size=10000):
    async def run(c):
        while True:
            try:
                cmd, seq, body = await c.recv()
            except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
                return
            if cmd == (0x63, 0x01, 0x01):
                await c.send(frame(0x63, 0x01, 0x02, u32(0x33), seq))
            elif cmd == (0x63, 0x02, 0x01):
                await c.send(frame(0x63, 0x02, 0x02, u32(0x33) + u32(size), seq))
            elif cmd == (0x63, 0x03, 0x01):
                _, version, offset, length = struct.unpack(">BIII", body)
                data = bytes((offset + i) & 0xFF for i in range(length))
                v = version + 1 if bad else version
                await c.send(frame(0x63, 0x03, 0x02, u32(v) + u32(offset) + u32(length) + binary(data), seq))
            elif cmd == (0x63, 0x04, 0x01):
                await c.send(frame(0x63, 0x04, 0x02, b"", seq))
    return run


async def families(c):
    out = []
    out.append(frame(0x64, 0x62, 0x02, u32(0) + u32(2) + layer_member("m1", b"\x11" * 300) + extra((1, 1, 5)) +
                     layer_member("m2") + extra()))
    out.append(frame(0x64, 0x21, 0x02, user_id(3, 4) + layer(0x44, "zero", 0) + extra()))
    out.append(frame(0x64, 0x21, 0x02, user_id(3, 4) + layer(0x45, "set", 1) + extra()))
    out.append(frame(0x64, 0x51, 0x02, u32(0) + u32(3) + b"".join(layer(i, "l%d" % i) + extra() for i in range(3))))
    out.append(frame(0x65, 0x70, 0x02, u32(20) + b"".join(circle_member("c%d" % i, i) for i in range(20))))
    out.append(frame(0x65, 0x12, 0x10, u16(0) + u32(20) +
                     b"".join(u8(i + 1) + string("p%d" % i) + binary(b"\x01\x02\x03\x04") + u16(i) for i in range(20))))
    out.append(frame(0x65, 0x21, 0x02, u32(0) + u32(2) + circle(1, "one") + circle(2, "two")))
    for i in range(11):
        out.append(frame(0x65, 0x50, 0x10, invitation("inviter%d" % i, None)))
    out.append(frame(0x64, 0x32, 0x02, u32(12) + b"".join(invitation("sent%d" % i, 100 + i) for i in range(12))))
    out.append(frame(0x65, 0x83, 0x10, u32(5) + circle(5, "hidden")))
    out.append(frame(0x66, 0x10, 0x10, u32(42) + chat_sender(1) + string("hello all") + string("alice") +
                     string("greeting")))
    out.append(frame(0x66, 0x12, 0x10, chat_sender(2) + string("psst") + string("bob") + string("tell")))
    out.append(frame(0x66, 0x11, 0x10, u32(43) + chat_sender(3) + string("lost") + string("carol") + string("x")))
    for i in range(11):
        out.append(frame(0x66, 0x20, 0x10, string("mail%d" % i) + u32(i) + string("from") + string("t") +
                         string("subject")))
    out.append(frame(0x66, 0x22, 0x02, u32(0) + u32(12) + b"".join(mail_header(i) for i in range(12))))
    out.append(frame(0x66, 0x34, 0x02, u32(0) + u32(1) + items((1, string("found")), (4, user_id(8, 9)))))
    fields = u16(1) + u32(3) + u8(1) + u8(3) + u32(0x3F800000) + u8(8) + u8(8) + string("note") + u8(9) + u8(2) + u16(7)
    out.append(frame(0x65, 0x80, 0x10, string("sender") + fields))
    out.append(frame(0x64, 0x71, 0x10, string("walker") + u16(1) + u32(4) + u8(1) + u8(3) + u32(0x40000000) + u8(2) +
                     u8(3) + u32(0x40400000) + u8(3) + u8(3) + u32(0x40800000) + u8(5) + u8(3) + u32(77)))
    await c.send(*out)
    await c.send(frame(0x65, 0x80, 0x10, string("sender") + u16(1) + u32(65) + u8(1) + u8(1) + u8(1)))
    await c.until_closed()


async def flood(c):
    await c.send(*[frame(0x66, 0x30, 0x02, b"", i) for i in range(10000)])
    await c.send(frame(0x66, 0x30, 0x02, b"", 1, length=16384))
    await c.until_closed()


async def idle(c):
    await c.until_closed()


async def slow_reader(c):
    # Reads nothing for a while, so that the client's socket fills and its
    # sends would block; then reads everything. The client sends terms
    # requests (i, ~i, 7i) for i = 0, 1, ...: one line tells how many came
    # in order (printing each would fill the pipe to the test and stop the
    # reading).
    await c.send(frame(0x60, 0x11, 0x10))
    await asyncio.sleep(1.0)
    count = 0
    try:
        while True:
            head = await c.r.readexactly(8)
            body = await c.r.readexactly(struct.unpack(">H", head[:2])[0])
            if head[4:7] != bytes([0x62, 0x11, 0x01]) or body != u32(count) + u32(~count) + u32(count * 7):
                break
            count += 1
    except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
        pass
    print("in order %d" % count, flush=True)


SCENARIOS = {
    "entry0": entry(0, 7, 20000, 254),
    "entry1": entry(1, 7, 20000, 254),
    "entry2": entry(2, 7, 20000, 254),
    "entrybig": entry(0, 8, 300, 254),
    "frames": frames,
    "unknown": one(frame(0x67, 0x01, 0x02, b"")),
    "sendonly": one(frame(0x60, 0x50, 0x10, b"")),
    "oversized": one(frame(0x66, 0x30, 0x02, b"", 1, length=16380)),
    "overread": one(frame(0x65, 0x01, 0x02, b"\x00\x01")),
    "truncated": truncated,
    "session": session,
    "files": files(False),
    "badfile": files(True),
    "smallfile": files(False, 3000),
    "families": families,
    "flood": flood,
    "idle": idle,
    "slowreader": slow_reader,
}


class Recorder:
    """Stands in for a connection: keeps what a scenario sends, answers nothing."""

    def __init__(self):
        self.sent = b""

    async def send(self, *frames):
        self.sent += b"".join(frames)

    async def recv(self):
        return (0, 0, 0), 0, b""

    async def until_closed(self):
        pass


def write_seeds(folder):
    import os
    os.makedirs(folder, exist_ok=True)
    entry_answers = (frame(0x60, 0x21, 0x10, u8(0)) + frame(0x62, 0x20, 0x02, string("maintenance")) +
                     frame(0x62, 0x10, 0x02, u32(7) + u32(300)) +
                     frame(0x62, 0x11, 0x02, u32(0) + u32(200) + string(b"t" * 200)) +
                     frame(0x62, 0x30, 0x02, string("announcement")) + frame(0x60, 0x70, 0x02) +
                     frame(0x62, 0x01, 0x02, string("127.0.0.1") + u16(10100)) + frame(0x60, 0x10, 0x02, u8(0)))
    accounts = (frame(0x61, 0x01, 0x02, u8(1) + string("login") + items((1, u32(5)), (5, binary(b"acct")))) +
                frame(0x61, 0x11, 0x02, u32(0) + u32(2) + items((1, u32(1)), (2, string("cand"))) + items()) +
                frame(0x61, 0x30, 0x02, u32(3)) +
                frame(0x61, 0x32, 0x02, u32(0) + u32(1) + items((1, u32(9)), (2, string("h")), (3, u16(1)))) +
                frame(0x61, 0x34, 0x02, items((1, u32(9)), (10, string("ksc")))) +
                frame(0x63, 0x02, 0x02, u32(3) + u32(100)) +
                frame(0x63, 0x03, 0x02, u32(3) + u32(0) + u32(10) + binary(b"0123456789")))
    seeds = {"entry.bin": b"\x02" + entry_answers, "accounts.bin": b"\x00" + accounts}
    for name in ("frames", "session", "families"):
        r = Recorder()
        asyncio.run(SCENARIOS[name](r))
        seeds[name + ".bin"] = b"\x05" + r.sent
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


async def main():
    scenario, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
    plain = "--plain" in sys.argv[4:]
    wait = 30.0
    for arg in sys.argv[4:]:
        if arg.startswith("--wait="):
            wait = float(arg[7:])
    context = None
    if not plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_3
        context.load_cert_chain(cert, key)
    done = asyncio.Event()
    came = asyncio.Event()

    async def handle(reader, writer):
        came.set()
        try:
            await SCENARIOS[scenario](Conn(reader, writer))
        except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
            pass
        finally:
            writer.close()
            done.set()

    server = await asyncio.start_server(handle, "127.0.0.1", 0, ssl=context)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    try:
        await asyncio.wait_for(came.wait(), wait)
        await asyncio.wait_for(done.wait(), 30)
    except asyncio.TimeoutError:
        pass
    server.close()
    print("end", flush=True)


if sys.argv[1] == "--seeds":
    write_seeds(sys.argv[2])
else:
    asyncio.run(main())
