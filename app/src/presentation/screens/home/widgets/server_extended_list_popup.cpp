/*
 * Builds a popup that shows which plans include a server and leads on to the subscription page.
 * The constructor stacks a header, a framed list of advantages and a button, and takes the plan
 * names and the rows from two free functions that depend on the plan type. A local widget draws
 * the server's flag, or a globe when there is no usable one. Pressing the button runs
 * selectTariff(), which looks up the plan at that moment, closes the popup and starts the
 * navigation.
 */
#include "presentation/screens/home/widgets/server_extended_list_popup.h"

#include "core/config/texts/app_localizations.h"
#include "core/config/theme/current_theme.h"
#include "core/utils/icons/icon_helper.h"
#include "foundation/core/app_error.h"
#include "foundation/core/async.h"
#include "presentation/common_widgets/buttons/button_main.h"
#include "presentation/common_widgets/layout/container_app.h"
#include "presentation/common_widgets/pictures/girl_with_sphere.h"
#include "presentation/common_widgets/buttons/icon_button_app.h"
#include "presentation/screens/shared/plans/plan_name.h"
#include "presentation/common_widgets/popups/custom_popup.h"
#include "presentation/screens/shared/popups/subscription_popup_texts.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A flag picture from the server's icon text (Base64 SVG), drawn at the size of its box.
class FlagPicture : public QWidget {
public:
    // Only an SVG picture is kept. Any other kind leaves svg_ empty, which paintEvent() takes as
    // the sign to draw the globe.
    FlagPicture(const QString& icon, LogHub* log)
    {
        const IconPicture picture = IconHelper::buildIcon(icon, log);
        if (picture.kind() == IconPicture::Kind::svg)
            svg_ = picture.svgBytes();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int side = std::min(width(), height());
        if (side <= 0)
            return;
        // The largest square that fits, centred: a box of 40 by 30 gives a side of 30 at x = 5.
        const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
        if (svg_.isEmpty())
            SvgIconApp::paint(p, box, QStringLiteral("assets/icons/globe.svg"), QColor::fromRgba(0xFFFF0633));
        else
            p.drawPixmap(box, IconHelper::renderFlag(svg_, side, devicePixelRatioF()));
    }

private:
    QByteArray svg_;
};

// A thin line between the advantage rows.
QWidget* separator()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget paints its palette's Window colour only with this flag; without it the line
    // would not show. The colour is read once, when the line is made.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    QColor c = CurrentTheme::data().hintColor;
    c.setAlphaF(0.2);
    pal.setColor(QPalette::Window, c);
    line->setPalette(pal);
    return line;
}
} // namespace

// The order here is the order on screen. The texts are resolved at the call, so the list carries
// the language current at that moment.
QList<ExtendedListAdvantage> extendedListAdvantages(PlanCallbackType type)
{
    const AppLocalizations& t = AppLocalizations::of();
    return {{QStringLiteral("assets/icons/infinity.svg"), t.unlimited_traffic()},
            {QStringLiteral("assets/icons/mobile_block.svg"), t.ad_blocker()},
            {QStringLiteral("assets/icons/devices.svg"), type == PlanCallbackType::legend ? t.up_to_10_devices() : t.from_5_to_10_devices()},
            {QStringLiteral("assets/icons/globe.svg"), t.more_than_100_servers()},
            {QStringLiteral("assets/icons/shield.svg"), t.whitelist_always_online()}};
}

// Every type other than legend, simple included, gets both names.
QList<PlanCallbackType> extendedListPlans(PlanCallbackType type)
{
    if (type == PlanCallbackType::legend)
        return {PlanCallbackType::legend};
    return {PlanCallbackType::premium, PlanCallbackType::legend};
}

