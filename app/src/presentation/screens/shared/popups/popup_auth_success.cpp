/*
 * Confirms that a device has joined and leads on to the home page. AuthDevicesRow writes its line
 * anew from two holders and the language; the popup puts that row, and a plan card when it can,
 * into an ImagePopup. CONTINUE runs onContinue(), which resets the sign-in state before it
 * navigates. The holders are kept by reference and must outlive both widgets.
 */
#include "presentation/screens/shared/popups/popup_auth_success.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/images_svg_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/image_popup.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QTimer>

AuthDevicesRow::AuthDevicesRow(SubaccountCubit& devices, SubscriptionInfoCubit& subscription, QWidget* parent)
    : QWidget(parent), devices_(devices), subscription_(subscription)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    row->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/devices.svg")}));
    label_ = new TextApp(QString(), TextNumberStyle::title);
    label_->setObjectName(QStringLiteral("auth_devices_line"));
    row->addWidget(label_);
    row->addStretch();
    // Devices, plan and language each feed the same line, so all three lead to render(). They are
    // hooked up last because render() writes into `label_`.
    watch(&devices_, this, [this](const SubaccountState&) { render(); });
    watch(&subscription_, this, [this](const SubscriptionInfoState&) { render(); });
    onLanguageChanged(this, [this] { render(); });
}

void AuthDevicesRow::render()
{
    const auto& plan = subscription_.state().plan;
    // Without a plan the second number is 0: three devices then give the numbers 3 and 0.
    label_->setText(AppLocalizations::of().devices_connected(int(devices_.state().deviceList.size()), plan ? plan->supportedDevices : 0));
}

AuthSuccessPopup::AuthSuccessPopup(AuthCubit& auth, SubaccountCubit& devices, SubscriptionInfoCubit& subscription, PurchaseCubit* purchase,
                                   Navigator navigator, QWidget* parent)
    : QWidget(parent), auth_(auth), navigator_(navigator)
{
    setObjectName(QStringLiteral("auth_success_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The current plan's card, standalone, follows the devices row.
    QList<QWidget*> extra{new AuthDevicesRow(devices, subscription)};
    // Checked once, at construction: a plan that arrives later changes the devices row but adds no
    // card.
    if (const auto& plan = subscription.state().plan; plan && purchase)
        extra << new PlanCard(*plan, {.isStandalone = true}, *purchase, subscription);
    body_ = new ImagePopup({.title = t.connected_device_to_subscription().toUpper(),
                            .image = new SvgPictureApp({.asset = QStringLiteral("assets/images/svg/new_device.svg")}),
                            .extraContent = extra,
                            .mainAction = [this] { onContinue(); },
                            .mainText = t.continue_caps()});
    setPopupBody(this, body_);
}

void AuthSuccessPopup::onContinue()
{
    body_->mainButton()->setLoading(true);
    auth_.resetState();
    // Whatever follows the reset may have taken the popup away already. Going on would then pop an
    // entry that is not this popup.
    if (!isPopupShown(this))
        return;
    body_->mainButton()->setLoading(false);
    // The popup goes first, so that replace() acts on the page below it and not on the popup's own
    // entry.
    navigator_.pop();
    navigator_.replace(RoutePaths::home);
}
