#!/usr/bin/env python3
"""Stands in for velmora_reporter: notes its arguments in the file named by
STUB_REPORTER_NOTES, then behaves as STUB_REPORTER_MODE says: "plain" prints "connected",
"chatty" prints other lines first, "silent" never answers, "unterminated" prints "connected"
without a line feed and keeps its output open a while."""
import os
import sys
import time

notes = os.environ.get("STUB_REPORTER_NOTES")
if notes:
    with open(notes, "a", encoding="utf-8") as out:
        out.write("\t".join(sys.argv[1:]) + "\n")
mode = os.environ.get("STUB_REPORTER_MODE", "plain")
if mode == "chatty":
    print("reporter starting", flush=True)
    print("reading the shared record", flush=True)
if mode == "silent":
    time.sleep(45)
elif mode == "unterminated":
    sys.stdout.write("connected")
    sys.stdout.flush()
    time.sleep(10)
else:
    print("connected", flush=True)
