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
    std::optional<QColor> ring;   // the keyboard focus's ring; none without the focus
};

// ButtonMain's colours. customFill and customText matter only for customColor. The keyboard
// focus keeps the style's own colours and adds a ring in the theme's foreground (hint) colour,
// which ButtonMain draws at its edge with a gap before its fill: the ring stands out from the
// screen, a card or a banner behind the button, and the gap from the button's own fill.
ButtonColors buttonColors(ButtonStyleType style, bool focused, const ThemeData& theme,
                          std::optional<QColor> customFill = {}, std::optional<QColor> customText = {});

// IconButtonApp's colours: plain or filled, turning over with the keyboard focus.
ButtonColors iconButtonColors(bool filled, bool focused, const ThemeData& theme);
