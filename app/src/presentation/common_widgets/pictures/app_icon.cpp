/*
 * Chooses the icon's picture from the current theme at construction and swaps it in place with
 * setAsset() when the theme changes, both by way of assetFor().
 */
#include "presentation/common_widgets/pictures/app_icon.h"

#include "core/config/theme/current_theme.h"

AppIcon::AppIcon(qreal size, qreal radius, QWidget* parent)
    : SvgPictureApp({.asset = assetFor(CurrentTheme::isDark()), .size = QSizeF(size, size), .radius = radius}, parent)
{
    onThemeChanged(this, [this] { setAsset(assetFor(CurrentTheme::isDark())); });
}

QString AppIcon::assetFor(bool darkTheme)
{
    return darkTheme ? QStringLiteral("assets/images/svg/app_icon_light.svg") : QStringLiteral("assets/images/svg/app_icon.svg");
}
