/*
 * Decodes an answer's body once, by content type, and gives typed access to the result. decode()
 * settles the kind; the readers check that kind and throw instead of converting, while toString()
 * accepts every kind.
 */
#include "foundation/http/http_response.h"

#include "foundation/core/app_error.h"

#include <QJsonDocument>
#include <QJsonParseError>

bool isJsonContentType(const QByteArray& contentType)
{
    // "Application/JSON; charset=utf-8" becomes "application/json" here.
    const QByteArray mime = contentType.split(';').value(0).trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || (mime.contains('/') && mime.endsWith("+json"));
}

HttpBody HttpBody::decode(const QByteArray& contentType, const QByteArray& bytes)
{
    HttpBody b;
    // A body of white space alone also counts as empty and is kept as text, white space included.
    if (!isJsonContentType(contentType) || bytes.trimmed().isEmpty()) {
        b.kind = Kind::text;
        b.text = QString::fromUtf8(bytes);
        return b;
    }
    // QJsonDocument reads only objects and arrays; a scalar document is read inside an array.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    // The size check rejects what only the added brackets make valid: the body 1,2 parses as
    // [1,2], which has two elements. The body 5 gives [5] and passes.
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1) {
        b.kind = Kind::unreadable;
        return b;
    }
    b.kind = Kind::json;
    b.json = doc.array().at(0);
    return b;
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

const QJsonValue& HttpResponse::json() const
{
    // jsonObject() and jsonArray() read through here, so a body that is not JSON fails with this
    // message before their own check. The returned reference points into this response and must
    // not outlive it.
    if (body.kind != HttpBody::Kind::json)
        throw TypeError(QStringLiteral("response body is not JSON"));
    return body.json;
}

QJsonObject HttpResponse::jsonObject() const
{
    const QJsonValue& v = json();
    if (!v.isObject())
        throw TypeError(QStringLiteral("response body is not a JSON object"));
    return v.toObject();
}

QJsonArray HttpResponse::jsonArray() const
{
    const QJsonValue& v = json();
    if (!v.isArray())
        throw TypeError(QStringLiteral("response body is not a JSON list"));
    return v.toArray();
}

const QString& HttpResponse::text() const
{
    if (body.kind != HttpBody::Kind::text)
        throw TypeError(QStringLiteral("response body is not a text"));
    return body.text;
}

// JSON is written anew from the parsed value, so its spacing and key order can differ from
// rawBody.
QString HttpResponse::toString() const
{
    switch (body.kind) {
    case HttpBody::Kind::none:
        return {};
    case HttpBody::Kind::text:
        return body.text;
    case HttpBody::Kind::json:
        if (body.json.isObject())
            return QString::fromUtf8(QJsonDocument(body.json.toObject()).toJson(QJsonDocument::Compact));
        if (body.json.isArray())
            return QString::fromUtf8(QJsonDocument(body.json.toArray()).toJson(QJsonDocument::Compact));
        return QString::fromUtf8(QJsonDocument(QJsonArray{body.json}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    case HttpBody::Kind::unreadable:
        // Nothing was decoded for this kind, so the received bytes are shown as UTF-8.
        return QString::fromUtf8(rawBody);
    }
    return {};
}
