// Structure-aware growth for the targets whose inputs are documents (pictures, configurations,
// socket frames): libFuzzer's own mutations change a few bytes at a time, so its inputs stay
// small, while what costs a reader time and memory is one piece repeated thousands of times. One
// mutation in two here takes a piece of the document and repeats it 1 to 65,536 times (once or
// twice over), as far as the length limit allows:
//   an element with its content (<g>...</g>, <stop .../>, <!ENTITY ...>), a reference (&e;), an
//   attribute ( x="1", each copy under a name of its own), what a quoted value holds (an
//   attribute's, an entity's), a JSON object or list (with its comma), a JSON member ("k": v,),
//   a digit of a number (1 to 18 more, so that the number stays one a 64-bit read takes), or a
//   short run of bytes (in XML within a text, which it lengthens);
// in half of them every number in the piece counts up with each copy (id="g1" x="2" becomes
// id="g2" x="3" ...); an entity reference is always repeated on the largest scale. One XML piece
// in four is an element that names itself and refers to another (id="a" ... href="#b"), made a
// chain on the largest scale: a -> a_1 -> a_2 ... -> b, each copy referring to the next under an
// id of its own. When the target takes gzip (kGrowth.gzip), a gzip input is grown inside its
// stream and recompressed, and a plain one is at times compressed, so an input within the length
// limit can stand for a document many times larger.
//
// The census (fuzz::census) shows the search what a document holds: the libraries that read it
// (QtSvg, QtXml, QtCore) are not built with the fuzzer's coverage, so to the search two pictures
// that pass the check look alike whatever they hold, and the first merge of the corpus would keep
// one of them.
#include "fuzz_growth.h"

#include "gzip_stream.h"

#include "core/utils/conversion/gzip_member.h"

#include <QByteArray>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Random = std::minstd_rand;

qsizetype below(Random& random, qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % std::uint64_t(n)); }

bool isGzip(const QByteArray& bytes) { return bytes.size() >= 2 && uchar(bytes[0]) == 0x1f && uchar(bytes[1]) == 0x8b; }

