#!/usr/bin/python3
"""Puts the rings of the "%" glyph of a TrueType font back at the ends of its slash (run by hand).

    /usr/bin/python3 scripts/mend_percent_glyph.py app/assets/fonts/AlumniSans-*.ttf

The static Alumni Sans faces come with a "%" whose two rings sit on top of each other in the
middle of the slash, so it reads as a smudge. This moves the upper ring into the top-left corner
of the slash's box and the lower ring into its bottom-right corner, the layout of the font's own
fractions; no outline is redrawn. A glyph whose rings already sit there is left as it is, so a
second run changes nothing. Needs only the Python standard library.
"""
import struct
import sys


def checksum(data):
    data = data + b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def read_tables(font):
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = bytearray(font[offset:offset + length])
    return tables


def write_font(version, tables):
    tags = sorted(tables)
    count = len(tags)
    power = 1 << (count.bit_length() - 1)
    header = struct.pack(">IHHHH", version, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    tables["head"][8:12] = b"\0\0\0\0"
    offset = 12 + 16 * count
    directory, body = b"", b""
    for tag in tags:
        data = bytes(tables[tag])
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(data), offset, len(data))
        padded = data + b"\0" * (-len(data) % 4)
        body += padded
        offset += len(padded)
    font = bytearray(header + directory + body)
    head_at = 12 + 16 * count + sum(len(tables[t]) + (-len(tables[t]) % 4) for t in tags[:tags.index("head")])
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def glyph_of(tables, char):
    cmap = tables["cmap"]
    for i in range(struct.unpack(">H", cmap[2:4])[0]):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (platform, encoding) != (3, 1) or struct.unpack(">H", cmap[offset:offset + 2])[0] != 4:
            continue
        segs = struct.unpack(">H", cmap[offset + 6:offset + 8])[0] // 2
        at = offset + 14
        ends = struct.unpack(">%dH" % segs, cmap[at:at + 2 * segs])
        starts = struct.unpack(">%dH" % segs, cmap[at + 2 * segs + 2:at + 4 * segs + 2])
        deltas = struct.unpack(">%dh" % segs, cmap[at + 4 * segs + 2:at + 6 * segs + 2])
        ranges_at = at + 6 * segs + 2
        for k in range(segs):
            if starts[k] <= char <= ends[k]:
                rng = struct.unpack(">H", cmap[ranges_at + 2 * k:ranges_at + 2 * k + 2])[0]
                if rng == 0:
                    return (char + deltas[k]) & 0xFFFF
                at = ranges_at + 2 * k + rng + 2 * (char - starts[k])
                glyph = struct.unpack(">H", cmap[at:at + 2])[0]
                return (glyph + deltas[k]) & 0xFFFF if glyph else 0
    raise SystemExit("no (3, 1) format 4 character map")


def decode(data):
    contours = struct.unpack(">h", data[:2])[0]
    if contours < 0:
        raise SystemExit("the glyph is a composite; nothing to mend")
    ends = list(struct.unpack(">%dH" % contours, data[10:10 + 2 * contours]))
    at = 10 + 2 * contours
    length = struct.unpack(">H", data[at:at + 2])[0]
    instructions = bytes(data[at + 2:at + 2 + length])
    at += 2 + length
    flags = []
    while len(flags) < ends[-1] + 1:
        flag = data[at]
        at += 1
        flags.append(flag)
        if flag & 8:
            flags += [flag] * data[at]
            at += 1

    def coordinates(short, same):
        nonlocal at
        values, value = [], 0
        for flag in flags:
            if flag & short:
                value += data[at] if flag & same else -data[at]
                at += 1
            elif not flag & same:
                value += struct.unpack(">h", data[at:at + 2])[0]
                at += 2
            values.append(value)
        return values

    xs = coordinates(0x02, 0x10)
    ys = coordinates(0x04, 0x20)
    return ends, instructions, [f & 0x41 for f in flags], xs, ys


def encode(ends, instructions, kept_flags, xs, ys):
    flags, x_bytes, y_bytes = [], b"", b""
    last_x = last_y = 0
    for kept, x, y in zip(kept_flags, xs, ys):
        flag = kept
        for delta, short, same, is_x in ((x - last_x, 0x02, 0x10, True), (y - last_y, 0x04, 0x20, False)):
            if delta == 0:
                flag |= same
                encoded = b""
            elif -255 <= delta <= 255:
                flag |= short | (same if delta > 0 else 0)
                encoded = bytes([abs(delta)])
            else:
                encoded = struct.pack(">h", delta)
            if is_x:
                x_bytes += encoded
            else:
                y_bytes += encoded
        flags.append(flag)
        last_x, last_y = x, y
    header = struct.pack(">hhhhh", len(ends), min(xs), min(ys), max(xs), max(ys))
    data = header + struct.pack(">%dH" % len(ends), *ends) + struct.pack(">H", len(instructions)) + instructions
    data += bytes(flags) + x_bytes + y_bytes
    return data + b"\0" * (-len(data) % 4)


