#!/usr/bin/python3
"""Redraws the Cyrillic "В" and "в" of Zanto Slab from the face's own strokes (run by hand).

    /usr/bin/python3 scripts/mend_cyrillic_ve.py app/assets/fonts/ZantoSlab-Regular.ttf

Kelly Slab maps "В" to its Latin "B", a stem with a flag and one bowl that reads as the soft sign
"Ь" in Russian words ("ОБНОbИТЬ"), and draws the small-cap "в" at the height of the capitals
("серВер"). Both are rebuilt the way "В" is built from "І" and "З": the stem of "І" (of "і" for
the small caps, without its dot) with the bowls of "З" ("з") set against it, narrowed a little to
keep the letter's width. Every other glyph, the Latin "B" included, stays as the designer drew
it, so both cases of every Cyrillic letter come from this one face. A font whose "в" already has
the height of the small caps is left as it is, so a second run changes nothing.
Needs Debian's python3-fonttools.
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

BOWL_SCALE = 0.9  # horizontal scale of the bowls, so "В" stays about as wide as the Latin "B"


def contours(glyph_set, name):
    recording = RecordingPen()
    glyph_set[name].draw(recording)
    out, current = [], []
    for operator, args in recording.value:
        current.append((operator, args))
        if operator in ("closePath", "endPath"):
            out.append(current)
            current = []
    return out


def replay(operations, pen):
    for operator, args in operations:
        getattr(pen, operator)(*args)


def rebuild(font, target, stem_letter, bowls_letter):
    """Draws `target` as the first contour of `stem_letter` with all contours of `bowls_letter`,
    whose left end (its spurs) is laid over the stem's left edge."""
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    stem_name, bowls_name = cmap[ord(stem_letter)], cmap[ord(bowls_letter)]
    stem = contours(glyph_set, stem_name)[0]
    # The stem's left edge, inside its serif: the second smallest x of the contour.
    stem_left = sorted({x for _, args in stem for x, _ in args})[1]
    bowls_glyph = glyf[bowls_name]
    pen = TTGlyphPen(glyph_set)
    replay(stem, pen)
    shifted = TransformPen(pen, (BOWL_SCALE, 0, 0, 1, stem_left - bowls_glyph.xMin * BOWL_SCALE, 0))
    for contour in contours(glyph_set, bowls_name):
        replay(contour, shifted)
    glyph = pen.glyph()
    glyph.recalcBounds(glyf)
    right_bearing = hmtx[bowls_name][0] - bowls_glyph.xMax
    name = cmap[ord(target)]
    if name == cmap.get(ord("B")):
        raise SystemExit(f"{target} shares the Latin glyph {name}")
    glyf[name] = glyph
    hmtx[name] = (glyph.xMax + right_bearing, glyph.xMin)


def mend(path):
    font = TTFont(path)
    cmap = font.getBestCmap()
    small = font["glyf"][cmap[ord("в")]]
    small.recalcBounds(font["glyf"])
    if small.yMax <= font["OS/2"].sxHeight + 20:
        print(path, "already mended")
        return
    rebuild(font, "В", "І", "З")
    rebuild(font, "в", "і", "з")
    font.save(path)
    print(path, "В and в redrawn")


if __name__ == "__main__":
    for target in sys.argv[1:]:
        mend(target)
