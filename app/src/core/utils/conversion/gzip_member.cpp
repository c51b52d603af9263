/*
 * Inflates gzip data through a fixed buffer of 16 KB, checking the size after each piece, so that
 * a small input that expands enormously is stopped soon after it passes max.
 */
#include "core/utils/conversion/gzip_member.h"

#include <zlib.h>

std::optional<QByteArray> gunzipMember(const QByteArray& in, qsizetype max)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept the gzip wrapper only.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = uInt(in.size());
    QByteArray out;
    char chunk[16 * 1024];
    bool complete = false;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > max)
            break;
        if (status == Z_STREAM_END) {
            complete = stream.avail_in == 0;
            break;
        }
        // Spare output room with no input left means nothing more can come; a full chunk may still
        // have output pending, so the loop goes on.
        if (stream.avail_in == 0 && stream.avail_out != 0)
            break; // cut short
    }
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return out;
}
