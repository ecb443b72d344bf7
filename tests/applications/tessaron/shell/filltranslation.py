#!/usr/bin/env python3
"""Writes a complete translation for tests: the given .ts with every text given a stand-in, "译"
before the English, so that each text shows whether it went through the translation, whatever
the real translation says.

    filltranslation.py <in.ts> <out.ts>
"""

import sys
import xml.etree.ElementTree as ET

MARK = "\u8bd1"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tree = ET.parse(sys.argv[1])
    for message in tree.getroot().iter("message"):
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        if translation.get("type") in ("vanished", "obsolete"):
            continue
        stand_in = MARK + (message.findtext("source") or "")
        translation.attrib.pop("type", None)
        if message.get("numerus") == "yes":
            for form in translation.findall("numerusform"):
                translation.remove(form)
            ET.SubElement(translation, "numerusform").text = stand_in
            translation.text = None
        else:
            translation.text = stand_in
    tree.write(sys.argv[2], encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
