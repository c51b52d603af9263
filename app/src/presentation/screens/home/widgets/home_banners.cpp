/*
 * Builds the home screen's banners for signing in, for an application update and for a missing
 * network. BannerBelowMainButton watches the subscription and update holders and keeps at most one
 * child banner, replacing it only when the rule in bannerBelowMainButton picks another kind. The
 * banners take their dependencies by value and check them on construction, and their buttons start
 * navigation or a popup as detached tasks. The network banner stands apart: it has no dependencies
 * and leaves its visibility to its owner.
 */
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
#include "foundation/core/app_error.h"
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
// Shared by both banner buttons, since either can occupy the same place between the connect button
// and the selected server. The strings must match the focusId values of those neighbours.
const FocusNeighbours kBannerNeighbours{{DPadDirection::up, QStringLiteral("home_vpn_button")},
                                        {DPadDirection::down, QStringLiteral("server_list_item_selected")}};

// Takes its own copy of the parameters to put the content in as the child. The container is
// created without a parent and gets one when the caller adds it to a layout.
QWidget* framed(QWidget* content, ContainerApp::Params params)
{
    params.child = content;
    return new ContainerApp(params);
}
} // namespace

// Called while the banner is being built, so a missing holder fails there with a named cause
// instead of as a null access when the button is pressed.
const SignInBannerDeps& SignInBannerDeps::checked() const
{
    if (!auth)
        throw Exception(QStringLiteral("redirect_to_auth_banner: the sign-in holder is missing"));
    return *this;
}

const UpdateBannerDeps& UpdateBannerDeps::checked() const
{
    if (!update || !popups)
        throw Exception(QStringLiteral("update_app_banner: the update holder or the popup host is missing"));
    return *this;
}

const HomeBannerDeps& HomeBannerDeps::checked() const
{
    if (!subscription)
        throw Exception(QStringLiteral("banner_below_main_button: the subscription holder is missing"));
    // The nested sets are checked up front, so a gap in either banner's dependencies shows when
    // the home screen is built, not when that banner is first wanted.
    signIn.checked();
    update.checked();
    return *this;
}

RedirectToAuthBanner::RedirectToAuthBanner(SignInBannerDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    deps_.checked();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    text_ = new TextApp({.role = TextNumberStyle::body});
    // The stretch of 1 gives the text all the spare width, while the button keeps its own size.
    row->addWidget(text_, 1);
    // The mode is set before the route is pushed, so the sign-in holder is already in base mode
    // when the screen opens.
    button_ = new ButtonMain({.action = [this] {
                                  deps_.auth->setAuthScreenMode(AuthScreenMode::base);
                                  runDetached(deps_.navigator.push(RoutePaths::auth), QStringLiteral("home push ") + RoutePaths::auth);
                              },
                              .text = AppLocalizations::of().log_in(), .style = ButtonStyleType::color, .keepCase = true,
                              .fullWidth = false, .horizontalMargin = 20, .verticalMargin = 8, .textRole = TextNumberStyle::title,
                              .focusId = QStringLiteral("home_log_in"), .neighbours = kBannerNeighbours});
    row->addWidget(button_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(framed(inner, {.padding = PaddingApp::symmetric({.horizontal = 16, .vertical = 12}),
                                     .primaryFill = true, .border = true, .radius = 12}));
    // text_ is created without words and gets them only here; the button is set again so that both
    // follow a language change.
    onLanguageChanged(this, [this] {
        text_->setText(AppLocalizations::of().email_single_key());
        button_->setText(AppLocalizations::of().log_in());
    });
}

UpdateAppBanner::UpdateAppBanner(UpdateBannerDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    deps_.checked();
    // With the 6 px margins above and below, 52 leaves 40 px of height for the text and the
    // button.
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

// Updates the holder's popup and error flags first, then opens the popup on that same holder, so
// the popup starts from the updated state. It is opened as not dismissible.
void UpdateAppBanner::download()
{
    deps_.update->togglePopupIsShowing();
    deps_.update->togglePopupAsShown(false);
    deps_.update->markErrorAsShown();
    runDetached(openPopup(deps_.popups, new UpdateAppPopup(deps_.update), {.isDismissible = false}),
                QStringLiteral("update_app_banner openPopup"));
}

// The banner paints its own background instead of using framed(); the child text and button are
// drawn over it. Without NoPen the default pen would add an outline to the rounded fill.
void UpdateAppBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(KitColors::accentRed());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

BannerBelowMainButton::BannerBelowMainButton(HomeBannerDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    deps_.checked();
    auto* layout = new QVBoxLayout(this);
    // The 24 px gap above the banner belongs to this widget, so it disappears together with it
    // when no banner is wanted.
    layout->setContentsMargins(0, 24, 0, 0);
    watch(deps_.subscription, this, [this](const SubscriptionInfoState&) { render(); });
    watch(deps_.update.update.get(), this, [this](const UpdateAppState& s) { setShouldUpdate(s.shouldUpdate); });
    // Draws the first state without depending on either watch having reported yet.
    render();
}

void BannerBelowMainButton::setShouldUpdate(bool shouldUpdate)
{
    shouldUpdate_ = shouldUpdate;
    render();
}

// Chooses the banner from the update flag and the registration state, and rebuilds the child only
// when the choice differs. For example, going from updateApp to redirectToAuth deletes the first
// banner and builds the second, while going to none deletes it and hides the whole widget.
void BannerBelowMainButton::render()
{
    const bool registered = deps_.subscription->state().isRegisteredUser;
    const HomeBanner wanted = bannerBelowMainButton(shouldUpdate_, registered);
    setVisible(wanted != HomeBanner::none);
    // Keeps the present banner when the kind is unchanged. This matters because download() changes
    // the update holder from inside the banner's own button handler, and a rebuild then would
    // delete the banner in use. A wanted banner that has not been built yet still passes through.
    if (wanted == shown_ && (banner_ || wanted == HomeBanner::none))
        return;
    shown_ = wanted;
    // Deleting a child widget also takes it out of the layout, so the old and new banners never
    // share the space; on the first build the pointer is null and delete does nothing. The pointer
    // is cleared because the none case builds no replacement.
    delete banner_;
    banner_ = nullptr;
    if (wanted == HomeBanner::updateApp)
        banner_ = new UpdateAppBanner(deps_.update);
    else if (wanted == HomeBanner::redirectToAuth)
        banner_ = new RedirectToAuthBanner(deps_.signIn);
    // Adding it to the layout makes this widget its parent, which then owns it.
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
    // The height is fixed at 68, so only horizontal padding is given and the row centres the icon
    // and text vertically.
    layout->addWidget(framed(inner, {.height = 68, .padding = PaddingApp::symmetric({.horizontal = 20}), .primaryFill = true,
                                     .border = true, .radius = 12}));
    onLanguageChanged(this, [this] { text_->setText(AppLocalizations::of().no_internet_connection()); });
}
