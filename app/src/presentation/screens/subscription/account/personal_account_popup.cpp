/*
 * Builds the account pane and the exit dialog it opens, and ties the logout steps to the holders
 * that carry them out. LogoutRoad::of() wraps each step in a callable; the pane keeps a copy of
 * that road in its exit button and gives it to a new dialog at each press. The dialog waits for
 * the steps in a coroutine that owns another copy, so the steps do not depend on the dialog
 * staying alive. busy_ is the state its two buttons share: it drops further presses while the road
 * runs.
 */
#include "presentation/screens/subscription/account/personal_account_popup.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "core/utils/platform/open_popup.h"
#include "foundation/router/popup_host.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/core/timings.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/tiles/list_tiles.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/popups/snack_bar.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QVBoxLayout>

namespace {
const QString kPersonalAccountTag = QStringLiteral("personal_account_popup ");

// Stands in for the reload of a null holder: both branches of the conditional then have the same
// type, and whenAll() gets a real task that is already finished.
QCoro::Task<> nothing() { co_return; }
} // namespace

LogoutRoad LogoutRoad::of(const Holders& holders)
{
    LogoutRoad road;
    // The callables capture pointers to the holders themselves, not the Holders struct: the struct
    // may be a temporary of the caller and gone long before the user logs out.
    AuthCubit* auth = &holders.auth;
    SubaccountCubit* devices = &holders.devices;
    SubscriptionInfoCubit* subscription = &holders.subscription;
    ServerCubit* servers = holders.servers;
    ExceptionsCubit* exceptions = holders.exceptions;
    road.exitAccount = [auth] { return auth->exitAccount(); };
    road.deleteThisDevice = [devices] { return devices->deleteDevice(); };
    road.reloadSubscription = [subscription] { return subscription->initializeActualSubscriptionInfo(true); };
    road.reloadTraffic = [subscription] { return subscription->initTrafficInfo(); };
    road.reloadServers = [servers] { return servers ? servers->getServers() : nothing(); };
    road.reloadExceptions = [exceptions] { return exceptions ? exceptions->loadData() : nothing(); };
    road.goHome = [navigator = holders.navigator] {
        // pop() reports whether something was closed, so the loop ends at the first false. A
        // dialog over one pushed page takes two successful calls and a third that fails.
        while (navigator.pop()) {
            // every popup and pushed page
        }
        // Comes after the loop, so that the home page replaces what is left at the bottom and no
        // old page stays open above it.
        navigator.replace(RoutePaths::home);
    };
    road.showFailure = [bars = &holders.snackBars, navigator = holders.navigator](const QString& text) {
        // Without a widget to show over, the message is dropped; the logout itself does not depend
        // on it.
        if (QWidget* context = navigator.context())
            bars->show(context, text, timings().snackBar);
    };
    return road;
}

// ---- exit dialog ----------------------------------------------------------------------------

AccountExitPopup::AccountExitPopup(LogoutRoad road, QWidget* parent) : QWidget(parent), road_(std::move(road))
{
    setObjectName(QStringLiteral("account_exit_popup"));
    const AppLocalizations& t = AppLocalizations::of();
    // The press is tested against busy_ when it comes, because cancelling must not close the
    // dialog in the middle of the road.
    cancel_ = new ButtonMain({.action = [this] {
                                  if (!busy_)
                                      closeTopPopup(this);
                              },
                              .text = t.cancel(),
                              .style = ButtonStyleType::transparent,
                              .focusId = QStringLiteral("account_exit_cancel")});
    confirm_ = new ButtonMain({.action = [this] { confirm(); },
                               .text = t.account_exit_confirm(),
                               .style = ButtonStyleType::color,
                               .focusId = QStringLiteral("account_exit_confirm")});
    // Both buttons are expanded and share the row: of the 320 width, 16 goes to the gap, which
    // leaves at most 152 for each before the popup's own padding.
    setPopupBody(this, new CustomPopup({.children = {new TextApp(t.account_exit_question(), TextNumberStyle::body),
                                                     new RowApp({.children = {expanded(cancel_), expanded(confirm_)}, .spacing = 16})},
                                        .title = t.account_exit(),
                                        .crossAxisAlignment = CrossAxisAlignment::stretch,
                                        .width = kWidth}));
}

// A second press cannot start a second logout: a QCoro task runs at once up to its first wait, and
// runRoad() raises busy_ before that, so the flag is already set when this returns.
void AccountExitPopup::confirm()
{
    if (busy_)
        return;
    runDetached(runRoad(), kPersonalAccountTag + QStringLiteral("logout"));
}

