#!/usr/bin/env python3
"""Writes a fuzz target's seed inputs into a folder, one file each.

    make_seeds.py OUT [--match REGEX] [--prefix TEXT] SOURCE...

A .json source gives its whole text and, for an object, each member's value; a C++ source gives
its string literals (raw ones and adjacent pieces joined, escapes read), those matching REGEX
when given; any other file is taken whole. --prefix puts TEXT (with \\x escapes) before each.
"""
import argparse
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--match")
    parser.add_argument("--prefix", default="")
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
    os.makedirs(args.out, exist_ok=True)
    for seed in seeds:
        seed = prefix + seed
        with open(os.path.join(args.out, hashlib.sha1(seed).hexdigest()), "wb") as f:
            f.write(seed)
    print(f"{len(set(seeds))} seeds in {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
