#!/usr/bin/env python3
"""Checks the link graph of a configured build folder against the layers of the program.

    python3 scripts/check-link-graph.py <build folder>
    python3 scripts/check-link-graph.py --layers <build folder>
    python3 scripts/check-link-graph.py --check-doc <build folder> <markdown file>
    python3 scripts/check-link-graph.py --write-doc <build folder> <markdown file>

The first form fails (exit 1) on each rule of RULES that the graph breaks, printing the rule in
words and the links that break it:
  - libraries link one way: no circle, printed as `a -> b -> c -> a`;
  - a library links only libraries of its own layer (LAYERS) or a lower one;
  - an engine library links no Qt Widgets, directly or through another library (the path is
    printed); tessaron_commands alone may, for QUndoCommand and its Undo and Redo QActions;
  - the shell and the executables' support libraries are linked by executables only;
  - every project library has a layer: one that is in no layer is printed with its links and
    users, and the layers with their rules;
  - each library is made in the folder that LAYERS gives it, from sources in that folder, and
    no library's folder holds another's, but for an engine library's view/ folder with its
    widgets: a library made elsewhere, a source outside its library's folder or inside another
    library's, and folders of LAYERS that nest are printed.
Resource libraries (`*_resources`, tessaron_languages), the executables' support libraries
(EXECUTABLE_SUPPORT) and executables need no layer.

--layers prints, as a Markdown table, every project library layer by layer (bottom first) with
its folder and the project libraries it links directly, resource libraries left out: the table that
docs/architecture.md holds between the lines MARKER_BEGIN and MARKER_END. --check-doc fails
(exit 1) when the text between those lines, blank lines around it aside, is not that table,
printing a unified diff and the command that regenerates it; --write-doc puts the table there.

Exit 2 when the folder is not a configured build folder, CMake fails or the file is missing.

The graph is CMake's own: `cmake --graphviz` re-run on the build folder (it only rewrites
what changed, so nothing is rebuilt afterwards). It holds every link item a target names,
PUBLIC, PRIVATE and INTERFACE, with generator expressions evaluated; the file API's codemodel
does not: its "dependencies" are build-order ones, and a shared library's INTERFACE-only link
(a library that leaves symbols for its users to resolve) is in neither those nor its link line.
Each target's folder and sources come from CMake's file API, whose codemodel query this
script leaves in the build folder (.cmake/api/v1/query/client-check-link-graph) so that the
same run answers it. A node's shape tells its kind: an egg is an executable, an octagon of one
to three lines or a pentagon or hexagon a library. A library whose name holds "::" is imported
(CMake allows "::" only in imported and alias names), and the other shapes are link items that
are no target: neither is a project library.
"""

import collections
import difflib
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

# The layers, bottom first: (name, rule in words, libraries with their folders). A library links
# only libraries of its own layer or a lower one, and is made in its folder (CMakeLists.txt there)
# from sources in that folder, and no other library's folder holds them: folders do not nest,
# but for the view/ folder of an engine library, which holds that library's widgets. Within a
# layer a library comes after those it links, as in the table of --layers. A new library goes
# into the layer its links and its users fit, in a folder of its own beside that layer's;
# names missing from the build are skipped.
LAYERS = [
    ("engine",
     "the program without widgets: Qt Core only, no Qt Widgets directly or through another "
     "library (tessaron_commands alone links it, for QUndoCommand and its Undo and Redo QActions)",
     [("strell_core", "strell_core"),
      ("lx_objects", "components/lx_objects"),
      ("lx_interface", "components/lx_interface"),
      ("tessaron_model", "applications/tessaron/model"),
      ("tessaron_location", "applications/tessaron/location"),
      ("tessaron_media", "applications/tessaron/media"),
      ("tessaron_network", "applications/tessaron/network"),
      ("tessaron_sync", "applications/tessaron/sync"),
      ("tessaron_commands", "applications/tessaron/commands")]),
    ("widget toolkit",
     "widgets, painters and the theme that the views share, over the engine; the crash "
     "reporter's window",
     [("gui_kit", "gui_kit"),
      ("tessaron_commands_view", "applications/tessaron/commands/view"),
      ("tessaron_media_view", "applications/tessaron/media/view"),
      ("crash_reporter", "applications/crash_reporter")]),
    ("shell widgets",
     "the shell's widgets: the application object StrellApp, the main windows and the dialogs, "
     "which the views link",
     [("tessaron_shellwidgets", "applications/tessaron/shellwidgets")]),
    ("views",
     "one part of the main window each; a view may link another view",
     [("tessaron_controllertable", "applications/tessaron/controllertable"),
      ("tessaron_controllers", "applications/tessaron/controllers"),
      ("tessaron_panorama", "applications/tessaron/panorama"),
      ("tessaron_playlists", "applications/tessaron/playlists"),
      ("tessaron_schedules", "applications/tessaron/schedules"),
      ("tessaron_syncview", "applications/tessaron/syncview")]),
    ("shell",
     "TessaronApp, where the program is put together: linked by executables only, by no library",
     [("tessaron_shell", "applications/tessaron/shell")]),
]

