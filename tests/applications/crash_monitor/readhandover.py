#!/usr/bin/env python3
"""Reads the crash hand-over file independently of Qt: a data stream at version 17, big-endian,
without header. Prints one line per value: the dump path, the Julian day, the milliseconds since
midnight, the time spec, and the count of log lines; exits 1 when bytes are left over."""
import struct
import sys


def read_string(data, at):
    (length,) = struct.unpack_from(">I", data, at)
    at += 4
    if length == 0xFFFFFFFF:
        return "", at
    return data[at:at + length].decode("utf-16-be"), at + length


with open(sys.argv[1], "rb") as handle:
    data = handle.read()
path, at = read_string(data, 0)
julian_day, msecs, spec = struct.unpack_from(">qIb", data, at)
at += 13
(count,) = struct.unpack_from(">i", data, at)
at += 4
for _ in range(count):
    _, at = read_string(data, at)
print(path)
print(julian_day)
print(msecs)
print(spec)
print(count)
sys.exit(0 if at == len(data) else 1)
