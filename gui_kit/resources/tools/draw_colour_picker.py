#!/usr/bin/env python3
"""Draws the colour picker's mode pictures: the hue and saturation wheel and the two slider sets.

Run from this folder's parent (gui_kit/resources): python3 tools/draw_colour_picker.py
The palette picture is common/colour_picker/palettes.svg, written by hand.
"""
import colorsys
import math
import os

from draw_pictures import SAMPLES, in_rounded_rect, write_png

SIZE = 32
OUTLINE = (0x4d, 0x4d, 0x4d)


def render(colour_at):
    """colour_at(x, y) -> (r, g, b) or None outside, at a sample point; averaged 4 x 4 per pixel."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            total, covered = [0, 0, 0], 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if colour is None:
                        continue
                    covered += 1
                    total = [t + c for t, c in zip(total, colour)]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(t / covered) for t in total) + (round(255 * covered / SAMPLES ** 2),))
        rows.append(row)
    return rows


def wheel(x, y):
    dx, dy = x - SIZE / 2, y - SIZE / 2
    radius = math.hypot(dx, dy)
    if radius > 14:
        return None
    if radius > 13:
        return OUTLINE
    hue = (math.atan2(-dy, dx) / (2 * math.pi)) % 1.0
    return tuple(round(255 * c) for c in colorsys.hsv_to_rgb(hue, radius / 13, 1.0))


def sliders(colours):
    """Three horizontal bars, each fading from white into its colour, with a knob on each."""
    knobs = (20, 11, 24)

    def colour_at(x, y):
        for i, colour in enumerate(colours):
            top = 4 + 9 * i
            knob = knobs[i]
            if abs(x - knob) <= 1.5 and top - 1 <= y < top + 7:
                return OUTLINE
            if in_rounded_rect(x, y, 3, top + 1, 29, top + 5, 2):
                share = (x - 3) / 26
                return tuple(round(255 + (c - 255) * share) for c in colour)
        return None

    return colour_at


if __name__ == '__main__':
    folder = os.path.join('common', 'colour_picker')
    write_png(os.path.join(folder, 'hs_picker.png'), SIZE, SIZE, render(wheel))
    write_png(os.path.join(folder, 'rgb_sliders.png'), SIZE, SIZE,
              render(sliders([(0xe5, 0x39, 0x35), (0x43, 0xa0, 0x47), (0x1e, 0x88, 0xe5)])))
    write_png(os.path.join(folder, 'cmy_sliders.png'), SIZE, SIZE,
              render(sliders([(0x00, 0xac, 0xc1), (0xd8, 0x1b, 0x60), (0xfd, 0xd8, 0x35)])))
