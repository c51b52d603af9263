#pragma once
// The current language code in memory: "en" until the language holder has read the stored one.
// The HTTP layer reads it to pick the server's translated error text.

#include <QString>

class LanguageRepository {
public:
    const QString& languageCode() const { return languageCode_; }
    void setLanguageCode(const QString& code) { languageCode_ = code; }

private:
    QString languageCode_ = QStringLiteral("en");
};
