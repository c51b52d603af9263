/*
 * Checks input validation, debouncing and the conversion of dates and names, largely by walking
 * tables of inputs and expected results. Debouncing runs on a manual clock, so its two seconds
 * pass without real waiting. The local-day test changes the time zone of the whole process and
 * puts the old one back at its end, because later tests share that process.
 */
#include "core/utils/conversion/date_time_text.h"
#include "core/utils/conversion/to_upper_first.h"
#include "core/utils/conversion/unix_timestamp_to_date.h"
#include "core/utils/input/debounce_service.h"
#include "core/utils/input/validation_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/clock.h"
#include "foundation/core/timings.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <ctime>

TEST(PlatformValidation, EmailAndMessengerHandles)
{
    struct Row {
        const char* text;
        bool email;
        bool telegram;
    };
    const std::vector<Row> rows = {
        {" a@b.cc ", true, false},
        {"a@b.c", false, false},
        {"A@B.CO", true, false},
        {"first.last+tag@mail.example.org", true, false},
        {"a@b.cc\nx@y.zz", false, false},
        {"", false, false},
        {"   ", false, false},
        {"@a_1", false, true},
        {" @Abc_9 ", false, true},
        {"a_1", false, false},
        {"@a-b", false, false},
        {"@", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ValidationService::isEmailValid(QString::fromUtf8(row.text)), row.email);
        EXPECT_EQ(ValidationService::isTelegramValid(QString::fromUtf8(row.text)), row.telegram);
    }
}

TEST(PlatformDebounce, RunsOnTheLeadingEdgeAtMostOncePerTwoSeconds)
{
    Timings::reset();
    ManualClock clock;
    DebounceService debounce(clock);
    QList<int> ran;
    // The wait counts from the last call that ran, not from a refused one: 2000 runs although 1500
    // was refused just before it. A gap of exactly 2000 ms is enough.
    const std::vector<std::pair<int, bool>> calls = {{0, true}, {1500, false}, {2000, true}, {3900, false}, {4000, true}};
    int at = 0;
    for (const auto& [timeMs, runs] : calls) {
        SCOPED_TRACE(timeMs);
        // The clock moves by steps, so the table's absolute times become differences: 2000 after
        // 1500 advances by 500.
        clock.advanceMs(timeMs - at);
        at = timeMs;
        const qsizetype before = ran.size();
        debounce.call([&] { ran << timeMs; });
        EXPECT_EQ(ran.size() > before, runs);
    }
    EXPECT_EQ(ran, (QList<int>{0, 2000, 4000}));
}

TEST(PlatformConversion, FormattedDateIsTheLocalDay)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ(toFormattedDate(0), QStringLiteral("01.01.1970"));
    EXPECT_EQ(toFormattedDate(1'767'225'599), QStringLiteral("31.12.2025"));
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    // The same second as above: 23:59:59 in UTC is 08:59:59 of the next day in Tokyo.
    EXPECT_EQ(toFormattedDate(1'767'225'599), QStringLiteral("01.01.2026"));
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_THROW(toFormattedDate(Q_INT64_C(9'000'000'000'000'000)), Exception);
}

TEST(PlatformConversion, UpperFirst)
{
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("пРИВЕТ"), QStringLiteral("Привет")},
        {QStringLiteral("CONNECT"), QStringLiteral("Connect")},
        {QStringLiteral("x"), QStringLiteral("X")},
        {QString(), QString()},
    };
    for (const auto& [in, out] : rows) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(toUpperFirst(in), out);
    }
}

TEST(PlatformConversion, StoredDateTexts)
{
    const QDateTime local(QDate(2026, 1, 2), QTime(3, 4, 5, 123));
    // Digits past the milliseconds are dropped and a bare date means midnight. A text with an
    // offset is converted, so 03:04:05+02:00 is 01:04:05 UTC. Impossible days and hours give
    // nullopt instead of rolling over.
    const std::vector<std::pair<const char*, std::optional<QDateTime>>> rows = {
        {"2026-01-02T03:04:05.123", local},
        {"2026-01-02T03:04:05.123456", local},
        {"2026-01-02 03:04:05.123", local},
        {"2026-01-02", QDateTime(QDate(2026, 1, 2), QTime(0, 0))},
        {"2026-01-02T03:04:05.123Z", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 123), Qt::UTC).toLocalTime()},
        {"2026-01-02T03:04:05+02:00", QDateTime(QDate(2026, 1, 2), QTime(1, 4, 5), Qt::UTC).toLocalTime()},
        {"2026-02-30T00:00:00", std::nullopt},
        {"2026-01-02T25:00:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseIsoDateTime(QString::fromLatin1(text)), expected);
    }
    // The writer must keep the 123 ms, or the round trip would not be equal.
    EXPECT_EQ(parseIsoDateTime(toIsoLocalText(local)), local);
}
