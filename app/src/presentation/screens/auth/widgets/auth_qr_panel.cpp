#include "presentation/screens/auth/widgets/auth_qr_panel.h"

#include "core/config/localizations/app_localizations.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/qr_image_app.h"
#include "presentation/common_widgets/text_app.h"

#include <QVBoxLayout>

QrAuthPanel::QrAuthPanel(SubscriptionInfoCubit& subscription, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(new TextApp({.text = t.use_authorized_device().toUpper(), .role = TextNumberStyle::h3, .alignment = Qt::AlignHCenter}));
    column->addWidget(new TextApp({.text = t.scan_this_code(), .role = TextNumberStyle::title, .alignment = Qt::AlignHCenter}));
    code_ = new QrImageApp(std::nullopt, 280);
    code_->setFixedSize(280, 280);
    column->addWidget(code_, 0, Qt::AlignHCenter);
    column->addStretch();
    watch(&subscription, this, [this](const SubscriptionInfoState& s) { code_->setData(s.getQrAuthLink(ApiConstant::deviceLinkBase())); });
}
