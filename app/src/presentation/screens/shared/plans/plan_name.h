#pragma once
// A plan's name, upper-cased, with the plan's icon before it (crown for legend, premium for
// premium; 12 apart) when asked. With the free flag the name is "Free" while the account is
// on the free plan; the icon still follows the plan type. The icon takes the hint colour when
// highlighted, else the primary colour.

#include "data/models/plan_callback_type.h"
#include "core/config/theme/text_style_app.h"

#include <QColor>
#include <QWidget>

#include <functional>

#include <optional>

class SvgIconApp;
class TextApp;

class PlanName : public QWidget {
public:
    struct Params {
        PlanCallbackType type = PlanCallbackType::simple;
        std::optional<TextNumberStyle> role; // the button role when none
        bool isHighlighted = false;
        std::optional<QColor> textColor;
        std::function<QColor()> textColorSource; // read at paint time, wins over textColor
        bool withIcon = false;
        bool isFreePlanName = false;
        bool isFreePlan = false; // SubscriptionInfoState.isFreePlan
    };

    explicit PlanName(Params params, QWidget* parent = nullptr);

    void setParams(Params params);
    QString shownText() const;
    // The icon asset for a plan type, empty for none.
    static QString iconAsset(PlanCallbackType type);

private:
    void rebuild();

    Params params_;
    SvgIconApp* icon_ = nullptr;
    TextApp* text_ = nullptr;
};
