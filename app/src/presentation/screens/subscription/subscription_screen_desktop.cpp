#include "presentation/screens/subscription/subscription_screen_desktop.h"

#include "core/config/texts/app_localizations.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/screens/account/account_card.h"
#include "presentation/side_panes/adaptive_screen_container.h"
#include "presentation/screens/subscription/widgets/recommend_box.h"
#include "presentation/side_panes/side_pane_registry.h"
#include "presentation/screens/promocode/apply_promocode_popup.h"
#include "presentation/screens/promocode/promocode_screen.h"
#include "presentation/screens/subscription/widgets/redirect_rows.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/window_holders.h"

#include <QVBoxLayout>

SubscriptionScreenDesktop::SubscriptionScreenDesktop(AdaptiveScreenCubit* panes, LogHub* log, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subscription_screen_desktop"));
    if (!panes)
        panes = readHolder<AdaptiveScreenCubit>().get();
    panes->resetSubscriptionWidget();

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new TextApp(AppLocalizations::of().subscription(), TextNumberStyle::h1));
    layout->addWidget(new AccountCard({.panes = panes}));
    layout->addWidget(new EnterPromocodeButton(panes));
    layout->addWidget(new RecommendBox(true, panes));
    layout->addStretch();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new AdaptiveScreenContainer({.mainContent = column, .scrollable = true, .panes = panes, .log = log}));
}

void registerSubscriptionPanes()
{
    SidePaneRegistry::add(PaneKind::promocodeScreen, [](const PaneDescriptor&) -> QWidget* { return new PromocodeScreen; });
    SidePaneRegistry::add(ApplyPromocodePopup::pane(PromocodePopupMode::errorCommon, 0).kind, [](const PaneDescriptor& pane) -> QWidget* {
        const PromocodePopupMode mode =
            promocodePopupModeFromName(pane.args.value(QStringLiteral("mode")).toString()).value_or(PromocodePopupMode::errorCommon);
        return new ApplyPromocodePopup({.mode = mode, .days = pane.args.value(QStringLiteral("days")).toInt()});
    });
}
