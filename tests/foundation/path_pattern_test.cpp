/*
 * Runs a table of pattern and text pairs through PathPattern::match() and compares both the
 * verdict and the captured parameters.
 */
#include "foundation/core/path_pattern.h"

#include <gtest/gtest.h>

TEST(PathPattern, SegmentsLiteralsWildcardsAndParameters)
{
    struct Row {
        const char* pattern;
        const char* text;
        bool matches;
        QMap<QString, QString> captured;
    };
    // A * stands for one segment, which may be empty but has to be there: /used-data/ matches,
    // /used-data does not. A :id segment must hold something, and its value is percent-decoded, so
    // a%20b is captured as "a b".
    const Row rows[] = {
        {"/used-data/*", "/used-data/42", true, {}},
        {"/used-data/*", "/used-data/", true, {}},
        {"/used-data/*", "/used-data/42/x", false, {}},
        {"/used-data/*", "/used-data", false, {}},
        {"/quests/*/roll", "/quests/7/roll", true, {}},
        {"/quests/*/roll", "/quests/7/Roll", false, {}},
        {"/story/:id", "/story/a%20b", true, {{"id", "a b"}}},
        {"/story/:id", "/story/", false, {}},
        {"/", "/", true, {}},
        {"/", "/home", false, {}},
        {"GET /payment/status/*", "GET /payment/status/p1", true, {}},
        {"GET /payment/status/*", "POST /payment/status/p1", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.text);
        const auto got = PathPattern(QString::fromLatin1(row.pattern)).match(QString::fromLatin1(row.text));
        EXPECT_EQ(got.has_value(), row.matches);
        if (got) {
            EXPECT_EQ(*got, row.captured);
        }
    }
}
