#!/usr/bin/env python3
"""Checks that the README and docs/ name only what the tree has.

    python3 scripts/check-docs.py [source folder]

Fails (exit 1), printing each finding as `file:line: ...`, when
- a path written in backticks (`scripts/run.sh`, `docs/architecture.md`), in an indented command
  block or as a Markdown link target is not in the tree: documents drift silently when a file moves;
- docs/benchmarks.md has no `### <name>` section for a benchmark that bench/CMakeLists.txt builds
  (the reference programs a benchmark depends on are not benchmarks of their own), or has a
  section for one it no longer builds;
- a name the README's "Using Tessaron" steps write in bold (a button, menu item, view or panel)
  is none of the program's texts, those of applications/tessaron/translations/*.ts ("%1" stands
  for one word, "&" marks are dropped): the README must call things what the program calls
  them. A bold text that ends in one full stop is a step's title and is not checked.
"""

import glob
import html
import os
import re
import sys

DOCUMENTS = ["README.md", "docs/architecture.md", "docs/benchmarks.md", "docs/testing.md"]

# The tree's top folders: a backticked word that starts with one of them is a path to check.
# Paths below build folders, the home or the temporary folder are made at run time.
TOP = ("applications/", "bench/", "cmake/", "components/", "docs/", "fuzz/", "gui_kit/",
       "scripts/", "strell_core/", "tests/", ".ci/")

CODE = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)#\s]+)(?:#[^)]*)?\)")
PLACEHOLDER = re.compile(r"[<>*{}$]|\.\.\.")


def paths_of(line):
    if line.startswith("    "):
        # An indented block holds commands.
        yield from line.split()
    for match in CODE.finditer(line):
        # A command line: its words may be paths.
        for word in match.group(1).split():
            yield word
    for match in LINK.finditer(line):
        yield match.group(1)


def check_paths(root, document, findings):
    folder = os.path.dirname(document)
    with open(os.path.join(root, document), encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            for word in dict.fromkeys(paths_of(line)):
                word = word.rstrip(".,;:")
                # "bench/all" is the build target of a folder, not a file.
                if "://" in word or PLACEHOLDER.search(word) or word.endswith("/all"):
                    continue
                if word.startswith(TOP):
                    candidate = os.path.join(root, word)
                elif word.endswith(".md") and "/" not in word:
                    candidate = os.path.join(root, folder, word)
                elif word.startswith("../") or word.startswith("./"):
                    candidate = os.path.normpath(os.path.join(root, folder, word))
                else:
                    continue
                if not os.path.exists(candidate.rstrip("/")):
                    findings.append(f"{document}:{number}: names {word}, which the tree does not have")


def benchmarks_built(root):
    with open(os.path.join(root, "bench", "CMakeLists.txt"), encoding="utf-8") as file:
        text = file.read()
    built = re.findall(r"add_executable\((bench_\w+)", text)
    references = set()
    for names in re.findall(r"add_dependencies\(bench_\w+([^)]*)\)", text):
        references.update(name for name in names.split() if name.startswith("bench_"))
    return [name for name in built if name not in references]


def check_benchmarks(root, findings):
    document = "docs/benchmarks.md"
    with open(os.path.join(root, document), encoding="utf-8") as file:
        sections = re.findall(r"^###\s+`?(bench_\w+)`?", file.read(), re.MULTILINE)
    built = benchmarks_built(root)
    for name in built:
        if name not in sections:
            findings.append(f"{document}: no section for {name}, which bench/CMakeLists.txt builds")
    for name in sections:
        if name not in built:
            findings.append(f"{document}: a section for {name}, which bench/CMakeLists.txt does not build")


def program_texts(root):
    """The program's texts as patterns: "%1" stands for one word; a text that is nothing but
    placeholders would match anything and is left out."""
    patterns = []
    for catalogue in sorted(glob.glob(os.path.join(root, "applications/tessaron/translations/*.ts"))):
        with open(catalogue, encoding="utf-8") as file:
            for source in re.findall(r"<source>(.*?)</source>", file.read(), re.DOTALL):
                text = html.unescape(source).replace("&", "")
                if not re.search(r"[^\W\d_]", re.sub(r"%\d", "", text)):
                    continue
                patterns.append(re.compile(re.sub(r"%\d", r"\\S+", re.escape(text)) + r"\Z"))
    return patterns


def check_step_names(root, findings):
    document = "README.md"
    with open(os.path.join(root, document), encoding="utf-8") as file:
        text = file.read()
    section = re.search(r"^## Using Tessaron\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL)
    if not section:
        findings.append(f"{document}: no section \"## Using Tessaron\"")
        return
    texts = program_texts(root)
    # A bold name may wrap onto the next line.
    for match in re.finditer(r"\*\*(.+?)\*\*", section.group(1), re.DOTALL):
        name = " ".join(match.group(1).split())
        if name.endswith(".") and not name.endswith(".."):
            continue
        if not any(pattern.match(name) for pattern in texts):
            number = text.count("\n", 0, section.start(1) + match.start()) + 1
            findings.append(f"{document}:{number}: \"{name}\" is none of the program's texts")


def main(argv):
    if len(argv) > 2:
        print("usage: check-docs.py [source folder]", file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(__file__), ".."))
    findings = []
    for document in DOCUMENTS:
        if not os.path.isfile(os.path.join(root, document)):
            findings.append(f"{document}: missing")
            continue
        check_paths(root, document, findings)
    if os.path.isfile(os.path.join(root, "docs/benchmarks.md")):
        check_benchmarks(root, findings)
    if os.path.isfile(os.path.join(root, "README.md")):
        check_step_names(root, findings)
    for finding in findings:
        print(finding)
    if findings:
        return 1
    print(f"check-docs: {len(DOCUMENTS)} documents name only what the tree has")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
