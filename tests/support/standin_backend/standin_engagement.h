#pragma once
// The stand-in's engagement answers.
//
// Notifications: "GET /notifications/<user id>" answers the data document's "notifications"
// list, in which "start_time" / "end_time" may be "@now", "@now+<N>d" or "@now-<N>d" (written
// as ISO 8601 UTC text at the moment of the answer); "PUT /notifications/<user id>/<id>" marks
// one read for that user id, so it comes with "is_read": true from then on.
//
// FAQ: "GET /app/faq?language=<code>" answers the data document's "faq" entries of that
// language, the English ones for any other code.
//
// Rating: the operator's answer to a feedback message of the rating prompt ("Оценка: <n>\n..."),
// none for any other message.

#include "fake_backend.h"

#include <QJsonObject>
#include <QString>

#include <optional>

void addStandinNotifications(FakeBackend& backend, const QJsonObject& document);
void addStandinFaq(FakeBackend& backend, const QJsonObject& document);
std::optional<QString> standinRatingReply(const QString& content);
