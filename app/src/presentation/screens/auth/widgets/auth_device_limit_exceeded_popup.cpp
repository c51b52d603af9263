/*
 * Builds the popup shown when an account has too many devices, with two ways out: delete a device
 * from the list, or buy a larger plan. The header, the device row and the list are built once in
 * the constructor, while the offer at the bottom is recomputed by renderOffer() from the
 * subscription and purchase states. Deleting a device, pressing buy and the close icon all end by
 * closing this popup.
 */
#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"

#include "core/config/texts/app_localizations.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/screens/shared/account/device_list_expand_block.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/shared/popups/popup_auth_success.h"
#include "presentation/screens/shared/plans/plan_card.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DeviceLimitExceededPopup::DeviceLimitExceededPopup(SubaccountCubit& devices, SubscriptionInfoCubit& subscription,
                                                   PurchaseCubit* purchase, GoToSubscription goToSubscription,
                                                   std::shared_ptr<PopupHost> popups, QWidget* parent)
    : QWidget(parent), subscription_(subscription), purchase_(purchase), goToSubscription_(std::move(goToSubscription))
{
    // A purchase holder makes the buy button possible, so a missing callback is refused here and
    // not at the first press. Without a purchase holder no card is built and the callback may be
    // empty.
    if (purchase_ && !goToSubscription_)
        throw Exception(QStringLiteral("auth_device_limit_exceeded_popup: no way to the subscription page"));
    setObjectName(QStringLiteral("device_limit_exceeded_popup"));
    const AppLocalizations& t = AppLocalizations::of();

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new TextApp(t.device_limit_exceeded().toUpper(), TextNumberStyle::h3), 1);
    headerRow->addWidget(new IconButtonApp({.icon = QStringLiteral("assets/icons/close.svg"), .action = [this] { closeTopPopup(this); }}));

    auto* devicesRow = new AuthDevicesRow(devices, subscription);

    // The account's devices; deleting one closes this popup after its confirmation.
    auto* list = new DeviceListExpandBlock({.heightLimit = 192,
                                            .afterDelete = [this] { closeTopPopup(this); },
                                            .devices = &devices,
                                            .subscription = &subscription,
                                            .popups = std::move(popups)});
    auto* listPadding = new QWidget;
    auto* padded = new QVBoxLayout(listPadding);
    padded->setContentsMargins(16, 8, 16, 8);
    padded->addWidget(list);
    auto* box = new ContainerApp({.child = listPadding, .color = QColor(Qt::transparent), .border = true, .radius = 12});
    box->setMinimumHeight(56);

    // The heading and the card share this widget, so hiding it removes both at once. It starts
    // with the heading only; renderOffer() adds the card.
    offer_ = new QWidget;
    offerLayout_ = new QVBoxLayout(offer_);
    offerLayout_->setContentsMargins(0, 0, 0, 0);
    offerLayout_->setSpacing(16);
    offerLayout_->addWidget(new TextApp(t.or_upgrade_subscription(), TextNumberStyle::body));

    setPopupBody(this, new CustomPopup({.children = {header, devicesRow, new TextApp(t.remove_unnecessary_devices(), TextNumberStyle::body), box,
                                                     offer_},
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    setMinimumWidth(360);
    // Connected after offer_ and offerLayout_ exist, since renderOffer() uses both. Either state
    // can change the result: the current plan decides whether to offer, and the purchase state
    // supplies the plan.
    watch(&subscription_, this, [this](const SubscriptionInfoState&) { renderOffer(); });
    if (purchase_)
        listen(purchase_, this, [this](const PurchaseState&) { renderOffer(); });
}

void DeviceLimitExceededPopup::renderOffer()
{
    const std::optional<SubscriptionPlanModel>& current = subscription_.state().plan;
    std::optional<SubscriptionPlanModel> legend = purchase_ ? purchase_->state().maxTariffPlan() : std::nullopt;
    // An account already on the legend plan has nothing larger to be offered, so the offer is
    // dropped whatever the purchase state holds.
    if (current && current->type == PlanCallbackType::legend)
        legend.reset();
    const QString offered = legend ? legend->callback : QString();
    // Set before the early return below, so the visibility is right even when the card itself
    // stays.
    offer_->setVisible(legend.has_value());
    // The plan's callback serves as the card's identity. A state that leads to the same plan keeps
    // the existing card, so a card in use is not replaced at every state change; going from a plan
    // to none deletes it and adds nothing.
    if (offered == offered_)
        return;
    offered_ = offered;
    delete offerCard_;
    if (!legend)
        return;
    // A plan is present here only if purchase_ is non-null, which makes the dereference below
    // valid. The press handler captures its own copy of the plan, because legend ends with this
    // call while the card lives on.
    auto* card = new PlanCard(*legend,
                              {.isStandalone = true,
                               .isBuyButtonForced = true,
                               .onBuyPressed =
                                   [this, plan = *legend] {
                                       closeTopPopup(this);
                                       runDetached(goToSubscription_(plan),
                                                   QStringLiteral("auth_device_limit_exceeded_popup goToSubscription"));
                                   }},
                              *purchase_, subscription_);
    offerCard_ = card;
    offerLayout_->addWidget(card);
}
