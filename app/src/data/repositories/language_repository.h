#pragma once
// The current language code in memory: "en" until the language holder has read the stored one.
// The HTTP layer reads it to pick the server's translated error text.

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class LanguageStorage;

class LanguageRepository {
public:
    explicit LanguageRepository(std::shared_ptr<LanguageStorage> storage = nullptr) : storage_(std::move(storage)) {}

    const QString& languageCode() const { return languageCode_; }
    void setLanguageCode(const QString& code) { languageCode_ = code; }

    // Sets the code at once and starts the write without waiting for it.
    [[nodiscard]] QCoro::Task<> saveLanguageCode(QString code);
    // The stored code (no value when none is stored); the code in memory follows it, "en" when none.
    [[nodiscard]] QCoro::Task<std::optional<QString>> getLanguageCode();

private:
    std::shared_ptr<LanguageStorage> storage_;
    QString languageCode_ = QStringLiteral("en");
};
