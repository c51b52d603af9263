/*
 * Reads the stored language anew for each request, so the next fetch follows a change once it is
 * stored.
 */
#include "data/repositories/faq_repository.h"

#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/remote/app_api.h"

QCoro::Task<QList<FAQModel>> FAQRepository::getFAQList()
{
    const QString language = (co_await languageStorage_->getCurrentLanguage()).value_or(QStringLiteral("en"));
    co_return co_await api_->getFAQList(language);
}
