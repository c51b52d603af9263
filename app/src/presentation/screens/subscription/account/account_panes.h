#pragma once
// The views the account side puts into the subscription side pane, by kind (the subscription
// tab registers their builders: registerSubscriptionPanes()).
//
//   personalAccount   PersonalAccountPopup (personal_account_popup.h)
//   referralInfo      ReferralInfo (referral_info.h); the recommendation box opens it

#include "presentation/screens/subscription/widgets/recommend_box.h"

#include <QString>

namespace AccountPaneKind {
inline const QString personalAccount = QStringLiteral("PersonalAccountPopup");
inline const QString referralInfo = RecommendBox::kReferralInfoPane;
} // namespace AccountPaneKind