QCoro::Task<> AccountExitPopup::runRoad()
{
    // The dialog may be destroyed during any wait below. The guarded pointer tells that
    // afterwards, and the local copy of the road keeps the callables alive when road_ has gone
    // with the dialog.
    QPointer<AccountExitPopup> self(this);
    const LogoutRoad road = road_;
    busy_ = true;
    confirm_->setLoading(true);

    co_await road.exitAccount();
    const bool removed = co_await road.deleteThisDevice();
    // Reported through the road and not through a widget of the dialog, so this works even when
    // the dialog no longer exists.
    if (!removed)
        road.showFailure(AppLocalizations::of().account_exit_device_not_removed());
    // Calling a step starts its task, so all four reloads are under way before whenAll() waits.
    // They come after the two removals, so that they fetch the state the logout has left.
    std::vector<QCoro::Task<>> reloads;
    reloads.push_back(road.reloadSubscription());
    reloads.push_back(road.reloadTraffic());
    reloads.push_back(road.reloadServers());
    reloads.push_back(road.reloadExceptions());
    co_await whenAll(std::move(reloads));

    // self has to be tested first: only when it still points to the dialog may this be used. A
    // dialog that was dismissed but not yet destroyed passes the first test and is stopped by the
    // second.
    if (!self || !isPopupShown(this))
        co_return;
    // The members are reset before goHome(), which closes this dialog too; after that call nothing
    // here may touch them. The call itself goes through the local road.
    busy_ = false;
    confirm_->setLoading(false);
    road.goHome();
}

// ---- account pane ---------------------------------------------------------------------------

PersonalAccountPopup::PersonalAccountPopup(Deps deps, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("personal_account_popup"));
    // Checked before any child widget is made; otherwise the missing host would show up only at
    // the first press on the exit button.
    if (!deps.popups)
        throw Exception(QStringLiteral("personal_account_popup: no popup host"));
    QPointer<AdaptiveScreenCubit> paneHolder(&deps.panes);
    const AppLocalizations& t = AppLocalizations::of();

    auto* header = new ScreenHeader({.title = t.account_title(),
                                     .textRole = TextNumberStyle::h2,
                                     .onClose = [paneHolder] {
                                         if (paneHolder)
                                             paneHolder->resetSubscriptionWidget();
                                     },
                                     .closeFocusId = QStringLiteral("account_info_close")});
    // Read once: the pane shows the address the account had when it was opened.
    const QString email = deps.subscription.state().emailAddress.value_or(QString());
    // Kept in a variable, unlike the address below it, because the language callback has to rename
    // it.
    auto* emailLabel = new TextApp({.text = t.email_address(), .role = TextNumberStyle::body, .isSecondary = true});
    auto* emailBlock = new ColumnApp({.children = {emailLabel,
                                                   new TextApp({.text = email, .role = TextNumberStyle::title, .overflow = TextOverflow::ellipsis})},
                                      .crossAxisAlignment = CrossAxisAlignment::stretch,
                                      .mainAxisSize = MainAxisSize::min,
                                      .spacing = 8});
    // The switch only moves: its position is neither sent nor kept.
    distribution_ = new ListTileSwitch({.title = t.account_email_distribution(),
                                        .subtitle = t.account_email_distribution_text(),
                                        .value = true,
                                        .onChanged = [this](bool value) { distribution_->setValue(value); }});
    // The action holds its own copies of the host and the road, since deps ends with the
    // constructor. Each press makes a new dialog, which starts with busy_ false.
    exit_ = new ButtonMain({.action = [popups = deps.popups, logout = deps.logout] {
                                runDetached(openPopup(popups, new AccountExitPopup(logout)),
                                            kPersonalAccountTag + QStringLiteral("openExit"));
                            },
                            .text = t.account_exit(),
                            .style = ButtonStyleType::transparent,
                            .focusId = QStringLiteral("account_exit")});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);
    column->addWidget(header);
    column->addWidget(emailBlock);
    column->addWidget(distribution_);
    column->addWidget(exit_);
    // Takes the spare height, so the blocks stay together at the top, 32 apart.
    column->addStretch(1);
    // Covers the pane's own labels. The address is data and stays as it is.
    onLanguageChanged(this, [this, header, emailLabel] {
        const AppLocalizations& t = AppLocalizations::of();
        header->setTitle(t.account_title());
        emailLabel->setText(t.email_address());
        distribution_->setTitle(t.account_email_distribution());
        distribution_->setSubtitle(t.account_email_distribution_text());
        exit_->setText(t.account_exit());
    });
}
