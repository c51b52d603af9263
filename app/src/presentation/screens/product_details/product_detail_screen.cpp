/*
 * Shows one product's announcement, chosen by a text key, with a button that opens the support
 * link. The constructor lays out empty labels, and the language callback fills them through
 * productTexts(), so the same key is looked up again after each language change. Leaving goes
 * through the root navigator and opening through the function in Deps, which makes that function a
 * condition for building the page.
 */
#include "presentation/screens/product_details/product_detail_screen.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/logging/log_hub.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/navigation/leave_page.h"
#include "foundation/router/navigator.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"

#include <QPainter>
#include <QVBoxLayout>

// Matches the key exactly, including case, and returns the texts by position: name, description,
// call to action, status. Reordering the fields of ProductTexts would silently swap texts here, as
// all four are QString.
ProductTexts productTexts(const QString& key, const AppLocalizations& t)
{
    if (key == QLatin1String("private_email"))
        return {t.product_private_email_name(), t.product_private_email_description(), t.product_private_email_cta(),
                t.product_private_email_status()};
    if (key == QLatin1String("virtual_numbers"))
        return {t.product_virtual_numbers_name(), t.product_virtual_numbers_description(), t.product_virtual_numbers_cta(),
                t.product_virtual_numbers_status()};
    if (key == QLatin1String("password_manager"))
        return {t.product_password_manager_name(), t.product_password_manager_description(), t.product_password_manager_cta(),
                t.product_password_manager_status()};
    if (key == QLatin1String("dedicated_ip"))
        return {t.product_dedicated_ip_name(), t.product_dedicated_ip_description(), t.product_dedicated_ip_cta(),
                t.product_dedicated_ip_status()};
    if (key == QLatin1String("leak_alerts"))
        return {t.product_leak_alerts_name(), t.product_leak_alerts_description(), t.product_leak_alerts_cta(),
                t.product_leak_alerts_status()};
    // An unknown key is not an error: the four strings come back empty and the page still has its
    // header and button.
    return {};
}

// The labels are created once and kept in this order; later changes only replace their texts.
ProductDetailScreen::ProductDetailScreen(const QString& key, Deps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("product_detail_screen"));
    // Fails while the page is being built rather than at the first press, where the function is
    // called without a check.
    if (!deps_.openLink)
        throw Exception(QStringLiteral("product_detail_screen: no way to open links"));
    // No title is given here because it depends on the key; the language callback sets it together
    // with the other product texts.
    header_ = new ScreenHeader({.textRole = TextNumberStyle::h2,
                                .onClose = [this] { leavePage(Navigator(NavigatorKey::root()), deps_.openedFrom); },
                                .closeFocusId = QStringLiteral("product_info_close")});
    notify_ = new ButtonMain({.action =
                                  [this] {
                                      // The support address is read at the press. The work runs on
                                      // its own, so a failure goes to the log and the page shows
                                      // nothing of it.
                                      runDetached(deps_.openLink(ApiConstant::telegramSupport()),
                                                  OnFailure::logged(deps_.log, QStringLiteral("product_detail_screen openLink")));
                                  },
                              .text = AppLocalizations::of().product_notify_about_launch(),
                              .style = ButtonStyleType::accent,
                              .focusId = QStringLiteral("product_info_notify")});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(24);
    column->addWidget(header_);
    auto* description = new TextApp(QString(), TextNumberStyle::title);
    auto* callToAction = new TextApp(QString(), TextNumberStyle::button);
    auto* status = new TextApp(QString(), TextNumberStyle::body);
    column->addWidget(description);
    // Takes up the free height, which keeps the description at the top and the call to action,
    // status and button at the bottom.
    column->addStretch(1);
    column->addWidget(callToAction);
    column->addWidget(status);
    column->addWidget(notify_);
    // The key is captured by value: the parameter is a reference that may be gone by the time the
    // language changes, while the callback needs the key each time.
    onLanguageChanged(this, [this, key, description, callToAction, status] {
        const AppLocalizations& t = AppLocalizations::of();
        const ProductTexts texts = productTexts(key, t);
        header_->setTitle(texts.name);
        description->setText(texts.description);
        callToAction->setText(texts.callToAction);
        status->setText(texts.status);
        // This text is the same for every product, so it comes straight from the translations and
        // not from productTexts().
        notify_->setText(t.product_notify_about_launch());
    });
}

// A plain QWidget subclass leaves its area unpainted, so the page fills it itself. The colour is
// read at each paint, so a repaint after a theme change uses the new one.
void ProductDetailScreen::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), CurrentTheme::data().scaffoldBackgroundColor); }
