#!/usr/bin/env python3
"""Checks that no two headers of the source tree share a file name.

    python3 scripts/check-header-names.py [source folder]

Includes name their folder, so the compiler would not mix two such headers up, but a reader,
a debugger's file list and a search by name would. Exit 1 printing each shared name with its
paths; folders whose names start with "build" and hidden folders are skipped.
"""

import collections
import os
import sys


def headers(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if not s.startswith((".", "build")))
        for name in files:
            if name.endswith(".h"):
                yield name, os.path.relpath(os.path.join(folder, name), root)


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    paths = collections.defaultdict(list)
    for name, path in headers(root):
        paths[name].append(path)
    shared = {name: found for name, found in paths.items() if len(found) > 1}
    for name in sorted(shared):
        print(f"check-header-names: {name}: {', '.join(sorted(shared[name]))}")
    if shared:
        return 1
    print(f"check-header-names: {len(paths)} headers, no shared name")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
