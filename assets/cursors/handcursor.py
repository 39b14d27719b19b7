#!/usr/bin/env python3
"""Writes handcursor.bin, the hand cursor of the hyperlink labels: 32 x 32 monochrome, the XOR
plane (128 bytes) then the AND plane (128 bytes), rows top first, most significant bit leftmost.
'#' is black, 'o' white, anything else transparent. The hot spot is the fingertip at (6, 0)."""
import pathlib

ART = """
     ##
    #oo#
    #oo#
    #oo#
    #oo#
    #oo###
    #oo#oo###
    #oo#oo#oo##
 ## #oo#oo#oo#o#
#oo##oooooooo#oo#
#ooo#ooooooooooo#
 #oo#ooooooooooo#
  #oooooooooooooo#
  #ooooooooooooo#
   #oooooooooooo#
   #ooooooooooo#
    #oooooooooo#
    #oooooooooo#
     #oooooooo#
     #oooooooo#
     ##########
"""

def main():
    rows = ART.strip("\n").split("\n")
    xor = bytearray(128)
    and_ = bytearray(b"\xff" * 128)
    for y, row in enumerate(rows[:32]):
        for x, ch in enumerate(row[:32]):
            bit = 0x80 >> (x % 8)
            at = y * 4 + x // 8
            if ch in "#o":
                and_[at] &= ~bit & 0xFF
            if ch == "o":
                xor[at] |= bit
    out = pathlib.Path(__file__).with_name("handcursor.bin")
    out.write_bytes(bytes(xor) + bytes(and_))

if __name__ == "__main__":
    main()
