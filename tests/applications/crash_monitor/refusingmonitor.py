#!/usr/bin/env python3
"""Stands in for velmora_monitor as it is started (arguments: client process id, service key,
start-up semaphore):
listens on the client's socket, gives the ready signal, and answers the crash request with 0,
a monitor that could not write the dump."""
import ctypes
import os
import socket
import sys

pid, key = sys.argv[1], sys.argv[2]
folder = os.path.join(os.environ["XDG_RUNTIME_DIR"], "velmora")
os.makedirs(folder, mode=0o700, exist_ok=True)
path = os.path.join(folder, "velmora-crash-%s-%s.sock" % (key, pid))
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(1)

libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int]
libc.sem_post.argtypes = [ctypes.c_void_p]
ready = libc.sem_open(sys.argv[3].encode(), 0) if len(sys.argv) > 3 else None
if ready and ready != ctypes.c_void_p(-1).value:
    libc.sem_post(ready)

client, _ = server.accept()
request = b""
while len(request) < 40:
    got = client.recv(40 - len(request))
    if not got:
        sys.exit(1)
    request += got
client.sendall(b"\x00")
# Until the client is gone.
client.recv(1)
