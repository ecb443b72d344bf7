#!/usr/bin/env python3
"""Plays one or more lighting controllers on loopback addresses for the tests.

Each node is given as one JSON object with --node:
  address   the node's own address (127.0.0.2 and up)
  pairs     the (key, value) pairs of its discovery reply, sent in this order
  tcp       optional {"port": n, "nodeType": t, "variant": v, "serial": s,
            "version": [a, b, c, d], "prefix": p, "http": h, "https": s2,
            "revision": r, "status": {...}, "password": text, "nonce": n,
            "multicastKey": k, "refuse": bool, "hold": bool, "syncFolder": path,
            "syncHold": bool}: speak the node protocol on address:port,
            over TCP and UDP. "status" holds the NodeStatus fields "flags", "utcOffset", "clock",
            "uuid", "text", "projectRevision", "lastLoadTime" and "trailing" (a list).
            With a password the node challenges every new TCP connection (state 0, its nonce)
            and checks logins over TCP (against that nonce) and over UDP (against its multicast
            key); without one its challenge carries state 4 (no password asked). "refuse" closes every connection at once; "hold" keeps
            each login's answer until the command "release".
            A SyncCommand start makes the node fetch its manifest from the program's server (the
            base URL's host, or the connection's peer when the base is empty, at the port given),
            then each control file it lists, and run Debian's zsync on each into syncFolder, under
            the control file's Filename; it reports SyncStatus progress after each file, then
            complete, or failed as soon as a fetch fails. "syncHold" holds each sync until "release".
--many N with --template JSON adds N nodes like the template on 127.0.0.2 and up; "{n}" in
any text of the template becomes the node's number (0 and up).
--salt-a and --salt-b give the two login salts in hexadecimal.
--discovery-port replaces the protocol's discovery port, so that controllers of two test runs on
one machine each hear only their own program.

The program answers the discovery request (group 239.192.38.7, port 38007 or the one given,
joined on the loopback interface only) from an unused port of the node's address, so that a
reader who takes the reply's source port for the node's port is caught. Node-protocol datagrams
multicast to 239.192.38.8 at a node's port reach the node they name. It prints one line per event on standard output:
  ready
  request <source address> <source port> <hex of the request>
  answered <source address> <source port> <replies>   (after every reply to that request is sent)
  badrequest <source address> <source port> <hex>
  connected <node address>
  closed <node address>
  tcp <node address> <hex of one framed message>
  udp <node address> <hex of one datagram>
  login <node address> ok|bad
  syncstart <node address> <base URL> <manifest URL> <port>
  fetched <node address> <target> <bytes>   what zsync fetched of one file (the rest it had)
  synced <node address> complete|failed [reason]
  syncabandoned <node address>   a held sync whose connection closed before "release"
  syncstalled <node address>     a sync stopped by "stallafter", its connection up
  syncactivate <node address>
  synccancel <node address>
Commands on standard input, one per line, each answered by "ok" once done:
  pairs <node number> <JSON list of pairs>   replace a node's reply pairs
  status <node number> <JSON object>         change status fields and send the status over TCP
  send <node number> <kind> <JSON list>      send a message over TCP: kind and arguments are
                                              log [text], sync [sub, fileProgress, fileTotal,
                                              progress, total], playlist [[number, state, value],
                                              ...], cloud [state], challenge [state, nonce],
                                              result [state], response [type, result],
                                              info [], raw [hex]
  udp <node number> <port> <kind> <JSON list> the same as a datagram from the node's address and
                                              port to 127.0.0.1:<port>
  mcast <node number> <port> <kind> <JSON list> the same, multicast to 239.192.38.8:<port> out of
                                              the loopback interface
  drop <node number>                         close the node's TCP connections
  release <node number>                      send the login answers held so far, and answer
                                              later logins at once; start the syncs held
  synchold <node number>                     hold the node's next syncs until "release"
  loginhold <node number>                    hold the node's next login answers until "release"
                                              (a held answer is lost when "drop" closes its
                                              connection first)
  challengehold <node number>                hold the challenge of the node's next connections
                                              until "release" (printing "challengeheld <node
                                              address>"), as a controller slow to ask
  stallafter <node number> <files>           the node's next syncs stop after reporting that
                                              many files, as a controller whose storage hangs:
                                              they report nothing more, and go on at "release"
  quit                                        stop (so does the end of input)

Written from the wire description alone; it shares nothing with the program under test.
"""

