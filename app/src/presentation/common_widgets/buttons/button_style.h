#pragma once
// The colours of the kit's buttons, as pure functions of the style, the keyboard focus and the
// theme, so every button paints from one table.

#include "core/config/theme/theme_info.h"

#include <QColor>

#include <optional>

enum class ButtonStyleType { accent, color, customColor, outlined, transparent };

struct ButtonColors {
    QColor fill;
    std::optional<QColor> border; // 1 wide; none when absent
    QColor text;                  // label and icons
};

// ButtonMain's colours. customFill and customText matter only for customColor.
ButtonColors buttonColors(ButtonStyleType style, bool focused, const ThemeData& theme,
                          std::optional<QColor> customFill = {}, std::optional<QColor> customText = {});

// IconButtonApp's colours: plain or filled, turning over with the keyboard focus.
ButtonColors iconButtonColors(bool filled, bool focused, const ThemeData& theme);
