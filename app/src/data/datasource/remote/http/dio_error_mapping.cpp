/*
 * Reduces the answer of a failed request to one message and status, testing the body's form from
 * no answer through text to a JSON object. Where the form cannot be read, the server's status is
 * dropped and 0 is given instead.
 */
#include "data/datasource/remote/http/dio_error_mapping.h"

namespace {
DioErrorModel unexpected() { return DioErrorModel(QStringLiteral("Unexpected error"), 0); }
DioErrorModel unanswered() { return DioErrorModel(QStringLiteral("Network error"), 0); }
} // namespace

bool isUnanswered(const DioErrorModel& error) { return error == unanswered(); }

DioErrorModel mapHttpFailure(const std::optional<HttpResponse>& answer, const QString& languageCode)
{
    if (!answer)
        return unanswered();
    const HttpBody& body = answer->body;
    if (body.kind == HttpBody::Kind::text)
        return DioErrorModel(body.text, answer->statusCode);
    if (body.kind != HttpBody::Kind::json)
        return unexpected();
    if (body.json.isString()) // a JSON text is a text too
        return DioErrorModel(body.json.toString(), answer->statusCode);
    if (!body.json.isObject())
        return unexpected();

    const QJsonObject object = body.json.toObject();
    const QJsonValue translations = object.value(QStringLiteral("translations"));
    QJsonValue detail;
    if (!translations.isUndefined() && !translations.isNull()) {
        if (!translations.isObject())
            return unexpected();
        // A language missing from the translations gives an undefined value, which ends as
        // "Unexpected error" below; "detail" is not tried, even when the object has one.
        detail = translations.toObject().value(languageCode);
    } else {
        detail = object.value(QStringLiteral("detail"));
    }
    if (!detail.isString())
        return unexpected();
    return DioErrorModel(detail.toString(), answer->statusCode);
}
