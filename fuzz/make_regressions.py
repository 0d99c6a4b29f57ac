#!/usr/bin/env python3
"""Writes the inputs of the regression cases in fuzz/regressions/cases/:
small PWADs whose references lead nowhere, the demos that drive the editor
through them, and a brackwen.ini with a very long line.  Each case's "case"
file (how to run it, what to expect) is kept by hand beside its inputs."""
import os
import struct

from wadfile import wad

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "regressions", "cases")
ORDER = ["THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
         "SECTORS", "REJECT", "BLOCKMAP"]


# E1M1: an L-shaped room (a convex one has no node lines), its lines running
# clockwise so that every right side faces the inside.
VERTEXES = [(0, 0), (256, 0), (256, 128), (128, 128), (128, 256), (0, 256)]
# vertex1, vertex2, flags, type, tag, right sidedef, left sidedef
LINES = [(0, 5, 1, 0, 0, 0, -1), (5, 4, 1, 0, 0, 1, -1), (4, 3, 1, 0, 0, 2, -1),
         (3, 2, 1, 0, 0, 3, -1), (2, 1, 1, 0, 0, 4, -1), (1, 0, 1, 0, 0, 5, -1)]
SIDES = [0] * 6  # each sidedef's sector


def room(vertexes=VERTEXES, lines=LINES, sides=SIDES, things=1):
    """The room with a player start and `things` - 1 more things; the records
    can be replaced to break references."""
    lumps = {
        "THINGS": b"".join(struct.pack("<5h", 16 + i % 100, 16 + i // 100, 90, 1 if i == 0 else 2014, 7)
                           for i in range(things)),
        "LINEDEFS": b"".join(struct.pack("<7h", *l) for l in lines),
        "SIDEDEFS": b"".join(struct.pack("<hh8s8s8sh", 0, 0, b"-", b"-", b"STARTAN3", s)
                             for s in sides),
        "VERTEXES": b"".join(struct.pack("<hh", *v) for v in vertexes),
        "SECTORS": struct.pack("<hh8s8shhh", 0, 128, b"FLOOR4_8", b"CEIL3_5", 160, 0, 0),
    }
    return wad([("E1M1", b"")] + [(n, lumps.get(n, b"")) for n in ORDER])


def with_line(index, line):
    return [line if i == index else l for i, l in enumerate(LINES)]


def demo(*records):
    """A demo: the header (events at 80, version 400, video mode 2) and the
    records, then the end marker."""
    head = struct.pack("<hhhb", 80, 400, 400, 2) + bytes(73)
    return head + b"".join(records) + b"\x80\x80"


def idle(n=1):
    return b"\x00\x00" * n


def key(code):
    return bytes([0x80, ((code >> 8) + 1) << 3, code & 0xFF])


def buttons(state):
    return bytes([0x80, state])


def move(dx, dy):
    out = b""
    while dx or dy:
        sx = max(-127, min(127, dx))
        sy = max(-127, min(127, dy))
        out += struct.pack("<bb", sx, sy)
        dx -= sx
        dy -= sy
    return out


ENTER, ALT_N, ALT_B, ALT_S, F12 = 13, 1049, 1048, 1031, 1134

# Over the map (picking and drawing), then Alt-N, Alt-B, Alt-S and F12, each
# window closed with Enter.
EVERYTHING = demo(idle(3), move(-100, 60), idle(2), move(200, -120), idle(2),
                  key(ALT_N), key(ENTER), idle(), key(ALT_B), key(ENTER), idle(),
                  key(ALT_S), key(ENTER), idle(), key(F12), key(ENTER), idle(2))

broken = {
    "line-vertex-past-end": room(lines=with_line(2, (4, 9, 1, 0, 0, 2, -1))),
    "line-vertex-negative": room(lines=with_line(1, (-3, 4, 1, 0, 0, 1, -1))),
    "empty-vertexes": room(vertexes=[]),
    "line-sidedef-past-end": room(lines=with_line(1, (5, 4, 1, 0, 0, 7, -1))),
    "sidedef-sector-past-end": room(sides=[0, 0, 0, 5, 0, 0]),
}


def write(case, name, data):
    os.makedirs(os.path.join(CASES, case), exist_ok=True)
    with open(os.path.join(CASES, case, name), "wb") as f:
        f.write(data)


for case, level in broken.items():
    write(case, "level.wad", level)
    write(case, "demo.rec", EVERYTHING)

# The right button held over the top scroll strip when the demo ends.
write("demo-ends-scrolling", "demo.rec", demo(idle(2), buttons(2), move(0, -300)))

# A disk that fills up: F12 on the room without node lumps rebuilds the PWAD
# through wad.tmp, which may not grow past the file size limit; 600 things
# make the file larger than anything else the run writes.
write("save-past-file-size-limit", "level.wad", room(things=600))
write("save-past-file-size-limit", "demo.rec", demo(idle(3), key(F12), key(ENTER), idle(2)))

# SIGTERM while F12 saves a large map.
write("terminated-during-f12", "demo.rec", demo(idle(5), key(F12)))

# A megabyte line with control bytes in brackwen.ini.
write("ini-long-raw-line", "brackwen.ini",
      b"episode = " + b"x" * (1 << 20) + b"\x07\x1b[31m\x08\r\n" + b"backup = yes\n")
