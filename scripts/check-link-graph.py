#!/usr/bin/env python3
"""Checks the link graph of a configured build folder.

    python3 scripts/check-link-graph.py <build folder>

Fails (exit 1) when targets link each other in a circle, printing each circle as
`a -> b -> c -> a`, or when a library below gui_kit links Qt Widgets, printing the path. Exit 2
when the folder is not a configured build folder or CMake fails.

The graph is CMake's own: `cmake --graphviz` re-run on the build folder (it only rewrites
what changed, so nothing is rebuilt afterwards). It holds every link item a target names,
PUBLIC, PRIVATE and INTERFACE, with generator expressions evaluated; the file API's codemodel
does not: its "dependencies" are build-order ones, and a shared library's INTERFACE-only link
(a library that leaves symbols for its users to resolve) is in neither those nor its link line.
"""

import collections
import os
import re
import subprocess
import sys
import tempfile

# Libraries below gui_kit: the engine, which runs without widgets. A new engine library goes here
# too. Names missing from the build are skipped.
BELOW_GUI_KIT = [
    "strell_core",
    "lx_objects",
    "lx_interface",
    "tessaron_model",
    "tessaron_location",
    "tessaron_media",
    "tessaron_network",
    "tessaron_sync",
]

# Qt 5 keeps QUndoCommand in QtWidgets, so the commands may link it; what links the commands is
# still checked.
WIDGETS_ALLOWED = {"tessaron_commands"}

WIDGETS_TARGETS = {"Qt5::Widgets", "Qt::Widgets"}

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "((?:[^"\\]|\\.)*)"')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')


def fail_usage(message):
    print(f"check-link-graph: {message}", file=sys.stderr)
    sys.exit(2)


def cmake_of(build):
    """The cmake that configured the build folder, else the one on PATH."""
    cache = os.path.join(build, "CMakeCache.txt")
    if not os.path.isfile(cache):
        fail_usage(f"{build} is not a configured CMake build folder (no CMakeCache.txt)")
    with open(cache, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("CMAKE_COMMAND:"):
                return line.split("=", 1)[1].strip()
    return "cmake"


def read_graph(build):
    """Maps each target or library to the set of those it links."""
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "links.dot")
        run = subprocess.run([cmake_of(build), f"--graphviz={dot}", build],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0 or not os.path.isfile(dot):
            print(run.stdout, file=sys.stderr)
            fail_usage(f"cmake could not write the link graph of {build}")
        labels = {}
        links = collections.defaultdict(set)
        with open(dot, encoding="utf-8") as lines:
            for line in lines:
                node = NODE.match(line)
                if node:
                    labels[node.group(1)] = re.sub(r"\\(.)", r"\1", node.group(2))
                    continue
                edge = EDGE.match(line)
                if edge:
                    links[edge.group(1)].add(edge.group(2))
    graph = {label: set() for label in labels.values()}
    for source, targets in links.items():
        graph[labels[source]].update(labels[target] for target in targets)
    return graph


def shortest_path(graph, start, is_end):
    """The shortest path from start's links to a node for which is_end holds, or None."""
    previous = {}
    queue = collections.deque()
    for first in sorted(graph.get(start, ())):
        if first not in previous:
            previous[first] = None
            queue.append(first)
    while queue:
        node = queue.popleft()
        if is_end(node):
            path = [node]
            while previous[path[-1]] is not None:
                path.append(previous[path[-1]])
            return [start] + path[::-1]
        for following in sorted(graph.get(node, ())):
            if following not in previous:
                previous[following] = node
                queue.append(following)
    return None


def cycles(graph):
    """The shortest circle through each node that lies on one, each circle once."""
    found = set()
    for node in graph:
        path = shortest_path(graph, node, lambda other, node=node: other == node)
        if path:
            ring = path[:-1]
            first = ring.index(min(ring))
            found.add(tuple(ring[first:] + ring[:first]))
    return [list(ring) + [ring[0]] for ring in sorted(found)]


def links_widgets(name):
    return name in WIDGETS_TARGETS or os.path.basename(name).startswith("libQt5Widgets.")


def main(argv):
    if len(argv) != 2 or argv[1].startswith("-"):
        fail_usage("usage: check-link-graph.py <build folder>")
    build = os.path.abspath(argv[1])
    graph = read_graph(build)

    status = 0
    circles = cycles(graph)
    if circles:
        status = 1
        print("check-link-graph: libraries that link each other in a circle:")
        for ring in circles:
            print("  " + " -> ".join(ring))

    widgets = []
    for name in BELOW_GUI_KIT:
        if name in graph and name not in WIDGETS_ALLOWED:
            path = shortest_path(graph, name, links_widgets)
            if path:
                widgets.append(path)
    if widgets:
        status = 1
        print("check-link-graph: libraries below gui_kit that link Qt Widgets:")
        for path in widgets:
            print(f"  {path[0]}: " + " -> ".join(path))

    if status == 0:
        print(f"check-link-graph: {len(graph)} targets and libraries, no circle, "
              "no Qt Widgets below gui_kit")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
