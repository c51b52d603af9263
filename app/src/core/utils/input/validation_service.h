#pragma once
// Checks of what the user types into the report and sign-in forms. Both trim the text first and
// reject an empty one.

#include <QString>

class ValidationService {
public:
    ValidationService() = delete;

    // name@domain.tld with a top-level part of two or more letters.
    static bool isEmailValid(const QString& text);
    // "@" followed by letters, digits and underscores only.
    static bool isTelegramValid(const QString& text);
};
