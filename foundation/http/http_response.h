#pragma once
// An answer of the server, with its body decoded by content type: a JSON type
// ("application/json", "text/json", "...+json") gives JSON, anything else gives text (UTF-8).
// A JSON-typed body that does not parse is kept as `unreadable`; an empty JSON-typed body is the
// empty text. A download's answer has no body (it went to the file).

#include "foundation/http/http_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

struct HttpBody {
    enum class Kind { none, text, json, unreadable };
    Kind kind = Kind::none;
    QString text;     // kind text
    QJsonValue json;  // kind json

    static HttpBody decode(const QByteArray& contentType, const QByteArray& bytes);
};

// True for "application/json", "text/json" and "<type>/<subtype>+json", with or without
// parameters, in any case.
bool isJsonContentType(const QByteArray& contentType);

struct HttpResponse {
    HttpRequest request;                          // as it was sent, after the interceptors
    QUrl realUrl;                                 // after redirects
    int statusCode = 0;
    QString statusMessage;
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray rawBody;
    HttpBody body;

    QByteArray header(const QByteArray& name) const;
    bool isJson() const { return body.kind == HttpBody::Kind::json; }
    bool isText() const { return body.kind == HttpBody::Kind::text; }

    // Typed reads of the body; each throws TypeError when the body has another form.
    const QJsonValue& json() const;
    QJsonObject jsonObject() const;
    QJsonArray jsonArray() const;
    const QString& text() const;

    // The body's text form: a text as it is, JSON compact, nothing for no body.
    QString toString() const;
};
