#pragma once
// E-mail sign-in (code request and check) and the slider captcha that guards the code request.

#include "data/datasource/remote/rest_messages.h"
#include "foundation/http/http_client.h"
#include "data/models/captcha_data_model.h"

#include <optional>

class DioService;

class AuthApi {
public:
    AuthApi(std::shared_ptr<HttpClient> client, std::shared_ptr<DioService> dio)
        : client_(std::move(client)),
          dio_(std::move(dio))
    {
    }

    // Each value may be none; none is sent as JSON null.
    [[nodiscard]] QCoro::Task<> registerUser(std::optional<QString> email, std::optional<QString> deviceId,
        std::optional<QString> deviceName, std::optional<QString> captchaId);
    // The code is parsed as a decimal integer before anything is sent (a code that is not one
    // throws and sends nothing); returns the answer's "account_id".
    [[nodiscard]] QCoro::Task<QString> verifyCode(QString email, QString code);
    [[nodiscard]] QCoro::Task<CaptchaDataModel> getCaptchaData();
    [[nodiscard]] QCoro::Task<> sendCaptchaPuzzlePartPosition(QString captchaId, int xPosition);

    // "007" -> 7, " 12 " -> 12, "+5" -> 5; anything else throws Exception.
    static qint64 parseCode(const QString& code);

private:
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<DioService> dio_;
};
