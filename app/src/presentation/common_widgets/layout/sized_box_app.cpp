/*
 * Fixes each axis that was given a size and holds the optional child in a layout without margins
 * or spacing.
 */
#include "presentation/common_widgets/layout/sized_box_app.h"

#include "presentation/common_widgets/style/scale.h"

#include <QVBoxLayout>

SizedBoxApp::SizedBoxApp(Params params, QWidget* parent) : QWidget(parent), child_(params.child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_)
        layout->addWidget(child_);
    // With a child but no width, no constraint is set and the layout's size hint decides.
    if (params.width)
        setFixedWidth(scaledPx(*params.width));
    else if (!child_)
        setFixedWidth(0);
    if (params.height)
        setFixedHeight(scaledPx(*params.height));
    else if (!child_)
        setFixedHeight(0);
}
