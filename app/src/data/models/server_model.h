#pragma once
// One server of the catalogue.
//
// Equality is by name only; the hash covers the name only, so equal records hash alike.
// The icon is kept as text (a web address or base64 SVG); the UI builds the picture from it.
// A server whose lower-cased name contains "whitelist" is the white-list server: it always gets
// the names "Switzerland" / "Швейцария", whatever translations the JSON carries.

#include "data/models/plan_callback_type.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>

struct ServerModel {
    QString name;
    QMap<QString, QString> nameTranslations;
    QString location;
    PlanCallbackType type = PlanCallbackType::simple;
    QString ip;
    qint64 distance = 0;
    qint64 speed = 0;
    QString icon;
    bool isAvailable = true;
    bool isWhiteList = false;

    // Throws TypeError for a missing or mistyped required key.
    static ServerModel fromJson(const QJsonObject& json);
    // name, name_translations, location, ip, distance, speed, server_type, icon, is_available.
    QJsonObject toJson() const;

    // The translation for the language when there is one, else the plain name.
    QString getLocalizedName(const QString& languageCode) const;
    QString toString() const;

    bool operator==(const ServerModel& other) const { return name == other.name; }
};

inline size_t qHash(const ServerModel& server, size_t seed = 0) { return qHash(server.name, seed); }
