/*
 * Maps plan types to their words and callback texts to plan types. Parsing compares against
 * planCallbackTypeName(), so the words in its regular expression and its list of types must stay
 * in step with that function.
 */
#include "data/models/plan_callback_type.h"

#include <QRegularExpression>

QString planCallbackTypeName(PlanCallbackType type)
{
    switch (type) {
    case PlanCallbackType::demo: return QStringLiteral("demo");
    case PlanCallbackType::simple: return QStringLiteral("simple");
    case PlanCallbackType::premium: return QStringLiteral("premium");
    case PlanCallbackType::legend: return QStringLiteral("legend");
    }
    return QStringLiteral("simple");
}

QString planCallbackTypeText(PlanCallbackType type)
{
    return QStringLiteral("PlanCallbackType.") + planCallbackTypeName(type);
}

PlanCallbackType planCallbackTypeTryParse(const std::optional<QString>& text)
{
    if (!text)
        return PlanCallbackType::simple;
    // The pattern has no end anchor, and only the matched part is replaced: "premium365days"
    // becomes "premium", while "premium30_x" becomes "premium_x", equals no name and falls to
    // simple.
    static const QRegularExpression leadingWord(QStringLiteral("^(legend|premium|simple|demo)[a-z0-9]+"));
    QString word = *text;
    if (const QRegularExpressionMatch m = leadingWord.match(word); m.hasMatch())
        word.replace(0, int(m.capturedLength(0)), m.captured(1));
    for (PlanCallbackType type : {PlanCallbackType::demo, PlanCallbackType::simple, PlanCallbackType::premium,
                                  PlanCallbackType::legend}) {
        if (word == planCallbackTypeName(type))
            return type;
    }
    return PlanCallbackType::simple;
}