// The end (one past) of the bracketed JSON value that starts at `at`, strings skipped.
qsizetype jsonEnd(const QByteArray& s, qsizetype at)
{
    int depth = 0;
    for (qsizetype i = at; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\')
                    ++i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The end (one past) of the element whose tag starts at `at`: the tag alone when it closes itself
// or is a declaration, else through its matching end tag; -1 when there is none.
qsizetype elementEnd(const QByteArray& s, qsizetype at)
{
    const qsizetype tagEnd = s.indexOf('>', at);
    if (tagEnd < 0)
        return -1;
    if (s[tagEnd - 1] == '/' || at + 1 >= s.size() || s[at + 1] == '!' || s[at + 1] == '?' || s[at + 1] == '/')
        return tagEnd + 1;
    qsizetype nameEnd = at + 1;
    while (nameEnd < tagEnd && !std::isspace(uchar(s[nameEnd])) && s[nameEnd] != '/')
        ++nameEnd;
    const QByteArray name = s.mid(at + 1, nameEnd - at - 1);
    const QByteArray open = '<' + name, close = "</" + name + '>';
    // One pass: the next opening and the next end tag are each searched for once.
    int depth = 1;
    qsizetype nextOpen = s.indexOf(open, tagEnd + 1), nextClose = s.indexOf(close, tagEnd + 1);
    while (nextClose >= 0) {
        if (nextOpen >= 0 && nextOpen < nextClose) {
            const qsizetype openEnd = s.indexOf('>', nextOpen);
            if (openEnd > 0 && s[openEnd - 1] != '/')
                ++depth;
            nextOpen = s.indexOf(open, nextOpen + open.size());
        } else {
            if (--depth == 0)
                return nextClose + close.size();
            nextClose = s.indexOf(close, nextClose + close.size());
        }
    }
    return -1;
}

// Where the value of the first `name="..."` of a piece stands (the quotes left out).
struct Span {
    qsizetype at = -1;
    qsizetype size = 0;
};
Span quotedValue(const QByteArray& piece, const char* name)
{
    const QByteArray opening = QByteArray(name) + "=\"";
    for (qsizetype at = piece.indexOf(opening); at >= 0; at = piece.indexOf(opening, at + 1)) {
        // A whole attribute name: "id" is not the end of "grid" (xlink:href is an href).
        if (at > 0 && (std::isalnum(uchar(piece[at - 1])) || piece[at - 1] == '_' || piece[at - 1] == '-'))
            continue;
        const qsizetype start = at + opening.size();
        const qsizetype end = piece.indexOf('"', start);
        if (end > start)
            return {start, end - start};
        return {};
    }
    return {};
}

// The element names itself in its own tag (id="a") and refers to another (href="#b") in it or
// in the tag of its first child (<g id="a"><use href="#b"/></g>).
bool refersOnward(const QByteArray& piece)
{
    const qsizetype firstTag = piece.indexOf('>');
    const qsizetype secondTag = piece.indexOf('>', firstTag + 1);
    const Span id = quotedValue(piece, "id");
    const Span href = quotedValue(piece, "href");
    return id.at >= 0 && id.at < firstTag && href.at >= 0 && href.at < (secondTag < 0 ? piece.size() : secondTag) && href.size > 1 &&
           piece[href.at] == '#';
}

// The piece with the values at two spans replaced (the spans apart, in either order).
QByteArray withValues(const QByteArray& piece, Span first, QByteArray firstValue, Span second, QByteArray secondValue)
{
    if (first.at > second.at) {
        std::swap(first, second);
        std::swap(firstValue, secondValue);
    }
    return piece.left(first.at) + firstValue + piece.mid(first.at + first.size, second.at - first.at - first.size) + secondValue +
           piece.mid(second.at + second.size);
}

// The element a -> b, its reference lengthened by up to `links` copies into a chain
// a -> a_1 -> ... -> a_n -> b, each copy under an id of its own; at most about `room` bytes more.
QByteArray chained(const QByteArray& piece, qsizetype links, qsizetype room)
{
    const Span id = quotedValue(piece, "id");
    const Span href = quotedValue(piece, "href");
    const QByteArray name = piece.mid(id.at, id.size);
    const QByteArray target = piece.mid(href.at, href.size); // with its '#'
    const auto link = [&](qsizetype n) { return name + '_' + QByteArray::number(n); };
    const qsizetype longest = link(links).size() + 1;
    links = std::min(links, (room - longest) / (piece.size() + 2 * longest));
    if (links <= 0)
        return piece;
    QByteArray out = withValues(piece, id, name, href, '#' + link(1));
    for (qsizetype n = 1; n <= links; ++n)
        out += withValues(piece, id, link(n), href, n < links ? '#' + link(n + 1) : target);
    return out;
}

struct Piece {
    qsizetype at = 0;
    qsizetype size = 0;
    qsizetype mostCopies = 0; // 0: as many as the length limit allows
    bool attribute = false;   // name="value": each copy takes a name of its own
};

// A piece of one of the kinds above, starting at a place of the input picked at random.
std::optional<Piece> pickPiece(const QByteArray& s, Random& random)
{
    enum Kind { element, chain, reference, attribute, value, json, member, number, run };
    // The kinds the document has: XML's or JSON's, a run in both.
    qsizetype first = 0;
    while (first < s.size() && std::isspace(uchar(s[first])))
        ++first;
    static constexpr Kind xml[] = {element, element, chain, chain, reference, attribute, value, run};
    static constexpr Kind text[] = {json, member, value, number, run};
    const bool isXml = first < s.size() && s[first] == '<';
    const Kind kind = isXml ? xml[below(random, std::size(xml))] : text[below(random, std::size(text))];
    const char* starts = kind == element || kind == chain ? "<"
                         : kind == reference ? "&"
                         : kind == attribute ? " \t\n"
                         : kind == json      ? "{["
                                             : "\"'";
    if (kind == number) {
        // One digit of a number: repeated, it makes the number longer.
        std::vector<qsizetype> digits;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (std::isdigit(uchar(s[i])))
                digits.push_back(i);
        if (digits.empty())
            return std::nullopt;
        // Up to 18 more: a whole number of up to 19 digits is still read as a 64-bit one.
        return Piece{digits[size_t(below(random, qsizetype(digits.size())))], 1, 18};
    }
    if (kind == run) {
        const qsizetype at = below(random, s.size());
        if (!isXml)
            return Piece{at, std::min<qsizetype>(1 + below(random, 16), s.size() - at)};
        // In XML, within a text between two tags, so that the document stays one.
        const qsizetype open = s.lastIndexOf('>', at);
        const qsizetype close = s.indexOf('<', at);
        if (open < 0 || close < 0 || s.lastIndexOf('<', at) > open || close - open < 2)
            return std::nullopt;
        const qsizetype start = std::max(at, open + 1);
        return Piece{start, std::min<qsizetype>(1 + below(random, 16), close - start)};
    }
    std::vector<qsizetype> places;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (std::strchr(starts, s[i]))
            places.push_back(i);
    if (places.empty())
        return std::nullopt;
    qsizetype at = places[size_t(below(random, qsizetype(places.size())))];
    if (kind == chain) {
        // An element that names itself and refers to another: grown, it makes a chain of
        // references.
        for (int tries = 0; tries < 16; ++tries) {
            const qsizetype candidate = places[size_t(below(random, qsizetype(places.size())))];
            const qsizetype end = elementEnd(s, candidate);
            if (end > candidate && refersOnward(s.mid(candidate, end - candidate)))
                return Piece{candidate, end - candidate};
        }
        return std::nullopt;
    }
    qsizetype end = -1;
    switch (kind) {
    case element: end = elementEnd(s, at); break;
    case reference: {
        const qsizetype semicolon = s.indexOf(';', at);
        end = semicolon > at && semicolon - at < 64 ? semicolon + 1 : -1;
        break;
    }
    case attribute: {
        const qsizetype equals = s.indexOf('=', at);
        const qsizetype quote = equals + 1;
        if (equals > at && quote < s.size() && (s[quote] == '"' || s[quote] == '\'')) {
            const qsizetype closing = s.indexOf(s[quote], quote + 1);
            end = closing > 0 ? closing + 1 : -1;
        }
        break;
    }
    case value: {
        // The inside of a value quoted after "=" or a space (an entity's), the quotes left out.
        const qsizetype closing = at > 0 && (s[at - 1] == '=' || s[at - 1] == ' ') ? s.indexOf(s[at], at + 1) : -1;
        if (closing > at + 1)
            return Piece{at + 1, closing - at - 1};
        break;
    }
    case json: end = jsonEnd(s, at); break;
    case member: {
        qsizetype close = at + 1;
        while (close < s.size() && s[close] != '"')
            close += s[close] == '\\' ? 2 : 1;
        if (close + 1 < s.size() && s[close + 1] == ':') {
            qsizetype valueEnd = close + 2;
            if (valueEnd < s.size() && (s[valueEnd] == '{' || s[valueEnd] == '['))
                valueEnd = jsonEnd(s, valueEnd);
            else
                while (valueEnd >= 0 && valueEnd < s.size() && !std::strchr(",}]", s[valueEnd]))
                    valueEnd += s[valueEnd] == '"' ? std::max<qsizetype>(1, s.indexOf('"', valueEnd + 1) - valueEnd + 1) : 1;
            end = valueEnd;
        }
        break;
    }
    default: break;
    }
    if (end <= at || end > s.size())
        return std::nullopt;
    if (kind == json || kind == member)
        end += end < s.size() && s[end] == ',' ? 1 : 0; // a list element or a member with its comma
    return Piece{at, end - at, 0, kind == attribute};
}

// The piece with every number in it (up to nine digits) raised by `step`.
QByteArray counted(const QByteArray& piece, qsizetype step)
{
    QByteArray out;
    for (qsizetype i = 0; i < piece.size();) {
        qsizetype digits = i;
        while (digits < piece.size() && std::isdigit(uchar(piece[digits])))
            ++digits;
        if (digits > i && digits - i <= 9) {
            out += QByteArray::number(piece.mid(i, digits - i).toLongLong() + step);
            i = digits;
        } else if (digits > i) {
            out += piece.mid(i, digits - i);
            i = digits;
        } else {
            out += piece[i++];
        }
    }
    return out;
}

std::optional<QByteArray> grown(const QByteArray& s, qsizetype room, Random& random)
{
    const std::optional<Piece> piece = pickPiece(s, random);
    if (!piece || piece->size == 0 || piece->size > room)
        return std::nullopt;
    const QByteArray unit = s.mid(piece->at, piece->size);
    QByteArray out = s;
    if (refersOnward(unit)) {
        // A chain costs only when it is long: it always takes the largest scale.
        out.replace(piece->at, piece->size, chained(unit, 1 + below(random, qsizetype(2) << 15), room));
        return out.size() > s.size() ? std::optional(out) : std::nullopt;
    }
    // 1 .. 65,536 copies: half the time most of them few, half the time thousands. An entity
    // reference costs only in tens of thousands: it always takes the largest scale.
    const bool reference = unit.startsWith('&');
    const int scale = reference ? 15 : random() % 2 ? int(below(random, 16)) : 11 + int(below(random, 5));
    const qsizetype wanted = 1 + below(random, qsizetype(2) << scale);
    const qsizetype copies = piece->mostCopies ? 1 + below(random, piece->mostCopies) : std::min(wanted, room / piece->size);
    const bool counting = random() % 2;
    QByteArray repeated;
    repeated.reserve(copies * piece->size);
    for (qsizetype i = 1; i <= copies && repeated.size() + piece->size <= room; ++i) {
        QByteArray copy = counting ? counted(unit, i) : unit;
        if (piece->attribute) // an element takes each attribute once
            copy.insert(copy.indexOf('='), '_' + QByteArray::number(i));
        repeated += copy;
    }
    if (repeated.isEmpty())
        return std::nullopt;
    out.insert(piece->at + piece->size, repeated);
    return out;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    Random random(seed);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool wasGzip = fuzz::kGrowth.gzip && isGzip(input);
    const std::optional<QByteArray> document = wasGzip ? gunzipMember(input, fuzz::kGrowth.maxDocumentBytes) : input;
    const bool grow = random() % 2 == 0;
    if (!document || (!wasGzip && !grow))
        return LLVMFuzzerMutate(data, size, maxSize);

    // A document of the gzip target may grow past the length limit: it is compressed then.
    const qsizetype limit = fuzz::kGrowth.gzip ? fuzz::kGrowth.maxDocumentBytes : qsizetype(maxSize);
    std::optional<QByteArray> changed;
    if (grow) {
        changed = grown(*document, limit - document->size(), random);
        if (changed && random() % 2 == 0)
            if (std::optional<QByteArray> again = grown(*changed, limit - changed->size(), random))
                changed = std::move(again);
    } else {
        // libFuzzer's own mutation, inside the stream.
        QByteArray buffer = *document;
        const qsizetype room = std::min<qsizetype>(limit, buffer.size() + 4096);
        buffer.resize(room);
        buffer.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(buffer.data()), size_t(document->size()), size_t(room))));
        changed = std::move(buffer);
    }
    if (!changed)
        return LLVMFuzzerMutate(data, size, maxSize);
    const bool compress = wasGzip || (fuzz::kGrowth.gzip && (changed->size() > qsizetype(maxSize) || random() % 8 == 0));
    const QByteArray out = compress ? gzipped(*changed) : *changed;
    if (size_t(out.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.constData(), size_t(out.size()));
    return size_t(out.size());
}

namespace {
// libFuzzer reads the counters of this section after each input as features of their own.
constexpr int kCensusKinds = 16;
constexpr int kCensusBuckets = 64;
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t censusCounters[kCensusKinds * kCensusBuckets];
} // namespace

void fuzz::census(const QByteArray& document, std::initializer_list<const char*> marks)
{
    int kind = 0;
    for (const char* mark : marks) {
        if (kind == kCensusKinds)
            break;
        // The power of two of the count: one more bucket for each doubling.
        const int bucket = int(std::bit_width(quint64(document.count(mark))));
        censusCounters[kind * kCensusBuckets + bucket] = 1;
        ++kind;
    }
}
