/*
 * Holds the one current message table for the whole process and signals when it is replaced.
 */
#include "core/config/texts/current_language.h"

CurrentLanguage::CurrentLanguage() : messages_(&lookupAppLocalizations(QLocale(QLocale::English))) {}

CurrentLanguage& CurrentLanguage::instance()
{
    static CurrentLanguage* language = new CurrentLanguage;
    return *language;
}

const AppLocalizations& CurrentLanguage::messages() { return *instance().messages_; }

void CurrentLanguage::set(const QLocale& locale)
{
    CurrentLanguage& self = instance();
    const AppLocalizations* next = &lookupAppLocalizations(locale);
    if (next == self.messages_)
        return;
    // Stored before the signal, because directly connected slots re-read messages() and would get
    // the old texts.
    self.messages_ = next;
    Q_EMIT self.changed();
}
