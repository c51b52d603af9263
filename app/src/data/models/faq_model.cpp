/*
 * Turns a JSON object into a question and answer pair, and that pair into one text.
 */
#include "data/models/faq_model.h"

#include "data/models/json_reader.h"

FAQModel FAQModel::fromJson(const QJsonObject& json)
{
    return FAQModel{json::req<QString>(json, "question"), json::req<QString>(json, "answer")};
}

QString FAQModel::toString() const
{
    return QStringLiteral("FaqModel(question: %1, answer: %2)").arg(question, answer);
}
