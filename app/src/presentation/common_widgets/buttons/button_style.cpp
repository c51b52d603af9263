#include "presentation/common_widgets/buttons/button_style.h"

#include "presentation/common_widgets/style/kit_colors.h"

ButtonColors buttonColors(ButtonStyleType style, bool focused, const ThemeData& theme,
                          std::optional<QColor> customFill, std::optional<QColor> customText)
{
    const QColor none(Qt::transparent);
    // The keyboard focus keeps the button's own look and rings it in accent red (ButtonMain
    // draws a focused border 2 wide): a grey focus fill would read as a disabled button.
    const std::optional<QColor> ring = focused ? std::optional<QColor>(KitColors::accentRed()) : std::nullopt;
    switch (style) {
    case ButtonStyleType::accent:
        return focused ? ButtonColors{none, KitColors::accentRed(), KitColors::accentRed()}
                       : ButtonColors{KitColors::accentRed(), KitColors::accentRed(), KitColors::white()};
    case ButtonStyleType::color:
        return ButtonColors{theme.hintColor, focused ? KitColors::accentRed() : theme.hintColor, theme.primaryColor};
    case ButtonStyleType::customColor:
        // Focused, its own colours and the focus ring: the theme's primary colour as the caption
        // would vanish on a light fill in the light theme.
        return ButtonColors{customFill.value_or(theme.primaryColor), ring, customText.value_or(theme.primaryColor)};
    case ButtonStyleType::outlined:
        return ButtonColors{none, focused ? KitColors::accentRed() : theme.hintColor, theme.hintColor};
    case ButtonStyleType::transparent:
        return ButtonColors{none, ring, theme.hintColor};
    }
    return ButtonColors{none, std::nullopt, theme.hintColor};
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