import argparse
import hashlib
import json
import os
import queue
import re
import selectors
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import urllib.request

GROUP = "239.192.38.7"
NODE_GROUP = "239.192.38.8"
DISCOVERY_PORT = 38007
IP_MULTICAST_ALL = 49
MAGIC = bytes([0x93, 0x81, 0x7F, 0x5D])


def say(*words):
    sys.stdout.write(" ".join(str(w) for w in words) + "\n")
    sys.stdout.flush()


# What the sync threads hand to the main loop, which alone writes to connections and stdout:
# (connection or None, message bytes or None, line words or None).
OUTBOX = queue.Queue()
WAKE = socket.socketpair()


def post(connection, message, *words):
    OUTBOX.put((connection, message, words))
    WAKE[1].send(b"x")


def sync_status(sub, file_progress, file_total, progress, total):
    return with_sub(54, sub, struct.pack(">IIII", file_progress, file_total, progress, total))


def control_filename(control):
    """The Filename header of a zsync control file."""
    for line in control.split(b"\n"):
        if not line.strip():
            break
        if line.startswith(b"Filename: "):
            return line[len(b"Filename: "):].decode("utf-8").strip()
    raise ValueError("control file without Filename")


# A reply that stalls (a length longer than its body, say) fails the sync after this many seconds,
# so that the test sees the failure long before its own bound; zsync, which fetches many ranges,
# gets a little longer.
FETCH_TIMEOUT = 10
ZSYNC_TIMEOUT = 20


def fetch(url):
    with urllib.request.urlopen(url, timeout=FETCH_TIMEOUT) as reply:
        return reply.read()


def checksum_byte(data):
    return (-sum(data)) & 0xFF


def valid_request(data):
    """Byte 0 is 1, kind 1, the length field matches and all bytes sum to 0 mod 256."""
    if len(data) < 5 or data[0] != 1 or data[1] != 1:
        return False
    length = struct.unpack(">H", data[2:4])[0]
    return length == len(data) and sum(data) % 256 == 0


def discovery_reply(pairs):
    text = ",".join("(%s=%s)" % (k, v) for k, v in pairs).encode("utf-8")
    body = bytes([1, 2]) + struct.pack(">H", 4 + len(text) + 2) + text + b"\x00"
    return body + bytes([checksum_byte(body)])


def header(msg_type, length):
    return MAGIC + struct.pack(">HHHH", 0, length, msg_type, 0)


def node_info_reply(info):
    serial = info.get("serial", "").encode("utf-8")[:16].ljust(16, b"\x00")
    version = bytes(info.get("version", [2, 7, 7, 0]))
    body = struct.pack(">HH", info.get("nodeType", 4), info.get("variant", 0)) + serial + version
    body += struct.pack(">HHH", info.get("prefix", 8), info.get("http", 80), info.get("https", 443))
    body += bytes([info.get("revision", 1), 0])
    return header(12, 12 + len(body)) + body


def node_status(status):
    trailing = status.get("trailing", [])
    length = 221 + 2 * len(trailing)
    message = bytearray(length)
    message[0:12] = header(33, length)
    struct.pack_into(">I", message, 12, status.get("flags", 0))
    struct.pack_into(">h", message, 30, status.get("utcOffset", 0))
    struct.pack_into(">Q", message, 32, status.get("clock", 0))
    message[44] = 0
    if status.get("uuid"):
        message[65:81] = bytes.fromhex(status["uuid"].replace("-", "").strip("{}"))
    message[81:209] = status.get("text", "").encode("utf-8")[:128].ljust(128, b"\x00")
    struct.pack_into(">IQ", message, 209, status.get("projectRevision", 0), status.get("lastLoadTime", 0))
    for i, value in enumerate(trailing):
        struct.pack_into(">H", message, 221 + 2 * i, value)
    return bytes(message)


