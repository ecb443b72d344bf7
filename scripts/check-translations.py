#!/usr/bin/env python3
"""Checks that every text of the program has a finished translation.

    check-translations.py --lupdate LUPDATE --ts FILE.ts [-I DIR ...] SOURCE_DIR...
    check-translations.py --update ...same arguments...

lupdate reads the sources into a temporary copy of FILE.ts; every message that is then new or
unfinished is listed (context and text) and the check fails. With --update the same lupdate run
writes FILE.ts itself, dropping texts the sources no longer have: the one way to refresh the
committed file, so that a check and an update always agree.

No line numbers are written (-locations none), so the file stays the same when code moves.
A text marked in the source with the extra comment `//~ untranslated <why>` is meant to stay in
English and is not asked for.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LUPDATE_OPTIONS = ["-locations", "none", "-no-obsolete", "-silent"]
UNTRANSLATED_MARK = "extra-untranslated"


def run_lupdate(lupdate, includes, sources, ts):
    command = [lupdate] + LUPDATE_OPTIONS
    for folder in includes:
        command += ["-I", folder]
    command += sources + ["-ts", ts]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        raise SystemExit("check-translations: lupdate failed (exit %d)" % result.returncode)
    # A tr() lupdate cannot place is a text the translation never sees.
    lost = [line for line in result.stdout.splitlines() if "cannot be called without context" in line]
    return lost


def finished(translation):
    if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
        return False
    forms = translation.findall("numerusform")
    if forms:
        return all((form.text or "").strip() for form in forms)
    return bool((translation.text or "").strip())


def missing_translations(ts):
    missing = []
    for context in ET.parse(ts).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is not None and translation.get("type") in ("vanished", "obsolete"):
                continue
            if message.find(UNTRANSLATED_MARK) is not None:
                continue
            if not finished(translation):
                comment = message.findtext("comment")
                missing.append((name, message.findtext("source") or "", comment))
    return missing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", default="lupdate")
    parser.add_argument("--ts", required=True)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("-I", dest="includes", action="append", default=[])
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    if args.update:
        lost = run_lupdate(args.lupdate, args.includes, args.sources, args.ts)
        for line in lost:
            print("check-translations: no context: " + line, file=sys.stderr)
        return 1 if lost else 0

    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, os.path.basename(args.ts))
        shutil.copyfile(args.ts, copy)
        lost = run_lupdate(args.lupdate, args.includes, args.sources, copy)
        missing = missing_translations(copy)

    for line in lost:
        print("no context (lupdate cannot see this text): " + line)
    for context, source, comment in missing:
        shown = source.replace("\n", "\\n")
        if comment:
            print("not translated: %s | %s (%s)" % (context, shown, comment))
        else:
            print("not translated: %s | %s" % (context, shown))
    if missing or lost:
        print("check-translations: %d text(s) without a finished translation in %s, %d tr() without a context"
              % (len(missing), args.ts, len(lost)))
        return 1
    print("check-translations: every text of the sources is translated in %s" % args.ts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
