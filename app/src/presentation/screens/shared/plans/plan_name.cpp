/*
 * Shows a plan's name in capitals on one line, with an optional icon before it. The constructor
 * sets up the row, and from then on new parameters and language changes both go through rebuild(),
 * which replaces the icon but keeps the text widget once it is made.
 */
#include "presentation/screens/shared/plans/plan_name.h"

#include "core/config/texts/current_language.h"
#include "core/config/theme/current_theme.h"
#include "presentation/screens/shared/popups/subscription_popup_texts.h"
#include "presentation/common_widgets/pictures/svg_icon_app.h"
#include "presentation/common_widgets/text_input/text_app.h"

#include <QHBoxLayout>

PlanName::PlanName(Params params, QWidget* parent) : QWidget(parent), params_(params)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    rebuild();
    onLanguageChanged(this, [this] { rebuild(); });
}

// An empty result makes rebuild() leave the icon out, even when one was asked for.
QString PlanName::iconAsset(PlanCallbackType type)
{
    switch (type) {
    case PlanCallbackType::legend:
        return QStringLiteral("assets/icons/crown.svg");
    case PlanCallbackType::premium:
        return QStringLiteral("assets/icons/premium.svg");
    default:
        return {};
    }
}

QString PlanName::shownText() const
{
    return planNameText(params_.type, params_.isFreePlanName, params_.isFreePlan, AppLocalizations::of()).toUpper();
}

void PlanName::setParams(Params params)
{
    params_ = params;
    rebuild();
}

void PlanName::rebuild()
{
    // The cast relies on the constructor having installed the row before its first rebuild().
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Cleared as well as deleted, because the new parameters may bring no icon and the next
    // rebuild deletes this pointer again.
    delete icon_;
    icon_ = nullptr;
    // The icon follows the plan type, under the free name too.
    const QString asset = params_.withIcon ? iconAsset(params_.type) : QString();
    if (!asset.isEmpty()) {
        const bool highlighted = params_.isHighlighted;
        icon_ = new SvgIconApp({.asset = asset, .size = 24, .colorSource = [highlighted] {
            return highlighted ? CurrentTheme::data().hintColor : CurrentTheme::data().primaryColor;
        }});
        // Index 0 keeps the icon in front of the text, which is already in the row on later
        // rebuilds.
        row->insertWidget(0, icon_);
    }
    if (!text_) {
        text_ = new TextApp({.role = params_.role.value_or(TextNumberStyle::button), .color = params_.textColor,
                             .colorSource = params_.textColorSource, .overflow = TextOverflow::visible});
        row->addWidget(text_);
    }
    // Must come before the width is measured, since the minimum width is taken from the text now
    // set, plus one spare pixel.
    text_->setText(shownText());
    // One line: the name never wraps.
    text_->setMinimumWidth(QFontMetrics(text_->resolvedStyle().font()).horizontalAdvance(text_->text()) + 1);
    updateGeometry();
}
