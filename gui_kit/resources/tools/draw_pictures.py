#!/usr/bin/env python3
"""Draws the tab, view tab column and popover frame pictures of both themes, and the search field's.

Run from this folder's parent (gui_kit/resources): python3 tools/draw_pictures.py
The shapes are sampled 4 x 4 per pixel; colours follow each theme's palette file.
"""
import math
import os
import struct
import zlib

THEMES = {
    # fill of the current tab and of popovers, its border, the column behind the tabs, its border
    'light': dict(window=(0xfd, 0xfd, 0xfd), border=(0x99, 0x99, 0x99),
                  column=(0xe0, 0xe0, 0xe0), column_border=(0xb0, 0xb0, 0xb0), icon='#4d4d4d'),
    'dark': dict(window=(0x18, 0x18, 0x18), border=(0x58, 0x57, 0x5b),
                 column=(0x38, 0x38, 0x38), column_border=(0x50, 0x50, 0x50), icon='#a8a7ac'),
}

SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in pixels)
    chunk = lambda kind, data: (struct.pack('>I', len(data)) + kind + data
                                + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
                + chunk(b'IEND', b''))


def render(width, height, classify, fill, border):
    """classify(x, y) -> 0 outside, 1 border, 2 fill, at a sample point."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            counts = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    counts[classify(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)] += 1
            covered = counts[1] + counts[2]
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round((border[i] * counts[1] + fill[i] * counts[2]) / covered) for i in range(3))
            row.append(colour + (round(255 * covered / SAMPLES ** 2),))
        rows.append(row)
    return rows


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x < right and top <= y < bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def rounded_frame(left, top, right, bottom, radius):
    """A rounded rectangle with a one-pixel border line."""
    def classify(x, y):
        if in_rounded_rect(x, y, left + 1, top + 1, right - 1, bottom - 1, radius - 1):
            return 2
        return 1 if in_rounded_rect(x, y, left, top, right, bottom, radius) else 0
    return classify


def up_arrow(x, y):
    """29 x 19: the tip at the top; the frame's top line at row 11 and its fill below."""
    apex, centre, slope = 0.5, 14.5, 1.0
    distance = ((y - apex) * slope - abs(x - centre)) / math.sqrt(1 + slope * slope)
    if y >= 12 or distance >= 0:
        return 2
    if distance >= -1 or 11 <= y < 12:
        return 1
    return 0


def transposed(rows):
    return [list(column) for column in zip(*rows)]


def draw(path, width, height, classify, fill, border):
    write_png(path, width, height, render(width, height, classify, fill, border))


def draw_tab_set(base, prefix, c, size, selected, unselected, blank_size, blank):
    """The current tab, the strip or column behind the others, and the line toward the page."""
    draw(os.path.join(base, prefix + '_selected.png'), *size, selected, c['window'], c['border'])
    draw(os.path.join(base, prefix + '_unselected.png'), *size, unselected, c['column'],
         c['column_border'])
    draw(os.path.join(base, prefix + '_blank.png'), *blank_size, blank, c['window'], c['border'])


def draw_theme(name, c):
    base = os.path.join(name, 'theme', 'images')
    # The tab bar: tabs open at the bottom into the page below; the strip behind the other tabs sits
    # two pixels lower than the current tab, and the baseline runs ten pixels above the bottom.
    draw_tab_set(base, 'orvik_tab', c, (74, 30), rounded_frame(0, 0, 74, 40, 5),
                 rounded_frame(0, 2, 74, 40, 5), (12, 30), lambda x, y: 0 if y < 20 else (1 if y < 21 else 2))
    # The view tab column: open to the right, where the view lies; the current tab stands out two
    # pixels beyond the column at its top, left and bottom; the line between column and view runs
    # six pixels in from the right edge.
    draw_tab_set(base, 'orvik_header_tab', c, (48, 90), rounded_frame(0, 10, 60, 80, 5),
                 rounded_frame(2, 12, 60, 78, 5), (48, 12), lambda x, y: 0 if x < 42 else (1 if x < 43 else 2))
    # The box behind the progress overlay's texts: drawn as a nine-part picture with 12-pixel margins.
    draw(os.path.join(base, 'orvik_dialog_overlay.png'), 36, 36, rounded_frame(0, 0, 36, 36, 8), c['window'],
         c['border'])

    popover = os.path.join(name, 'popover')
    draw(os.path.join(popover, 'border.png'), 39, 39, rounded_frame(1, 1, 38, 38, 6), c['window'], c['border'])
    up = render(29, 19, up_arrow, c['window'], c['border'])
    write_png(os.path.join(popover, 'up_arrow.png'), 29, 19, up)
    write_png(os.path.join(popover, 'down_arrow.png'), 29, 19, up[::-1])
    left = transposed(up)
    write_png(os.path.join(popover, 'left_arrow.png'), 19, 29, left)
    write_png(os.path.join(popover, 'right_arrow.png'), 19, 29, [row[::-1] for row in left])

    os.makedirs(os.path.join(name, 'icons'), exist_ok=True)
    with open(os.path.join(name, 'icons', 'popout.svg'), 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                '<g fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round" '
                'stroke-linejoin="round"><path d="M14 6 H6 V26 H26 V18"/>'
                '<path d="M18 6 H26 V14 M26 6 L14 18"/></g></svg>\n' % c['icon'])


def draw_search_icons():
    """The search field's magnifier and clear button, in a grey that reads on both themes."""
    grey = (0x80, 0x80, 0x80)

    def magnifier(x, y):
        ring = math.hypot(x - 6, y - 6)
        if 3.5 <= ring <= 5.5:
            return 1
        along, across = (x + y - 18) / math.sqrt(2), (x - y) / math.sqrt(2)
        return 1 if -4.2 <= along <= 2.0 and abs(across) <= 1.2 else 0

    def clear(x, y):
        if math.hypot(x - 8, y - 8) > 7:
            return 0
        dx, dy = abs(x - 8), abs(y - 8)
        return 0 if dx <= 3.5 and dy <= 3.5 and abs(dx - dy) <= 1.1 else 1

    draw(os.path.join('common', 'icons', 'magnifying_glass.png'), 14, 14, magnifier, grey, grey)
    draw(os.path.join('common', 'icons', 'clear.png'), 16, 16, clear, grey, grey)


if __name__ == '__main__':
    for theme, colours in THEMES.items():
        draw_theme(theme, colours)
    draw_search_icons()
