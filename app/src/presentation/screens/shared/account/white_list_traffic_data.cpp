/*
 * Shows the remaining white-list traffic as an amount, an optional date line and a bar, and hides
 * itself when the subscription has no such counters. The constructor lays out the widgets once,
 * and render() refills them on every change of the subscription. The last state is kept so that a
 * language change can run the same render() again without waiting for the holder.
 */
#include "presentation/screens/shared/account/white_list_traffic_data.h"

#include "core/config/texts/current_language.h"
#include "core/config/routing/route_paths.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "foundation/state/listen.h"
#include "presentation/bloc/subscription_info/subscription_info_cubit.h"
#include "presentation/common_widgets/account/available_traffic_indicator.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The texts are joined without a separator, so the localized prefix must end with its own space:
// "Updated on " and "12 May" give "updated on 12 may". The date is lower-cased along with the
// prefix.
std::optional<QString> whiteListUpdatedOnText(const TrafficInfoModel& traffic)
{
    if (!traffic.resetTime)
        return std::nullopt;
    return (AppLocalizations::of().updated_on() + *traffic.resetTime).toLower();
}

WhiteListTrafficData::WhiteListTrafficData(Params params, SubscriptionInfoCubit& holder, QWidget* parent)
    : QWidget(parent), params_(params)
{
    // The navigator is dereferenced below when the button is made, so a missing one has to be
    // caught here. Without the button it may be absent.
    if (params_.withButton && !params_.navigator)
        throw Exception(QStringLiteral("white_list_traffic_data: no navigator for the button"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SvgIconApp({.asset = QStringLiteral("assets/icons/shield.svg"), .size = 24, .accent = true}));
    title_ = new TextApp({.role = TextNumberStyle::title, .overflow = TextOverflow::ellipsis});
    header->addWidget(title_, 1);
    amount_ = new TextApp({.role = TextNumberStyle::title, .alignment = Qt::AlignRight});
    header->addWidget(amount_);
    column->addLayout(header);

    date_ = new TextApp({.role = TextNumberStyle::body});
    column->addWidget(date_);

    auto* barRow = new QHBoxLayout;
    barRow->setSpacing(16);
    bar_ = new AvailableTrafficIndicator({.background = params_.barBackground});
    barRow->addWidget(bar_, 1);
    if (params_.withButton) {
        // The action holds its own copy of the navigator and does not reach back into this block.
        increase_ = new ButtonMain({.action = [navigator = *params_.navigator] {
                                        runDetached(navigator.push(RoutePaths::whiteListTraffic), QStringLiteral("white_list_traffic_data increase"));
                                    },
                                    .text = AppLocalizations::of().increase(), .fullWidth = false, .horizontalMargin = 16, .verticalMargin = 8,
                                    .textRole = TextNumberStyle::body});
        barRow->addWidget(increase_);
    }
    column->addLayout(barRow);

    // Connected last, because render() writes to the title, amount, date and bar without checking
    // that they exist.
    watch(&holder, this, [this](const SubscriptionInfoState& s) { render(s); });
    QObject::connect(&CurrentLanguage::instance(), &CurrentLanguage::changed, this, [this] { render(last_); });
}

void WhiteListTrafficData::render(const SubscriptionInfoState& state)
{
    last_ = state;
    shown_ = state.whiteListTrafficInfo;
    setVisible(shown_.has_value());
    // While the block is hidden its texts are left as they were; the next state with counters
    // overwrites them.
    if (!shown_)
        return;
    const AppLocalizations& texts = AppLocalizations::of();
    title_->setText(texts.white_list_server().toUpper());
    // The unit brings its own leading space: "2.50" left of "10" reads "2.50/10 GB".
    amount_->setText(shown_->remainingTraffic + QLatin1Char('/') + shown_->trafficLimit + texts.gb_unit());
    const std::optional<QString> date = params_.withDate ? whiteListUpdatedOnText(*shown_) : std::nullopt;
    // A hidden line takes no room in the column, so the bar moves up when there is no date.
    date_->setVisible(date.has_value());
    date_->setText(date.value_or(QString()));
    bar_->setShare(shown_->remainingShare);
    // Null when the block was built without the button.
    if (increase_)
        increase_->setText(texts.increase());
}
