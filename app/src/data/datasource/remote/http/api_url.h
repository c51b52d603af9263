#pragma once
// URLs of the backend's REST endpoints on the API domain in use (ApiConstant::baseApiUrl, read
// at the moment of the call, so a domain switch applies to the next request at once).
//
//   apiUrl({"subscription", userId}, {{"platform", "windows"}})
//       -> <baseApiUrl>/subscription/<userId, percent-encoded>?platform=windows
//
// Every path segment and every query key and value is percent-encoded, so an id or a backend
// value can never add a path segment, a query item or a fragment. Query items keep their order.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

using QueryItems = QList<QPair<QString, QString>>;

QUrl apiUrl(const QStringList& segments, const QueryItems& query = {});
// The same below another origin (the help desk, a relay host).
QUrl urlOn(const QString& origin, const QStringList& segments, const QueryItems& query = {});
