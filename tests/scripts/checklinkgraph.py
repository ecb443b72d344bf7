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

# Qt Widgets stands in as an imported target, as find_package(Qt5) makes it. The libraries are
# shared, built from an empty file: a shared library's INTERFACE-only link is the hardest edge to
# see.
PROLOGUE = """
cmake_minimum_required(VERSION 3.16)
project(linkgraph LANGUAGES CXX)
file(WRITE ${CMAKE_BINARY_DIR}/empty.cpp "")
add_library(Qt5::Widgets INTERFACE IMPORTED)
foreach(name IN ITEMS strell_core tessaron_model tessaron_media tessaron_network tessaron_sync
                      tessaron_commands tessaron_app gui_kit)
    add_library(${name} SHARED ${CMAKE_BINARY_DIR}/empty.cpp)
endforeach()
target_link_libraries(gui_kit PUBLIC strell_core Qt5::Widgets)
"""

# name, links, expected exit status, expected lines of output
CASES = [
    ("one way",
     """target_link_libraries(tessaron_model PUBLIC strell_core)
        target_link_libraries(tessaron_media PUBLIC tessaron_model)
        target_link_libraries(tessaron_network PUBLIC tessaron_model)
        target_link_libraries(tessaron_sync PRIVATE tessaron_media tessaron_network)
        target_link_libraries(tessaron_app PUBLIC gui_kit tessaron_sync)""",
     0, []),
    ("circle through an INTERFACE link",
     """target_link_libraries(tessaron_model PUBLIC strell_core tessaron_media)
        target_link_libraries(tessaron_media INTERFACE tessaron_network)
        target_link_libraries(tessaron_network INTERFACE tessaron_model)""",
     1, ["  tessaron_media -> tessaron_network -> tessaron_model -> tessaron_media"]),
    ("engine library links Widgets through another",
     """target_link_libraries(tessaron_app PUBLIC gui_kit)
        target_link_libraries(tessaron_sync PRIVATE tessaron_model tessaron_app)""",
     1, ["  tessaron_sync: tessaron_sync -> tessaron_app -> gui_kit -> Qt5::Widgets"]),
    ("engine library links Widgets through the commands",
     """target_link_libraries(tessaron_commands PUBLIC Qt5::Widgets)
        target_link_libraries(tessaron_media INTERFACE tessaron_commands)""",
     1, ["  tessaron_media: tessaron_media -> tessaron_commands -> Qt5::Widgets"]),
    ("commands link Widgets",
     """target_link_libraries(tessaron_commands PUBLIC Qt5::Widgets tessaron_model)""",
     0, []),
]


class CheckLinkGraph(unittest.TestCase):
    def test_cases(self):
        for name, links, status, lines in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                source = os.path.join(scratch, "source")
                build = os.path.join(scratch, "build")
                os.mkdir(source)
                with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as out:
                    out.write(PROLOGUE + links + "\n")
                configure = subprocess.run([CMAKE, "-S", source, "-B", build, "-G", "Ninja"],
                                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                           text=True)
                self.assertEqual(configure.returncode, 0, configure.stdout)
                run = subprocess.run([sys.executable, SCRIPT, build], stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
                self.assertEqual(run.returncode, status, run.stdout)
                for line in lines:
                    self.assertIn(line, run.stdout.splitlines(), run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    SCRIPT, CMAKE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
