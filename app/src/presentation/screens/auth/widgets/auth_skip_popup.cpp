/*
 * Asks for confirmation before sign-in is skipped, by wrapping a ready-made image popup with two
 * actions. One only closes the popup; the other closes it and replaces the current route with the
 * target given at construction.
 */
#include "presentation/screens/auth/widgets/auth_skip_popup.h"

#include "core/config/texts/app_localizations.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"

AuthSkipPopup::AuthSkipPopup(QString targetRoute, Navigator navigator, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("auth_skip_popup"));
    // The texts are read once, here; a language change while the popup is open does not alter
    // them.
    const AppLocalizations& t = AppLocalizations::of();
    body_ = new ImagePopup({.title = t.are_you_sure().toUpper(),
                            .image = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/girl_key.svg")}),
                            .text = t.email_single_key(),
                            .mainAction = [this] { closeTopPopup(this); },
                            .mainText = t.authorize(),
                            .additionalAction = [this, target = std::move(targetRoute), navigator] {
                                // The popup is closed first, so that the route replaced next is
                                // the one beneath it.
                                closeTopPopup(this);
                                navigator.replace(target);
                            },
                            .additionalText = t.skip_caps()});
    setPopupBody(this, body_);
}
