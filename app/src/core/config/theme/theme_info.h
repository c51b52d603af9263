#pragma once
// The two themes' data and the theme entry the theme holder keeps.

#include <QColor>
#include <QString>
#include <QtGlobal>

// The colour roles of one theme and its scrollbar settings.
struct ThemeData {
    QColor primaryColor;            // popup and card fill; text when a style asks for primary
    QColor hintColor;               // foreground: text and icons when a style asks for non-primary
    QColor focusColor;              // keyboard-focus highlight
    QColor scaffoldBackgroundColor; // screen background
    QColor appBarBackgroundColor;   // top bar background
    QColor cardColor;
    QColor disabledColor;
    QColor unselectedWidgetColor;
    QColor primaryColorLight;       // the accent red
    QColor hoverColor;
    QColor linkColor;               // links in running text, readable on the screen background
    QColor scrollbarThumbColor;
    QColor scrollbarTrackColor;

    // Common to both themes: thumb always shown, track hidden, reacts to the pointer.
    int scrollbarThickness = 8;
    int scrollbarRadius = 8;
    bool scrollbarThumbVisible = true;
    bool scrollbarTrackVisible = false;
    bool scrollbarInteractive = true;
};

// One theme entry: equal (and hashed) by index alone, the value ThemeStorage keeps.
struct ThemeInfo {
    int index = 0;
    QString name;
    const ThemeData* data = nullptr;

    static constexpr bool kValueEquality = true;
    bool operator==(const ThemeInfo& other) const { return index == other.index; }
    bool operator!=(const ThemeInfo& other) const { return !(*this == other); }
};

inline size_t qHash(const ThemeInfo& info, size_t seed = 0) noexcept { return ::qHash(info.index, seed); }
