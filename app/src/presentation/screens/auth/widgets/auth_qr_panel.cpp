/*
 * Shows a heading, a prompt and a QR code that lets an already authorized device sign this one in.
 * The texts follow the language and the code follows the subscription state, each through its own
 * subscription made in the constructor, so the panel needs no further calls from its owner.
 */
#include "presentation/screens/auth/widgets/auth_qr_panel.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/pictures/qr_image_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QVBoxLayout>

QrAuthPanel::QrAuthPanel(SubscriptionInfoCubit& subscription, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch();
    auto* heading = new TextApp({.role = TextNumberStyle::h3, .alignment = Qt::AlignHCenter});
    auto* scan = new TextApp({.role = TextNumberStyle::title, .alignment = Qt::AlignHCenter});
    column->addWidget(heading);
    column->addWidget(scan);
    onLanguageChanged(this, [heading, scan] {
        heading->setText(AppLocalizations::of().use_authorized_device().toUpper());
        scan->setText(AppLocalizations::of().scan_this_code());
    });
    code_ = new QrImageApp(std::nullopt, 280);
    // The size is fixed so that the layout stays put when the content changes between spinner and
    // code.
    code_->setFixedSize(280, 280);
    column->addWidget(code_, 0, Qt::AlignHCenter);
    column->addStretch();
    // The link is built anew from each state, so a changed account id or device name reaches the
    // code by itself.
    watch(&subscription, this, [this](const SubscriptionInfoState& s) { code_->setData(s.getQrAuthLink(ApiConstant::deviceLinkBase())); });
}
