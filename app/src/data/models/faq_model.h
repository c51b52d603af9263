#pragma once
// One question of the FAQ.

#include <QJsonObject>
#include <QString>

struct FAQModel {
    QString question;
    QString answer;

    // Both are required; throws TypeError otherwise.
    static FAQModel fromJson(const QJsonObject& json);
    QString toString() const;
};
