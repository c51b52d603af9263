#pragma once
// The two themes: `brightGray` (dark) and `redMaximum` (light), built once and shared.

#include "core/config/theme/theme_info.h"

#include <QList>
#include <QPalette>
#include <QString>

class ThemeApp {
public:
    static const ThemeData& brightGray();
    static const ThemeData& redMaximum();

    // A new list of the two entries: (0, "dark", brightGray), (1, "light", redMaximum).
    static QList<ThemeInfo> items();

    // The widget palette and the style sheet (scrollbars) that carry a theme to plain Qt widgets.
    static QPalette palette(const ThemeData& data);
    static QString styleSheet(const ThemeData& data);
};
