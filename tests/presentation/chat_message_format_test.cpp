// What a chat bubble shows: shortened attachment names, time labels against a fixed "now", and
// links in otherwise escaped help-desk text.

#include "presentation/screens/support_chat/chat_message_format.h"

#include <QDateTime>
#include <gtest/gtest.h>

// A name keeps its full text up to 15 characters. From 16 on it becomes the first five characters,
// three dots and the last five, so a shortened name is 13 characters long however long the
// original was. The rows sit on both sides of that limit: 15 stays whole, 16 is cut.
TEST(ChatMessageFormat, NamesOfSixteenOrMoreAreShortened)
{
    EXPECT_EQ(shownAttachmentName(QStringLiteral("fifteen_chars.x")), QStringLiteral("fifteen_chars.x"));
    EXPECT_EQ(shownAttachmentName(QStringLiteral("sixteen_chars.xy")), QStringLiteral("sixte...rs.xy"));
    EXPECT_EQ(shownAttachmentName(QStringLiteral("a_name_of_25_characters.p")), QStringLiteral("a_nam...ers.p"));
}

TEST(ChatMessageFormat, TimeLabels)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30));
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // The two times lie 29 and 31 seconds before now, but only the first shares its calendar
    // minute. The label turns on the clock minute and not on elapsed time: 10:19:59 already shows
    // as a date although less than a minute has passed.
    const qint64 sameMinute = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 1)).toMSecsSinceEpoch();
    const qint64 earlier = QDateTime(QDate(2026, 3, 4), QTime(10, 19, 59)).toMSecsSinceEpoch();
    struct Row {
        qint64 time;
        const char* code;
        const char* label;
    };
    // English puts the year first. German gets the same day-first form as Russian.
    for (const Row& r : {Row{sameMinute, "en", "Now"}, Row{sameMinute, "ru", "Сейчас"}, Row{earlier, "en", "2026.03.04, 10:19"},
                         Row{earlier, "ru", "04.03.2026, 10:19"}, Row{earlier, "de", "04.03.2026, 10:19"}}) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(messageTimeLabel(r.time, nowMs, QString::fromLatin1(r.code)), QString::fromUtf8(r.label));
    }
}

TEST(ChatMessageFormat, OnlyAddressesAreLinksAndMarkupShowsLiterally)
{
    const QColor link(0x12, 0x34, 0x56);
    // The scheme matches in any letter case and is shown as typed. The address ends at the first
    // space, so the d stays plain text.
    EXPECT_EQ(linkedMessageHtml(QStringLiteral("see HTTPS://a.b/c d"), link),
              QStringLiteral("see <a href=\"HTTPS://a.b/c\" style=\"color:#123456;text-decoration:underline\">HTTPS://a.b/c</a> d"));
    EXPECT_EQ(linkedMessageHtml(QStringLiteral("<b>x</b> & more"), link), QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; more"));
    // Quotes and angle brackets belong to the address and are escaped in both places. A raw quote
    // would end the href attribute early.
    EXPECT_EQ(linkedMessageHtml(QStringLiteral("http://q.example/?a=\"<i>\""), link),
              QStringLiteral("<a href=\"http://q.example/?a=&quot;&lt;i&gt;&quot;\" style=\"color:#123456;text-decoration:underline\">"
                             "http://q.example/?a=&quot;&lt;i&gt;&quot;</a>"));
}
