/*
 * Builds the page for buying traffic packages and drives the loading of its package list. The
 * constructor lays out the widgets and queues the first load for the next turn of the event loop;
 * a failed load hands the list a callback that runs the same coroutine again. The destructor
 * resets the purchase holder, which is shared with the rest of the window and so must outlive the
 * page.
 */
#include "presentation/screens/traffic/traffic_screen.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/texts/current_language.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/router/navigator_key.h"
#include "foundation/router/router.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/layout/screen_header.h"
#include "presentation/common_widgets/layout/scroll_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/screens/shared/account/white_list_traffic_data.h"
#include "presentation/screens/shared/plans/package_list.h"
#include "presentation/navigation/purchase_flow.h"
#include "presentation/window_holders.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

TrafficScreen::TrafficScreen(Deps deps, QWidget* parent) : QWidget(parent), purchase_(&deps.purchase), flow_(std::move(deps.flow))
{
    setObjectName(QStringLiteral("traffic_screen"));
    // Tests the member because deps.flow has already been moved from. A throw here leaves the
    // constructor unfinished, so the destructor does not run and no resetState is started.
    if (!flow_)
        throw Exception(QStringLiteral("traffic_screen: no buy flow"));
    const AppLocalizations& t = AppLocalizations::of();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);
    auto* header = new ScreenHeader({.title = t.traffic(), .onClose = [navigator = deps.navigator] { navigator.pop(); }});
    column->addWidget(header);
    column->addWidget(new WhiteListTrafficData({.withButton = false, .withDate = true}, deps.subscription));
    auto* text = new TextApp(t.buy_traffic_package_text(), TextNumberStyle::body);
    column->addWidget(text);
    // These two texts are set once at construction, so they have to be fetched again when the
    // language changes.
    onLanguageChanged(this, [header, text] {
        header->setTitle(AppLocalizations::of().traffic());
        text->setText(AppLocalizations::of().buy_traffic_package_text());
    });
    packages_ = new PackageList(purchase_, *flow_);
    column->addWidget(packages_);
    column->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(verticalScroll(content));

    // After the first frame.
    QTimer::singleShot(0, this, [this] { runDetached(loadPackages(), QStringLiteral("traffic_screen loadWhiteListPackages")); });
}

QCoro::Task<> TrafficScreen::loadPackages()
{
    // The page can be closed while the load is awaited; the guarded pointer is tested before any
    // member is touched after the co_await. A successful load needs nothing from here.
    QPointer<TrafficScreen> self(this);
    const PackagesLoad outcome = co_await purchase_->loadWhiteListPackages();
    if (self && outcome != PackagesLoad::loaded)
        packages_->setFailed(outcome, [this] { runDetached(loadPackages(), QStringLiteral("traffic_screen loadWhiteListPackages")); });
}

TrafficScreen* TrafficScreen::make()
{
    return new TrafficScreen({.purchase = *readHolder<PurchaseCubit>(),
                              .subscription = *readHolder<SubscriptionInfoCubit>(),
                              .flow = readHolder<PurchaseFlow>(),
                              .navigator = Navigator(NavigatorKey::root())});
}

TrafficScreen::~TrafficScreen()
{
    // The coroutine belongs to the purchase holder, not to this page, so it can go on after the
    // page is gone.
    runDetached(purchase_->resetState(), QStringLiteral("purchase_cubit resetState"));
}
