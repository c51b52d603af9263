/*
 * Builds requests and carries their cancel signal. The with... methods work on a temporary and
 * move it along, so a chain passes one request from call to call; the body builders all end in
 * withBody(), which sets the bytes and their content type together.
 */
#include "foundation/http/http_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void HttpCancelToken::cancel()
{
    if (cancelled_)
        return;
    // Set before the signal, so a slot that asks isCancelled() sees true and a nested cancel()
    // does nothing. The flag is never cleared: a used token also cancels later requests that carry
    // it.
    cancelled_ = true;
    Q_EMIT cancelled();
}

HttpRequest HttpRequest::make(QByteArray method, QUrl url)
{
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::withJson(const QJsonValue& value) &&
{
    // For example, true is written as [true], and cutting one character off each end leaves true.
    QByteArray bytes;
    if (value.isObject())
        bytes = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        bytes = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else // a scalar: wrap it in an array and cut the brackets off again
        bytes = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return std::move(*this).withBody(std::move(bytes), "application/json");
}

HttpRequest HttpRequest::withText(const QString& text) &&
{
    return std::move(*this).withBody(text.toUtf8(), "text/plain; charset=utf-8");
}

HttpRequest HttpRequest::withBody(QByteArray bytes, const QByteArray& contentType) &&
{
    body = std::move(bytes);
    setHeader("Content-Type", contentType);
    return std::move(*this);
}

HttpRequest HttpRequest::withHeader(const QByteArray& name, const QByteArray& value) &&
{
    setHeader(name, value);
    return std::move(*this);
}

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& [key, v] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the first match changes, and it keeps the spelling of its name.
            v = value;
            return;
        }
    headers.append({name, value});
}

bool HttpRequest::isSafeMethod() const
{
    // A method given as "get" counts too.
    const QByteArray m = method.toUpper();
    return m == "GET" || m == "HEAD";
}
