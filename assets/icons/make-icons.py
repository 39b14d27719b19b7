#!/usr/bin/env python3
"""Draws the four message-box icons (hand, question, exclamation, asterisk) as 32 x 32 icons
with an alpha channel. Run from this folder; the .ico files are checked in."""
import math
import struct

SIZE = 32

GLYPHS = {
    '?': ["01110", "10001", "00001", "00010", "00100", "00000", "00100"],
    '!': ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def disc(img, fill, edge):
    c = (SIZE - 1) / 2.0
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            if d <= 13.5:
                img[y][x] = fill + (255,)
            elif d <= 15.0:
                img[y][x] = edge + (255,)


def triangle(img, fill, edge):
    for y in range(2, 30):
        half = (y - 2) * 15.0 / 27.0
        for x in range(SIZE):
            dx = abs(x - 15.5)
            if dx <= half:
                img[y][x] = (edge if dx > half - 1.5 or y >= 28 else fill) + (255,)


def glyph(img, ch, colour, top, scale=3):
    rows = GLYPHS[ch]
    left = (SIZE - 5 * scale) // 2
    for gy, row in enumerate(rows):
        for gx, bit in enumerate(row):
            if bit == '1':
                for sy in range(scale):
                    for sx in range(scale):
                        img[top + gy * scale + sy][left + gx * scale + sx] = colour + (255,)


def cross(img, colour):
    for i in range(9, 23):
        for w in range(-1, 2):
            for x, y in ((i + w, i), (31 - i + w, i)):
                img[y][x] = colour + (255,)


def write_ico(path, img):
    pixels = bytearray()
    for row in reversed(img):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask = bytes(SIZE * 4)  # the alpha channel decides; the AND mask is all clear
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + mask
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1) + entry + image)


hand = blank()
disc(hand, (214, 40, 40), (140, 20, 20))
cross(hand, (255, 255, 255))
write_ico('hand.ico', hand)

question = blank()
disc(question, (40, 100, 200), (20, 60, 140))
glyph(question, '?', (255, 255, 255), 6)
write_ico('question.ico', question)

exclamation = blank()
triangle(exclamation, (250, 200, 40), (160, 120, 10))
glyph(exclamation, '!', (0, 0, 0), 8)
write_ico('exclamation.ico', exclamation)

asterisk = blank()
disc(asterisk, (40, 100, 200), (20, 60, 140))
glyph(asterisk, 'i', (255, 255, 255), 6)
write_ico('asterisk.ico', asterisk)
