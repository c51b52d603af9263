/*
 * Builds the fixed body of the scan error popup: a text and a button inside a CustomPopup, handed
 * to setPopupBody().
 */
#include "presentation/screens/scan_qr/widgets/image_qr_scan_error_popup.h"

#include "core/config/texts/app_localizations.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/text_input/text_app.h"

ImageQrScanErrorPopup::ImageQrScanErrorPopup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("image_qr_scan_error_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The texts are read once, while the popup is being built, and nothing here listens for a
    // language change. The button passes this popup to closeTopPopup(), so it needs no host of its
    // own.
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.try_another_image(), TextNumberStyle::title),
                                                     new ButtonMain({.action = [this] { closeTopPopup(this); }, .text = t.close_caps()})},
                                        .title = t.qr_not_recognized(),
                                        .closeIcon = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
}
