#!/usr/bin/env python3
"""Runs scripts/check-docs.py on small source trees written in a scratch folder.

    checkdocs.py <check-docs.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

BENCH_CMAKE = """add_executable(bench_alpha bench_alpha.cpp)
add_executable(bench_reference reference.cpp)
add_executable(bench_beta bench_beta.cpp)
add_dependencies(bench_beta velmora_tessaron bench_reference)
"""

BENCHMARKS = """# Benchmarks
### bench_alpha
### `bench_beta`
"""

README = """# Velmora
    scripts/run.sh      # starts it
Read [`docs/architecture.md`](docs/architecture.md) and `docs/testing.md`; dumps go to
`velmora-crash-dumps-<uid>` and builds to `build-release/bench/bench_alpha`.

## Using Tessaron
1. **A new location.** Choose **New...**, then **Load wq2...** and **Save
   Location**.

## Configuration
**Anything** goes here.
"""

CATALOGUE = """<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="zh_CN">
<context>
    <name>App</name>
    <message><source>&amp;New...</source><translation>新建...</translation></message>
    <message><source>Load %1...</source><translation>加载 %1...</translation></message>
    <message><source>Save Location</source><translation>保存场所</translation></message>
    <message><source>%1 %2</source><translation>%1 %2</translation></message>
</context>
</TS>
"""

GOOD = {
    "README.md": README,
    "docs/architecture.md": "# Architecture\nOpen `scripts/run.sh` and [the benchmarks](benchmarks.md).\n",
    "docs/benchmarks.md": BENCHMARKS,
    "docs/testing.md": "# Tests\n`ctest --test-dir build-test -R tst_x` runs `tests/`.\n",
    "bench/CMakeLists.txt": BENCH_CMAKE,
    "scripts/run.sh": "",
    "applications/tessaron/translations/app_zh-CN.ts": CATALOGUE,
    "tests/.keep": "",
}

# name, files changed from GOOD (None removes one), expected exit status, expected output lines
CASES = [
    ("all named things exist", {}, 0,
     ["check-docs: 4 documents name only what the tree has"]),
    ("a command names a moved script", {"scripts/run.sh": None}, 1,
     ["README.md:2: names scripts/run.sh, which the tree does not have",
      "docs/architecture.md:2: names scripts/run.sh, which the tree does not have"]),
    ("a link names a missing page", {"docs/testing.md": None}, 1,
     ["docs/testing.md: missing",
      "README.md:3: names docs/testing.md, which the tree does not have"]),
    ("a relative link names a missing page",
     {"docs/architecture.md": "See [the guide](guide.md).\n"}, 1,
     ["docs/architecture.md:1: names guide.md, which the tree does not have"]),
    ("a benchmark without a section", {"docs/benchmarks.md": "### bench_alpha\n"}, 1,
     ["docs/benchmarks.md: no section for bench_beta, which bench/CMakeLists.txt builds"]),
    ("a section for a benchmark that is gone",
     {"docs/benchmarks.md": BENCHMARKS + "### bench_gamma\n"}, 1,
     ["docs/benchmarks.md: a section for bench_gamma, which bench/CMakeLists.txt does not build"]),
    ("a step names a command the program does not have",
     {"README.md": README.replace("**New...**", "**Create...**")}, 1,
     ['README.md:7: "Create..." is none of the program\'s texts']),
    ("a placeholder stands for one word only",
     {"README.md": README.replace("**Load wq2...**", "**Load a project...**")}, 1,
     ['README.md:7: "Load a project..." is none of the program\'s texts']),
    ("a name wrapped onto the next line",
     {"README.md": README.replace("**Save\n   Location**", "**Save\n   Locations**")}, 1,
     ['README.md:7: "Save Locations" is none of the program\'s texts']),
    ("a reference program needs no section",
     {"docs/benchmarks.md": BENCHMARKS + "### bench_reference\n"}, 1,
     ["docs/benchmarks.md: a section for bench_reference, which bench/CMakeLists.txt does not build"]),
]


class CheckDocs(unittest.TestCase):
    def test_cases(self):
        for name, changes, status, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = dict(GOOD)
                files.update(changes)
                for path, text in files.items():
                    if text is None:
                        continue
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                        file.write(text)
                run = subprocess.run([sys.executable, SCRIPT, root], stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True)
                self.assertEqual(run.returncode, status, run.stdout)
                self.assertEqual(sorted(run.stdout.splitlines()), sorted(expected), run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    SCRIPT = sys.argv.pop(1)
    unittest.main()
