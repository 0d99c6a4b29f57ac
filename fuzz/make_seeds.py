#!/usr/bin/env python3
"""Writes the fuzzer's seed WADs into fuzz/corpus/: small WADs cut from
Freedoom's IWADs (a few textures, patch names, patches, flats and the first
records of real maps), so the fuzzer starts from well-formed data."""
import os
import struct
import sys

from wadfile import wad

SRC = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/games/doom/freedoom2.wad"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "wad")
MAP_LUMPS = ["THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
             "SECTORS", "REJECT", "BLOCKMAP"]
RECORD = {"THINGS": 10, "LINEDEFS": 14, "SIDEDEFS": 30, "VERTEXES": 4, "SEGS": 12,
          "SSECTORS": 4, "NODES": 28, "SECTORS": 26, "REJECT": 1, "BLOCKMAP": 2}

data = open(SRC, "rb").read()
_, count, diroff = struct.unpack_from("<4sII", data, 0)
entries = [struct.unpack_from("<II8s", data, diroff + 16 * i) for i in range(count)]
names = [e[2].rstrip(b"\0").decode("latin1") for e in entries]


def lump(name, start=0):
    i = names.index(name, start)
    return data[entries[i][0]:entries[i][0] + entries[i][1]]


def textures(n):
    t = lump("TEXTURE1")
    c = struct.unpack_from("<I", t)[0]
    offs = struct.unpack_from("<%dI" % c, t, 4)[:n]
    recs = []
    for o in offs:
        pc = struct.unpack_from("<h", t, o + 20)[0]
        recs.append(t[o:o + 22 + 10 * pc])
    head = struct.pack("<I", n)
    pos = 4 + 4 * n
    for r in recs:
        head += struct.pack("<I", pos)
        pos += len(r)
    return head + b"".join(recs)


def pnames(n):
    p = lump("PNAMES")
    return struct.pack("<I", n) + p[4:4 + 8 * n]


def small_map(marker, records, order=MAP_LUMPS):
    at = names.index("MAP01")
    out = [(marker, b"")]
    for n in order:
        d = lump(n, at)
        out.append((n, d[:RECORD[n] * records]))
    return out


def catalogs(ntex=4, npn=8):
    out = [("TEXTURE1", textures(ntex)), ("PNAMES", pnames(npn)), ("P_START", b"")]
    ps = names.index("P_START")
    for i in range(ps + 1, ps + 6):
        if entries[i][1]:
            out.append((names[i], lump(names[i], i)[:48]))
    out += [("P_END", b""), ("F_START", b"")]
    fs = names.index("F_START")
    for i in range(fs + 1, fs + 5):
        if entries[i][1]:
            out.append((names[i], lump(names[i], i)[:64]))
    return out + [("F_END", b"")]


os.makedirs(OUT, exist_ok=True)
seeds = {
    "iwad-e1m1-map01": wad(catalogs() + small_map("E1M1", 6) + small_map("MAP01", 6), b"IWAD"),
    "iwad-map01": wad(small_map("MAP01", 12) + catalogs(6, 12), b"IWAD"),
    "pwad-map05-map09": wad(small_map("MAP05", 3) + small_map("MAP09", 4) + catalogs(3, 5), b"PWAD"),
    "pwad-e2m3-shuffled": wad(catalogs(2, 4) + small_map("E2M3", 5, list(reversed(MAP_LUMPS))), b"PWAD"),
    "twad-textures-only": wad([("TEXTURE1", textures(5)), ("TEXTURE2", textures(2)), ("PNAMES", pnames(6))] + catalogs(1, 2)[2:] + small_map("E1M1", 2), b"TWAD"),
}
for name, blob in seeds.items():
    with open(os.path.join(OUT, name + ".wad"), "wb") as f:
        f.write(blob)
    print(name, len(blob))