def box(xs, ys, points):
    return (min(xs[i] for i in points), min(ys[i] for i in points), max(xs[i] for i in points), max(ys[i] for i in points))


def signed_area(xs, ys, points):
    return sum(xs[a] * ys[b] - xs[b] * ys[a] for a, b in zip(points, points[1:] + points[:1])) / 2


def centre(b):
    return ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2)


def distance(a, b):
    return (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2


def glyph_offsets(tables):
    """Whether "loca" holds long offsets, and every glyph's byte offset into "glyf"."""
    long_offsets = struct.unpack(">h", tables["head"][50:52])[0] == 1
    loca = tables["loca"]
    count = len(loca) // (4 if long_offsets else 2)
    offsets = list(struct.unpack(">%d%s" % (count, "I" if long_offsets else "H"), loca))
    if not long_offsets:
        offsets = [o * 2 for o in offsets]
    return long_offsets, offsets


def mend(path):
    with open(path, "rb") as f:
        font = f.read()
    version = struct.unpack(">I", font[:4])[0]
    tables = read_tables(font)
    long_offsets, offsets = glyph_offsets(tables)
    glyph = glyph_of(tables, ord("%"))
    if not glyph:
        raise SystemExit(f"{path}: no glyph for %")
    glyf = tables["glyf"]
    ends, instructions, flags, xs, ys = decode(glyf[offsets[glyph]:offsets[glyph + 1]])

    # The slash is the contour spanning the glyph's height; each ring is an outer contour (drawn
    # clockwise) with the inner contour whose centre is nearest to its own (the rings overlap, so
    # their boxes cannot tell).
    starts = [0] + [e + 1 for e in ends[:-1]]
    contours = [list(range(s, e + 1)) for s, e in zip(starts, ends)]
    boxes = [box(xs, ys, c) for c in contours]
    slash = max(range(len(contours)), key=lambda i: boxes[i][3] - boxes[i][1])
    others = [i for i in range(len(contours)) if i != slash]
    outers = [i for i in others if signed_area(xs, ys, contours[i]) < 0]
    if len(outers) != 2 or len(others) > 4:
        raise SystemExit(f"{path}: the % glyph is not a slash and two rings")
    rings = [(boxes[o], [o]) for o in outers]
    for i in others:
        if i not in outers:
            min(rings, key=lambda r: distance(centre(r[0]), centre(boxes[i])))[1].append(i)
    rings.sort(key=lambda r: r[0][1] + r[0][3], reverse=True)  # upper ring first
    left, bottom, right, top = boxes[slash]
    (upper, upper_members), (lower, lower_members) = rings
    moves = [((left - upper[0], top - upper[3]), upper_members), ((right - lower[2], bottom - lower[1]), lower_members)]
    if all(move == (0, 0) for move, _ in moves):
        print(path, "% already mended")
        return
    for (dx, dy), members in moves:
        for i in members:
            for p in contours[i]:
                xs[p] += dx
                ys[p] += dy

    new = encode(ends, instructions, flags, xs, ys)
    old_length = offsets[glyph + 1] - offsets[glyph]
    tables["glyf"] = glyf[:offsets[glyph]] + new + glyf[offsets[glyph + 1]:]
    grown = len(new) - old_length
    offsets = offsets[:glyph + 1] + [o + grown for o in offsets[glyph + 1:]]
    if long_offsets:
        tables["loca"] = bytearray(struct.pack(">%dI" % count, *offsets))
    else:
        tables["loca"] = bytearray(struct.pack(">%dH" % count, *[o // 2 for o in offsets]))
    # The left side bearing follows the glyph's new left edge.
    metrics = struct.unpack(">H", tables["hhea"][34:36])[0]
    at = 4 * glyph + 2 if glyph < metrics else 4 * metrics + 2 * (glyph - metrics)
    struct.pack_into(">h", tables["hmtx"], at, min(xs))
    head = tables["head"]
    x_min, y_min, x_max, y_max = struct.unpack(">hhhh", head[36:44])
    struct.pack_into(">hhhh", head, 36, min(x_min, min(xs)), min(y_min, min(ys)), max(x_max, max(xs)), max(y_max, max(ys)))
    with open(path, "wb") as f:
        f.write(write_font(version, tables))
    print(path, "% mended: upper ring moved by", moves[0][0], "lower ring by", moves[1][0])


if __name__ == "__main__":
    for font_path in sys.argv[1:]:
        mend(font_path)