# The one folder that may lie in another library's: an engine library's widgets, in its view/.
VIEW_FOLDER = "view"
VIEW_LAYERS = ("engine", "widget toolkit")

# The layers whose libraries no library links, only executables.
EXECUTABLES_ONLY_LAYERS = {"shell"}

# Libraries that only executables link, in no layer: the fuzz targets' shared code, a test's
# compile check and a test's image plugin.
EXECUTABLE_SUPPORT = {"strell_fuzz_support", "streams_without_gui", "liarimage"}

# Compiled resource files: every library may link them, and they link Qt Core only.
RESOURCE_LIBRARIES = {"tessaron_languages"}
RESOURCE_SUFFIX = "_resources"

ENGINE_LAYER = "engine"
# Qt 5 keeps QUndoCommand and QAction in QtWidgets, so the commands may link it; what links the
# commands is still checked.
WIDGETS_ALLOWED = {"tessaron_commands"}

WIDGETS_TARGETS = {"Qt5::Widgets", "Qt::Widgets"}

RULES = {
    "circle": "libraries link one way: no two link each other, directly or through others",
    "layers": "a library links only libraries of its own layer or a lower one",
    "widgets": "an engine library links no Qt Widgets, directly or through another library "
               "(tessaron_commands alone may, for QUndoCommand and its Undo and Redo QActions)",
    "executables": "the shell (" + ", ".join(
        name for layer, _, names in LAYERS if layer in EXECUTABLES_ONLY_LAYERS for name, _ in names)
        + ") and the executables' support libraries (" + ", ".join(sorted(EXECUTABLE_SUPPORT))
        + ") are linked by executables only, by no library",
    "placed": "every project library has a layer of LAYERS in scripts/check-link-graph.py",
    "folders": "each library is made in its folder of LAYERS, among its layer's, from sources in "
               "that folder, and no library's folder holds another's (but for an engine "
               "library's view/ folder, which holds its widgets)",
}

# What to do about a broken rule, where the rule alone does not say.
HINTS = {
    "placed": "place each in the layer that its links and its users fit",
    "folders": "git mv the folder or the file, or give the library its folder in LAYERS",
}

# The name of this script's CMake file API query in a build folder.
FILE_API_CLIENT = "client-check-link-graph"

MARKER_BEGIN = "<!-- link-graph begin -->"
MARKER_END = "<!-- link-graph end -->"

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "((?:[^"\\]|\\.)*)", shape = (\w+)')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')

EXECUTABLE_SHAPE = "egg"
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon"}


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


