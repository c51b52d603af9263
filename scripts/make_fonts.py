#!/usr/bin/python3
"""Builds app/assets/fonts/*.ttf from the Fontsource npm packages (run by hand, never at build time).

    npm pack @fontsource/alumni-sans@5.3.0 @fontsource/kelly-slab@5.3.0   (then untar each)
    /usr/bin/python3 scripts/make_fonts.py <alumni-sans package dir> <kelly-slab package dir> app/assets/fonts

The packages split every face into per-script WOFF2 subsets; Qt matches one file per family and
weight, so the subsets of one face are merged back into one TrueType file (glyphs unchanged) and the
name table is set to one family with its weights. The "%" of Alumni Sans comes with its rings piled
in the middle of the slash; mend_percent_glyph.py puts them back at its ends. Its "_" is about two
letters wide, so one reads as two; mend_underscore_glyph.py narrows it to an "o". Kelly Slab's "В" is
its Latin "B" (a stem with a flag, read as "Ь") and its small-cap "в" stands as tall as the
capitals; mend_cyrillic_ve.py redraws both from the face's own "І"/"і" and "З"/"з". Kelly Slab has the
Reserved Font Names "Kelly" and "Kelly Slab", so its merged (modified) version is named "Zanto Slab"
as the OFL requires.
Needs Debian's python3-fonttools and python3-brotli.
"""
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

import mend_cyrillic_ve
import mend_percent_glyph
import mend_underscore_glyph

SUBSETS = ["latin", "latin-ext", "cyrillic", "cyrillic-ext"]


def merged(files):
    with tempfile.TemporaryDirectory() as tmp:
        plain = []
        for i, path in enumerate(files):
            font = TTFont(path)
            font.flavor = None
            out = os.path.join(tmp, f"{i}.ttf")
            font.save(out)
            plain.append(out)
        return Merger().merge(plain)


def set_names(font, family, style, weight_name, ps_name):
    ribbi = style in ("Regular", "Bold")
    legacy_family = family if ribbi else f"{family} {weight_name}"
    legacy_style = style if ribbi else "Regular"
    full = family if style == "Regular" else f"{family} {weight_name}"
    table = font["name"]
    keep = {0, 5, 13, 14}
    table.names = [n for n in table.names if n.nameID in keep]
    for name_id, text in [(1, legacy_family), (2, legacy_style), (3, f"{ps_name};zanto"), (4, full),
                          (6, ps_name), (16, family), (17, weight_name)]:
        table.setName(text, name_id, 3, 1, 0x409)
    for key in ("fvar", "STAT", "avar", "gvar", "HVAR", "MVAR"):
        if key in font:
            del font[key]


def build(package, stem, faces, family, out_dir, mend_percent=False, mend_cyrillic=False):
    for weight, weight_name in faces:
        files = [os.path.join(package, "files", f"{stem}-{s}-{weight}-normal.woff2") for s in SUBSETS]
        files = [f for f in files if os.path.exists(f)]
        font = merged(files)
        style = {"Regular": "Regular", "Bold": "Bold"}.get(weight_name, weight_name)
        ps = family.replace(" ", "") + "-" + weight_name
        set_names(font, family, style, weight_name, ps)
        font["OS/2"].usWeightClass = weight
        target = os.path.join(out_dir, f"{family.replace(' ', '')}-{weight_name}.ttf")
        font.save(target)
        print(target, len(font.getBestCmap()), "characters")
        if mend_percent:
            mend_percent_glyph.mend(target)
            mend_underscore_glyph.mend(target)
        if mend_cyrillic:
            mend_cyrillic_ve.mend(target)


if __name__ == "__main__":
    alumni, kelly, out_dir = sys.argv[1:4]
    build(alumni, "alumni-sans", [(400, "Regular"), (600, "SemiBold"), (700, "Bold")], "Alumni Sans", out_dir, mend_percent=True)
    build(kelly, "kelly-slab", [(400, "Regular")], "Zanto Slab", out_dir, mend_cyrillic=True)
