#!/usr/bin/env python3
"""Writes the saved findings of fuzz_pictures: the pictures that once passed the picture check and
then crashed the draw, took gigabytes or seconds, or made QtSvg open a file. Each is kept as gzip
(the check reads gzip as QtSvg does), which keeps the larger ones to a few kilobytes.

    tests/fuzz/make_picture_findings.py [FOLDER]    (default: tests/fuzz/findings/fuzz_pictures)

The same shapes are built in tests/core/picture_check_test.cpp as rows."""

import base64
import gzip
import os
import struct
import sys
import zlib

HEAD = (b'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        b'width="20" height="20">')


def svg(inside, before=b""):
    return before + HEAD + inside + b"</svg>"


def entity(text_length):
    return b'<!DOCTYPE svg [<!ENTITY e "' + b"x" * text_length + b'">]>'


def png(width, height):
    """A black picture of one bit a pixel: small however many pixels it has."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\0" + b"\0" * ((width + 7) // 8)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


def gradient_chain(count):
    links = b"".join(b'<linearGradient id="g%d" xlink:href="#g%d"/>' % (i, i + 1) for i in range(count))
    last = b'<linearGradient id="g%d"><stop offset="0" stop-color="red"/></linearGradient>' % count
    return svg(b"<defs>" + links + last + b'</defs><rect width="20" height="20" fill="url(#g0)"/>')


def use_chain(count):
    links = b"".join(b'<g id="u%d"><use xlink:href="#u%d"/></g>' % (i, i + 1) for i in range(count))
    return svg(links + b'<g id="u%d"><rect width="20" height="20"/></g>' % count)


def stylesheet(href):
    return b'<?xml-stylesheet type="text/css" href="' + href + b'"?>'


def findings():
    rect = b'<rect width="20" height="20"/>'
    declaration = b'<?xml version="1.0" encoding="UTF-8"?>'
    big = png(5000, 5000)
    image = b'<image width="20" height="20" xlink:href="data:image/png;base64,' + base64.b64encode(big) + b'"/>'
    return {
        "entities_40000_in_a_text": svg(b"<text>" + b"&e;" * 40000 + b"</text>", entity(4096)),
        "entities_100000_in_an_attribute": svg(b'<rect width="20" height="20" class="' + b"&e;" * 100000 + b'"/>', entity(4096)),
        "gradient_chain_70000": gradient_chain(70000),
        "gradient_chain_9000": gradient_chain(9000),
        "use_chain_60000": use_chain(60000),
        "use_chain_10000": use_chain(10000),
        "images_24_of_5000_px": svg(image * 24),
        "attributes_40000_on_a_rect": svg(b"<rect " + b" ".join(b'a%d="1"' % i for i in range(40000)) + b"/>"),
        "stylesheet_dev_zero": svg(rect, declaration + stylesheet(b"/dev/zero")),
        "stylesheet_without_declaration": svg(rect, stylesheet(b"/dev/zero")),
        "stylesheet_after_the_root": HEAD + stylesheet(b"/dev/zero") + rect + b"</svg>",
        "stylesheet_utf16": (b'<?xml version="1.0" encoding="UTF-16"?>' + stylesheet(b"/dev/zero") + svg(rect)).decode().encode("utf-16"),
        "image_named_by_hash": svg(b'<image width="20" height="20" xlink:href="#x"/>'),
    }


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "findings", "fuzz_pictures")
    os.makedirs(folder, exist_ok=True)
    for name, document in findings().items():
        with open(os.path.join(folder, name), "wb") as out:
            # mtime 0: the same bytes on every run
            out.write(gzip.compress(document, 9, mtime=0))


if __name__ == "__main__":
    main()
