/*
 * Carries e-mail sign-in and its captcha to the backend. A caller fetches a captcha, sends the
 * puzzle position, passes the captcha id to registerUser, and exchanges the code for an account id
 * in verifyCode. None of these values is kept here between calls, so the caller has to carry them.
 */
#include "data/datasource/remote/auth_api.h"

#include "data/datasource/remote/http/api_url.h"
#include "data/datasource/remote/http/dio_service.h"
#include "data/models/json_reader.h"

#include <QRegularExpression>

qint64 AuthApi::parseCode(const QString& code)
{
    // Trimming comes before the match because "$" would also accept a final line break.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = code.trimmed();
    bool ok = false;
    // ok stays false when the pattern does not match, since toLongLong is then not called, and
    // toLongLong clears it when the digits overflow: 9223372036854775808 is one too many for
    // qint64. Both cases reach the throw below.
    const qint64 value = decimal.match(trimmed).hasMatch() ? trimmed.toLongLong(&ok, 10) : 0;
    // The code itself stays out of the message: sign-in codes are never logged.
    if (!ok)
        throw Exception(QStringLiteral("Invalid code: not a decimal number"));
    return value;
}

QCoro::Task<> AuthApi::registerUser(std::optional<QString> email, std::optional<QString> deviceId,
    std::optional<QString> deviceName, std::optional<QString> captchaId)
{
    // No key is left out when its value is none.
    const QJsonObject body{{QStringLiteral("email"), json::orNull(email)}, {QStringLiteral("device_id"), json::orNull(deviceId)},
        {QStringLiteral("device_name"), json::orNull(deviceName)}, {QStringLiteral("captcha_id"), json::orNull(captchaId)}};
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("auth")})).withJson(body);
    co_await dio_->request(*client_, std::move(request), QStringLiteral("auth_api registerUser"),
        withStatus(QStringLiteral("Auth Unexpected error: ")));
}

QCoro::Task<QString> AuthApi::verifyCode(QString email, QString code)
{
    const qint64 token = parseCode(code);
    // The token is sent as a JSON number, so leading zeros typed by the user are gone.
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("token"), token}};
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("auth"), QStringLiteral("verify")})).withJson(body);
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("auth_api verifyCode"), fixedText(QStringLiteral("Invalid token or validation error")));
    co_return json::req<QString>(response.jsonObject(), "account_id");
}

QCoro::Task<CaptchaDataModel> AuthApi::getCaptchaData()
{
    HttpRequest request = HttpRequest::post(apiUrl({QStringLiteral("captcha"), QStringLiteral("generate")}));
    const HttpResponse response = co_await dio_->request(*client_, std::move(request),
        QStringLiteral("auth_api getCaptchaData"), fixedText(QStringLiteral("Captcha generate error")));
    co_return CaptchaDataModel::fromJson(response.jsonObject());
}

QCoro::Task<> AuthApi::sendCaptchaPuzzlePartPosition(QString captchaId, int xPosition)
{
    const QJsonObject body{{QStringLiteral("captcha_id"), captchaId}, {QStringLiteral("x_position"), xPosition}};
    HttpRequest request =
        HttpRequest::post(apiUrl({QStringLiteral("captcha"), QStringLiteral("verify")})).withJson(body);
    // The answer's body is not read: ending without an exception is the sign of success, and the
    // one error text covers several causes.
    co_await dio_->request(*client_, std::move(request), QStringLiteral("auth_api sendCaptchaPuzzlePartPosition"),
        fixedText(QStringLiteral("Invalid captcha ID, max attempts exceeded, or incorrect position")));
}
