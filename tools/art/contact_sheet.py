#!/usr/bin/env python3
"""Puts screenshots side by side in one picture, each shrunk by a whole factor, with Python's
standard library only (8-bit RGB or RGBA PNGs, as the game's screenshot mode writes them):

    python3 tools/art/contact_sheet.py OUT.png --columns 4 --shrink 2 SHOT.png ...
"""
import argparse
import struct
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"contact sheet: {path} is not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit(f"contact sheet: {path}: only 8-bit RGB or RGBA, not interlaced")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        ftype, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                cur[i] = (cur[i] + a) & 255
            elif ftype == 2:
                cur[i] = (cur[i] + b) & 255
            elif ftype == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(cur))
        prev = cur
    return width, height, bpp, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("shots", nargs="+")
    ap.add_argument("--columns", type=int, default=4)
    ap.add_argument("--shrink", type=int, default=2)
    args = ap.parse_args()
    pics = []
    for path in args.shots:
        w, h, bpp, rows = read_png(path)
        k = args.shrink
        small = [b"".join(rows[y][x * bpp:x * bpp + 3] for x in range(0, w - w % k, k))
                 for y in range(0, h - h % k, k)]
        pics.append((w // k, h // k, small))
    cw, ch = max(p[0] for p in pics), max(p[1] for p in pics)
    cols = min(args.columns, len(pics))
    nrows = (len(pics) + cols - 1) // cols
    gap = 4
    W, H = cols * cw + (cols - 1) * gap, nrows * ch + (nrows - 1) * gap
    canvas = [bytearray(b"\xff" * (W * 3)) for _ in range(H)]
    for i, (w, h, small) in enumerate(pics):
        ox, oy = (i % cols) * (cw + gap), (i // cols) * (ch + gap)
        for y in range(h):
            canvas[oy + y][ox * 3:(ox + w) * 3] = small[y]
    raw = b"".join(b"\x00" + bytes(r) for r in canvas)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(args.out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
