#!/usr/bin/env python3
"""gw5-lobby as its own process on 127.0.0.1: the line it prints, its key
file, the signed answer to a hello, and crafted connections that end while
the lobby keeps answering real hellos. Usage: gw5lobby_test.py GW5_LOBBY"""
import os
import re
import socket
import stat
import subprocess
import sys
import tempfile

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey

LINE = re.compile(r"^gw5-lobby listening on 127\.0\.0\.1:(\d+) key ([0-9a-f]{64})$")


def start(program, folder):
    p = subprocess.Popen([program, "--listen", "127.0.0.1:0", "--data", folder],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = p.stdout.readline().strip()
    m = LINE.match(line)
    if not m:
        p.kill()
        raise SystemExit("unexpected first line: %r" % line)
    return p, int(m.group(1)), bytes.fromhex(m.group(2))


def recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return data


def hello_is_signed(port, key):
    client = os.urandom(32)
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"GW5L\x01" + client)
        accept = recv_exact(s, 120)
    if len(accept) != 120:
        return False
    transcript = b"gw5-lobby channel\x00" + client + accept[:32]
    try:
        Ed25519PublicKey.from_public_bytes(key).verify(accept[32:96], transcript)
        return True
    except Exception:
        return False


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        p, port, key = start(program, data)
        try:
            mode = stat.S_IMODE(os.stat(os.path.join(data, "lobby.key")).st_mode)
            assert mode == 0o600, oct(mode)
            secret = open(os.path.join(data, "lobby.key"), "rb").read()
            assert len(secret) == 64
            assert hello_is_signed(port, key), "the hello's answer is not signed by the printed key"
            # Crafted connections: junk hellos, and real hellos followed by
            # junk frames; each ends its own connection.
            for i in range(10000):
                with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
                    if i % 2:
                        s.sendall(b"GW5L\x01" + os.urandom(32))
                        recv_exact(s, 120)
                        s.sendall(os.urandom(24) + b"\x00\x00\x01\x00" + os.urandom(256))
                    else:
                        s.sendall(os.urandom(37 + i % 50))
                    s.settimeout(10)
                    try:
                        while s.recv(4096):
                            pass
                    except ConnectionResetError:
                        pass
            assert hello_is_signed(port, key), "the lobby stopped answering after crafted input"
        finally:
            p.terminate()
            out, err = p.communicate(timeout=10)
        assert secret.hex() not in out + err, "the secret key was printed"
        assert p.returncode == 0, p.returncode
        # A second start reads the same key.
        p, _, again = start(program, data)
        p.terminate()
        p.communicate(timeout=10)
        assert again == key, "the key changed between starts"
    print("gw5-lobby two-process test passed")


if __name__ == "__main__":
    main()
