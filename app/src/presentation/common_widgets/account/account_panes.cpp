/*
 * Ties both account pane kinds to builder functions; registering creates no widget, and each
 * builder call makes a new one without a parent, ignoring the descriptor.
 */
#include "presentation/common_widgets/account/account_panes.h"

#include "presentation/common_widgets/account/personal_account_popup.h"
#include "presentation/common_widgets/account/referral_info.h"
#include "presentation/common_widgets/layout/side_pane_registry.h"

void registerAccountPanes()
{
    SidePaneRegistry::add(AccountPaneKind::personalAccount, [](const PaneDescriptor&) -> QWidget* { return new PersonalAccountPopup; });
    SidePaneRegistry::add(AccountPaneKind::referralInfo, [](const PaneDescriptor&) -> QWidget* { return new ReferralInfo; });
}
