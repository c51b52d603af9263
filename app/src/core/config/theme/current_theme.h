#pragma once
// The theme the window shows, read by every kit widget at paint time.
//
// The root element sets it from ThemeCubit and repaints the window, so a widget that reads
// CurrentTheme::data() inside paintEvent() follows a theme switch with no code of its own.
// A widget that caches colours (a style sheet, a palette) re-applies them in onThemeChanged().
// Starts dark, as the theme holder does.

#include "core/config/theme/theme_info.h"

#include <QObject>

class CurrentTheme : public QObject {
    Q_OBJECT
public:
    static CurrentTheme& instance();

    static const ThemeInfo& info();
    static const ThemeData& data() { return *info().data; }
    static bool isDark() { return info().name == QLatin1String("dark"); }

    // Makes `theme` current and signals changed() when it differs from the current one.
    static void set(const ThemeInfo& theme);

Q_SIGNALS:
    void changed();

private:
    CurrentTheme();
    ThemeInfo info_;
};

// Calls apply() now and after every theme change while guard lives.
template <typename F>
QMetaObject::Connection onThemeChanged(QObject* guard, F apply)
{
    apply();
    return QObject::connect(&CurrentTheme::instance(), &CurrentTheme::changed, guard, std::move(apply));
}
