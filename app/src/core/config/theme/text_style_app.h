#pragma once
// Text roles and the one style lookup every text of the kit uses.
//
//   TextStyleApp::getTextStyle(TextNumberStyle::body)                      current theme, defaults
//   TextStyleApp::getTextStyle(TextNumberStyle::body, {.isSecondary = false})
//   TextStyleApp::getTextStyle(theme, role, flags)                         a given theme entry

#include "core/config/theme/theme_info.h"

#include <QColor>
#include <QFont>
#include <QString>

enum class TextNumberStyle { logo, hPlus, h1tv, h1, h2, h3, h4, title, subtitle, body, bodyBold, discount, button, buttonS, error };

// "TextNumberStyle." followed by the role's name.
QString toString(TextNumberStyle role);

struct TextStyle {
    QColor color;
    qreal fontSize = 0;     // logical pixels
    int fontWeight = 400;   // CSS weight
    QString fontFamily;     // the role's family ("AlumniSans", "KellySlab")
    qreal height = 1.0;     // line height as a multiple of the size
    bool underline = false;
    QColor decorationColor; // the underline's colour: the text colour

    // The font to draw with: the bundled family, pixel size, weight, underline.
    QFont font() const;
    // Line height in pixels.
    qreal lineHeight() const { return fontSize * height; }
};

struct TextStyleFlags {
    bool isPrimary = true;
    bool isSecondary = true;
    bool isUnderline = false;
};

class TextStyleApp {
public:
    static TextStyle getTextStyle(TextNumberStyle role, TextStyleFlags flags = {});
    static TextStyle getTextStyle(const ThemeInfo& theme, TextNumberStyle role, TextStyleFlags flags = {});
};
