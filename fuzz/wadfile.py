"""The WAD writer of the fuzz input scripts: a header, the lumps' data,
then the directory.  A lump without data is a marker at offset 0."""
import struct


def wad(lumps, sig=b"PWAD"):
    body, dirs, pos = b"", b"", 12
    for name, data in lumps:
        dirs += struct.pack("<II8s", pos if data else 0, len(data), name.encode())
        body += data
        pos += len(data)
    return sig + struct.pack("<II", len(lumps), pos) + body + dirs
