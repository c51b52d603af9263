/*
 * Tests a trimmed copy of the input against a pattern that has to match it from end to end.
 */
#include "core/utils/input/validation_service.h"

#include <QRegularExpression>

namespace {
bool matchesWhole(const QString& text, const QRegularExpression& form)
{
    // Only this copy is trimmed: " @name " passes, while the caller's text keeps its blanks.
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && form.match(trimmed).hasMatch();
}
} // namespace

bool ValidationService::isEmailValid(const QString& text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})")));
    return matchesWhole(text, form);
}

bool ValidationService::isTelegramValid(const QString& text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("@[a-zA-Z0-9_]+")));
    return matchesWhole(text, form);
}
