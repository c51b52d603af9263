// Structure-aware growth for the targets whose inputs are documents (pictures, configurations,
// socket frames): libFuzzer's own mutations change a few bytes at a time, so its inputs stay
// small, while what costs a reader time and memory is one piece repeated thousands of times. One
// mutation in two here takes a piece of the document and repeats it
// 1 to 65,536 times (once or twice over), as far as the length limit allows:
//   an element with its content (<g>...</g>, <stop .../>, <!ENTITY ...>), a reference (&e;), an
//   attribute ( x="1"), what a quoted value holds (an attribute's, an entity's), a JSON object or
//   list (with its comma), a JSON member ("k": v,), a digit of a number (1 to 18 more, so that
//   the number stays one a 64-bit read takes), or a short run of bytes (which lengthens a text
//   or a name);
// in half of them (in all for an element that has an id and refers onward, which half of the
// element pieces are, and which takes the largest scale) every number in the piece counts up
// with each copy, so that id="g1" href="#g2" becomes a chain g1 -> g2 -> g3 ... When the target
// takes gzip (kGrowth.gzip), a gzip input is grown inside its stream and recompressed, and a plain
// one is at times compressed, so an input within the length limit can stand for a document many
// times larger.
#include "fuzz_growth.h"

#include "gzip_stream.h"

#include <QByteArray>

#include <algorithm>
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

bool refersOnward(const QByteArray& piece)
{
    return piece.contains("id=") && (piece.contains("#") || piece.contains("&"));
}

struct Piece {
    qsizetype at = 0;
    qsizetype size = 0;
    qsizetype mostCopies = 0; // 0: as many as the length limit allows
};

// A piece of one of the kinds above, starting at a place of the input picked at random.
std::optional<Piece> pickPiece(const QByteArray& s, Random& random)
{
    enum Kind { element, reference, attribute, value, json, member, number, run };
    // The kinds the document has: XML's or JSON's, a run in both.
    qsizetype first = 0;
    while (first < s.size() && std::isspace(uchar(s[first])))
        ++first;
    static constexpr Kind xml[] = {element, element, reference, attribute, value, run};
    static constexpr Kind text[] = {json, member, value, number, run};
    const bool isXml = first < s.size() && s[first] == '<';
    const Kind kind = isXml ? xml[below(random, std::size(xml))] : text[below(random, std::size(text))];
    const char* starts = kind == element     ? "<"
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
        return Piece{at, std::min<qsizetype>(1 + below(random, 16), s.size() - at)};
    }
    std::vector<qsizetype> places;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (std::strchr(starts, s[i]))
            places.push_back(i);
    if (places.empty())
        return std::nullopt;
    qsizetype at = places[size_t(below(random, qsizetype(places.size())))];
    if (kind == element && random() % 2) {
        // Half the time an element that names itself and refers to another: repeated with its
        // numbers counting up, it makes a chain of references.
        for (int tries = 0; tries < 16; ++tries) {
            const qsizetype candidate = places[size_t(below(random, qsizetype(places.size())))];
            const qsizetype end = elementEnd(s, candidate);
            if (end > candidate && refersOnward(s.mid(candidate, end - candidate))) {
                at = candidate;
                break;
            }
        }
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
    return Piece{at, end - at};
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
    // 1 .. 65,536 copies: half the time most of them few, half the time thousands. An element that
    // refers onward costs only as a long chain: it always takes the largest scale.
    const bool chain = refersOnward(unit);
    const int scale = chain ? 15 : random() % 2 ? int(below(random, 16)) : 11 + int(below(random, 5));
    const qsizetype wanted = 1 + below(random, qsizetype(2) << scale);
    const qsizetype copies = piece->mostCopies ? 1 + below(random, piece->mostCopies) : std::min(wanted, room / piece->size);
    const bool counting = chain || random() % 2;
    QByteArray repeated;
    repeated.reserve(copies * piece->size);
    for (qsizetype i = 1; i <= copies && repeated.size() + piece->size <= room; ++i)
        repeated += counting ? counted(unit, i) : unit;
    if (repeated.isEmpty())
        return std::nullopt;
    QByteArray out = s;
    out.insert(piece->at + piece->size, repeated);
    return out;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    Random random(seed);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool wasGzip = fuzz::kGrowth.gzip && isGzip(input);
    const std::optional<QByteArray> document = wasGzip ? gunzipped(input, fuzz::kGrowth.maxDocumentBytes) : input;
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
