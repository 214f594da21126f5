#!/usr/bin/env python3
"""Lists the entries of a show container, one line each: name, start, end and the SHA-256 of the
entry's bytes, separated by tabs.

A reader of its own, written from the container format alone, so that the program's reader and
writer can be checked against something they do not share code with. The format, little-endian:

    the entries' bytes
    UInt32 0x01020304 at offset D
    per entry: Int32 N, N UTF-16LE code units (the stored name), Int64 start, Int64 end (exclusive)
    Int64 D, the last 8 bytes
"""

import hashlib
import struct
import sys

MAGIC = 0x01020304


def read_entries(data):
    if len(data) <= 8:
        raise ValueError("too short for a container")
    directory_end = len(data) - 8
    (magic_at,) = struct.unpack_from("<q", data, directory_end)
    if not 0 <= magic_at <= directory_end - 4:
        raise ValueError(f"directory offset {magic_at} out of range")
    if struct.unpack_from("<I", data, magic_at)[0] != MAGIC:
        raise ValueError("no magic at the directory offset")
    entries = []
    pos = magic_at + 4
    while pos < directory_end:
        if pos + 4 > directory_end:
            raise ValueError("directory cut short")
        (units,) = struct.unpack_from("<i", data, pos)
        pos += 4
        if units < 0 or pos + 2 * units + 16 > directory_end:
            raise ValueError("directory cut short")
        name = data[pos:pos + 2 * units].decode("utf-16-le")
        pos += 2 * units
        start, end = struct.unpack_from("<qq", data, pos)
        pos += 16
        if not 0 <= start <= end <= magic_at:
            raise ValueError(f"entry {name!r} lies outside the entries")
        entries.append((name, start, end))
    return entries


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: read_container.py CONTAINER")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    try:
        entries = read_entries(data)
    except ValueError as error:
        sys.exit(f"read_container.py: {error}")
    out = open(sys.stdout.fileno(), "w", encoding="utf-8", newline="\n", closefd=False)
    for name, start, end in entries:
        digest = hashlib.sha256(data[start:end]).hexdigest()
        out.write(f"{name}\t{start}\t{end}\t{digest}\n")
    out.flush()


if __name__ == "__main__":
    main()
