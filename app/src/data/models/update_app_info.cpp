/*
 * Reads the update answer and holds the installer's address as text until it is needed.
 */
#include "data/models/update_app_info.h"

#include "data/models/https_link.h"
#include "data/models/json_reader.h"

UpdateAppInfo UpdateAppInfo::fromJson(const QJsonObject& json)
{
    UpdateAppInfo u;
    u.latestVersion = json::req<QString>(json, "latest_version");
    u.link = json::req<QString>(json, "link");
    (void)json::req<QString>(json, "comment");
    return u;
}

// The check happens on each call, not while parsing, so an answer with an unacceptable link still
// yields its version.
QUrl UpdateAppInfo::downloadLink() const { return requireHttpsLink(link, QStringLiteral("Update link")); }

QString UpdateAppInfo::toString() const
{
    return QStringLiteral("UpdateAppInfo(latestVersion: %1, link: %2)").arg(latestVersion, link);
}
