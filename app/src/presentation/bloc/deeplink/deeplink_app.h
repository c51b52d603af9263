#pragma once
// A deep link from the command line: the first argument, split at every "/"; with four parts or
// more, the second-to-last is the type and the last the value ("zanto://open/promocode/ABC" →
// promocode: ABC). No first argument reads as "---", which is none.

#include <QString>
#include <QStringList>

#include <optional>

struct DeeplinkApp {
    QString type;
    QString value;

    static std::optional<DeeplinkApp> fromAppArgs(const QStringList& args);
    // "<type>: <value>"
    QString toString() const { return type + QStringLiteral(": ") + value; }

    friend bool operator==(const DeeplinkApp&, const DeeplinkApp&) = default;
};
