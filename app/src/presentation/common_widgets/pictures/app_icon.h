#pragma once
// The application's icon, following the theme at once: "app_icon_light.svg" in the dark theme,
// "app_icon.svg" in the light one; a square of the size, clipped to the corner radius.

#include "presentation/common_widgets/pictures/images_svg_app.h"

class AppIcon : public SvgPictureApp {
public:
    AppIcon(qreal size, qreal radius, QWidget* parent = nullptr);

    static QString assetFor(bool darkTheme);
};
