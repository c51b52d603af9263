#!/usr/bin/env python3
"""Writes a fuzz target's seed inputs into a folder, one file each.

    make_seeds.py OUT [--match REGEX] [--prefix TEXT] [--frames] [--shapes svg] SOURCE...

A .json source gives its whole text and, for an object, each member's value; a C++ source gives
its string literals (raw ones and adjacent pieces joined, escapes read), those matching REGEX
when given; any other file is taken whole. --prefix puts TEXT (with \\x escapes) before each.
--frames gives, in place of the seeds, for every help-desk message found in them (an object with
"created_at"), the socket frames the help desk sends it in. --shapes svg adds one small picture for each structure
that the growth of fuzz_growth.cpp repeats (an internal entity referred to in an attribute and in
a text, a gradient and a <use> that refer to the next, an inline picture, an element's
attributes), plain and gzip-compressed.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out.append(c.encode("utf-8"))
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9a-fA-F]{1,2}", body[i + 2:])
            out.append(bytes([int(m.group(0), 16)]) if m else b"x")
            i += 2 + (len(m.group(0)) if m else 0)
        elif n == "u":
            out.append(chr(int(body[i + 2:i + 6], 16)).encode("utf-8", "replace"))
            i += 6
        else:
            out.append(ESCAPES.get(n, n).encode("utf-8"))
            i += 2
    return b"".join(out)


LITERAL = re.compile(r'R"([^(\s]{0,16})\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"|(//[^\n]*|/\*.*?\*/)', re.S)


def cpp_literals(text):
    pieces, last_end = [], None
    for m in LITERAL.finditer(text):
        if m.group(4) is not None:  # a comment between pieces keeps them joined
            continue
        value = m.group(2).encode("utf-8") if m.group(2) is not None else unescape(m.group(3))
        between = text[last_end:m.start()] if last_end is not None else None
        if pieces and between is not None and re.fullmatch(r"(\s|//[^\n]*\n|/\*.*?\*/)*", between, re.S):
            pieces[-1] += value
        else:
            pieces.append(value)
        last_end = m.end()
    return pieces


def messages(value):
    """Every object in a JSON value that has a "created_at" member."""
    if isinstance(value, dict):
        if "created_at" in value:
            yield value
        for member in value.values():
            yield from messages(member)
    elif isinstance(value, list):
        for element in value:
            yield from messages(element)


def frames(seeds):
    """The help desk's socket frames for the messages in the seeds: the frame of a new message on
    the contact's room channel, as the operator's (message_type 1) and as the user's own."""
    identifier = json.dumps({"channel": "RoomChannel", "pubsub_token": "fuzz-token"}, separators=(",", ":"))
    out = []
    for seed in seeds:
        try:
            value = json.loads(seed)
        except ValueError:
            continue
        for message in messages(value):
            for message_type in (1, 0):
                data = dict(message, message_type=message_type)
                frame = {"identifier": identifier, "message": {"event": "message.created", "data": data}}
                out.append(json.dumps(frame, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    return out


SVG_OPEN = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="24" height="24">'
# A 1 x 1 PNG.
PNG = ("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")
# An internal entity of 256 characters: each reference a grown picture adds stands for as many.
ENTITY = '<!DOCTYPE svg [<!ENTITY e "' + "abcd" * 64 + '">]>'
SVG_SHAPES = [
    # A reference in an attribute and one in a text, so that either may be repeated.
    ENTITY + SVG_OPEN + '<rect width="4" height="4" id="&e;"/><text x="1" y="12" font-size="4" fill="#000">&e;</text></svg>',
    SVG_OPEN + '<defs><linearGradient id="g1" xlink:href="#g2"/><linearGradient id="g2"><stop offset="0" stop-color="#f00"/>'
    '</linearGradient></defs><rect width="24" height="24" fill="url(#g1)"/></svg>',
    SVG_OPEN + '<defs><radialGradient id="r1" href="#r2"/><radialGradient id="r2"><stop offset="1" stop-color="#00f"/>'
    '</radialGradient></defs><circle r="12" cx="12" cy="12" fill="url(#r1)"/></svg>',
    SVG_OPEN + '<defs><g id="u1"><use xlink:href="#u2"/></g><g id="u2"><rect width="4" height="4"/></g></defs>'
    '<use xlink:href="#u1"/></svg>',
    SVG_OPEN + '<defs><g id="v1"><use href="#v2"/></g><circle id="v2" r="2"/></defs><use href="#v1"/></svg>',
    SVG_OPEN + '<image width="24" height="24" xlink:href="data:image/png;base64,' + PNG + '"/></svg>',
    SVG_OPEN + '<rect a1="1" width="4" height="4" fill="#0f0"/></svg>',
]


def shapes(kind):
    out = []
    if kind == "svg":
        for shape in SVG_SHAPES:
            plain = shape.encode("utf-8")
            out += [plain, gzip.compress(plain, mtime=0)]
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--match")
    parser.add_argument("--prefix", default="")
    parser.add_argument("--frames", action="store_true")
    parser.add_argument("--shapes", choices=["svg"])
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()
    match = re.compile(args.match.encode("utf-8"), re.S) if args.match else None
    prefix = unescape(args.prefix)
    seeds = []
    for source in args.sources:
        if not os.path.isfile(source):  # a pattern that matched no file
            continue
        with open(source, "rb") as f:
            data = f.read()
        if source.endswith(".json"):
            seeds.append(data)
            value = json.loads(data)
            if isinstance(value, dict):
                seeds += [json.dumps(v, ensure_ascii=False).encode("utf-8") for v in value.values()]
        elif source.endswith((".cpp", ".h")):
            seeds += [s for s in cpp_literals(data.decode("utf-8", "replace")) if len(s) >= 4 and (not match or match.search(s))]
        else:
            seeds.append(data)
    if args.frames:
        seeds = frames(seeds)
    if args.shapes:
        seeds += shapes(args.shapes)
    os.makedirs(args.out, exist_ok=True)
    for seed in seeds:
        seed = prefix + seed
        with open(os.path.join(args.out, hashlib.sha1(seed).hexdigest()), "wb") as f:
            f.write(seed)
    print(f"{len(set(seeds))} seeds in {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
