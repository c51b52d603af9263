/*
 * Builds a share request, lets the factory turn it into a widget and waits until the popup showing
 * that widget is closed. The popup's result then decides whether share itself reports: an invalid
 * one makes it call afterShareAction with false, a valid one leaves the callback alone.
 */
#include "core/utils/platform/share_service.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/core/app_error.h"

QString defaultShareText(const QString& languageCode, const QString& webUrl)
{
    // Only the exact code ru selects the Russian text; ru_RU would get the English one.
    if (languageCode == QLatin1String("ru"))
        return QStringLiteral("Привет! Хочу порекомендовать отличный VPN – ZantoVPN. Он быстрый, безопасный и работает "
                              "без перебоев!\n\nПопробуй: ") + webUrl;
    return QStringLiteral("Hello! I want to recommend an excellent VPN service - ZantoVPN. It's fast, secure, and works "
                          "flawlessly!\n\nTry it: ") + webUrl;
}

QCoro::Task<> ShareService::share(ShareOptions options) const
{
    // Tested before the factory runs, so no widget is made that could not be shown.
    if (!sourcePopup_ || !popups_)
        throw Exception(QStringLiteral("the share popup is not installed"));
    ShareRequest request;
    request.mailSubject = options.mailSubject;
    request.afterShareAction = options.afterShareAction;
    // An empty customText is used as given; only an absent one brings in the default.
    request.text = options.customText
        ? *options.customText
        : defaultShareText(CurrentLanguage::languageCode(), ApiConstant::webUrl());
    const QVariant chosen = co_await openPopup(popups_, sourcePopup_(request), PopupOptions{});
    // Closed without a choice (close icon, a tap outside, Escape): nothing was opened.
    if (!chosen.isValid() && options.afterShareAction)
        options.afterShareAction(false);
}
