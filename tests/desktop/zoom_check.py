#!/usr/bin/env python3
"""Compares two screenshots (screen.tga) of the map taken before and after
one zoom step in (the view's map units per pixel halved): prints how many
of the first picture's drawn map pixels reappear twice as far from the
pointer in the second, and how many twice as far from the screen's centre.
Exit status 0 when the zoom kept the map point under the pointer in place.

    zoom_check.py BEFORE.tga AFTER.tga POINTER_X POINTER_Y
"""
import sys


def read_tga(name):
    data = open(name, "rb").read()
    width = data[12] | data[13] << 8
    height = data[14] | data[15] << 8
    start = 18 + data[0] + (768 if data[1] else 0)
    return width, height, data[start:start + width * height]


def main():
    w, h, before = read_tga(sys.argv[1])
    w2, h2, after = read_tga(sys.argv[2])
    px, py = int(sys.argv[3]), int(sys.argv[4])
    if (w, h) != (w2, h2):
        print("the pictures differ in size")
        return 1
    top, bottom = 45, h - 16  # the map area, clear of the bars

    def drawn(pic, x, y):
        return top <= y <= bottom and 0 <= x < w and pic[y * w + x] != 0

    def near_drawn(pic, x, y):
        return any(drawn(pic, x + dx, y + dy) for dx in (-2, -1, 0, 1, 2) for dy in (-2, -1, 0, 1, 2))

    def score(cx, cy):
        seen = hit = 0
        for y in range(top, bottom + 1):
            for x in range(w):
                # Leave out the pointer, the cross-hair's lines and what
                # the doubling takes off the map.
                if abs(x - px) <= 3 or abs(y - py) <= 3 or (0 <= x - px <= 16 and 0 <= y - py <= 20):
                    continue
                tx, ty = cx + 2 * (x - cx), cy + 2 * (y - cy)
                if not (top + 3 <= ty <= bottom - 3 and 3 <= tx < w - 3):
                    continue
                if abs(tx - px) <= 6 or abs(ty - py) <= 6:
                    continue
                if not drawn(before, x, y):
                    continue
                seen += 1
                hit += near_drawn(after, tx, ty)
        return seen, hit / seen if seen else 0.0

    seen_p, at_pointer = score(px, py)
    seen_c, at_centre = score(w // 2, (top + bottom) // 2)
    print("%d map pixels: %.2f found again as zoomed at the pointer (%d, %d), %.2f as zoomed at "
          "the centre" % (seen_p, at_pointer, px, py, at_centre))
    return 0 if seen_p >= 50 and at_pointer >= 0.6 and at_pointer > at_centre + 0.2 else 1


sys.exit(main())
