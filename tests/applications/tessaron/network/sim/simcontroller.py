#!/usr/bin/env python3
"""Plays one or more lighting controllers on loopback addresses for the tests.

Each node is given as one JSON object with --node:
  address   the node's own address (127.0.0.2 and up)
  pairs     the (key, value) pairs of its discovery reply, sent in this order
  tcp       optional {"port": n, "nodeType": t, "variant": v, "serial": s,
            "version": [a, b, c, d], "prefix": p, "http": h, "https": s2,
            "revision": r, "statusFlags": f}: listen for the node protocol on address:port

The program answers the discovery request (group 239.192.38.7, port 38007, joined on the loopback
interface only) from an unused port of the node's address, so that a reader who takes the reply's
source port for the node's port is caught. It prints one line per event on standard output:
  ready
  request <source address> <source port> <hex of the request>
  badrequest <source address> <source port> <hex>
  connected <node address>
  tcp <node address> <hex of one framed message>
Commands on standard input, one per line:
  pairs <node number> <JSON list of pairs>   replace a node's reply pairs
  quit                                        stop (so does the end of input)

Written from the wire description alone; it shares nothing with the program under test.
"""

import argparse
import json
import selectors
import socket
import struct
import sys
import threading

GROUP = "239.192.38.7"
DISCOVERY_PORT = 38007
IP_MULTICAST_ALL = 49
MAGIC = bytes([0x93, 0x81, 0x7F, 0x5D])


def say(*words):
    sys.stdout.write(" ".join(str(w) for w in words) + "\n")
    sys.stdout.flush()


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


def node_status(info):
    message = bytearray(221)
    message[0:12] = header(33, 221)
    struct.pack_into(">I", message, 12, info.get("statusFlags", 0))
    message[44] = 0
    return bytes(message)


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
    def __init__(self, number, config, selector):
        self.number = number
        self.address = config["address"]
        self.pairs = [tuple(p) for p in config.get("pairs", [])]
        self.tcp = config.get("tcp")
        self.reply_socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.reply_socket.bind((self.address, 0))
        self.listener = None
        if self.tcp:
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind((self.address, self.tcp["port"]))
            self.listener.listen(4)
            self.listener.setblocking(False)
            selector.register(self.listener, selectors.EVENT_READ, ("accept", self))

    def answer(self, source):
        self.reply_socket.sendto(discovery_reply(self.pairs), source)

    def handle(self, connection, message):
        say("tcp", self.address, message.hex())
        msg_type = struct.unpack(">H", message[8:10])[0]
        if msg_type == 11:
            connection.sendall(node_info_reply(self.tcp))
        elif msg_type == 32:
            connection.sendall(node_status(self.tcp))


def discovery_socket():
    receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    receiver.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    receiver.setsockopt(socket.IPPROTO_IP, IP_MULTICAST_ALL, 0)
    receiver.bind((GROUP, DISCOVERY_PORT))
    membership = struct.pack("=4s4si", socket.inet_aton(GROUP), socket.inet_aton("127.0.0.1"),
                             socket.if_nametoindex("lo"))
    receiver.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    receiver.setblocking(False)
    return receiver


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--node", action="append", default=[])
    args = parser.parse_args()

    selector = selectors.DefaultSelector()
    nodes = [Node(i, json.loads(text), selector) for i, text in enumerate(args.node)]
    receiver = discovery_socket()
    selector.register(receiver, selectors.EVENT_READ, ("discovery", None))
    # Standard input may be anything (a pipe, /dev/null): a thread reads it and hands each line
    # over through a socket pair the selector can wait on.
    commands, command_feed = socket.socketpair()
    commands.setblocking(False)
    selector.register(commands, selectors.EVENT_READ, ("command", None))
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
                else:
                    say("badrequest", source[0], source[1], data.hex())
            elif kind == "accept":
                connection, _ = node.listener.accept()
                connection.setblocking(False)
                framers[connection] = Framer()
                selector.register(connection, selectors.EVENT_READ, ("tcp", node))
                say("connected", node.address)
            elif kind == "tcp":
                connection = key.fileobj
                try:
                    data = connection.recv(65536)
                except ConnectionError:
                    data = b""
                if not data:
                    selector.unregister(connection)
                    connection.close()
                    framers.pop(connection, None)
                    continue
                for message in framers[connection].feed(data):
                    node.handle(connection, message)
            elif kind == "command":
                pending += commands.recv(65536)
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    words = line.decode("utf-8").split(None, 2)
                    if words == ["quit"]:
                        return 0
                    if len(words) == 3 and words[0] == "pairs":
                        nodes[int(words[1])].pairs = [tuple(p) for p in json.loads(words[2])]
                        say("ok")


if __name__ == "__main__":
    sys.exit(main())
