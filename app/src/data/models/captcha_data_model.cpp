/*
 * Reads one slider captcha from JSON, decoding both pictures to raw bytes on the way.
 */
#include "data/models/captcha_data_model.h"

#include "data/models/json_reader.h"

namespace {
QByteArray decodePicture(const QString& text, const QString& key)
{
    // "data:image/png;base64,AAAA" gives "AAAA"; without a comma lastIndexOf returns -1, so mid(0)
    // keeps the whole text.
    return json::decodeBase64(text.mid(text.lastIndexOf(QLatin1Char(',')) + 1), key);
}
} // namespace

CaptchaDataModel CaptchaDataModel::fromJson(const QJsonObject& json)
{
    CaptchaDataModel c;
    c.captchaId = json::req<QString>(json, "captcha_id");
    c.background = decodePicture(json::req<QString>(json, "background"), QStringLiteral("background"));
    c.piece = decodePicture(json::req<QString>(json, "piece"), QStringLiteral("piece"));
    c.pieceY = double(json::opt<qint64>(json, "piece_y", 0));
    return c;
}

QString CaptchaDataModel::toString() const
{
    // One decimal is printed, so 12 appears as "12.0".
    return QStringLiteral("CaptchaDataModel: id: %1, yPosition: %2").arg(captchaId, QString::number(pieceY, 'f', 1));
}
