/*
 * Holds the one current theme and signals changed() when set() replaces it. The reference info()
 * returns is to the live entry, so it shows the new theme after set().
 */
#include "core/config/theme/current_theme.h"

#include "core/config/theme/theme_app.h"

CurrentTheme::CurrentTheme() : info_(ThemeApp::items().first()) {}

CurrentTheme& CurrentTheme::instance()
{
    static CurrentTheme* theme = new CurrentTheme;
    return *theme;
}

const ThemeInfo& CurrentTheme::info() { return instance().info_; }

void CurrentTheme::set(const ThemeInfo& theme)
{
    CurrentTheme& self = instance();
    // ThemeInfo compares by index alone, so the data pointer is checked too: the same index with
    // other data still counts as a change.
    if (self.info_ == theme && self.info_.data == theme.data)
        return;
    self.info_ = theme;
    Q_EMIT self.changed();
}
