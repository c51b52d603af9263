#include "presentation/common_widgets/buttons/button_style.h"

#include "presentation/common_widgets/style/kit_colors.h"

ButtonColors buttonColors(ButtonStyleType style, bool focused, const ThemeData& theme,
                          std::optional<QColor> customFill, std::optional<QColor> customText)
{
    const QColor none(Qt::transparent);
    // A grey focus fill would read as a disabled button, a red ring vanishes on a red banner
    // and on the grey account card: the focus is a ring in the foreground colour.
    const std::optional<QColor> ring = focused ? std::optional<QColor>(theme.hintColor) : std::nullopt;
    switch (style) {
    case ButtonStyleType::accent:
        return ButtonColors{KitColors::accentRed(), KitColors::accentRed(), KitColors::white(), ring};
    case ButtonStyleType::color:
        return ButtonColors{theme.hintColor, theme.hintColor, theme.primaryColor, ring};
    case ButtonStyleType::customColor:
        return ButtonColors{customFill.value_or(theme.primaryColor), std::nullopt, customText.value_or(theme.primaryColor), ring};
    case ButtonStyleType::outlined:
        return ButtonColors{none, theme.hintColor, theme.hintColor, ring};
    case ButtonStyleType::transparent:
        return ButtonColors{none, std::nullopt, theme.hintColor, ring};
    }
    return ButtonColors{none, std::nullopt, theme.hintColor, ring};
}

ButtonColors iconButtonColors(bool filled, bool focused, const ThemeData& theme)
{
    const QColor none(Qt::transparent);
    if (!filled)
        return focused ? ButtonColors{theme.hintColor, std::nullopt, theme.primaryColor}
                       : ButtonColors{none, std::nullopt, theme.hintColor};
    return focused ? ButtonColors{none, theme.hintColor, theme.hintColor}
                   : ButtonColors{theme.hintColor, std::nullopt, theme.primaryColor};
}
