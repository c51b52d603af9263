#pragma once
// The white-list traffic packets of the purchase holder as product cards (the traffic page).
//
// PackageList: a spinner (32 above and below) while there are no packets, else one row of
// PackageCards in the holder's order, equal widths, 16 apart, aligned at the top. Rebuilt on every
// purchase state change and language change. After setFailed(retry), while there are still no
// packets, the failure text and a Retry button take the spinner's place; Retry brings the spinner
// back and runs `retry`. The text asks to check the internet connection when the request got no
// answer, and says that the packages could not be loaded when one came.
// packageCardParams(): one packet as a card: the award icon and the packet's name in the current
// language in capitals (h3), one condition "<traffic_gb> GB" in both forms, the price with "RUB",
// its discount, "Best choice" when best_choice, selected when it is the holder's selected packet,
// a tap selects it, "Buy package" buys it through the flow.

#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/screens/shared/plans/product_card.h"

#include <QWidget>

class ButtonMain;
class PurchaseFlow;
struct PurchaseState;

ProductCard::Params packageCardParams(const WhitelistPackageModel& package, const PurchaseState& state, PurchaseCubit* purchase,
                                      const PurchaseFlow& flow);

class PackageList : public QWidget {
public:
    // flow lives as long as the list.
    PackageList(PurchaseCubit* purchase, const PurchaseFlow& flow, QWidget* parent = nullptr);

    QList<ProductCard*> cards() const;
    void setFailed(PackagesLoad failure, std::function<void()> retry);
    ButtonMain* retryButton() const { return retryButton_; }

private:
    void render();

    PurchaseCubit* purchase_;
    const PurchaseFlow& flow_;
    std::function<void()> retry_;
    PackagesLoad failure_ = PackagesLoad::failed;
    ButtonMain* retryButton_ = nullptr;
};
