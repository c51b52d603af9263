#pragma once
// The messages the REST clients raise for an accepted status other than 200.

#include <QString>

#include <functional>

// "<prefix><status>", e.g. "Unexpected error: 204".
inline std::function<QString(int)> withStatus(QString prefix)
{
    return [prefix = std::move(prefix)](int status) { return prefix + QString::number(status); };
}

// The same text whatever the status.
inline std::function<QString(int)> fixedText(QString text)
{
    return [text = std::move(text)](int) { return text; };
}
