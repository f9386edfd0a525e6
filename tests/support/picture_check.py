"""Checks that a snapshot of the window shows the simulated camera's picture,
not only a window: the picture is a chart of many colours, the window's own
drawing has one accent colour at most. Exits 1, saying why in one line, when
the preview is black or missing.

    picture_check.py SNAPSHOT.png
"""
import colorsys
import struct
import sys
import zlib


def pixels(path):
    """The RGB pixels of an 8-bit, non-interlaced RGB or RGBA PNG (as Qt
    writes them), as (width, height, rows of bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour})")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append(line)
        previous = line
    return width, height, step, rows


def hues(path, every=2):
    """How many of twelve hues cover at least 0.1% of the snapshot."""
    width, height, step, rows = pixels(path)
    counts, seen = [0] * 12, 0
    for y in range(0, height, every):
        row = rows[y]
        for x in range(0, width, every):
            r, g, b = row[x * step], row[x * step + 1], row[x * step + 2]
            seen += 1
            h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)
            if s > 0.35 and v > 0.2:
                counts[int(h * 12) % 12] += 1
    return sum(1 for c in counts if c >= 0.001 * seen)


def main():
    path = sys.argv[1]
    try:
        found = hues(path)
    except (OSError, ValueError, zlib.error) as e:
        print(f"picture_check: {path}: {e}", file=sys.stderr)
        return 1
    if found < 6:
        print(f"picture_check: {path} shows no camera picture ({found} of twelve hues, "
              "where the simulated camera's chart has ten or more)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
