#pragma once
// A deep link from the command line: the first argument, when it begins with a scheme of two
// characters at least and "://"; split at every "/", its second-to-last part is the type and its
// last part the value ("zanto://open/promocode/ABC" and "https://host/app/promocode/ABC" give
// promocode: ABC). The type is one of "promocode", "auth_device" and "redirect"; a promo code is
// letters of any script, digits, "-" and "_" (an empty one reads as an empty value, which is
// never applied). Anything else, such as a file path ("C:/Users/x/promocode/CODE"), is no deep
// link. No first argument reads as "---", which is none.

#include <QString>
#include <QStringList>

#include <optional>

struct DeeplinkApp {
    QString type;
    QString value;

    // With a first argument that is no deep link, *rejection (when given) says why, without
    // repeating the argument; it is left empty when there is no argument at all.
    static std::optional<DeeplinkApp> fromAppArgs(const QStringList& args, QString* rejection = nullptr);
    // "<type>: <value>"
    QString toString() const { return type + QStringLiteral(": ") + value; }

    friend bool operator==(const DeeplinkApp&, const DeeplinkApp&) = default;
};
