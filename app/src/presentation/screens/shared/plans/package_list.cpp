/*
 * Shows the traffic packages on sale as a row of product cards, or a loader or a failure message
 * while there are none. render() rebuilds the whole content from the purchase holder's state, and
 * runs on each change of that state, on a language change and after setFailed(). Choosing a card
 * goes to the purchase holder, and its buy button goes to the purchase flow. A press on retry puts
 * the loader back and then starts the load again.
 */
#include "presentation/screens/shared/plans/package_list.h"

#include "core/config/texts/current_language.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/circular_progress_loader.h"
#include "presentation/common_widgets/layout/flex_app.h"
#include "presentation/common_widgets/layout/layout_clear.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"
#include "presentation/navigation/purchase_flow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

// The card's callbacks copy the package but keep the purchase pointer and a reference to the flow,
// so both must outlive the card.
ProductCard::Params packageCardParams(const WhitelistPackageModel& package, const PurchaseState& state, PurchaseCubit* purchase,
                                      const PurchaseFlow& flow)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A package without a name in the current language gets an empty heading.
    const QString name = package.name.value(t.localeName()).toUpper();
    const QString traffic = QString::number(package.trafficGb) + t.gb_unit();
    return ProductCard::Params{
        .product = package,
        .nameView =
            [name] {
                // Builds a new row at each call, so the card can ask for the view again without
                // sharing a widget.
                return new RowApp({.children = {new SvgIconApp({.asset = QStringLiteral("assets/icons/award_star.svg"), .size = 24}),
                                                expanded(new TextApp(name, TextNumberStyle::h3))},
                                   .spacing = 12});
            },
        .conditions = {ProductConditionModel{traffic, traffic, QStringLiteral("assets/icons/database_upload.svg")}},
        .topLabel = package.isBestChoice ? std::optional(t.best_choice()) : std::nullopt,
        .price = package.price,
        .discountAmount = package.discountAmount,
        .isSelected = state.selectedPackage == package,
        .onTap = [purchase, package] { purchase->selectPackage(package); },
        .isEmphasized = true,
        .isSelectable = true,
        .isStandalone = false,
        .isBuyButtonForced = false,
        .buttonText = t.buy_package(),
        .onBuyPressed = [&flow, package] { flow.buy(package); },
    };
}

PackageList::PackageList(PurchaseCubit* purchase, const PurchaseFlow& flow, QWidget* parent)
    : QWidget(parent), purchase_(purchase), flow_(flow)
{
    setObjectName(QStringLiteral("package_list"));
    // Installed empty as this widget's own layout; render() fetches it through layout() and relies
    // on its being a horizontal box.
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    listen(purchase_, this, [this](const PurchaseState&) { render(); });
    onLanguageChanged(this, [this] { render(); });
}

// Finds the cards by object name at any depth, with the cast dropping other widgets of that name.
// isHidden() is true only for a card hidden explicitly, so cards count even before the window is
// on screen.
QList<ProductCard*> PackageList::cards() const
{
    QList<ProductCard*> out;
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("product_card")))
        if (auto* card = dynamic_cast<ProductCard*>(w); card && !card->isHidden())
            out << card;
    return out;
}

// render() looks at retry to tell a failure from a load in progress, so an empty function leaves
// the loader on screen. While packages are present the cards stay and the message is not shown.
void PackageList::setFailed(PackagesLoad failure, std::function<void()> retry)
{
    failure_ = failure;
    retry_ = std::move(retry);
    render();
}

void PackageList::render()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    clearLayout(row);
    // The button is removed with the rest of the row, so the pointer is reset before anything can
    // return early.
    retryButton_ = nullptr;
    const PurchaseState& state = purchase_->state();
    if (state.packages.isEmpty()) {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 32, 0, 32);
        column->setSpacing(16);
        if (retry_) {
            const AppLocalizations& t = AppLocalizations::of();
            const QString text = failure_ == PackagesLoad::unanswered ? t.check_internet_connection() : t.packages_load_error();
            column->addWidget(new TextApp({.text = text, .role = TextNumberStyle::title,
                                           .alignment = Qt::AlignHCenter}));
            retryButton_ = new ButtonMain({.action = [this] {
                                               // Queued: the press rebuilds the list, this button among it.
                                               QMetaObject::invokeMethod(this, [this] {
                                                   // Emptying retry_ first makes render() show the
                                                   // loader. The retry runs last, from a local copy, so
                                                   // a failure it reports at once through setFailed()
                                                   // is not wiped by this step.
                                                   const std::function<void()> retry = std::exchange(retry_, {});
                                                   render();
                                                   retry();
                                               }, Qt::QueuedConnection);
                                           },
                                           .text = t.retry(),
                                           .fullWidth = false,
                                           .focusId = QStringLiteral("traffic_packages_retry")});
            column->addWidget(retryButton_, 0, Qt::AlignHCenter);
        } else {
            column->addWidget(new CircularProgressLoader({}), 0, Qt::AlignCenter);
        }
        row->addWidget(box);
        return;
    }
    row->setSpacing(16);
    // An equal stretch gives the cards equal shares of the width, and the top alignment lets each
    // keep its own height.
    for (const WhitelistPackageModel& package : state.packages)
        row->addWidget(new ProductCard(packageCardParams(package, state, purchase_, flow_)), 1, Qt::AlignTop);
}
