#pragma once
// The backend's latest version and the installer's download address. The address is kept as
// received; downloadLink() accepts it only as an https link.

#include <QJsonObject>
#include <QString>
#include <QUrl>

struct UpdateAppInfo {
    QString latestVersion;
    QString link;

    // latest_version, link and comment (a text, not kept) are required; throws TypeError otherwise.
    static UpdateAppInfo fromJson(const QJsonObject& json);
    // The installer's address; throws Exception when it is not https.
    QUrl downloadLink() const;
    QString toString() const;
};
