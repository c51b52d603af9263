/*
 * Lays widgets out along one axis with a QBoxLayout, turning the main-axis alignment into stretch
 * items around the widgets. RowApp and ColumnApp each create the layout and hand it to setUp(),
 * which fills it through fillFlexLayout() and then sets the widget's own size policy along the
 * main axis. fillFlexLayout() reads the direction from the layout itself, so it needs no matching
 * flag from its caller.
 */
#include "presentation/common_widgets/layout/flex_app.h"

#include "presentation/common_widgets/style/scale.h"

#include <QBoxLayout>

namespace {

Qt::Alignment crossFlag(CrossAxisAlignment a, bool horizontal)
{
    switch (a) {
    case CrossAxisAlignment::start:
        return horizontal ? Qt::AlignTop : Qt::AlignLeft;
    case CrossAxisAlignment::end:
        return horizontal ? Qt::AlignBottom : Qt::AlignRight;
    case CrossAxisAlignment::center:
        return horizontal ? Qt::AlignVCenter : Qt::AlignHCenter;
    case CrossAxisAlignment::stretch:
        // With no alignment flag the box layout lets the widget fill the cross extent.
        return {};
    }
    return {};
}

void setUp(QWidget* self, QBoxLayout* layout, const FlexParams& params, bool horizontal)
{
    layout->setContentsMargins(0, 0, 0, 0);
    fillFlexLayout(layout, params);
    QSizePolicy policy = self->sizePolicy();
    // Maximum caps the flex at its size hint, so a parent layout cannot grow it; Preferred lets it
    // grow.
    const auto main = params.mainAxisSize == MainAxisSize::max ? QSizePolicy::Preferred : QSizePolicy::Maximum;
    if (horizontal)
        policy.setHorizontalPolicy(main);
    else
        policy.setVerticalPolicy(main);
    self->setSizePolicy(policy);
}

} // namespace

void fillFlexLayout(QBoxLayout* layout, const FlexParams& params)
{
    const bool horizontal = layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
    layout->setSpacing(scaledPx(params.spacing));

    QList<FlexChild> children;
    bool anyFlex = false;
    for (const FlexChild& c : params.children) {
        // Dropped before the gaps are placed, so a null child leaves no doubled gap behind.
        if (!c.widget)
            continue;
        children << c;
        anyFlex = anyFlex || c.flex > 0;
    }

    // Free room is only distributed when nothing expands and the flex takes the full length.
    const bool distribute = !anyFlex && params.mainAxisSize == MainAxisSize::max;
    const MainAxisAlignment a = distribute ? params.mainAxisAlignment : MainAxisAlignment::start;
    const auto gap = [&](int factor) {
        if (distribute)
            layout->addStretch(factor);
    };

    if (a == MainAxisAlignment::end || a == MainAxisAlignment::center)
        gap(1);
    if (a == MainAxisAlignment::spaceAround)
        gap(1);
    if (a == MainAxisAlignment::spaceEvenly)
        gap(1);
    for (int i = 0; i < children.size(); ++i) {
        // For three children spaceAround yields stretches 1, 2, 2, 1 (half a gap at each end),
        // spaceEvenly 1, 1, 1, 1, and spaceBetween 1, 1 between the children alone.
        if (i > 0) {
            if (a == MainAxisAlignment::spaceBetween || a == MainAxisAlignment::spaceEvenly)
                gap(1);
            else if (a == MainAxisAlignment::spaceAround)
                gap(2);
        }
        const FlexChild& c = children[i];
        layout->addWidget(c.widget, c.flex, crossFlag(params.crossAxisAlignment, horizontal));
        if (c.flex > 0) {
            // Ignored takes the child's size hint out of the main-axis calculation, so its length
            // comes from the flex factor and not from its contents.
            QSizePolicy p = c.widget->sizePolicy();
            if (horizontal)
                p.setHorizontalPolicy(QSizePolicy::Ignored);
            else
                p.setVerticalPolicy(QSizePolicy::Ignored);
            p.setHorizontalStretch(horizontal ? c.flex : p.horizontalStretch());
            p.setVerticalStretch(horizontal ? p.verticalStretch() : c.flex);
            c.widget->setSizePolicy(p);
        }
    }
    // end and spaceBetween get no trailing stretch, which holds the last child at the far edge.
    if (a == MainAxisAlignment::start || a == MainAxisAlignment::center || a == MainAxisAlignment::spaceAround ||
        a == MainAxisAlignment::spaceEvenly)
        gap(1);
}

RowApp::RowApp(FlexParams params, QWidget* parent) : QWidget(parent)
{
    setUp(this, new QBoxLayout(QBoxLayout::LeftToRight, this), params, true);
}

ColumnApp::ColumnApp(FlexParams params, QWidget* parent) : QWidget(parent)
{
    setUp(this, new QBoxLayout(QBoxLayout::TopToBottom, this), params, false);
}
