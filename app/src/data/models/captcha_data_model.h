#pragma once
// One slider captcha. The pictures arrive as base64 or as data URLs (only the part after the
// last "," is decoded). Equal when the captcha ids are equal; the hash covers the id only.

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

struct CaptchaDataModel {
    QString captchaId;
    QByteArray background;
    QByteArray piece;
    double pieceY = 0.0;
    // The background's width and the piece's size in the captcha's own coordinates.
    double backgroundWidth = 300.0;
    double pieceSize = 50.0;

    // captcha_id, background and piece are required (valid base64); piece_y is an optional
    // integer. Throws TypeError otherwise.
    static CaptchaDataModel fromJson(const QJsonObject& json);
    QString toString() const;

    bool operator==(const CaptchaDataModel& other) const { return captchaId == other.captchaId; }
};

inline size_t qHash(const CaptchaDataModel& c, size_t seed = 0) { return qHash(c.captchaId, seed); }
