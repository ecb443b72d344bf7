#!/usr/bin/env python3
"""Checks that every coined word of the tree's class and file names is explained.

    python3 scripts/check-glossary.py [source folder]

The words of the names of the classes, structs, unions, namespaces and enums that the sources
(.h, .cpp) define, split at their capitals, and the words that make up the sources' file names
must each be a term written in bold in the glossary of docs/architecture.md or one of the
ordinary words of scripts/name-words.txt (English, abbreviations, and the names of the
libraries, protocols and standards used). A term of several words (**IoM**, **DCommand**)
covers them in that order only. Exit 1 printing each other word with the names that use it:
a coined word goes into the glossary, an ordinary one into the list.

Qt's classes (Q and a capital) and forward declarations are skipped, and so are folders whose
names start with "build" and hidden ones.
"""

import collections
import os
import re
import sys

DEFINITION = re.compile(
    r"^\s*(?:template\s*<[^;{]*?>\s*)?(?:class|struct|union|namespace|enum(?:\s+class)?)\s+"
    r"(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?:[:{]|$)",
    re.M)
WORD = re.compile(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z]+|[A-Z]+")
QT_CLASS = re.compile(r"Q[A-Z]")


def words_of(name):
    return [word.lower() for word in WORD.findall(name)]


def sources(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if not s.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(folder, name), root)


def glossary_terms(root):
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as file:
        text = file.read()
    section = re.search(r"^## Glossary\n(.*?)(?=^## )", text, re.M | re.S)
    if not section:
        raise SystemExit("check-glossary: docs/architecture.md has no Glossary section")
    terms = set()
    for bold in re.findall(r"\*\*([^*]+)\*\*", section.group(1)):
        words = tuple(words_of(bold))
        if words:
            terms.add(words)
    return terms


def ordinary_words(root):
    with open(os.path.join(root, "scripts", "name-words.txt"), encoding="utf-8") as file:
        return {line.strip().lower() for line in file if line.strip() and not line.startswith("#")}


def unexplained_in_name(words, single, multiple, longest):
    """The words of a split name that no glossary term or ordinary word covers."""
    missing = []
    i = 0
    while i < len(words):
        for size in range(min(longest, len(words) - i), 1, -1):
            if tuple(words[i:i + size]) in multiple:
                i += size
                break
        else:
            if words[i] not in single:
                missing.append(words[i])
            i += 1
    return missing


def made_of(piece, vocabulary):
    """Whether piece is a run of vocabulary words."""
    reachable = [True] + [False] * len(piece)
    for end in range(1, len(piece) + 1):
        reachable[end] = any(reachable[start] and piece[start:end] in vocabulary
                             for start in range(max(0, end - 24), end - 1))
    return reachable[len(piece)]


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    terms = glossary_terms(root)
    ordinary = ordinary_words(root)
    single = ordinary | {term[0] for term in terms if len(term) == 1}
    multiple = {term for term in terms if len(term) > 1}
    longest = max((len(term) for term in multiple), default=1)
    # File names run their words together; single letters would make up anything.
    vocabulary = {word for word in single if len(word) > 1} | {"".join(term) for term in multiple}

    unexplained = collections.defaultdict(set)
    count = 0
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
            text = file.read()
        for match in DEFINITION.finditer(text):
            name = match.group(1)
            if QT_CLASS.match(name):
                continue
            count += 1
            for word in unexplained_in_name(words_of(name), single, multiple, longest):
                unexplained[word].add(name)
        stem = os.path.splitext(os.path.basename(path))[0].lower()
        for piece in re.split(r"[^a-z]+", stem):
            if piece and not made_of(piece, vocabulary):
                unexplained[piece].add(os.path.basename(path))

    for word in sorted(unexplained):
        print(f"check-glossary: {word}: {', '.join(sorted(unexplained[word])[:6])}")
    if unexplained:
        print("check-glossary: explain a coined word in the glossary of docs/architecture.md (in bold), "
              "or add an ordinary one to scripts/name-words.txt")
        return 1
    print(f"check-glossary: {count} names, every word explained or ordinary")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