def with_sub(msg_type, sub, payload=b""):
    return header(msg_type, 13 + len(payload)) + bytes([sub]) + payload


def build(kind, args, node):
    """One node-to-program message from a command's kind and JSON arguments."""
    if kind == "log":
        return with_sub(37, 16, args[0].encode("utf-8"))
    if kind == "sync":
        return with_sub(54, args[0], struct.pack(">IIII", *args[1:5]))
    if kind == "playlist":
        entries = b"".join(struct.pack("<I", (n & 0xFFFFFF) | (state << 24)) + struct.pack("<i", value)
                           for n, state, value in args)
        return header(57, 12 + len(entries)) + entries
    if kind == "cloud":
        return with_sub(59, args[0])
    if kind == "challenge":
        return with_sub(10, 0, struct.pack(">II", args[0], args[1]))
    if kind == "result":
        return with_sub(10, 2, struct.pack(">I", args[0]))
    if kind == "response":
        return header(1, 20) + struct.pack(">II", args[0], args[1])
    if kind == "info":
        return node_info_reply(node.tcp)
    if kind == "raw":
        return bytes.fromhex(args[0])
    raise ValueError("unknown message kind " + kind)


SALTS = {"a": b"", "b": b""}


def login_digest(password, nonce):
    """SHA-256 of salt B, the password's hash, the nonce in decimal digits and salt A."""
    hashed = hashlib.sha256(SALTS["a"] + password.encode("utf-8") + SALTS["b"]).digest()
    return hashlib.sha256(SALTS["b"] + hashed + str(nonce).encode("ascii") + SALTS["a"]).digest()


class Framer:
    """Finds messages in a byte stream: magic, 12-byte header, length below 10001."""

    def __init__(self):
        self.data = b""

    def feed(self, data):
        self.data += data
        messages = []
        while True:
            start = self.data.find(MAGIC)
            if start < 0:
                self.data = self.data[-3:]
                return messages
            self.data = self.data[start:]
            if len(self.data) < 12:
                return messages
            length = struct.unpack(">H", self.data[6:8])[0]
            if length < 12 or length >= 10001:
                self.data = self.data[1:]
                continue
            if len(self.data) < length:
                return messages
            messages.append(self.data[:length])
            self.data = self.data[length:]


