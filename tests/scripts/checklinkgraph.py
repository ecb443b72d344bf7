#!/usr/bin/env python3
"""Runs scripts/check-link-graph.py on small CMake projects configured in a scratch folder.

    checklinkgraph.py <check-link-graph.py> <cmake>
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
CMAKE = None

# Qt Widgets stands in as an imported target, as find_package(Qt5) makes it, and so does a Qt
# module that links it. The libraries are shared, built from an empty file of the build folder:
# a shared library's INTERFACE-only link is the hardest edge to see. Each is made in its folder
# (FOLDERS), each layer has a library, the shell's resources and a compile check need none, and
# the program links the shell.
PROLOGUE = """
cmake_minimum_required(VERSION 3.16)
project(linkgraph LANGUAGES CXX)
file(WRITE ${CMAKE_BINARY_DIR}/empty.cpp "")
add_library(Qt5::Widgets INTERFACE IMPORTED)
add_library(Qt5::QuickWidgets INTERFACE IMPORTED)
target_link_libraries(Qt5::QuickWidgets INTERFACE Qt5::Widgets)
{subdirectories}
add_library(tessaron_shell_resources STATIC ${CMAKE_BINARY_DIR}/empty.cpp)
add_library(streams_without_gui OBJECT ${CMAKE_BINARY_DIR}/empty.cpp)
add_executable(velmora_tessaron ${CMAKE_BINARY_DIR}/empty.cpp)
target_link_libraries(gui_kit PUBLIC strell_core Qt5::Widgets)
target_link_libraries(tessaron_shell PRIVATE tessaron_shell_resources tessaron_shellwidgets)
target_link_libraries(velmora_tessaron PRIVATE tessaron_shell)
"""

# The prologue's libraries and the folders of LAYERS that they are made in.
FOLDERS = {
    "strell_core": "strell_core",
    "tessaron_model": "applications/tessaron/model",
    "tessaron_media": "applications/tessaron/media",
    "tessaron_network": "applications/tessaron/network",
    "tessaron_sync": "applications/tessaron/sync",
    "tessaron_commands": "applications/tessaron/commands",
    "gui_kit": "gui_kit",
    "tessaron_commands_view": "applications/tessaron/commands/view",
    "tessaron_shellwidgets": "applications/tessaron/shellwidgets",
    "tessaron_panorama": "applications/tessaron/panorama",
    "tessaron_playlists": "applications/tessaron/playlists",
    "tessaron_shell": "applications/tessaron/shell",
}

# The layers of the graph that every case starts from, as --layers prints them.
LAYERS_OF_PROLOGUE = [
    "| Layer | Folder | Library | Links directly |",
    "| --- | --- | --- | --- |",
    "| engine | `strell_core/` | strell_core |  |",
    "| engine | `applications/tessaron/model/` | tessaron_model |  |",
    "| engine | `applications/tessaron/media/` | tessaron_media |  |",
    "| engine | `applications/tessaron/network/` | tessaron_network |  |",
    "| engine | `applications/tessaron/sync/` | tessaron_sync |  |",
    "| engine | `applications/tessaron/commands/` | tessaron_commands |  |",
    "| widget toolkit | `gui_kit/` | gui_kit | strell_core |",
    "| widget toolkit | `applications/tessaron/commands/view/` | tessaron_commands_view |  |",
    "| shell widgets | `applications/tessaron/shellwidgets/` | tessaron_shellwidgets |  |",
    "| views | `applications/tessaron/panorama/` | tessaron_panorama |  |",
    "| views | `applications/tessaron/playlists/` | tessaron_playlists |  |",
    "| shell | `applications/tessaron/shell/` | tessaron_shell | tessaron_shellwidgets |",
]

LAYERS_RULE = ("check-link-graph: broken rule: a library links only libraries of its own layer or "
               "a lower one:")
SHELL_RULE = ("check-link-graph: broken rule: the shell (tessaron_shell) and the executables' "
              "support libraries (liarimage, streams_without_gui, strell_fuzz_support) are linked by "
              "executables only, by no library:")
PLACED_RULE = ("check-link-graph: broken rule: every project library has a layer of LAYERS in "
               "scripts/check-link-graph.py (place each in the layer that its links and its "
               "users fit):")
FOLDERS_RULE = ("check-link-graph: broken rule: each library is made in its folder of LAYERS, among "
                "its layer's, from sources in that folder, and no library's folder holds another's "
                "(but for an engine library's view/ folder, which holds its widgets) (git mv the "
                "folder or the file, or give the library its folder in LAYERS):")
BROKEN_RULE = "check-link-graph: broken rule:"


def doc(table):
    return "# Architecture\n\nText.\n\n<!-- link-graph begin -->\n\n" + "\n".join(table) \
        + "\n\n<!-- link-graph end -->\n\nMore text.\n"


# name, links, mode (None: the check), document (the Markdown file that --check-doc reads),
# expected exit status, expected lines of output ({build} and {script}: the case's build folder
# and the script), and optionally folders that the case makes libraries in instead of theirs and
# source files it writes. A failing case breaks one rule only, and prints that one rule alone.
CASES = [
    ("one way",
     """target_link_libraries(tessaron_model PUBLIC strell_core)
        target_link_libraries(tessaron_media PUBLIC tessaron_model)
        target_link_libraries(tessaron_network PUBLIC tessaron_model)
        target_link_libraries(tessaron_sync PRIVATE tessaron_media tessaron_network)
        target_link_libraries(tessaron_shellwidgets PUBLIC gui_kit tessaron_sync)
        target_link_libraries(tessaron_panorama PUBLIC tessaron_shellwidgets)
        target_link_libraries(tessaron_playlists PUBLIC tessaron_panorama)""",
     None, None, 0, []),
    ("circle through an INTERFACE link",
     """target_link_libraries(tessaron_model PUBLIC strell_core tessaron_media)
        target_link_libraries(tessaron_media INTERFACE tessaron_network)
        target_link_libraries(tessaron_network INTERFACE tessaron_model)""",
     None, None, 1,
     ["check-link-graph: broken rule: libraries link one way: no two link each other, directly "
      "or through others:",
      "  tessaron_media -> tessaron_network -> tessaron_model -> tessaron_media"]),
    ("engine library links Widgets through another",
     """target_link_libraries(tessaron_sync PRIVATE tessaron_model Qt5::QuickWidgets)""",
     None, None, 1,
     ["check-link-graph: broken rule: an engine library links no Qt Widgets, directly or through "
      "another library (tessaron_commands alone may, for QUndoCommand and its Undo and Redo "
      "QActions):",
      "  tessaron_sync: tessaron_sync -> Qt5::QuickWidgets -> Qt5::Widgets"]),
    ("engine library links Widgets through the commands",
     """target_link_libraries(tessaron_commands PUBLIC Qt5::Widgets)
        target_link_libraries(tessaron_media INTERFACE tessaron_commands)""",
     None, None, 1, ["  tessaron_media: tessaron_media -> tessaron_commands -> Qt5::Widgets"]),
    ("commands link Widgets",
     """target_link_libraries(tessaron_commands PUBLIC Qt5::Widgets tessaron_model)""",
     None, None, 0, []),
    ("a view links a view of its layer",
     """target_link_libraries(tessaron_playlists PRIVATE tessaron_panorama)""",
     None, None, 0, []),
    ("a view links the shell",
     """target_link_libraries(tessaron_panorama PRIVATE tessaron_shellwidgets)
        target_link_libraries(tessaron_playlists PRIVATE tessaron_panorama tessaron_shell)""",
     None, None, 1, [SHELL_RULE, "  tessaron_playlists -> tessaron_shell"]),
    ("the widget toolkit links a view",
     """target_link_libraries(tessaron_commands_view PUBLIC tessaron_commands gui_kit)
        target_link_libraries(tessaron_panorama PRIVATE tessaron_commands)
        target_link_libraries(tessaron_commands_view INTERFACE tessaron_panorama)""",
     None, None, 1,
     [LAYERS_RULE, "  tessaron_commands_view (widget toolkit) -> tessaron_panorama (views)"]),
    ("the shell's widgets link a view",
     """target_link_libraries(tessaron_shellwidgets PRIVATE gui_kit tessaron_playlists)""",
     None, None, 1, [LAYERS_RULE, "  tessaron_shellwidgets (shell widgets) -> tessaron_playlists (views)"]),
    ("a library in no layer",
     """add_library(tessaron_lighting SHARED ${CMAKE_BINARY_DIR}/empty.cpp)
        target_link_libraries(tessaron_lighting PUBLIC tessaron_model tessaron_shell_resources)
        target_link_libraries(tessaron_shellwidgets PRIVATE tessaron_lighting)""",
     None, None, 1,
     [PLACED_RULE, "  tessaron_lighting (links tessaron_model; linked by tessaron_shellwidgets)"]),
    ("the layers as a table",
     """target_link_libraries(tessaron_model PUBLIC strell_core)
        target_link_libraries(tessaron_media PRIVATE tessaron_model strell_core)""",
     "--layers", None, 0,
     LAYERS_OF_PROLOGUE[:3]
     + ["| engine | `applications/tessaron/model/` | tessaron_model | strell_core |",
        "| engine | `applications/tessaron/media/` | tessaron_media | strell_core, tessaron_model |"]
     + LAYERS_OF_PROLOGUE[5:]),
    ("a document that holds the table",
     "", "--check-doc", doc(LAYERS_OF_PROLOGUE), 0,
     ["check-link-graph: doc.md holds the link graph of {build}"]),
    ("a document out of date",
     """target_link_libraries(tessaron_media PRIVATE tessaron_model)""",
     "--check-doc", doc(LAYERS_OF_PROLOGUE), 1,
     ["check-link-graph: the link graph in doc.md is out of date:",
      "-| engine | `applications/tessaron/media/` | tessaron_media |  |",
      "+| engine | `applications/tessaron/media/` | tessaron_media | tessaron_model |",
      "check-link-graph: regenerate it with `python3 {script} --write-doc {build} doc.md`"]),
    ("a document without the markers",
     "", "--check-doc", "# Architecture\n\n" + "\n".join(LAYERS_OF_PROLOGUE) + "\n", 1,
     ["check-link-graph: doc.md has no line <!-- link-graph begin --> followed by a line "
      "<!-- link-graph end -->; put two such lines where the table goes and run "
      "`python3 {script} --write-doc <build folder> doc.md`"]),
    ("a document written",
     """target_link_libraries(tessaron_media PRIVATE tessaron_model)""",
     "--write-doc", doc(["| an old table |"]), 0,
     ["check-link-graph: doc.md now holds the link graph of {build}"]),
    ("a library made in another's folder",
     "", None, None, 1,
     [FOLDERS_RULE,
      "  tessaron_sync (engine) is made in applications/tessaron/network/sync, not in its folder "
      "applications/tessaron/sync"],
     {"tessaron_sync": "applications/tessaron/network/sync"}, []),
    ("a library made in the top folder",
     """add_library(tessaron_syncview SHARED ${CMAKE_BINARY_DIR}/empty.cpp)
        target_link_libraries(tessaron_syncview PRIVATE tessaron_shellwidgets)""",
     None, None, 1,
     [FOLDERS_RULE,
      "  tessaron_syncview (views) is made in the top folder, not in its folder "
      "applications/tessaron/syncview"]),
    ("a source outside its library's folder",
     """target_sources(tessaron_sync PRIVATE applications/tessaron/shared/stray.cpp)""",
     None, None, 1,
     [FOLDERS_RULE,
      "  tessaron_sync: applications/tessaron/shared/stray.cpp lies outside its folder "
      "applications/tessaron/sync"],
     {}, ["applications/tessaron/shared/stray.cpp"]),
    ("a source in the folder of a library inside its own",
     """target_sources(tessaron_commands PRIVATE applications/tessaron/commands/view/stray.cpp)""",
     None, None, 1,
     [FOLDERS_RULE,
      "  tessaron_commands: applications/tessaron/commands/view/stray.cpp lies in the folder of "
      "tessaron_commands_view, applications/tessaron/commands/view"],
     {}, ["applications/tessaron/commands/view/stray.cpp"]),
    ("sources in their folders and below",
     """target_sources(tessaron_commands PRIVATE applications/tessaron/commands/edits/kept.cpp)
        target_sources(strell_core PRIVATE strell_core/archive/kept.cpp)""",
     None, None, 0, [],
     {}, ["applications/tessaron/commands/edits/kept.cpp", "strell_core/archive/kept.cpp"]),
]


class CheckLinkGraph(unittest.TestCase):
    def test_cases(self):
        for name, links, mode, document, status, lines, *placing in CASES:
            moved, files = placing if placing else ({}, [])
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                source = os.path.join(scratch, "source")
                build = os.path.join(scratch, "build")
                os.mkdir(source)
                folders = dict(FOLDERS, **moved)
                for library, folder in folders.items():
                    os.makedirs(os.path.join(source, folder), exist_ok=True)
                    with open(os.path.join(source, folder, "CMakeLists.txt"), "a",
                              encoding="utf-8") as out:
                        out.write(f"add_library({library} SHARED ${{CMAKE_BINARY_DIR}}/empty.cpp)\n")
                for path in files:
                    os.makedirs(os.path.dirname(os.path.join(source, path)), exist_ok=True)
                    open(os.path.join(source, path), "w", encoding="utf-8").close()
                subdirectories = "\n".join(f"add_subdirectory({folder})"
                                           for folder in sorted(set(folders.values())))
                with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as out:
                    out.write(PROLOGUE.replace("{subdirectories}", subdirectories) + links + "\n")
                configure = subprocess.run([CMAKE, "-S", source, "-B", build, "-G", "Ninja"],
                                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                           text=True)
                self.assertEqual(configure.returncode, 0, configure.stdout)
                if document is not None:
                    with open(os.path.join(scratch, "doc.md"), "w", encoding="utf-8") as out:
                        out.write(document)
                command = [sys.executable, SCRIPT] + ([mode] if mode else []) + [build]
                if mode in ("--check-doc", "--write-doc"):
                    command.append("doc.md")
                run = subprocess.run(command, cwd=scratch, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
                self.assertEqual(run.returncode, status, run.stdout)
                output = run.stdout.splitlines()
                expected = [line.format(build=build, script=SCRIPT) for line in lines]
                for line in expected:
                    self.assertIn(line, output, run.stdout)
                if mode == "--layers":
                    self.assertEqual(output, expected)
                if mode == "--write-doc":
                    # The table replaces what was between the markers, and nothing else.
                    written = doc(LAYERS_OF_PROLOGUE).replace(
                        "| engine | `applications/tessaron/media/` | tessaron_media |  |",
                        "| engine | `applications/tessaron/media/` | tessaron_media | tessaron_model |")
                    written = written.replace("begin -->\n\n", "begin -->\n").replace(
                        "\n\n<!-- link-graph end", "\n<!-- link-graph end")
                    with open(os.path.join(scratch, "doc.md"), encoding="utf-8") as text:
                        self.assertEqual(text.read(), written)
                    self.assertEqual(sorted(os.listdir(scratch)), ["build", "doc.md", "source"])
                    check = subprocess.run([sys.executable, SCRIPT, "--check-doc", build, "doc.md"],
                                           cwd=scratch, stdout=subprocess.PIPE,
                                           stderr=subprocess.STDOUT, text=True)
                    self.assertEqual(check.returncode, 0, check.stdout)
                if mode is None:
                    # One rule broken, one rule printed; none broken, all of them named.
                    broken = [line for line in output if line.startswith(BROKEN_RULE)]
                    self.assertEqual(len(broken), status, run.stdout)
                    if status == 0:
                        self.assertIn("rules held: libraries link one way", run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    SCRIPT, CMAKE = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
