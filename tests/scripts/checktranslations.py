#!/usr/bin/env python3
"""Runs scripts/check-translations.py over a small source tree and .ts files written here.

    checktranslations.py <check-translations.py> <lupdate>
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
LUPDATE = None

SOURCE = r'''
#include <QCoreApplication>
#include <QObject>

class Dialog : public QObject
{
    Q_OBJECT
public:
    QString title() const { return tr("Preferences"); }
    QString count(int n) const { return tr("%n file(s)", nullptr, n); }
    QString twoLines() const { return tr("First\nSecond"); }
};

const char *const names[] = {
    //~ untranslated Built before a translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Linear"),
};
'''

MESSAGES = [
    ("Dialog", "Preferences", "<translation>首选项</translation>"),
    ("Dialog", "%n file(s)", "<translation><numerusform>%n 个文件</numerusform></translation>"),
    ("Dialog", "First\nSecond", "<translation>第一\n第二</translation>"),
]


def ts_text(messages):
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>', '<TS version="2.1" language="zh_CN">']
    for context, source, translation in messages:
        numerus = ' numerus="yes"' if "%n" in source else ""
        out += ["<context>", "    <name>%s</name>" % context, "    <message%s>" % numerus,
                "        <source>%s</source>" % source, "        " + translation, "    </message>", "</context>"]
    out.append("</TS>")
    return "\n".join(out) + "\n"


def replaced(index, translation):
    messages = list(MESSAGES)
    context, source, _ = messages[index]
    messages[index] = (context, source, translation)
    return messages


# name, messages of the .ts, expected exit status, lines the output must hold
CASES = [
    ("every text translated; the marked one is not asked for", MESSAGES, 0, []),
    ("one unfinished", replaced(0, '<translation type="unfinished">首选项</translation>'), 1,
     ["not translated: Dialog | Preferences"]),
    ("one empty though not marked unfinished", replaced(2, "<translation></translation>"), 1,
     ["not translated: Dialog | First\\nSecond"]),
    ("an empty plural form", replaced(1, "<translation><numerusform></numerusform></translation>"), 1,
     ["not translated: Dialog | %n file(s)"]),
    ("a text new in the sources", MESSAGES[1:], 1, ["not translated: Dialog | Preferences"]),
]


class CheckTranslations(unittest.TestCase):
    def run_check(self, scratch, messages, *extra):
        source = os.path.join(scratch, "source")
        os.makedirs(source, exist_ok=True)
        with open(os.path.join(source, "dialog.cpp"), "w", encoding="utf-8") as out:
            out.write(SOURCE)
        ts = os.path.join(scratch, "app_zh-CN.ts")
        with open(ts, "w", encoding="utf-8") as out:
            out.write(ts_text(messages))
        run = subprocess.run([sys.executable, SCRIPT, "--lupdate", LUPDATE, "--ts", ts] + list(extra) + [source],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return ts, run

    def test_cases(self):
        for name, messages, status, lines in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                ts, run = self.run_check(scratch, messages)
                self.assertEqual(run.returncode, status, run.stdout)
                for line in lines:
                    self.assertIn(line, run.stdout.splitlines(), run.stdout)
                # Exactly the texts named, no more.
                listed = [line for line in run.stdout.splitlines() if line.startswith("not translated:")]
                self.assertEqual(len(listed), len(lines), run.stdout)
                # The check reads the .ts and never writes it.
                with open(ts, encoding="utf-8") as written:
                    self.assertEqual(written.read(), ts_text(messages))

    def test_update_writes_no_line_numbers_and_keeps_the_file_when_code_moves(self):
        with tempfile.TemporaryDirectory() as scratch:
            ts, run = self.run_check(scratch, MESSAGES[1:], "--update")
            self.assertEqual(run.returncode, 0, run.stdout)
            with open(ts, encoding="utf-8") as written:
                first = written.read()
            self.assertNotIn("<location", first)
            self.assertIn("<source>Preferences</source>", first)
            self.assertIn("<extra-untranslated>", first)
            with open(os.path.join(scratch, "source", "dialog.cpp"), "r+", encoding="utf-8") as source:
                text = source.read()
                source.seek(0)
                source.write("\n\n\n" + text)
            run = subprocess.run([sys.executable, SCRIPT, "--update", "--lupdate", LUPDATE, "--ts", ts,
                                  os.path.join(scratch, "source")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            self.assertEqual(run.returncode, 0, run.stdout)
            with open(ts, encoding="utf-8") as written:
                self.assertEqual(written.read(), first)

    def test_a_tr_without_context_fails(self):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "source")
            os.makedirs(source)
            with open(os.path.join(source, "free.cpp"), "w", encoding="utf-8") as out:
                out.write('QString tr(const char *);\nQString f() { return tr("Lost"); }\n')
            ts = os.path.join(scratch, "app_zh-CN.ts")
            with open(ts, "w", encoding="utf-8") as out:
                out.write(ts_text([]))
            run = subprocess.run([sys.executable, SCRIPT, "--lupdate", LUPDATE, "--ts", ts, source],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            self.assertEqual(run.returncode, 1, run.stdout)
            self.assertIn("no context", run.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    SCRIPT, LUPDATE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
