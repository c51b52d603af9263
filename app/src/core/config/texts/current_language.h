#pragma once
// The language the window shows. The root element sets it from LanguageCubit; every screen
// takes its texts from AppLocalizations::of() and re-reads them in onLanguageChanged(), so a
// language switch re-texts the visible page without rebuilding it. Starts in English.

#include "core/config/texts/app_localizations.h"

#include <QObject>

class CurrentLanguage : public QObject {
    Q_OBJECT
public:
    static CurrentLanguage& instance();

    static const AppLocalizations& messages();
    static QString languageCode() { return messages().localeName(); }

    // Makes the language of `locale` current (it must be supported) and signals changed() when
    // it differs from the current one.
    static void set(const QLocale& locale);

Q_SIGNALS:
    void changed();

private:
    CurrentLanguage();
    const AppLocalizations* messages_;
};

// Calls apply() now and after every language change while guard lives.
template <typename F>
QMetaObject::Connection onLanguageChanged(QObject* guard, F apply)
{
    apply();
    return QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, guard, std::move(apply));
}
