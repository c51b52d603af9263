#pragma once
// The FAQ in the stored language.

#include "data/models/faq_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

#include <memory>

class AppApi;
class LanguageStorage;

class FAQRepository {
public:
    FAQRepository(std::shared_ptr<AppApi> api, std::shared_ptr<LanguageStorage> languageStorage)
        : api_(std::move(api)), languageStorage_(std::move(languageStorage)) {}

    // In the stored language, "en" while none is stored.
    [[nodiscard]] QCoro::Task<QList<FAQModel>> getFAQList();

private:
    std::shared_ptr<AppApi> api_;
    std::shared_ptr<LanguageStorage> languageStorage_;
};
