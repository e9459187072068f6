#!/usr/bin/env python3
"""The game in its window under a virtual display: one autoplayed delivery, then the last frame as a PNG.

The picture must be the window's size, show more than a flat colour (the city under the sky), and have the
HUD's order line drawn at the top centre: its region must hold text, not the bare scene around it.
Exits 0 when all holds, 1 with the reason otherwise, 77 (skipped) where xvfb-run is missing.
"""
import argparse
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG without interlace."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(data[pos + 4:pos + 8 + length]) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad CRC in " + kind.decode("latin-1"))
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def spread(rows, x0, y0, x1, y1):
    """How many pixels of the region stand out from its most common colour by more than a faint shade."""
    counts = {}
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    common = max(counts, key=counts.get)
    return sum(1 for p in pixels if sum(abs(a - b) for a, b in zip(p, common)) > 60)


def near_white(rows, x0, y0, x1, y1):
    """How many pixels of the region are the HUD text's white."""
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if min(rows[y][x]) > 235)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--xvfb-run", default="xvfb-run")
    args = parser.parse_args()
    if not shutil.which(args.xvfb_run):
        print(f"skipped: {args.xvfb_run} is not installed (scripts/install-deps.sh installs xvfb), "
              "so there is no display to open the window on")
        return 77
    with tempfile.TemporaryDirectory() as save:
        shot = pathlib.Path(save) / "shot.png"
        env = dict(os.environ)
        # The display's drivers (Mesa, the desktop bus) keep allocations until the process ends, which
        # a sanitized build's leak check would report as the game's; the game's own code is leak-checked
        # by every headless test.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        run = subprocess.run(
            [args.xvfb_run, "-a", "-s", "-screen 0 1280x720x24", args.game, "--window", "--data-dir", save,
             "--autoplay", "--deliveries", "1", "--fast", "--screenshot", str(shot)],
            capture_output=True, text=True, timeout=900, env=env)
        if run.returncode != 0:
            print(run.stdout[-3000:], run.stderr[-3000:])
            print(f"the windowed game exited with {run.returncode}")
            return 1
        if not shot.exists():
            print(run.stdout[-3000:], run.stderr[-3000:])
            print("no screenshot was written")
            return 1
        width, height, rows = read_png(shot)
    if (width, height) != (1280, 720):
        print(f"the screenshot is {width} x {height}, not the window's 1280 x 720")
        return 1
    colours = {p for row in rows[::8] for p in row[::8]}
    if len(colours) < 16 or spread(rows, 0, 0, width, height) < width * height // 50:
        print(f"the screenshot is nearly one colour ({len(colours)} colours sampled)")
        return 1
    # The order line hangs 30 units below the top centre, 900 x 60 of the 1920 x 1080 canvas: on a
    # 1280 x 720 window x 340..940, y 20..60. Its middle holds the text, drawn in white; the strip above the
    # HUD shows only the scene (sky or a building front), which is never that white.
    order = near_white(rows, 440, 24, 840, 56)
    above = near_white(rows, 440, 0, 840, 16)
    if order < 200 or order < 4 * max(above, 1):
        print(f"the HUD's order line looks empty: {order} text-white pixels against {above} in the strip above")
        return 1
    print(f"window screenshot {width} x {height}: {len(colours)} colours sampled, order line drawn ({order} px)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
