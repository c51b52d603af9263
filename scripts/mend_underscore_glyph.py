#!/usr/bin/python3
"""Narrows the "_" glyph of a TrueType font to the width of its "o" (run by hand).

    /usr/bin/python3 scripts/mend_underscore_glyph.py app/assets/fonts/AlumniSans-*.ttf

The static Alumni Sans faces come with a "_" about twice as wide as their letters, so one
underscore in a name reads as two ("app__logs.txt"). This scales the glyph's outline and its
advance horizontally to the advance of "o", side bearings in proportion; nothing is redrawn. A
glyph already that wide is left as it is, so a second run changes nothing. Needs only the Python
standard library.
"""
import struct
import sys

from mend_percent_glyph import decode, encode, glyph_of, glyph_offsets, read_tables, write_font


def advance_at(metrics, glyph):
    if glyph >= metrics:
        raise SystemExit("the glyph shares the last advance; nothing to mend")
    return 4 * glyph


def mend(path):
    with open(path, "rb") as f:
        font = f.read()
    version = struct.unpack(">I", font[:4])[0]
    tables = read_tables(font)
    long_offsets, offsets = glyph_offsets(tables)
    metrics = struct.unpack(">H", tables["hhea"][34:36])[0]
    hmtx = tables["hmtx"]
    glyph, letter = glyph_of(tables, ord("_")), glyph_of(tables, ord("o"))
    if not glyph or not letter:
        raise SystemExit(f"{path}: no glyph for _ or o")
    at = advance_at(metrics, glyph)
    advance = struct.unpack(">H", hmtx[at:at + 2])[0]
    target = struct.unpack(">H", hmtx[advance_at(metrics, letter):advance_at(metrics, letter) + 2])[0]
    if advance <= target:
        print(path, "_ already mended")
        return
    glyf = tables["glyf"]
    ends, instructions, flags, xs, ys = decode(glyf[offsets[glyph]:offsets[glyph + 1]])
    xs = [round(x * target / advance) for x in xs]

    new = encode(ends, instructions, flags, xs, ys)
    old_length = offsets[glyph + 1] - offsets[glyph]
    tables["glyf"] = glyf[:offsets[glyph]] + new + glyf[offsets[glyph + 1]:]
    grown = len(new) - old_length
    offsets = offsets[:glyph + 1] + [o + grown for o in offsets[glyph + 1:]]
    if long_offsets:
        tables["loca"] = bytearray(struct.pack(">%dI" % count, *offsets))
    else:
        tables["loca"] = bytearray(struct.pack(">%dH" % count, *[o // 2 for o in offsets]))
    struct.pack_into(">Hh", hmtx, at, target, min(xs))
    with open(path, "wb") as f:
        f.write(write_font(version, tables))
    print(path, "_ mended: advance", advance, "->", target)


if __name__ == "__main__":
    for font_path in sys.argv[1:]:
        mend(font_path)
