/*
 * Turns message data into what the bubble displays: a short attachment name, a time label and HTML
 * with links. The functions keep no state between calls, apart from a link pattern compiled once.
 */
#include "presentation/screens/support_chat/chat_message_format.h"

#include "core/config/texts/app_localizations.h"

#include <QDateTime>
#include <QRegularExpression>

QString shownAttachmentName(const QString& name)
{
    // "screenshot_2024.png" has 19 characters and becomes "scree...4.png"; a name of 15 stays
    // whole.
    return name.size() >= 16 ? name.left(5) + QStringLiteral("...") + name.right(5) : name;
}

QString messageTimeLabel(qint64 timeMs, qint64 nowMs, const QString& languageCode)
{
    // Calendar minutes are compared, not elapsed time: 119999 and 120000 are 1 ms apart but fall
    // in minutes 1 and 2, so the date is shown.
    if (timeMs / 60000 == nowMs / 60000)
        return lookupAppLocalizations(QLocale(languageCode)).now();
    const QString pattern = languageCode == QLatin1String("en") ? QStringLiteral("yyyy.MM.dd, HH:mm") : QStringLiteral("dd.MM.yyyy, HH:mm");
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(pattern);
}

QString linkedMessageHtml(const QString& text, const QColor& linkColor)
{
    static const QRegularExpression link(QStringLiteral("(https?:\\/\\/[^\\s]+)"), QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype at = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        html += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        const QString address = m.captured().toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a "%2" inside an address is not
        // taken for a placeholder. Escaping has already turned quotes into entities, so an address
        // cannot end the href early.
        html += QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:underline\">%1</a>").arg(address, linkColor.name());
        at = m.capturedEnd();
    }
    html += text.mid(at).toHtmlEscaped();
    // Done last, so the inserted tags are not escaped; an address holds no whitespace, hence no
    // line break lands inside a link.
    return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
