#pragma once
// What a chat bubble shows of a message.
//
// shownAttachmentName: a name of 16 characters or more as its first 5, "...", its last 5.
// messageTimeLabel: "Now" ("Сейчас") when the message's minute (ms / 60000) is the current one;
//   otherwise the local time as "yyyy.MM.dd, HH:mm" for "en" and "dd.MM.yyyy, HH:mm" for "ru"
//   and any other language code.
// linkedMessageHtml: the text as HTML in which only the matches of (https?://[^\s]+), in any
//   case, are links (in `linkColor`, underlined); everything else is escaped, so the help desk's
//   text never renders as markup.

#include <QColor>
#include <QString>

QString shownAttachmentName(const QString& name);
QString messageTimeLabel(qint64 timeMs, qint64 nowMs, const QString& languageCode);
QString linkedMessageHtml(const QString& text, const QColor& linkColor);
