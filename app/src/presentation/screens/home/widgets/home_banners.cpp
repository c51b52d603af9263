#include "presentation/screens/home/widgets/home_banners.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/config/theme/current_theme.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/bloc/update_app/update_app_cubit.h"
#include "presentation/screens/shared/popups/update_app_popup.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/async.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/style/kit_colors.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const FocusNeighbours kBannerNeighbours{{DPadDirection::up, QStringLiteral("home_vpn_button")},
                                        {DPadDirection::down, QStringLiteral("server_list_item_selected")}};

QWidget* framed(QWidget* content, ContainerApp::Params params)
{
    params.child = content;
    return new ContainerApp(params);
}
} // namespace

RedirectToAuthBanner::RedirectToAuthBanner(HomeHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    text_ = new TextApp({.role = TextNumberStyle::body});
    row->addWidget(text_, 1);
    button_ = new ButtonMain({.action = [this] {
                                  if (holders_.auth)
                                      holders_.auth->setAuthScreenMode(AuthScreenMode::base);
                                  pushHomeRoute(RoutePaths::auth);
                              },
                              .text = AppLocalizations::of().log_in(), .style = ButtonStyleType::color, .keepCase = true,
                              .fullWidth = false, .horizontalMargin = 20, .verticalMargin = 8, .textRole = TextNumberStyle::title,
                              .focusId = QStringLiteral("home_log_in"), .neighbours = kBannerNeighbours});
    row->addWidget(button_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(framed(inner, {.padding = PaddingApp::symmetric({.horizontal = 16, .vertical = 12}),
                                     .primaryFill = true, .border = true, .radius = 12}));
    onLanguageChanged(this, [this] {
        text_->setText(AppLocalizations::of().email_single_key());
        button_->setText(AppLocalizations::of().log_in());
    });
}

UpdateAppBanner::UpdateAppBanner(HomeHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(16);
    text_ = new TextApp({.role = TextNumberStyle::title, .color = KitColors::white(), .overflow = TextOverflow::ellipsis});
    row->addWidget(text_, 1, Qt::AlignVCenter);
    button_ = new ButtonMain({.action = [this] { download(); },
                              .text = AppLocalizations::of().download(), .style = ButtonStyleType::color, .fullWidth = false,
                              .horizontalMargin = 16, .verticalMargin = 6, .textRole = TextNumberStyle::title,
                              .focusId = QStringLiteral("update_app"), .neighbours = kBannerNeighbours});
    row->addWidget(button_);
    onLanguageChanged(this, [this] {
        text_->setText(AppLocalizations::of().update_is_available());
        button_->setText(AppLocalizations::of().download());
    });
}

void UpdateAppBanner::download()
{
    if (!holders_.update)
        return;
    holders_.update->togglePopupIsShowing();
    holders_.update->togglePopupAsShown(false);
    holders_.update->markErrorAsShown();
    runDetached(openPopup(holders_.popups, new UpdateAppPopup(holders_.update), {.isDismissible = false}),
                QStringLiteral("update_app_banner openPopup"));
}

void UpdateAppBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(KitColors::accentRed());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

BannerBelowMainButton::BannerBelowMainButton(HomeHolders holders, QWidget* parent) : QWidget(parent), holders_(std::move(holders))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 0);
    if (holders_.subscription)
        watch(holders_.subscription.get(), this, [this](const SubscriptionInfoState&) { render(); });
    if (holders_.update)
        watch(holders_.update.get(), this, [this](const UpdateAppState& s) { setShouldUpdate(s.shouldUpdate); });
    render();
}

void BannerBelowMainButton::setShouldUpdate(bool shouldUpdate)
{
    shouldUpdate_ = shouldUpdate;
    render();
}

void BannerBelowMainButton::render()
{
    const bool registered = holders_.subscription && holders_.subscription->state().isRegisteredUser;
    const HomeBanner wanted = bannerBelowMainButton(shouldUpdate_, registered);
    setVisible(wanted != HomeBanner::none);
    if (wanted == shown_ && (banner_ || wanted == HomeBanner::none))
        return;
    shown_ = wanted;
    delete banner_;
    banner_ = nullptr;
    if (wanted == HomeBanner::updateApp)
        banner_ = new UpdateAppBanner(holders_);
    else if (wanted == HomeBanner::redirectToAuth)
        banner_ = new RedirectToAuthBanner(holders_);
    if (banner_)
        layout()->addWidget(banner_);
}

NoInternetConnection::NoInternetConnection(QWidget* parent) : QWidget(parent)
{
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/disconnected.svg"), .size = 24, .accent = true}), 0,
                   Qt::AlignVCenter);
    text_ = new TextApp({.role = TextNumberStyle::title, .overflow = TextOverflow::ellipsis});
    row->addWidget(text_, 1, Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(framed(inner, {.height = 68, .padding = PaddingApp::symmetric({.horizontal = 20}), .primaryFill = true,
                                     .border = true, .radius = 12}));
    onLanguageChanged(this, [this] { text_->setText(AppLocalizations::of().no_internet_connection()); });
}