class Node:
    def __init__(self, number, config, selector, group_sockets):
        self.number = number
        self.address = config["address"]
        self.pairs = [tuple(p) for p in config.get("pairs", [])]
        self.tcp = config.get("tcp")
        self.reply_socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.reply_socket.bind((self.address, 0))
        self.listener = None
        self.udp = None
        self.connections = []
        self.held = []
        self.held_challenges = []
        self.sync_gate = threading.Event()
        self.stall_after = None
        self.stall_gate = threading.Event()
        if self.tcp:
            self.status = dict(self.tcp.get("status", {}))
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind((self.address, self.tcp["port"]))
            self.listener.listen(64)
            self.listener.setblocking(False)
            selector.register(self.listener, selectors.EVENT_READ, ("accept", self))
            self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.udp.bind((self.address, self.tcp["port"]))
            self.udp.setblocking(False)
            selector.register(self.udp, selectors.EVENT_READ, ("udp", self))
            group_sockets.setdefault(self.tcp["port"], []).append(self)

    def answer(self, source):
        self.reply_socket.sendto(discovery_reply(self.pairs), source)

    def accepted(self, connection):
        self.connections.append(connection)
        state = 0 if self.tcp.get("password") is not None else 4
        challenge = build("challenge", [state, self.tcp.get("nonce", 1)], self)
        if self.tcp.get("challengeHold"):
            say("challengeheld", self.address)
            self.held_challenges.append((connection, challenge))
        else:
            connection.sendall(challenge)

    def check_login(self, digest, nonce):
        password = self.tcp.get("password")
        good = password is not None and digest == login_digest(password, nonce)
        say("login", self.address, "ok" if good else "bad")
        return build("result", [4 if good else 0], self)

    def handle(self, connection, message):
        say("tcp", self.address, message.hex())
        msg_type = struct.unpack(">H", message[8:10])[0]
        if msg_type == 11:
            connection.sendall(node_info_reply(self.tcp))
        elif msg_type == 32:
            connection.sendall(node_status(self.status))
        elif msg_type == 10 and len(message) == 45 and message[12] == 1:
            self.answer_login(self.check_login(message[13:45], self.tcp.get("nonce", 1)),
                              lambda answer: connection.sendall(answer))
        elif msg_type == 53 and len(message) >= 13:
            self.handle_sync_command(connection, message)

    def handle_sync_command(self, connection, message):
        sub = message[12]
        if sub == 1:
            say("syncactivate", self.address)
        elif sub == 2:
            say("synccancel", self.address)
        elif sub == 0 and len(message) >= 23:
            base_length, manifest_length, port = struct.unpack(">IIH", message[13:23])
            base = message[23:23 + base_length].decode("utf-8")
            manifest = message[23 + base_length:23 + base_length + manifest_length].decode("utf-8")
            say("syncstart", self.address, base or "-", manifest, port)
            host = urllib.parse.urlsplit(base).hostname if base else connection.getpeername()[0]
            root = "http://%s:%d" % (host, port)
            threading.Thread(target=self.run_sync, args=(connection, root, manifest), daemon=True).start()

    def run_sync(self, connection, root, manifest):
        """Fetches like a controller: the manifest, each control file, then zsync per file."""
        if self.tcp.get("syncHold"):
            self.sync_gate.wait()
            # A controller whose connection broke meanwhile gives that sync up: no report could
            # reach the program over it.
            if connection.fileno() == -1:
                post(None, None, "syncabandoned", self.address)
                return
        try:
            folder = self.tcp["syncFolder"]
            lines = [line for line in fetch(root + manifest).decode("utf-8").split("\n") if line]
            for number, line in enumerate(lines, 1):
                control = fetch(root + "/" + urllib.parse.quote(line, safe="/"))
                target = control_filename(control)
                if target.startswith("/") or ".." in target.split("/"):
                    raise ValueError("unsafe target " + target)
                output = os.path.join(folder, target)
                os.makedirs(os.path.dirname(output), exist_ok=True)
                with tempfile.NamedTemporaryFile(dir=folder, suffix=".zsync", delete=False) as saved:
                    saved.write(control)
                try:
                    done = subprocess.run(["zsync", "-u", root + "/", "-o", output, saved.name], cwd=folder,
                                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                          stderr=subprocess.STDOUT, timeout=ZSYNC_TIMEOUT)
                finally:
                    os.unlink(saved.name)
                said = done.stdout.decode("utf-8", "replace")
                if done.returncode != 0 or not os.path.exists(output):
                    raise RuntimeError("zsync %s: %s" % (line, said.strip()))
                fetched = re.search(r"fetched (\d+)", said)
                post(None, None, "fetched", self.address, target, fetched.group(1) if fetched else "0")
                size = os.path.getsize(output)
                post(connection, sync_status(0, size, size, number, len(lines)))
                if self.stall_after == number and number < len(lines):
                    post(None, None, "syncstalled", self.address)
                    self.stall_gate.wait()
            post(connection, sync_status(1, 0, 0, len(lines), len(lines)), "synced", self.address, "complete")
        except Exception as error:  # any failed fetch ends the sync failed
            post(connection, sync_status(2, 0, 0, 0, 0), "synced", self.address, "failed",
                 str(error).replace("\n", " "))

    def answer_login(self, answer, send):
        if self.tcp.get("hold"):
            say("held", self.address)
            self.held.append(lambda: send(answer))
        else:
            send(answer)

    def handle_datagram(self, data, source):
        """An Authenticate response multicast to this node's port and naming this node."""
        say("udp", self.address, data.hex())
        if len(data) != 63 or data[:4] != MAGIC or struct.unpack(">H", data[8:10])[0] != 10 or data[12] != 1:
            return
        self.answer_login(self.check_login(data[13:45], self.tcp.get("multicastKey", 0)),
                          lambda answer: self.udp.sendto(answer, source))

    def names(self, data):
        serial = data[47:63].split(b"\x00", 1)[0].decode("utf-8", "replace")
        return struct.unpack(">H", data[45:47])[0] == self.tcp.get("nodeType", 4) and serial == self.tcp.get("serial")


