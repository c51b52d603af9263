/*
 * Defines the colours of the two themes and carries them over to plain Qt widgets. The two make
 * functions fill a ThemeData that is built on first use and then shared by reference; items()
 * wraps both in entries that point to that shared data. palette() and styleSheet() work from the
 * ThemeData passed in and keep no state, so they have to be called again and their results applied
 * again after a theme switch.
 */
#include "core/config/theme/theme_app.h"

namespace {
// fromRgba() keeps the alpha byte, the first two hex digits; the QColor constructor that takes a
// QRgb would drop it and make the colour opaque.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

// Sets the colours alone; the scrollbar sizes and switches keep the defaults of ThemeData.
ThemeData makeBrightGray()
{
    ThemeData d;
    d.primaryColor = argb(0xFF1E2025);
    d.hintColor = argb(0xFFFDFDFD);
    d.focusColor = argb(0xFF2E3139);
    d.scaffoldBackgroundColor = argb(0xFF1E2025);
    d.appBarBackgroundColor = argb(0xFF1E2025);
    d.cardColor = argb(0xFF1E2025);
    d.disabledColor = argb(0xFFFDFDFD);
    d.unselectedWidgetColor = argb(0xFFFDFDFD);
    d.primaryColorLight = argb(0xFFFF0633);
    d.hoverColor = Qt::transparent;
    d.linkColor = argb(0xFF8AB4F8);
    d.scrollbarThumbColor = argb(0xFFFDFDFD);
    d.scrollbarTrackColor = argb(0xFF1E2025);
    return d;
}

ThemeData makeRedMaximum()
{
    ThemeData d;
    // Primary and hint swap their values against the dark theme: the primary colour is the light
    // one here and the hint colour the dark one.
    d.primaryColor = argb(0xFFFDFDFD);
    d.hintColor = argb(0xFF1E2025);
    d.focusColor = argb(0xFFC3C2BD);
    d.scaffoldBackgroundColor = argb(0xFFFDFDFD);
    d.appBarBackgroundColor = argb(0xFFFDFDFD);
    d.cardColor = argb(0xFFFF0633);
    d.disabledColor = argb(0xFF1E2025);
    d.unselectedWidgetColor = argb(0xFF2E3139);
    d.primaryColorLight = argb(0xFFFF0633);
    d.hoverColor = Qt::transparent;
    // The light blue of the dark theme is faint on a light background; this one reads on it
    // and on the grey of an own chat bubble.
    d.linkColor = argb(0xFF1558B0);
    d.scrollbarThumbColor = argb(0xFF1E2025);
    d.scrollbarTrackColor = argb(0xFFFDFDFD);
    return d;
}

// Gives "#AARRGGBB", alpha first, the order in which Qt reads an eight-digit colour. The default
// name() would lose the alpha that styleSheet() sets on the thumb.
QString css(const QColor& c) { return c.name(QColor::HexArgb); }
} // namespace

const ThemeData& ThemeApp::brightGray()
{
    // Lives until the program ends, so the pointer that items() stores in an entry stays valid
    // however often the entry is copied.
    static const ThemeData data = makeBrightGray();
    return data;
}

const ThemeData& ThemeApp::redMaximum()
{
    static const ThemeData data = makeRedMaximum();
    return data;
}

QList<ThemeInfo> ThemeApp::items()
{
    // The index is what ThemeInfo compares and hashes, so it must stay unique and keep its
    // meaning. CurrentTheme starts with the first entry, so the order decides the theme at start.
    return {ThemeInfo{0, QStringLiteral("dark"), &brightGray()}, ThemeInfo{1, QStringLiteral("light"), &redMaximum()}};
}

QPalette ThemeApp::palette(const ThemeData& d)
{
    QPalette p;
    // The three groups are filled alike, so a window that loses focus keeps its colours, the
    // selection included.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, d.scaffoldBackgroundColor);
        p.setColor(group, QPalette::WindowText, d.hintColor);
        p.setColor(group, QPalette::Base, d.primaryColor);
        p.setColor(group, QPalette::AlternateBase, d.focusColor);
        p.setColor(group, QPalette::Text, d.hintColor);
        p.setColor(group, QPalette::PlaceholderText, d.unselectedWidgetColor);
        p.setColor(group, QPalette::Button, d.primaryColor);
        p.setColor(group, QPalette::ButtonText, d.hintColor);
        p.setColor(group, QPalette::Highlight, d.primaryColorLight);
        p.setColor(group, QPalette::HighlightedText, d.hintColor);
        p.setColor(group, QPalette::ToolTipBase, d.primaryColor);
        p.setColor(group, QPalette::ToolTipText, d.hintColor);
        p.setColor(group, QPalette::Link, d.linkColor);
        p.setColor(group, QPalette::LinkVisited, d.linkColor);
    }
    // Must follow the loop, which has just given the disabled group the normal text colour. In
    // both themes disabledColor now equals hintColor, so a difference shows once one of them is
    // changed.
    p.setColor(QPalette::Disabled, QPalette::WindowText, d.disabledColor);
    p.setColor(QPalette::Disabled, QPalette::Text, d.disabledColor);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, d.disabledColor);
    return p;
}

QString ThemeApp::styleSheet(const ThemeData& d)
{
    // The bar keeps its thickness for the pointer; its thumb is drawn half as thick and half see-
    // through, so a scroll bar beside a column does not draw more attention than its controls.
    // The radius cannot exceed half the thumb's thickness; the track stays invisible.
    const int inset = d.scrollbarThickness / 4;
    // With the default thickness of 8 the inset is 8 / 4 = 2 on both sides, which leaves a thumb
    // of 8 - 2 * 2 = 4 pixels. The radius is then min(8, 4 / 2) = 2, which rounds its ends fully.
    const int radius = qMin(d.scrollbarRadius, (d.scrollbarThickness - 2 * inset) / 2);
    const QString track = d.scrollbarTrackVisible ? css(d.scrollbarTrackColor) : QStringLiteral("transparent");
    QColor thumb = d.scrollbarThumbColor;
    // Works on a copy, so the theme's own colour stays opaque. The dark theme's thumb comes out as
    // "#80fdfdfd".
    thumb.setAlphaF(0.5);
    // Each arg() call fills the lowest-numbered marker left, so the calls must follow the order %1
    // to %5: track, thickness, thumb, radius, inset. %2 is the width of a vertical bar and the
    // height of a horizontal one.
    return QStringLiteral(
               "QScrollBar:vertical { background: %1; width: %2px; margin: 0; }"
               "QScrollBar:horizontal { background: %1; height: %2px; margin: 0; }"
               "QScrollBar::handle:vertical { background: %3; border-radius: %4px; min-height: 24px; margin: 0 %5px; }"
               "QScrollBar::handle:horizontal { background: %3; border-radius: %4px; min-width: 24px; margin: %5px 0; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(track)
        .arg(d.scrollbarThickness)
        .arg(css(thumb))
        .arg(radius)
        .arg(inset);
}