def read_build(build):
    """Maps each target or link item to the set of those it links, and each to its node shape;
    and each target to its folder and its sources (file_api_targets)."""
    query = os.path.join(build, ".cmake", "api", "v1", "query", FILE_API_CLIENT, "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "w", encoding="utf-8").close()
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, "links.dot")
        run = subprocess.run([cmake_of(build), f"--graphviz={dot}", build],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0 or not os.path.isfile(dot):
            print(run.stdout, file=sys.stderr)
            fail_usage(f"cmake could not write the link graph of {build}")
        labels = {}
        shapes = {}
        links = collections.defaultdict(set)
        with open(dot, encoding="utf-8") as lines:
            for line in lines:
                node = NODE.match(line)
                if node:
                    label = re.sub(r"\\(.)", r"\1", node.group(2))
                    labels[node.group(1)] = label
                    shapes[label] = node.group(3)
                    continue
                edge = EDGE.match(line)
                if edge:
                    links[edge.group(1)].add(edge.group(2))
    graph = {label: set() for label in labels.values()}
    for source, targets in links.items():
        graph[labels[source]].update(labels[target] for target in targets)
    return graph, shapes, file_api_targets(build)


def read_json(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as text:
        return json.load(text)


def file_api_targets(build):
    """Maps each target of the build to (its folder, its sources), both relative to the top source
    folder ("" for the top itself); generated sources and those outside the source tree are left
    out. From CMake's file API reply to this script's query."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    if not indexes:
        fail_usage(f"cmake wrote no file API reply in {reply}")
    index = read_json(reply, os.path.basename(indexes[-1]))
    try:
        model = read_json(reply, index["reply"][FILE_API_CLIENT]["codemodel-v2"]["jsonFile"])
    except KeyError:
        fail_usage(f"cmake did not answer the codemodel query in {reply}")
    targets = {}
    for configuration in model["configurations"][:1]:
        for entry in configuration["targets"]:
            target = read_json(reply, entry["jsonFile"])
            folder = target["paths"]["source"]
            sources = [source["path"] for source in target.get("sources", ())
                       if not source.get("isGenerated") and not os.path.isabs(source["path"])]
            targets[target["name"]] = ("" if folder == "." else folder, sources)
    return targets


def inside(path, folder):
    return folder == "" or path == folder or path.startswith(folder + "/")


def folder_faults(targets):
    """The lines of the folders rule that the build's libraries, or LAYERS itself, break."""
    faults = []
    layer_name = {name: LAYERS[index][0] for name, index in LAYER_OF.items()}
    folders = sorted(FOLDER_OF.items(), key=lambda item: order_key(item[0]))
    for name, folder in folders:
        for other, other_folder in folders:
            if other == name or not inside(folder, other_folder):
                continue
            if folder == other_folder:
                if order_key(other) < order_key(name):
                    faults.append(f"{name} and {other} share the folder {folder}")
            elif not (folder == f"{other_folder}/{VIEW_FOLDER}"
                      and (layer_name[other], layer_name[name]) == VIEW_LAYERS):
                faults.append(f"{folder} ({name}, {layer_name[name]}) lies in {other_folder} "
                              f"({other}, {layer_name[other]})")
    for name, folder in folders:
        if name not in targets:
            continue
        made_in, sources = targets[name]
        if made_in != folder:
            # Its sources then lie elsewhere too; the folder alone says what to move.
            faults.append(f"{name} ({layer_name[name]}) is made in {made_in or 'the top folder'}, "
                          f"not in its folder {folder}")
            continue
        for source in sorted(sources):
            if not inside(source, folder):
                faults.append(f"{name}: {source} lies outside its folder {folder}")
                continue
            holder = max((other_folder for other, other_folder in folders
                          if other != name and inside(source, other_folder)
                          and inside(other_folder, folder) and other_folder != folder),
                         key=len, default=None)
            if holder is not None:
                owner = next(other for other, other_folder in folders if other_folder == holder)
                faults.append(f"{name}: {source} lies in the folder of {owner}, {holder}")
    return faults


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


def is_project_library(name, shapes):
    return shapes.get(name) in LIBRARY_SHAPES and "::" not in name


def is_resource_library(name):
    return name.endswith(RESOURCE_SUFFIX) or name in RESOURCE_LIBRARIES


# Each library of LAYERS with its layer's index, and with its place in the table.
LAYER_OF = {name: index for index, (_, _, names) in enumerate(LAYERS) for name, _ in names}
PLACE_OF = {name: place for place, name in enumerate(name for _, _, names in LAYERS
                                                    for name, _ in names)}
FOLDER_OF = {name: folder for _, _, names in LAYERS for name, folder in names}


def order_key(name):
    """Libraries in the order of LAYERS, the others after them by name."""
    return (PLACE_OF.get(name, len(PLACE_OF)), name)


def project_links(graph, shapes, name):
    """The project libraries that name links directly, resource libraries left out."""
    return sorted((other for other in graph.get(name, ())
                   if is_project_library(other, shapes) and not is_resource_library(other)),
                  key=order_key)


def unplaced_libraries(graph, shapes):
    return sorted(name for name in graph
                  if is_project_library(name, shapes) and name not in LAYER_OF
                  and not is_resource_library(name) and name not in EXECUTABLE_SUPPORT)


def check(build):
    graph, shapes, made = read_build(build)
    layers = LAYER_OF
    linked_by = collections.defaultdict(set)
    for source, targets in graph.items():
        for target in targets:
            linked_by[target].add(source)
    executables_only = set(EXECUTABLE_SUPPORT)
    for layer, _, names in LAYERS:
        if layer in EXECUTABLES_ONLY_LAYERS:
            executables_only.update(name for name, _ in names)

    broken = []

    circles = cycles(graph)
    if circles:
        broken.append(("circle", [" -> ".join(ring) for ring in circles]))

    upward = []
    for source in sorted(graph, key=order_key):
        if source not in layers:
            continue
        for target in sorted(graph[source], key=order_key):
            # A link to a library that no library may link is that rule's, not this one's.
            if target in layers and target not in executables_only and layers[target] > layers[source]:
                upward.append(f"{source} ({LAYERS[layers[source]][0]}) -> "
                              f"{target} ({LAYERS[layers[target]][0]})")
    if upward:
        broken.append(("layers", upward))

    widgets = []
    engine = next([name for name, _ in names] for layer, _, names in LAYERS if layer == ENGINE_LAYER)
    for name in engine:
        if name in graph and name not in WIDGETS_ALLOWED:
            path = shortest_path(graph, name, links_widgets)
            if path:
                widgets.append(f"{path[0]}: " + " -> ".join(path))
    if widgets:
        broken.append(("widgets", widgets))

    by_library = []
    for target in sorted(executables_only & set(graph), key=order_key):
        for source in sorted(linked_by[target], key=order_key):
            if shapes.get(source) != EXECUTABLE_SHAPE:
                by_library.append(f"{source} -> {target}")
    if by_library:
        broken.append(("executables", by_library))

    unplaced = []
    for name in unplaced_libraries(graph, shapes):
        links = ", ".join(project_links(graph, shapes, name)) or "no project library"
        users = ", ".join(sorted(linked_by[name], key=order_key)) or "nothing"
        unplaced.append(f"{name} (links {links}; linked by {users})")
    if unplaced:
        unplaced.append("the layers, bottom first:")
        unplaced += [f"  {layer}: {rule}" for layer, rule, _ in LAYERS]
        broken.append(("placed", unplaced))

    misplaced = folder_faults(made)
    if misplaced:
        broken.append(("folders", misplaced))

    for rule, lines in broken:
        hint = f" ({HINTS[rule]})" if rule in HINTS else ""
        print(f"check-link-graph: broken rule: {RULES[rule]}{hint}:")
        for line in lines:
            print(f"  {line}")
    if broken:
        return 1
    print(f"check-link-graph: {len(graph)} targets and libraries; rules held: "
          + "; ".join(RULES[rule] for rule in RULES))
    return 0


def layers_table(build):
    """The Markdown table of --layers, as a list of lines."""
    graph, shapes, _ = read_build(build)
    rows = [(layer, name, f"`{folder}/`") for layer, _, names in LAYERS for name, folder in names
            if name in graph]
    rows += [("(no layer)", name, "") for name in unplaced_libraries(graph, shapes)]
    lines = ["| Layer | Folder | Library | Links directly |", "| --- | --- | --- | --- |"]
    for layer, name, folder in rows:
        lines.append(f"| {layer} | {folder} | {name} | "
                     f"{', '.join(project_links(graph, shapes, name))} |")
    return lines


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as text:
            return text.read().splitlines()
    except OSError as error:
        fail_usage(f"cannot read {path}: {error.strerror}")
    return []


def marker_lines(lines):
    """The indexes of the begin and the end marker lines, or None."""
    stripped = [line.strip() for line in lines]
    if MARKER_BEGIN not in stripped:
        return None
    begin = stripped.index(MARKER_BEGIN)
    if MARKER_END not in stripped[begin + 1:]:
        return None
    return begin, stripped.index(MARKER_END, begin + 1)


def between_markers(path):
    """The lines between the markers, blank lines around them dropped; None without markers."""
    lines = read_lines(path)
    markers = marker_lines(lines)
    if markers is None:
        return None
    begin, end = markers
    inside = lines[begin + 1:end]
    while inside and not inside[0].strip():
        inside.pop(0)
    while inside and not inside[-1].strip():
        inside.pop()
    return inside


def no_markers(path):
    print(f"check-link-graph: {path} has no line {MARKER_BEGIN} followed by a line "
          f"{MARKER_END}; put two such lines where the table goes and run "
          f"`python3 {sys.argv[0]} --write-doc <build folder> {path}`")
    return 1


def check_doc(build, path):
    expected = layers_table(build)
    found = between_markers(path)
    if found is None:
        return no_markers(path)
    if found == expected:
        print(f"check-link-graph: {path} holds the link graph of {build}")
        return 0
    print(f"check-link-graph: the link graph in {path} is out of date:")
    for line in difflib.unified_diff(found, expected, fromfile=f"{path} (between the markers)",
                                     tofile="check-link-graph.py --layers", lineterm=""):
        print(line)
    print(f"check-link-graph: regenerate it with `python3 {sys.argv[0]} --write-doc {build} {path}`")
    return 1


def write_doc(build, path):
    """Puts the table between the markers of path; the file is replaced whole, or left as it was."""
    lines = read_lines(path)
    markers = marker_lines(lines)
    if markers is None:
        return no_markers(path)
    begin, end = markers
    text = "\n".join(lines[:begin + 1] + layers_table(build) + lines[end:]) + "\n"
    folder = os.path.dirname(os.path.abspath(path))
    handle, scratch = tempfile.mkstemp(prefix=".check-link-graph-", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        os.chmod(scratch, os.stat(path).st_mode & 0o7777)
        os.replace(scratch, path)
    except OSError as error:
        if os.path.exists(scratch):
            os.unlink(scratch)
        fail_usage(f"cannot write {path}: {error.strerror}")
    print(f"check-link-graph: {path} now holds the link graph of {build}")
    return 0


def main(argv):
    usage = ("usage: check-link-graph.py <build folder> | --layers <build folder> | "
             "--check-doc <build folder> <markdown file> | --write-doc <build folder> <markdown file>")
    if len(argv) == 2 and not argv[1].startswith("-"):
        return check(os.path.abspath(argv[1]))
    if len(argv) == 3 and argv[1] == "--layers":
        print("\n".join(layers_table(os.path.abspath(argv[2]))))
        return 0
    if len(argv) == 4 and argv[1] == "--check-doc":
        return check_doc(os.path.abspath(argv[2]), argv[3])
    if len(argv) == 4 and argv[1] == "--write-doc":
        return write_doc(os.path.abspath(argv[2]), argv[3])
    fail_usage(usage)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
