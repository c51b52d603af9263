#pragma once
// Fills a FakeBackend with the answers of a data document (see demo_data.json for its form).
// Returns the number of routes, or throws std::runtime_error naming the first bad route.

#include "fake_backend.h"

#include <QJsonObject>

int loadStandinRoutes(FakeBackend& backend, const QJsonObject& document);

// The document with the routes of its profile (premium, free, expired, white-list; see its
// "profiles") in place of the base routes of the same method and path. Throws
// std::runtime_error for a profile the document does not have.
QJsonObject standinProfile(const QJsonObject& document, const QString& profile);

// The value with the texts "@now", "@now+<N>d" and "@now-<N>d" replaced, at any depth, by the
// Unix time (seconds) of this moment, plus or minus N days.
QJsonValue expandStandinTimes(const QJsonValue& value);

// An error answer in the service's shape: the English text as "detail" and both languages'
// texts as "translations", which the client shows in the user's language.
FakeAnswer standinError(int status, const QString& english, const QString& russian);