ServerExtendedListPopup::ServerExtendedListPopup(PlanCallbackType type, QString flagIcon, LogHub* log, std::function<Plans()> plans,
                                                 GoToSubscription goToSubscription, QWidget* parent)
    : QWidget(parent), type_(type), plans_(std::move(plans)), goToSubscription_(std::move(goToSubscription))
{
    // Tests the members, since the parameters have been moved from by now. Throwing here comes
    // before any child widget is made.
    if (!plans_ || !goToSubscription_)
        throw Exception(QStringLiteral("the extended-list popup needs the plans and the way to the subscription page"));
    const AppLocalizations& t = AppLocalizations::of();

    // Header: the title, the illustration with the flag and the close icon; under them the plans.
    auto* header = new QWidget;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(8);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(16);
    headerRow->addWidget(new TextApp({.text = t.extended_list_title().toUpper(), .role = TextNumberStyle::h3}), 1, Qt::AlignVCenter);
    auto* girl = new GirlWithSphere(new FlagPicture(flagIcon, log));
    girl->setFixedSize(112, 112);
    headerRow->addWidget(girl, 0, Qt::AlignTop);
    headerRow->addWidget(new IconButtonApp({.filled = true, .icon = QStringLiteral("assets/icons/close.svg"),
                                            .action = [this] { closeTopPopup(this); }}),
                         0, Qt::AlignTop);
    headerColumn->addLayout(headerRow);
    auto* names = new QHBoxLayout;
    names->setSpacing(8);
    const QList<PlanCallbackType> shownPlans = extendedListPlans(type);
    // The "or" goes before each name but the first: premium, or, legend. A legend server shows a
    // single name without it.
    for (int i = 0; i < shownPlans.size(); ++i) {
        if (i > 0)
            names->addWidget(new TextApp({.text = t.or_word(), .role = TextNumberStyle::title}));
        names->addWidget(new PlanName({.type = shownPlans.at(i), .role = TextNumberStyle::title, .isHighlighted = true, .withIcon = true}));
    }
    // Takes up the spare width, so that the names stay together at the start of the row.
    names->addStretch();
    headerColumn->addLayout(names);

    // Advantages.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const QList<ExtendedListAdvantage> advantages = extendedListAdvantages(type);
    for (int i = 0; i < advantages.size(); ++i) {
        // A line goes before each row but the first, so five rows get four lines and none at the
        // edges.
        if (i > 0)
            rows->addWidget(separator());
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        // The icon beside its label, both centred on the row.
        row->addWidget(new SvgIconApp({.asset = advantages.at(i).icon, .size = 40, .accent = true}), 0, Qt::AlignVCenter);
        // The label takes the width the icon leaves, which keeps the icons in one column whatever
        // the length of the texts.
        row->addWidget(new TextApp({.text = advantages.at(i).text, .role = TextNumberStyle::title}), 1, Qt::AlignVCenter);
        rows->addLayout(row);
    }
    auto* framed = new ContainerApp({.child = list, .padding = PaddingApp::all(16), .primaryFill = true, .border = true, .radius = 12});

    auto* select = new ButtonMain({.action = [this] { selectTariff(); }, .text = t.select_tariff()});

    // Scrolls in a window too low for it rather than squeezing the advantages' rows.
    setPopupBody(this, new CustomPopup({.children = {header, framed, select}, .scrollable = true,
                                        .crossAxisAlignment = CrossAxisAlignment::stretch, .spacing = 24}));
}

void ServerExtendedListPopup::selectTariff()
{
    // Read at the press, not when the popup was built, so plans loaded in between count. Without a
    // matching yearly plan the optional is empty, and the navigation still goes ahead.
    const std::optional<SubscriptionPlanModel> plan = yearlyPlanOfType(plans_(), type_);
    // The popup closes before the navigation starts. goToSubscription_ is still read afterwards,
    // so this object has to outlive the call.
    closeTopPopup(this);
    // Not awaited: the press returns at once while the navigation goes on by itself.
    runDetached(goToSubscription_(plan), QStringLiteral("server_extended_list_popup goToSubscription"));
}
