#include "presentation/screens/auth/widgets/auth_device_limit_exceeded_popup.h"

#include "core/config/localizations/app_localizations.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/account/device_list_expand_block.h"
#include "presentation/common_widgets/container_app.h"
#include "presentation/common_widgets/icon_button_app.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/popups/popup_auth_success.h"
#include "presentation/common_widgets/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DeviceLimitExceededPopup::DeviceLimitExceededPopup(SubaccountCubit& devices, SubscriptionInfoCubit& subscription, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("device_limit_exceeded_popup"));
    const AppLocalizations& t = AppLocalizations::of();

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new TextApp(t.device_limit_exceeded().toUpper(), TextNumberStyle::h3), 1);
    headerRow->addWidget(new IconButtonApp({.icon = QStringLiteral("assets/icons/close.svg"), .action = [] { closeTopPopup(); }}));

    auto* devicesRow = new AuthDevicesRow(devices, subscription);

    // The account's devices; deleting one closes this popup after its confirmation.
    auto* list = new DeviceListExpandBlock({.heightLimit = 192, .afterDelete = [] { closeTopPopup(); }, .devices = &devices,
                                           .subscription = &subscription});
    auto* listPadding = new QWidget;
    auto* padded = new QVBoxLayout(listPadding);
    padded->setContentsMargins(16, 8, 16, 8);
    padded->addWidget(list);
    auto* box = new ContainerApp({.child = listPadding, .color = QColor(Qt::transparent), .border = true, .radius = 12});
    box->setMinimumHeight(56);

    setPopupBody(this, new CustomPopup({.children = {header, devicesRow, new TextApp(t.remove_unnecessary_devices(), TextNumberStyle::body), box},
                                        .crossAxisAlignment = CrossAxisAlignment::stretch}));
    setMinimumWidth(360);
    // The upgrade offer (the legend plan's card with its buy button) follows once the plan cards exist.
}