def expand(template, count):
    def fill(value, n):
        if isinstance(value, str):
            return value.replace("{n}", str(n))
        if isinstance(value, list):
            return [fill(v, n) for v in value]
        if isinstance(value, dict):
            return {k: fill(v, n) for k, v in value.items()}
        return value
    configs = []
    for n in range(count):
        config = fill(template, n)
        config["address"] = "127.0.%d.%d" % ((n + 2) // 256, (n + 2) % 256)
        configs.append(config)
    return configs


def group_receiver(group, port):
    """A socket that hears the group at the port on the loopback interface only."""
    receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    receiver.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    receiver.setsockopt(socket.IPPROTO_IP, IP_MULTICAST_ALL, 0)
    receiver.bind((group, port))
    membership = struct.pack("=4s4si", socket.inet_aton(group), socket.inet_aton("127.0.0.1"),
                             socket.if_nametoindex("lo"))
    receiver.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    receiver.setblocking(False)
    return receiver


def close_connection(selector, framers, node, connection):
    selector.unregister(connection)
    connection.close()
    framers.pop(connection, None)
    if connection in node.connections:
        node.connections.remove(connection)
    say("closed", node.address)


def run_command(line, nodes, selector, framers):
    words = line.split(None, 2)
    if len(words) < 2:
        return
    node = nodes[int(words[1])]
    if words[0] == "pairs":
        node.pairs = [tuple(p) for p in json.loads(words[2])]
    elif words[0] == "status":
        node.status.update(json.loads(words[2]))
        for connection in node.connections:
            connection.sendall(node_status(node.status))
    elif words[0] == "send":
        kind, arguments = words[2].split(None, 1)
        message = build(kind, json.loads(arguments), node)
        for connection in node.connections:
            connection.sendall(message)
    elif words[0] == "udp":
        port, kind, arguments = words[2].split(None, 2)
        node.udp.sendto(build(kind, json.loads(arguments), node), ("127.0.0.1", int(port)))
    elif words[0] == "mcast":
        port, kind, arguments = words[2].split(None, 2)
        node.udp.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(node.address))
        node.udp.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
        node.udp.sendto(build(kind, json.loads(arguments), node), (NODE_GROUP, int(port)))
    elif words[0] == "release":
        node.tcp["hold"] = False
        for send in node.held:
            send()
        node.held = []
        node.tcp["challengeHold"] = False
        for connection, challenge in node.held_challenges:
            if connection in node.connections:
                connection.sendall(challenge)
        node.held_challenges = []
        node.tcp["syncHold"] = False
        node.sync_gate.set()
        node.stall_after = None
        node.stall_gate.set()
    elif words[0] == "stallafter":
        node.stall_after = int(words[2])
        node.stall_gate.clear()
    elif words[0] == "loginhold":
        node.tcp["hold"] = True
    elif words[0] == "challengehold":
        node.tcp["challengeHold"] = True
    elif words[0] == "synchold":
        node.tcp["syncHold"] = True
        node.sync_gate.clear()
    elif words[0] == "drop":
        node.held = []
        node.held_challenges = []
        for connection in list(node.connections):
            close_connection(selector, framers, node, connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--node", action="append", default=[])
    parser.add_argument("--many", type=int, default=0)
    parser.add_argument("--template", default="{}")
    parser.add_argument("--salt-a", default="")
    parser.add_argument("--salt-b", default="")
    parser.add_argument("--discovery-port", type=int, default=DISCOVERY_PORT)
    args = parser.parse_args()
    SALTS["a"] = bytes.fromhex(args.salt_a)
    SALTS["b"] = bytes.fromhex(args.salt_b)

    selector = selectors.DefaultSelector()
    configs = [json.loads(text) for text in args.node] + expand(json.loads(args.template), args.many)
    group_sockets = {}
    nodes = [Node(i, config, selector, group_sockets) for i, config in enumerate(configs)]
    for port, members in group_sockets.items():
        selector.register(group_receiver(NODE_GROUP, port), selectors.EVENT_READ, ("group", members))
    receiver = group_receiver(GROUP, args.discovery_port)
    selector.register(receiver, selectors.EVENT_READ, ("discovery", None))
    # Standard input may be anything (a pipe, /dev/null): a thread reads it and hands each line
    # over through a socket pair the selector can wait on.
    commands, command_feed = socket.socketpair()
    commands.setblocking(False)
    selector.register(commands, selectors.EVENT_READ, ("command", None))
    WAKE[0].setblocking(False)
    selector.register(WAKE[0], selectors.EVENT_READ, ("wake", None))
    pending = b""

    def read_commands():
        for line in sys.stdin:
            command_feed.sendall(line.encode("utf-8") if line.endswith("\n") else (line + "\n").encode("utf-8"))
        command_feed.sendall(b"quit\n")

    threading.Thread(target=read_commands, daemon=True).start()
    framers = {}
    say("ready")

    while True:
        for key, _ in selector.select():
            kind, node = key.data
            if kind == "discovery":
                data, source = receiver.recvfrom(2048)
                if valid_request(data):
                    say("request", source[0], source[1], data.hex())
                    for n in nodes:
                        n.answer(source)
                    # Every reply to it is on its way, for tests that wait until none is left.
                    say("answered", source[0], source[1], len(nodes))
                else:
                    say("badrequest", source[0], source[1], data.hex())
            elif kind == "accept":
                try:
                    connection, _ = node.listener.accept()
                except BlockingIOError:
                    continue
                say("connected", node.address)
                if node.tcp.get("refuse"):
                    connection.close()
                    say("closed", node.address)
                    continue
                connection.setblocking(True)
                framers[connection] = Framer()
                selector.register(connection, selectors.EVENT_READ, ("tcp", node))
                node.accepted(connection)
            elif kind == "udp":
                data, source = node.udp.recvfrom(2048)
                say("udp", node.address, data.hex())
            elif kind == "group":
                data, source = key.fileobj.recvfrom(2048)
                for member in node:
                    if len(data) == 63 and member.names(data):
                        member.handle_datagram(data, source)
            elif kind == "tcp":
                connection = key.fileobj
                try:
                    data = connection.recv(65536)
                except ConnectionError:
                    data = b""
                if not data:
                    close_connection(selector, framers, node, connection)
                    continue
                for message in framers[connection].feed(data):
                    node.handle(connection, message)
            elif kind == "wake":
                try:
                    WAKE[0].recv(4096)
                except BlockingIOError:
                    pass
                while not OUTBOX.empty():
                    connection, message, words = OUTBOX.get()
                    if message is not None and connection in framers:
                        connection.sendall(message)
                    if words:
                        say(*words)
            elif kind == "command":
                pending += commands.recv(65536)
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    words = line.decode("utf-8").split(None, 2)
                    if words == ["quit"]:
                        return 0
                    run_command(line.decode("utf-8"), nodes, selector, framers)
                    say("ok")


if __name__ == "__main__":
    sys.exit(main())
