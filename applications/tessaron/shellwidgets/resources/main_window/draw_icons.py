#!/usr/bin/env python3
"""Writes the view bar's tab icons, their locked forms and the main menu icon.

Run from this folder: python3 draw_icons.py
"""
import os

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
INK = '#4d4d4d'
ACCENT = '#307fbf'

# Four tiles around a square hole: the program's mark, one tile per view.
GLYPH = (f'<rect x="3" y="3" width="12" height="12" rx="2" fill="{INK}"/>'
         f'<rect x="17" y="3" width="12" height="12" rx="2" fill="{ACCENT}"/>'
         f'<rect x="3" y="17" width="12" height="12" rx="2" fill="{ACCENT}"/>'
         f'<rect x="17" y="17" width="12" height="12" rx="2" fill="{INK}"/>')
# A wide canvas with a horizon and a sun.
PANORAMA = (f'<rect x="2" y="8" width="28" height="16" rx="1.5" fill="none" stroke="{INK}" stroke-width="2"/>'
            f'<path d="M4 22 L12 14 L17 19 L21 15 L28 22 Z" fill="{INK}"/>'
            f'<circle cx="23" cy="12" r="2" fill="{INK}"/>')
# A calendar sheet with two rings and a grid of days.
DAYS = ''.join(f'<rect x="{7 + 6 * c}" y="{14 + 5 * r}" width="3" height="3" fill="{INK}"/>'
               for r in range(3) for c in range(4))
SCHEDULE = (f'<rect x="3" y="6" width="26" height="23" rx="2" fill="none" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="3" y="6" width="26" height="5" fill="{INK}"/>'
            f'<rect x="9" y="3" width="2" height="6" fill="{INK}"/><rect x="21" y="3" width="2" height="6" fill="{INK}"/>'
            + DAYS)
# Three faders: a hand on the lights.
CONTROL = ''.join(f'<rect x="{x - 1}" y="4" width="2" height="24" fill="{INK}"/>'
                  f'<rect x="{x - 4}" y="{y}" width="8" height="5" rx="1" fill="{ACCENT}" stroke="{INK}"/>'
                  for x, y in ((7, 18), (16, 8), (25, 13)))
# A padlock in the lower right corner, over a light disc so that it reads on any icon.
LOCK = ('<circle cx="24" cy="24" r="8" fill="#fdfdfd" fill-opacity="0.9"/>'
        '<path d="M21 23 V20.5 A3 3 0 0 1 27 20.5 V23" fill="none" stroke="#c0392b" stroke-width="1.8"/>'
        '<rect x="19.5" y="22.5" width="9" height="7" rx="1" fill="#c0392b"/>'
        '<rect x="23.4" y="24.5" width="1.2" height="3" fill="#fdfdfd"/>')
MENU = ''.join(f'<rect x="6" y="{y}" width="20" height="3" rx="1.5" fill="{INK}"/>' for y in (8, 14.5, 21))

FILES = {
    'vendor_glyph.svg': GLYPH,
    'icons/vendor_glyph_locked.svg': GLYPH + LOCK,
    'icons/tab_panorama.svg': PANORAMA,
    'icons/tab_panorama_locked.svg': PANORAMA + LOCK,
    'icons/tab_schedule.svg': SCHEDULE,
    'icons/tab_schedule_locked.svg': SCHEDULE + LOCK,
    'icons/tab_control.svg': CONTROL,
    'icons/menu.svg': MENU,
}

for path, body in FILES.items():
    os.makedirs(os.path.dirname(path) or '.', exist_ok=True)
    with open(path, 'w') as f:
        f.write(HEAD + body + '</svg>\n')
