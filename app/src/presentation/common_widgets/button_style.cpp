/*
 * Maps a button's style, focus and theme to a fill, an optional outline and a text colour. Both
 * functions are pure lookups without stored state, so callers ask again whenever focus or theme
 * changes.
 */
#include "presentation/common_widgets/button_style.h"

#include "presentation/common_widgets/kit_colors.h"

ButtonColors buttonColors(ButtonStyleType style, bool focused, const ThemeData& theme,
                          std::optional<QColor> customFill, std::optional<QColor> customText)
{
    const QColor none(Qt::transparent);
    switch (style) {
    case ButtonStyleType::accent:
        // Focus turns the filled look inside out: the fill goes transparent and the text takes the
        // red.
        return focused ? ButtonColors{none, KitColors::accentRed(), KitColors::accentRed()}
                       : ButtonColors{KitColors::accentRed(), KitColors::accentRed(), KitColors::white()};
    case ButtonStyleType::color:
        return focused ? ButtonColors{theme.focusColor, theme.hintColor, theme.hintColor}
                       : ButtonColors{theme.hintColor, theme.hintColor, theme.primaryColor};
    // The caller's colours count only without focus. A fill given alone gets text in the theme's
    // primary colour.
    case ButtonStyleType::customColor:
        // Focused, the kit's focus fill with the theme's text colour, as the other styles: the
        // theme's primary colour on the caller's fill would vanish on a light fill in the light
        // theme.
        return focused ? ButtonColors{theme.focusColor, std::nullopt, theme.hintColor}
                       : ButtonColors{customFill.value_or(theme.primaryColor), std::nullopt, customText.value_or(theme.primaryColor)};
    case ButtonStyleType::outlined:
        return ButtonColors{focused ? theme.focusColor : none, theme.hintColor, theme.hintColor};
    case ButtonStyleType::transparent:
        return ButtonColors{focused ? theme.focusColor : none, std::nullopt, theme.hintColor};
    }
    // Reached only by a value outside the listed styles, which then looks like an unfocused
    // transparent button.
    return ButtonColors{none, std::nullopt, theme.hintColor};
}

ButtonColors iconButtonColors(bool filled, bool focused, const ThemeData& theme)
{
    const QColor none(Qt::transparent);
    // A focused unfilled icon button gets exactly the colours of an unfocused filled one; a
    // focused filled one becomes an outline.
    if (!filled)
        return focused ? ButtonColors{theme.hintColor, std::nullopt, theme.primaryColor}
                       : ButtonColors{none, std::nullopt, theme.hintColor};
    return focused ? ButtonColors{none, theme.hintColor, theme.hintColor}
                   : ButtonColors{theme.hintColor, std::nullopt, theme.primaryColor};
}
