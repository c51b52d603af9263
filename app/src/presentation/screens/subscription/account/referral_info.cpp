/*
 * Shows the referral steps in a scrolling pane and keeps the share button in line with the user's
 * code. ReferralInfo builds the fixed parts and puts ReferralCodeInfo between the first two steps.
 * That block watches the subscription holder, makes a new button when the code changes, and on a
 * press hands the invitation text to the share service. The service moves from the pane into the
 * block, which refuses a null one.
 */
#include "presentation/screens/subscription/account/referral_info.h"

#include "core/config/texts/current_language.h"
#include "core/utils/constant/api_constant.h"
#include "core/utils/platform/share_service.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/screens/subscription/widgets/recommend_box.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kReferralInfoTag = QStringLiteral("referral_info ");

// Takes the text as a function of the language set rather than as a string, so that the row can
// look it up again when the language changes.
QWidget* step(int number, std::function<QString(const AppLocalizations&)> text)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new TextApp(QString::number(number), TextNumberStyle::hPlus), 0, Qt::AlignVCenter);
    auto* label = new TextApp({.role = TextNumberStyle::title});
    layout->addWidget(label, 1, Qt::AlignVCenter);
    // The label is made without a text, so this callback is where it gets one. Tying it to the row
    // ends it with the row.
    onLanguageChanged(row, [label, text = std::move(text)] { label->setText(text(AppLocalizations::of())); });
    return row;
}
} // namespace

QString referralInvitationText(const QString& code, const QString& link, const AppLocalizations& texts)
{
    // The two-argument arg() fills both places in one pass: "Code %1, site %2" with the code 42
    // becomes "Code 42, site " and the link. Chained calls would also treat a "%2" inside the
    // first value as a place to fill.
    return texts.referral_invitation().arg(code, link);
}

ReferralCodeInfo::ReferralCodeInfo(SubscriptionInfoCubit& subscription, std::shared_ptr<ShareService> share, Navigator navigator,
                                   QWidget* parent)
    : QWidget(parent), subscription_(subscription), share_(std::move(share)), navigator_(navigator)
{
    // Tests the member, because the parameter has been moved from by now.
    if (!share_)
        throw Exception(QStringLiteral("referral_info: no share service"));
    // The layout has to exist before watch() is set up, since render() adds the button to it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    watch(&subscription_, this, [this](const SubscriptionInfoState&) { render(); });
}

void ReferralCodeInfo::render()
{
    const std::optional<qint64> id = subscription_.state().referralId;
    // Only a missing id gives the empty code; an id of 0 gives "0", which can be shared like any
    // other.
    const QString code = id ? QString::number(*id) : QString();
    // The test of button_ lets the first run through. With no referral id both codes are empty,
    // and comparing them alone would leave the block without a button. Later states with the same
    // code keep the button, and with it the focus.
    if (button_ && code == code_)
        return;
    code_ = code;
    // The kit's button keeps the label it was made with: a new code is a new button.
    delete button_;
    // Deleting the old button also took it out of the layout, so the block holds one button at a
    // time.
    button_ = new ButtonMain({.action = [this] { share(); },
                              .text = code_,
                              .style = ButtonStyleType::accent,
                              .keepCase = true,
                              .rightIcon = QStringLiteral("assets/icons/share.svg"),
                              .iconSize = 36,
                              .textRole = TextNumberStyle::h2,
                              .focusId = QStringLiteral("referral_info_id_share")});
    layout()->addWidget(button_);
}

void ReferralCodeInfo::share()
{
    if (code_.isEmpty())
        return;
    // The result is ignored: sharing goes on whether or not there was a route to close.
    navigator_.pop();
    const AppLocalizations& t = AppLocalizations::of();
    runDetached(share_->share({.customText = referralInvitationText(code_, ApiConstant::webUrl(), t),
                                        .mailSubject = t.referral_share_subject()}),
                kReferralInfoTag + QStringLiteral("share"));
}

ReferralInfo::ReferralInfo(SubscriptionInfoCubit& subscription, AdaptiveScreenCubit& panes, std::shared_ptr<ShareService> share,
                           Navigator navigator, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("referral_info"));
    QPointer<AdaptiveScreenCubit> paneHolder(&panes);
    // The pane is often lower than its content: it scrolls rather than squeezing its parts.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ScreenHeader({.onClose = [paneHolder] {
                                            if (paneHolder)
                                                paneHolder->resetSubscriptionWidget();
                                        },
                                        .closeFocusId = QStringLiteral("referral_info_close")}));
    column->addSpacing(16);
    // The box is made inert here because this pane is the one it would open.
    column->addWidget(new RecommendBox(false, panes));
    column->addSpacing(24);
    column->addWidget(step(1, [](const AppLocalizations& t) { return t.referral_step_1(); }));
    // No spacing is added around this block: its own margins of 16 above and below separate it
    // from the steps.
    column->addWidget(new ReferralCodeInfo(subscription, std::move(share), navigator));
    column->addWidget(step(2, [](const AppLocalizations& t) { return t.referral_step_2(); }));
    column->addSpacing(24);
    column->addWidget(step(3, [](const AppLocalizations& t) { return t.referral_step_3(); }));
    // When the pane is taller than the content, the spare height goes here and the steps stay at
    // the top.
    column->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(verticalScroll(content));
}
