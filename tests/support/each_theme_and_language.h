#pragma once
// The looks a picture or a look test goes through: the dark and the light theme, and in each
// the English and the Russian texts.

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/config/theme/theme_app.h"

#include <QLatin1String>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

struct Look {
    int theme;            // its index in ThemeApp::items(): 0 dark, 1 light
    const char* language; // "en" or "ru"

    // "dark_en" ... "light_ru", the end of a picture's name.
    QString name() const { return QStringLiteral("%1_%2").arg(theme ? "light" : "dark", QLatin1String(language)); }
};

// Calls shoot(look) in each look, with the current theme and language set to it and its name in
// the trace of a failure. Given a `background`, fills it with the theme's palette first, as the
// window is filled.
inline void inEachThemeAndLanguage(const std::function<void(const Look&)>& shoot, QWidget* background = nullptr)
{
    for (int theme : {0, 1})
        for (const char* language : {"en", "ru"}) {
            const Look look{theme, language};
            CurrentTheme::set(ThemeApp::items().at(theme));
            CurrentLanguage::set(QLocale(QLatin1String(language)));
            if (background) {
                background->setAutoFillBackground(true);
                background->setPalette(ThemeApp::palette(CurrentTheme::data()));
            }
            SCOPED_TRACE(look.name().toStdString());
            shoot(look);
        }
}
