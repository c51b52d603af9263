/*
 * Reads a server record from JSON, writes it back under the same keys and picks the name to show
 * for a language. The white-list flag is derived from the name during parsing and is not written,
 * so a saved record regains it from its name when it is parsed again.
 */
#include "data/models/server_model.h"

#include "data/models/json_reader.h"

ServerModel ServerModel::fromJson(const QJsonObject& json)
{
    ServerModel s;
    s.name = json::req<QString>(json, "name");
    // Must be set before the translations are chosen. Lower-casing first lets "EU-WhiteList-1"
    // match as well.
    s.isWhiteList = s.name.toLower().contains(QStringLiteral("whitelist"));
    if (s.isWhiteList) {
        // name_translations is not even read in this branch, so a malformed value there cannot
        // fail the parse of a white-list server.
        s.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Швейцария")},
                              {QStringLiteral("en"), QStringLiteral("Switzerland")}};
    } else if (auto translations = json::maybe<QJsonObject>(json, "name_translations")) {
        s.nameTranslations = json::textMap(*translations, QStringLiteral("name_translations"));
    }
    s.location = json::req<QString>(json, "location");
    s.type = planCallbackTypeTryParse(json::maybe<QString>(json, "server_type"));
    s.ip = json::req<QString>(json, "ip");
    s.distance = json::req<qint64>(json, "distance");
    s.speed = json::opt<qint64>(json, "speed", 0);
    s.icon = json::req<QString>(json, "icon");
    s.isAvailable = json::opt<bool>(json, "is_available", true);
    return s;
}

QJsonObject ServerModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("name_translations"), json::toObject(nameTranslations)},
        {QStringLiteral("location"), location},
        {QStringLiteral("ip"), ip},
        {QStringLiteral("distance"), distance},
        {QStringLiteral("speed"), speed},
        {QStringLiteral("server_type"), planCallbackTypeName(type)},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("is_available"), isAvailable},
    };
}

QString ServerModel::getLocalizedName(const QString& languageCode) const
{
    // Codes are matched exactly: with entries for "ru" and "en", the code "en_US" or "de" falls
    // through to the plain name. A translation that is present but empty is returned as it is.
    if (!nameTranslations.isEmpty() && nameTranslations.contains(languageCode))
        return nameTranslations.value(languageCode);
    return name;
}

QString ServerModel::toString() const
{
    // One arg() call with all the texts fills the places in a single pass, so a "%2" inside a
    // server name is not taken for a place.
    return QStringLiteral("ServerModel(name: %1, type: %2, location: %3, ip: %4, distance: %5, speed: %6, "
                          "isAvailable: %7, isWhiteList: %8)")
        .arg(name, planCallbackTypeText(type), location, ip, QString::number(distance), QString::number(speed),
             json::boolText(isAvailable), json::boolText(isWhiteList));
}
